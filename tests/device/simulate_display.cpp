// simulate_display HEX STOP_ADDRESS PICTURE.png: runs a firmware on the
// simulated ATmega8 and SSD1306 (as the device test does) until its program
// counter reaches the byte address STOP_ADDRESS, and writes the display as a
// PNG picture, each display pixel 4 x 4, lit pixels black.
// simulate_display --uno HEX PICTURE.png: runs an Arduino sketch on the
// simulated Uno (ATmega328P at 16 MHz, the display on I2C at 0x3C or 0x3D)
// for SketchSeconds of simulated time, as its loop may never end, and writes
// what the display shows then. Used by scripts/simulate-display.sh.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "display_picture.h"
#include "files/file_io.h"
#include "images/png_io.h"
#include "simulated_board.h"

namespace {

const uint32_t PictureScale = 4;  // as the picture in examples/avr/README.md
// The demos need about 1.2 million cycles; a font cannot make them need ten
// times that, so a run that long is stuck.
const uint64_t CycleLimit = 15000000;
// A sketch draws its screen in setup() or its first loops: the example's
// takes about 0.1 s; one that has drawn nothing in this time never will.
const uint64_t SketchSeconds = 2;

bool WritePicture(const BoardRun& run, const char* path) {
    std::string png, error;
    if (!glyphsheet::EncodePng(DisplayPicture(run.Display, 0, DisplayColumns, 0, DisplayRows, PictureScale), png,
                               error) ||
        !glyphsheet::WriteOutput(path, png, error)) {
        fprintf(stderr, "simulate_display: %s\n", error.c_str());
        return false;
    }
    return true;
}

bool DisplayBlank(const DisplayRam& display) {
    static const DisplayRam Blank = {};
    return memcmp(&display, &Blank, sizeof Blank) == 0;
}

int RunSketch(const char* hexPath, const char* picture) {
    const BoardRun run = RunBoard(hexPath, NoStop, SketchSeconds * I2cUno.ClockHz, I2cUno);
    if (run.Cycles < SketchSeconds * I2cUno.ClockHz) {
        fprintf(stderr, "simulate_display: %s\n", run.Problem.c_str());
        return 1;
    }
    if (!run.DisplayOn || DisplayBlank(run.Display)) {
        fprintf(stderr,
                "simulate_display: the sketch %s in %u seconds of simulated time (stopped there); it must talk to "
                "the SSD1306 at I2C address 0x3C or 0x3D\n",
                !run.DisplayOn ? "never switched the display on" : "drew nothing on the display",
                static_cast<unsigned>(SketchSeconds));
        return 1;
    }
    return WritePicture(run, picture) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && strcmp(argv[1], "--uno") == 0) return RunSketch(argv[2], argv[3]);
    if (argc != 4) {
        fprintf(stderr, "usage: simulate_display HEX STOP_ADDRESS PICTURE.png\n"
                        "       simulate_display --uno HEX PICTURE.png\n");
        return 2;
    }
    char* end = nullptr;
    const unsigned long stop = strtoul(argv[2], &end, 0);
    if (end == argv[2] || *end != '\0' || stop > 0xFFFFFul) {
        fprintf(stderr, "simulate_display: '%s' is no byte address\n", argv[2]);
        return 2;
    }
    const BoardRun run = RunBoard(argv[1], static_cast<uint32_t>(stop), CycleLimit);
    if (!run.Reached) {
        fprintf(stderr, "simulate_display: %s\n", run.Problem.c_str());
        return 1;
    }
    if (!WritePicture(run, argv[3])) return 1;
    if (!run.DisplayOn) fprintf(stderr, "simulate_display: warning: the firmware never switched the display on\n");
    return 0;
}
