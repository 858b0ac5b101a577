#include "model/line_joins.h"

namespace glyphsheet {

namespace {

const int32_t FirstBoxDrawing = 0x2500;
const int32_t LastBlockElement = 0x259F;
const int32_t FirstShade = 0x2591;  // light, medium and dark shade
const int32_t LastShade = 0x2593;

bool InkOf(const BdfGlyph& glyph, int x, int y) {
    return glyph.Ink[static_cast<size_t>(y) * glyph.Box.Width + x] != 0;
}

// The shortest step after which the glyph's ink repeats: across when
// across is true, else down. The whole box when nothing shorter repeats.
int Period(const BdfGlyph& glyph, bool across) {
    const int length = across ? glyph.Box.Width : glyph.Box.Height;
    for (int step = 1; step < length; ++step) {
        bool repeats = true;
        for (int y = across ? 0 : step; repeats && y < glyph.Box.Height; ++y) {
            for (int x = across ? step : 0; repeats && x < glyph.Box.Width; ++x) {
                repeats = InkOf(glyph, x, y) == InkOf(glyph, across ? x - step : x, across ? y : y - step);
            }
        }
        if (repeats) return step;
    }
    return length;
}

// Where a position past the box's end takes its ink from: the last pixel for
// a line or block, the same place in the last whole period for a shade.
int Source(int position, int length, int period, bool shade) {
    if (position < length) return position;
    return shade ? length - period + (position - length) % period : length - 1;
}

}  // namespace

bool JoinsLines(int32_t character) { return character >= FirstBoxDrawing && character <= LastBlockElement; }

void ContinueLines(const BdfGlyph& glyph, const BdfBox& fontBox, int32_t character, uint32_t code, int left, int top,
                   Sheet& sheet) {
    const int width = glyph.Box.Width, height = glyph.Box.Height;
    const int cellWidth = static_cast<int>(GlyphWidth), cellHeight = static_cast<int>(GlyphHeight);
    if (!JoinsLines(character) || width == 0 || height == 0) return;
    const bool endsRight = glyph.Box.OffsetX + width == fontBox.OffsetX + fontBox.Width;
    const bool endsBelow = glyph.Box.OffsetY == fontBox.OffsetY;
    const bool spareColumns = endsRight && left + width < cellWidth, spareRows = endsBelow && top + height < cellHeight;
    if (!spareColumns && !spareRows) return;
    const bool shade = character >= FirstShade && character <= LastShade;
    const int across = shade ? Period(glyph, true) : 1, down = shade ? Period(glyph, false) : 1;
    for (int row = top < 0 ? 0 : top; row < cellHeight; ++row) {
        for (int column = left < 0 ? 0 : left; column < cellWidth; ++column) {
            const int x = column - left, y = row - top;
            if (x < width && y < height) continue;  // the glyph's own pixel
            if ((x >= width && !spareColumns) || (y >= height && !spareRows)) continue;
            if (InkOf(glyph, Source(x, width, across, shade), Source(y, height, down, shade))) {
                sheet[SheetIndex(code, static_cast<uint32_t>(column), static_cast<uint32_t>(row))] = InkByte;
            }
        }
    }
}

}  // namespace glyphsheet
