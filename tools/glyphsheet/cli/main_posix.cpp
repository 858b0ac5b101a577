// glyphsheet: makes the converter's glyph sheet from a BDF font or an image,
// exports it as an enlarged image to edit, and previews an include file.
// Standard output is written at the end, whole, so that a failed write (a
// full disk, /dev/full, a closed pipe) fails the run as any output would.
#include <stdio.h>

#include <iostream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "files/file_io.h"

namespace {

int Run(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::ostringstream out;
    int status = glyphsheet::RunGlyphsheet(args, out, std::cerr);
    std::string error;
    if (!out.str().empty() && !glyphsheet::WriteOutput(glyphsheet::StandardOutputName, out.str(), error)) {
        std::cerr << "glyphsheet: " << error << "\n";
        if (status == glyphsheet::ExitSuccess) status = glyphsheet::ExitFailure;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // What the run itself does not catch (its standard output or its
    // arguments held): one line without taking more memory, never an abort.
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        fputs("glyphsheet: out of memory\n", stderr);
        return glyphsheet::ExitFailure;
    }
}
