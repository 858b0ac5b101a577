// Our reader and writer for Windows BMP images as paint programs save them:
// 1-, 4- and 8-bit with a palette (plain or run-length coded), 16-, 24- and
// 32-bit colour (with bit masks and alpha), rows bottom up or top down. The
// reader takes only sheet-sized images.
#ifndef GLYPHSHEET_BMP_IO_H
#define GLYPHSHEET_BMP_IO_H

#include <string>

#include "model/sheet_image.h"

namespace glyphsheet {

bool LooksLikeBmp(const std::string& bytes);

// Fills grey (one channel, colour through GreyFromRgb) and the image's scale.
bool ReadBmpSheetImage(const std::string& bytes, Image& grey, uint32_t& scale, std::string& error);

// RGB as 24-bit, grey as 8-bit with a grey palette; rows bottom up, as usual.
std::string EncodeBmp(const Image& image);

}  // namespace glyphsheet

#endif
