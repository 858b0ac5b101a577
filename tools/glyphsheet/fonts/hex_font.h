// Our reader for GNU Unifont's .hex format: one glyph a line, "XXXX:" and 32
// (8x16) or 64 (16x16) hexadecimal digits, codes in Unicode. The glyphs come
// back as the BDF reader gives them, in unifont's own box (ascent 14, descent 2).
#ifndef GLYPHSHEET_HEX_FONT_H
#define GLYPHSHEET_HEX_FONT_H

#include <string>

#include "fonts/bdf_font.h"

namespace glyphsheet {

// True when the first line begins as a .hex glyph line does: a code of 4 to
// 6 hexadecimal digits, ':' and a hexadecimal digit.
bool LooksLikeHexFont(const std::string& text);

// On failure: "line N: ...". Every line is checked; only the codes wanted
// (null: every code) get their glyph, as the BDF reader keeps them.
bool ReadHexFont(const std::string& text, BdfFont& font, std::string& error);
bool ReadHexFont(const std::string& text, BdfFont& font, GlyphWanted wanted, void* context, std::string& error);

}  // namespace glyphsheet

#endif
