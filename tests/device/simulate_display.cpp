// simulate_display HEX STOP_ADDRESS PICTURE.png: runs a firmware on the
// simulated ATmega8 and SSD1306 (as the device test does) until its program
// counter reaches the byte address STOP_ADDRESS, and writes the display as a
// PNG picture, each display pixel 4 x 4, lit pixels black. Used by
// scripts/simulate-display.sh, which builds the demo with one's own font.
#include <stdio.h>
#include <stdlib.h>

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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: simulate_display HEX STOP_ADDRESS PICTURE.png\n");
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
    std::string png, error;
    if (!glyphsheet::EncodePng(DisplayPicture(run.Display, 0, DisplayColumns, 0, DisplayRows, PictureScale), png,
                               error) ||
        !glyphsheet::WriteOutput(argv[3], png, error)) {
        fprintf(stderr, "simulate_display: %s\n", error.c_str());
        return 1;
    }
    if (!run.DisplayOn) fprintf(stderr, "simulate_display: warning: the firmware never switched the display on\n");
    return 0;
}
