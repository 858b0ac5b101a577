// Our reader for BDF bitmap fonts: every glyph with its ENCODING, the font's
// box, ascent and charset, as model/bitmap_font.h holds them for placement.
// Malformed input is refused with the line of the first fault, never trusted.
#ifndef GLYPHSHEET_BDF_FONT_H
#define GLYPHSHEET_BDF_FONT_H

#include <string>
#include <string_view>

#include "fonts/byte_source.h"
#include "model/bitmap_font.h"

namespace glyphsheet {

// Which glyphs a reader decodes, told once the charset is known: the others
// are passed over at the speed of a line scan, neither decoded nor kept.
// Null: every glyph.
typedef bool (*GlyphWanted)(const BdfFont& font, int code, void* context);

// Parses the whole font text; on failure returns false with "line N: ...".
bool ReadBdfFont(const std::string& text, BdfFont& font, std::string& error);
bool ReadBdfFont(const std::string& text, BdfFont& font, GlyphWanted wanted, void* context,
                 std::string& error);
// A font read as it goes: `start` holds its first bytes, `rest` (if not null)
// gives the others. A failure of the source is the error then.
bool ReadBdfFont(std::string_view start, ByteSource* rest, BdfFont& font, GlyphWanted wanted, void* context,
                 std::string& error);

}  // namespace glyphsheet

#endif
