// The one offset by which a whole font moves in its cells: of all the ways
// to put its glyphs on the sheet together, the one that keeps the most ink,
// and among those the nearest to where the font's own box would put them.
#ifndef GLYPHSHEET_PLACEMENT_FIT_H
#define GLYPHSHEET_PLACEMENT_FIT_H

#include <stdint.h>

#include <vector>

#include "model/bitmap_font.h"

namespace glyphsheet {

// A glyph as it would sit in its cell without a move: its box's top left
// pixel at (Left, Top), which may lie outside the cell.
struct GlyphInCell {
    const BdfGlyph* Glyph = nullptr;
    int Left = 0;
    int Top = 0;
};

struct FontOffset {
    int X = 0;  // pixels to the right; negative to the left
    int Y = 0;  // pixels down; negative up
    uint64_t InkKept = 0;
    uint64_t InkTotal = 0;
};

// The offset that keeps the most ink pixels inside the 6x8 cells, counting
// each placed glyph once. Among offsets that keep as much, the one moved the
// least (squared distance), then the one moved the least up or down, then
// up before down and left before right.
// rowsOnly: the glyphs are already placed across the row each on its own;
// only moves up or down are weighed.
FontOffset ChooseFontOffset(const std::vector<GlyphInCell>& glyphs, bool rowsOnly = false);

// The ink pixels of one glyph that fall inside its cell at that offset.
uint64_t InkInCell(const GlyphInCell& placed, int offsetX, int offsetY);

}  // namespace glyphsheet

#endif
