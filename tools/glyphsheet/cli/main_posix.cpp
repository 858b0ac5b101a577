// glyphsheet: makes the converter's glyph sheet from a BDF font or an image,
// exports it as an enlarged image to edit, and previews an include file.
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return glyphsheet::RunGlyphsheet(args, std::cout, std::cerr);
}
