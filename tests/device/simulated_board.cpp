#include "simulated_board.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <avr_twi.h>
#include <sim_avr.h>
#include <sim_hex.h>
extern "C" {
#include <ssd1306_virt.h>
}

namespace {

// simavr's own command-line loader reads a HEX file with a gap as a program
// and a boot loader, and starts the chip in the font table at byte 0x100.
// Every chunk goes where its addresses say, and the run starts at 0.
bool LoadHex(avr_t* avr, const std::string& hexPath, std::string& problem) {
    ihex_chunk_p chunks = nullptr;
    const int count = read_ihex_chunks(hexPath.c_str(), &chunks);
    if (count <= 0) {
        problem = "cannot read the HEX file " + hexPath;
        return false;
    }
    bool ok = true;
    for (int i = 0; i < count && ok; ++i) {
        if (chunks[i].baseaddr + chunks[i].size > avr->flashend + 1) {
            problem = "a HEX chunk lies beyond the flash: at byte " + std::to_string(chunks[i].baseaddr);
            ok = false;
        } else {
            avr_loadcode(avr, chunks[i].data, chunks[i].size, chunks[i].baseaddr);
        }
    }
    free_ihex_chunks(chunks);
    return ok;
}

// The module's other address: simavr's part answers its own 0x3C alone, so
// what the chip sends to 0x3D reaches it as if sent to 0x3C.
const uint8_t OtherDisplayAddress = 0x3D;

void RelayToDisplay(avr_irq_t*, uint32_t value, void* param) {
    avr_twi_msg_irq_t message;
    message.u.v = value;
    if (message.u.twi.addr >> 1 == OtherDisplayAddress) {
        message.u.twi.addr = static_cast<uint8_t>((SSD1306_I2C_ADDRESS << 1) | (message.u.twi.addr & 1));
    }
    avr_raise_irq(static_cast<ssd1306_t*>(param)->irq + IRQ_SSD1306_TWI_OUT, message.u.v);
}

}  // namespace

// simavr keeps its interrupt lines and a little of its HEX reading for the life
// of the process, whatever avr_terminate releases: not ours to find in a
// sanitized build.
extern "C" const char* __lsan_default_suppressions() { return "leak:libsimavr.so\nleak:libsimavrparts.so\n"; }

BoardRun RunBoard(const std::string& hexPath, uint32_t stopByteAddress, uint64_t cycleLimit, const Board& board) {
    BoardRun run;
    avr_t* avr = avr_make_mcu_by_name(board.Mcu);
    if (!avr) {
        run.Problem = std::string("simavr knows no ") + board.Mcu;
        return run;
    }
    avr_init(avr);
    avr->frequency = board.ClockHz;
    avr->log = LOG_ERROR;
    static ssd1306_t display;  // the part holds on to it through its IRQ hooks
    memset(&display, 0, sizeof display);
    ssd1306_init(avr, &display, DisplayColumns, DisplayRows);
    ssd1306_wiring_t wiring = {};
    if (board.I2c) {
        // simavr's part hooks a reset line in either wiring: PB0, a pin the
        // sketch never drives, as an I2C module has no reset wired.
        wiring.reset = {'B', 0};
        ssd1306_connect_twi(&display, &wiring);
        avr_irq_t* sent = avr_io_getirq(avr, AVR_IOCTL_TWI_GETIRQ(0), TWI_IRQ_OUTPUT);
        avr_unconnect_irq(sent, display.irq + IRQ_SSD1306_TWI_OUT);
        avr_irq_register_notify(sent, RelayToDisplay, &display);
    } else {
        wiring.chip_select = {'B', 2};
        wiring.data_instruction = {'B', 1};
        wiring.reset = {'B', 0};
        ssd1306_connect(&display, &wiring);
    }

    if (LoadHex(avr, hexPath, run.Problem)) {
        avr->pc = 0;
        avr->codeend = avr->flashend;
        int state = cpu_Running;
        while (avr->pc != stopByteAddress && avr->cycle < cycleLimit &&
               (state == cpu_Running || state == cpu_Sleeping)) {
            state = avr_run(avr);
        }
        run.Cycles = avr->cycle;
        run.Reached = avr->pc == stopByteAddress;
        if (!run.Reached) {
            char where[96];
            snprintf(where, sizeof where, "the program counter never came to byte 0x%04X; it is at 0x%04X",
                     static_cast<unsigned>(stopByteAddress), static_cast<unsigned>(avr->pc));
            run.Problem = state == cpu_Running || state == cpu_Sleeping
                              ? std::string(where) + " after " + std::to_string(avr->cycle) + " cycles, the limit"
                              : std::string(where) + ", and the simulated chip stopped (state " +
                                    std::to_string(state) + ")";
        }
        memcpy(run.Display.Bytes, display.vram, sizeof run.Display.Bytes);
        run.DisplayOn = ssd1306_get_flag(&display, SSD1306_FLAG_DISPLAY_ON);
    }
    avr_terminate(avr);
    free(avr);
    return run;
}
