/*
 * Reports that PNG is unavailable: PngSupported answers false, and reading or encoding a PNG fails
 * with one shared message plus a hint to use PGM instead.
 */
#include "png_io.h"

namespace glyphsheet {

namespace {

const char NoPng[] = "this glyphsheet was built without PNG support (no libpng for its target)";

}  // namespace

bool PngSupported() { return false; }

bool ReadPngSheetImage(const std::string&, Image&, uint32_t&, std::string& error) {
    error = std::string(NoPng) + "; save the image as PGM instead";
    return false;
}

bool EncodePng(const Image&, std::string&, std::string& error) {
    error = std::string(NoPng) + "; name the output file .pgm instead";
    return false;
}

}  // namespace glyphsheet
