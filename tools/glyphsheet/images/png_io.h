// PNG images in and out through the stb image headers (Debian's libstb-dev),
// the same code and settings on every target, so that an image is the same
// bytes wherever it is written. Our own check of the chunks and their CRCs
// comes first, since stb reads past a damaged chunk.
#ifndef GLYPHSHEET_PNG_IO_H
#define GLYPHSHEET_PNG_IO_H

#include <string>

#include "model/sheet_image.h"

namespace glyphsheet {

bool LooksLikePng(const std::string& bytes);

// Any PNG of sheet size, turned into one grey channel: grey is kept as it is,
// colour goes through GreyFromRgb, and transparency is laid over white paper.
// The size is checked from the header, before any pixel is decoded.
bool ReadPngSheetImage(const std::string& bytes, Image& grey, uint32_t& scale, std::string& error);

// An 8-bit grey or RGB PNG of the image.
bool EncodePng(const Image& image, std::string& out, std::string& error);

}  // namespace glyphsheet

#endif
