// A bitmap font as a reader hands it to glyph placement: the font's box and
// ascent, its charset, and each glyph's ink in a box of its own. The names are
// BDF's, whose model the other bitmap formats share.
#ifndef GLYPHSHEET_BITMAP_FONT_H
#define GLYPHSHEET_BITMAP_FONT_H

#include <stdint.h>

#include <string>
#include <vector>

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
    // A format of rows alone (PSF) has no baseline: its box is the cell.
    bool WithoutBaseline = false;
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

}  // namespace glyphsheet

#endif
