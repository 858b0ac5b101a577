// PNG images in and out through libpng. A build without libpng (the Windows
// one) links png_none.cpp instead, which refuses PNG with a clear message.
#ifndef GLYPHSHEET_PNG_IO_H
#define GLYPHSHEET_PNG_IO_H

#include <string>

#include "sheet_image.h"

namespace glyphsheet {

bool PngSupported();
bool LooksLikePng(const std::string& bytes);

// Any PNG of sheet size, turned into one grey channel: grey is kept as it is,
// colour goes through GreyFromRgb, and transparency is laid over white paper.
bool ReadPngSheetImage(const std::string& bytes, Image& grey, uint32_t& scale, std::string& error);

// An 8-bit grey or RGB PNG of the image.
bool EncodePng(const Image& image, std::string& out, std::string& error);

}  // namespace glyphsheet

#endif
