// Our reader for X11's PCF bitmap fonts, as xfonts-* install them (gzip is
// unwrapped before): every table format (either byte and bit order, any row
// padding and scan unit, compressed metrics), the encodings and the charset
// and ascent properties. The glyphs come back as the BDF reader gives them.
#ifndef GLYPHSHEET_PCF_FONT_H
#define GLYPHSHEET_PCF_FONT_H

#include <string>

#include "fonts/bdf_font.h"

namespace glyphsheet {

bool IsPcfFont(const std::string& bytes);

// Tables cut short, offsets past the end and absurd counts are refused, error
// naming the table. Only the codes wanted (null: every code) get their glyph,
// codes of one glyph decoded once; the glyphs kept stay within KeptInkBudget.
bool ReadPcfFont(const std::string& bytes, BdfFont& font, std::string& error);
bool ReadPcfFont(const std::string& bytes, BdfFont& font, GlyphWanted wanted, void* context, std::string& error);

}  // namespace glyphsheet

#endif
