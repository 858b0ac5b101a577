// Our reader and writer for PGM grey images (binary P5 and plain P2). The
// reader takes only sheet-sized images and refuses malformed ones cleanly.
#ifndef GLYPHSHEET_PGM_IO_H
#define GLYPHSHEET_PGM_IO_H

#include <string>

#include "model/sheet_image.h"

namespace glyphsheet {

bool LooksLikePgm(const std::string& bytes);

// Fills grey (one channel, samples scaled to 0..255) and the image's scale.
bool ReadPgmSheetImage(const std::string& bytes, Image& grey, uint32_t& scale, std::string& error);

// A binary P5 file with maxval 255; an RGB image becomes grey on the way.
std::string EncodePgm(const Image& image);

}  // namespace glyphsheet

#endif
