#include "model/placement_fit.h"

#include <stdlib.h>

#include <algorithm>
#include <climits>

#include "model/sheet_image.h"

namespace glyphsheet {

namespace {

const int CellWidth = static_cast<int>(GlyphWidth);
const int CellHeight = static_cast<int>(GlyphHeight);

// True when a move of (x, y) is to be preferred to (bestX, bestY) at equal ink.
bool Nearer(int x, int y, int bestX, int bestY) {
    const long distance = static_cast<long>(x) * x + static_cast<long>(y) * y;
    const long best = static_cast<long>(bestX) * bestX + static_cast<long>(bestY) * bestY;
    if (distance != best) return distance < best;
    if (abs(y) != abs(bestY)) return abs(y) < abs(bestY);
    if (y != bestY) return y < bestY;
    return x < bestX;
}

}  // namespace

uint64_t InkInCell(const GlyphInCell& placed, int offsetX, int offsetY) {
    const BdfGlyph& glyph = *placed.Glyph;
    uint64_t kept = 0;
    for (int y = 0; y < glyph.Box.Height; ++y) {
        const int row = placed.Top + offsetY + y;
        if (row < 0 || row >= CellHeight) continue;
        for (int x = 0; x < glyph.Box.Width; ++x) {
            const int column = placed.Left + offsetX + x;
            if (column >= 0 && column < CellWidth && glyph.Ink[static_cast<size_t>(y) * glyph.Box.Width + x]) ++kept;
        }
    }
    return kept;
}

FontOffset ChooseFontOffset(const std::vector<GlyphInCell>& glyphs, bool rowsOnly) {
    // Every ink pixel of every glyph where it would sit unmoved; the ink a
    // move keeps is then the count inside one 6x8 window of that map, read
    // from its running sums.
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    for (const GlyphInCell& placed : glyphs) {
        const BdfGlyph& glyph = *placed.Glyph;
        for (int y = 0; y < glyph.Box.Height; ++y) {
            for (int x = 0; x < glyph.Box.Width; ++x) {
                if (!glyph.Ink[static_cast<size_t>(y) * glyph.Box.Width + x]) continue;
                minX = std::min(minX, placed.Left + x), maxX = std::max(maxX, placed.Left + x);
                minY = std::min(minY, placed.Top + y), maxY = std::max(maxY, placed.Top + y);
            }
        }
    }
    FontOffset best;
    if (minX > maxX) return best;  // no ink at all: nothing to keep or lose
    const size_t width = static_cast<size_t>(maxX - minX + 1), height = static_cast<size_t>(maxY - minY + 1);
    // sums[(y + 1) * (width + 1) + x + 1]: ink pixels left of x+1 and above y+1.
    std::vector<uint32_t> sums((width + 1) * (height + 1), 0);
    for (const GlyphInCell& placed : glyphs) {
        const BdfGlyph& glyph = *placed.Glyph;
        for (int y = 0; y < glyph.Box.Height; ++y) {
            for (int x = 0; x < glyph.Box.Width; ++x) {
                if (!glyph.Ink[static_cast<size_t>(y) * glyph.Box.Width + x]) continue;
                ++sums[static_cast<size_t>(placed.Top + y - minY + 1) * (width + 1) + (placed.Left + x - minX + 1)];
            }
        }
    }
    for (size_t y = 1; y <= height; ++y) {
        for (size_t x = 1; x <= width; ++x) {
            sums[y * (width + 1) + x] +=
                sums[(y - 1) * (width + 1) + x] + sums[y * (width + 1) + x - 1] - sums[(y - 1) * (width + 1) + x - 1];
        }
    }
    best.InkTotal = sums.back();
    // Ink at unmoved positions [left, right) x [top, bottom), clamped to the map.
    auto inkIn = [&](int left, int top, int right, int bottom) -> uint64_t {
        const int x0 = std::max(left, minX) - minX, x1 = std::min(right, maxX + 1) - minX;
        const int y0 = std::max(top, minY) - minY, y1 = std::min(bottom, maxY + 1) - minY;
        if (x0 >= x1 || y0 >= y1) return 0;
        auto at = [&](int x, int y) { return static_cast<uint64_t>(sums[static_cast<size_t>(y) * (width + 1) + x]); };
        return at(x1, y1) - at(x0, y1) - at(x1, y0) + at(x0, y0);
    };
    // A move of (x, y) keeps the pixels at unmoved [-x, 6-x) x [-y, 8-y). Moves
    // whose window misses the map keep nothing and lose to the move of none.
    best.InkKept = inkIn(0, 0, CellWidth, CellHeight);
    for (int y = -maxY; y <= CellHeight - 1 - minY; ++y) {
        for (int x = rowsOnly ? 0 : -maxX; x <= (rowsOnly ? 0 : CellWidth - 1 - minX); ++x) {
            const uint64_t kept = inkIn(-x, -y, CellWidth - x, CellHeight - y);
            if (kept > best.InkKept || (kept == best.InkKept && Nearer(x, y, best.X, best.Y))) {
                best.X = x, best.Y = y, best.InkKept = kept;
            }
        }
    }
    return best;
}

}  // namespace glyphsheet
