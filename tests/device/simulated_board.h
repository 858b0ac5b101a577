// A simulated ATmega8 with a simulated 128x64 SSD1306 on its SPI unit, wired as
// examples/avr/README.md shows (PB0 reset, PB1 data/command, PB2 chip select),
// through simavr. Runs a program from an Intel HEX file up to a given address.
#ifndef CHARS_TESTS_DEVICE_SIMULATED_BOARD_H
#define CHARS_TESTS_DEVICE_SIMULATED_BOARD_H

#include <stdint.h>

#include <string>

const int DisplayPages = 8;      // a page is 8 pixel rows, one RAM byte per column
const int DisplayColumns = 128;
const int DisplayRows = DisplayPages * 8;

struct DisplayRam {
    uint8_t Bytes[DisplayPages][DisplayColumns];  // bit n of a byte is pixel row 8 * page + n
};

struct BoardRun {
    bool Reached = false;     // the program counter came to the stop address
    std::string Problem;      // why not: a load failure, a crash, or the cycle limit
    uint64_t Cycles = 0;
    DisplayRam Display = {};  // the controller's display RAM when the run ended
    bool DisplayOn = false;   // the controller was told to light the panel
};

// Loads every chunk of the HEX file into flash at its own address, holds the
// reset line as the firmware leaves it and runs until the program counter is at
// stopByteAddress, for at most cycleLimit cycles of an 8 MHz clock.
BoardRun RunBoard(const std::string& hexPath, uint32_t stopByteAddress, uint64_t cycleLimit);

#endif
