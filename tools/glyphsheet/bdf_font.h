// Our reader for BDF bitmap fonts, and the placing of their glyphs on a sheet:
// a glyph's ENCODING 0 to 255 is its code, so any 8-bit encoding maps as it is.
// Malformed input is refused with the line of the first fault, never trusted.
#ifndef GLYPHSHEET_BDF_FONT_H
#define GLYPHSHEET_BDF_FONT_H

#include <string>
#include <vector>

#include "sheet_image.h"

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
    std::vector<BdfGlyph> Glyphs;  // codes 0 to 255 only, the first glyph of each code
    std::vector<std::string> Warnings;
};

// Parses the whole font text; on failure returns false with "line N: ...".
bool ReadBdfFont(const std::string& text, BdfFont& font, std::string& error);

// Draws every glyph in ink (0x00) on paper (0xFF), its bounding box placed by
// the font's ascent and box so that the font's box sits at the top left of the
// 6x8 cell. Ink that falls outside the cell is left out and reported.
Sheet PlaceFontOnSheet(const BdfFont& font, std::vector<std::string>& warnings);

}  // namespace glyphsheet

#endif
