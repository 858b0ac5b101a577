// A simulated 128x64 SSD1306 on a simulated AVR, through simavr, in one of two
// wirings: on an ATmega8's SPI unit as examples/avr/README.md shows (PB0
// reset, PB1 data/command, PB2 chip select), or at I2C address 0x3C (or 0x3D,
// the module's other) on the TWI unit of an Arduino Uno's ATmega328P. Runs a
// program from an Intel HEX file up to a given address.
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

// The chip, its clock and how the display hangs on it.
struct Board {
    const char* Mcu;
    uint32_t ClockHz;
    bool I2c;  // else SPI
};
const Board SpiAtmega8 = {"atmega8", 8000000, false};
const Board I2cUno = {"atmega328p", 16000000, true};

// Loads every chunk of the HEX file into flash at its own address, holds the
// reset line as the firmware leaves it (SPI) and runs until the program
// counter is at stopByteAddress, for at most cycleLimit cycles (NoStop: for
// that long, as a sketch whose loop never ends is run).
const uint32_t NoStop = 0xFFFFFFFF;
BoardRun RunBoard(const std::string& hexPath, uint32_t stopByteAddress, uint64_t cycleLimit,
                  const Board& board = SpiAtmega8);

#endif
