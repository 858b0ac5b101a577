// Box-drawing and block-element characters carried on to the edges of their
// cell, so that the lines and blocks of neighbouring cells meet although the
// font's glyph box is smaller than the 6x8 cell.
#ifndef GLYPHSHEET_LINE_JOINS_H
#define GLYPHSHEET_LINE_JOINS_H

#include <stdint.h>

#include "model/bitmap_font.h"
#include "model/sheet_image.h"

namespace glyphsheet {

// U+2500 to U+259F: the box-drawing and block-element characters.
bool JoinsLines(int32_t character);

// Adds to code's cell, where glyph's box has its top left pixel at (left,
// top), the ink that continues it: a row whose ink reaches the box's right
// edge goes on to the cell's right edge, a column whose ink reaches the
// bottom goes on to the bottom, and the corner takes the box's bottom right
// pixel. A shade (U+2591 to U+2593) repeats its pattern instead. A side goes
// on only where the glyph's box ends with the font's box there: a glyph drawn
// in a box cut to its ink (a one-row ─) does not end where its neighbour
// begins. Nothing is drawn outside the cell.
void ContinueLines(const BdfGlyph& glyph, const BdfBox& fontBox, int32_t character, uint32_t code, int left, int top,
                   Sheet& sheet);

}  // namespace glyphsheet

#endif
