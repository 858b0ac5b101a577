// Our reader for BDF bitmap fonts: every glyph with its ENCODING, the font's
// box, ascent and charset, as model/bitmap_font.h holds them for placement.
// Malformed input is refused with the line of the first fault, never trusted.
#ifndef GLYPHSHEET_BDF_FONT_H
#define GLYPHSHEET_BDF_FONT_H

#include <string>

#include "model/bitmap_font.h"

namespace glyphsheet {

// Parses the whole font text; on failure returns false with "line N: ...".
bool ReadBdfFont(const std::string& text, BdfFont& font, std::string& error);

}  // namespace glyphsheet

#endif
