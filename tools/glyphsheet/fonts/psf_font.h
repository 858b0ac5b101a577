// Our reader for the Linux console's PSF fonts, version 1 and 2, with their
// Unicode tables: each character the table names gets its glyph, so code pages
// work through them. A font without a table is its own codes, glyph n = code n.
#ifndef GLYPHSHEET_PSF_FONT_H
#define GLYPHSHEET_PSF_FONT_H

#include <string>

#include "fonts/bdf_font.h"

namespace glyphsheet {

bool IsPsfFont(const std::string& bytes);

// HasUnicodeTable tells which of the two the glyphs' codes are. Truncated
// data, sizes past the end and absurd counts are refused, error saying which.
bool ReadPsfFont(const std::string& bytes, BdfFont& font, bool& hasUnicodeTable, std::string& error);

}  // namespace glyphsheet

#endif
