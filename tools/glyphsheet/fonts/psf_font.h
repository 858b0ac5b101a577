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
// data, sizes past the end, absurd counts and table entries that are no UTF-8
// are refused, error saying which. Only the codes wanted (null: every code)
// get their glyph, each glyph decoded once; the glyphs kept stay within
// KeptInkBudget.
bool ReadPsfFont(const std::string& bytes, BdfFont& font, bool& hasUnicodeTable, std::string& error);
bool ReadPsfFont(const std::string& bytes, BdfFont& font, bool& hasUnicodeTable, GlyphWanted wanted, void* context,
                 std::string& error);

}  // namespace glyphsheet

#endif
