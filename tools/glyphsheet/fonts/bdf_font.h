// Our reader for BDF bitmap fonts: every glyph with its ENCODING, the font's
// box, ascent and charset. glyph_placement puts them on a sheet. Malformed
// input is refused with the line of the first fault, never trusted.
#ifndef GLYPHSHEET_BDF_FONT_H
#define GLYPHSHEET_BDF_FONT_H

#include <string>
#include <vector>

#include "model/sheet_image.h"

namespace glyphsheet {

// Bounding boxes beyond this are not bitmap fonts for a 6x8 display.
const int MaxGlyphSide = 256;

struct BdfBox {
    int Width = 0;
    int Height = 0;
    int OffsetX = 0;  // from the origin to the left edge
    int OffsetY = 0;  // from the baseline up to the bottom edge
};

struct BdfGlyph {
    int Code = 0;
    std::string Name;
    BdfBox Box;
    std::vector<uint8_t> Ink;  // Box.Width x Box.Height, top row first; 1 = ink
};

struct BdfFont {
    BdfBox FontBox;
    bool HasAscent = false;
    int Ascent = 0;
    std::vector<BdfGlyph> Glyphs;  // every ENCODING from 0 up, the first glyph of each
    // CHARSET_REGISTRY and CHARSET_ENCODING, or the last two fields of the
    // FONT name; both empty when the font names neither.
    std::string CharsetRegistry;
    std::string CharsetEncoding;
    std::vector<std::string> Warnings;
    // Glyphs a reader passed over because no code can take them; they count
    // among the font's characters that are on no code.
    size_t SkippedGlyphs = 0;
};

// Which glyphs a reader decodes, told once the charset is known: the others
// are passed over at the speed of a line scan, neither decoded nor kept.
// Null: every glyph.
typedef bool (*GlyphWanted)(const BdfFont& font, int code, void* context);

// Parses the whole font text; on failure returns false with "line N: ...".
bool ReadBdfFont(const std::string& text, BdfFont& font, std::string& error);
bool ReadBdfFont(const std::string& text, BdfFont& font, GlyphWanted wanted, void* context,
                 std::string& error);

}  // namespace glyphsheet

#endif
