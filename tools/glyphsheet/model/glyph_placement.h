// Putting a BDF font's glyphs on the sheet: which glyph each code takes (its
// ENCODING, or the character a code page puts there), where in the 6x8 cell
// it lands, and one summary of what was left out.
#ifndef GLYPHSHEET_GLYPH_PLACEMENT_H
#define GLYPHSHEET_GLYPH_PLACEMENT_H

#include <string>
#include <vector>

#include "model/bitmap_font.h"
#include "model/codepage.h"

namespace glyphsheet {

// How glyphs find their place across the row. Common: all at one origin.
// Each: every glyph on its own, its leftmost ink at column 0, so a glyph no
// wider than the five ink columns keeps all of them; a wider one reaches into
// the sixth and is cut on the right beyond it. Centre: as Each, centred in the
// five ink columns. All keep one baseline; box-drawing and block characters
// keep the common placement, as their neighbours meet at the cell's edges.
enum class GlyphFit { Common, Each, Centre };

struct PlacementOptions {
    // Null: a glyph's ENCODING 0 to 255 is its code. Otherwise each code takes
    // the glyph of the character the page puts there, the font's ENCODING
    // values read through its own charset.
    const CodeMap* Page = nullptr;
    int ShiftX = 0;  // pixels to the right; negative to the left
    int ShiftY = 0;  // pixels down; negative up
    // Box-drawing and block characters whose ink reaches the right or bottom
    // edge of their box go on to the cell's edges (line_joins.h).
    bool JoinLines = false;
    bool Verbose = false;  // list each empty code and each clipped glyph
    // CharacterCount entries, true where the code is taken; the others stay
    // blank and are not counted, though their glyphs still count in the
    // choice of the common offset, so a code lands where the whole font puts
    // it. Empty: every code.
    std::vector<bool> Codes;
    // --base: the sheet to start from; codes that take no glyph keep its
    // cells. Null: a blank sheet.
    const Sheet* Base = nullptr;
    GlyphFit Fit = GlyphFit::Common;
    // Where a summary of a placement that lost nothing goes (no code the font
    // lacks, no ink clipped), as it is no warning; null: among the warnings.
    std::vector<std::string>* Notes = nullptr;
};

// Draws ink (0x00) on paper (0xFF). Each glyph is placed by its own box and
// offsets, all glyphs at one common offset: the one that keeps the most ink of
// the glyphs on the sheet, and among equals the nearest to the font's ascent
// at the top row and its box's left edge at column 0. The shift then moves
// from there; ink outside the cell is left out. When anything is left out
// (codes without a glyph, clipped glyphs, characters on no code), left blank
// by the page, or the font was moved, one summary line tells it and where
// the glyphs went; a glyph that loses all its ink is named. Fails when no
// code gets a glyph, and when a page is asked for and the font's charset has
// no known table.
bool PlaceFont(const BdfFont& font, const PlacementOptions& options, Sheet& sheet, std::vector<std::string>& warnings,
               std::string& error);

}  // namespace glyphsheet

#endif
