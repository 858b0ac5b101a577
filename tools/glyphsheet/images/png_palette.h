// The check of a palette PNG's pixels against its palette. stb_image leaves
// the colours of indices past the PLTE chunk undefined, so a pixel that names
// one would import whatever memory held: such a file is refused here.
#ifndef GLYPHSHEET_PNG_PALETTE_H
#define GLYPHSHEET_PNG_PALETTE_H

#include <string>

namespace glyphsheet {

// True for any PNG that is not indexed-colour, and for an indexed one whose
// every pixel names an entry of its palette. bytes is a PNG whose chunks have
// been checked whole and whose pixels stb_image has decoded.
bool PngPixelsWithinPalette(const std::string& bytes, std::string& error);

}  // namespace glyphsheet

#endif
