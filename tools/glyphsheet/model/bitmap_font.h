// A bitmap font as a reader hands it to glyph placement: the font's box and
// ascent, its charset, and each glyph's ink in a box of its own. The names are
// BDF's, whose model the other bitmap formats share.
#ifndef GLYPHSHEET_BITMAP_FONT_H
#define GLYPHSHEET_BITMAP_FONT_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

namespace glyphsheet {

// Bounding boxes beyond this are not bitmap fonts for a 6x8 display.
const int MaxGlyphSide = 256;
// The ink pixels a reader holds in all: as many as a glyph of the largest box
// at each of the sheet's 256 codes. A font that states more is refused before
// any of it is held, however few bytes state it.
const size_t KeptInkBudget = size_t(256) * MaxGlyphSide * MaxGlyphSide;
// Repeated codes listed at the most; past these they are only counted, so a
// font of a million repeats is held in the memory of a thousand.
const size_t MaxListedRepeats = 1000;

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
    // Glyphs with a code an earlier glyph has, one line each ("glyph 'A2' at
    // line 33 repeats code 0x41"); the earlier glyph keeps the code. A font
    // may hold thousands, so they are summed up where they are shown.
    std::vector<std::string> Repeats;
    size_t UnlistedRepeats = 0;  // past MaxListedRepeats
    // Glyphs a reader passed over because no code can take them; they count
    // among the font's characters that are on no code.
    size_t SkippedGlyphs = 0;
    // Outline fonts: the largest size whose glyphs' ink, from the highest
    // point above the baseline to the lowest below, fits the cell's rows
    // (named in the summary); 0 when not known.
    int FittingSize = 0;
    // Outline and sfnt fonts: how the glyphs were drawn (the pixels per em
    // and hinting, or the bitmap strike), said in the summary; empty otherwise.
    std::string OutlineNote;
};

inline void NoteRepeat(BdfFont& font, std::string line) {
    if (font.Repeats.size() < MaxListedRepeats) {
        font.Repeats.push_back(std::move(line));
    } else {
        ++font.UnlistedRepeats;
    }
}

}  // namespace glyphsheet

#endif
