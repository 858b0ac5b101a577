// The packing of one glyph pixel column of a sheet into a ColumnByte (bit n =
// pixel row n, bit 0 the top row): a pure function of the sheet's bytes, so
// that the converter and glyphsheet encode alike.
#ifndef CHARS_SHEET_COLUMN_ENCODING_H
#define CHARS_SHEET_COLUMN_ENCODING_H

#include <stdint.h>

#include "sheet/sheet_format.h"

typedef uint8_t ColumnByte;

// column 0..5 and code 0..255 always index inside the sheet's SheetSize bytes.
inline ColumnByte EncodeSheetColumn(const uint8_t* sheet, uint32_t column, uint32_t code) {
    uint32_t firstRow = (code / GlyphsPerRow) * GlyphHeight;
    uint32_t x = (code % GlyphsPerRow) * GlyphWidth + column;
    ColumnByte value = 0;
    for (uint32_t r = 0; r < GlyphHeight; ++r)
        if (sheet[(firstRow + r) * SheetWidth + x] < PixelSetBelow) value = static_cast<ColumnByte>(value | (1u << r));
    return value;
}

#endif
