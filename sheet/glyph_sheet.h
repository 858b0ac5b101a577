// The glyph sheet: "Chars.raw" loaded once into SheetBuffer through a
// block-access file, and the packing of one glyph pixel column into a
// ColumnByte (bit n = pixel row n, bit 0 the top row).
#ifndef CHARS_SHEET_GLYPH_SHEET_H
#define CHARS_SHEET_GLYPH_SHEET_H

#include <stdint.h>

#include "sheet/column_encoding.h"
#include "sheet/sheet_format.h"

extern uint8_t SheetBuffer[SheetSize];

// Stage 1: opens "Chars.raw", reads its first 12,288 bytes, closes it; checks
// each step, so it returns only after a complete load.
void LoadGlyphSheet(void);

// EncodeSheetColumn over SheetBuffer.
ColumnByte EncodeColumnByte(uint32_t column, uint32_t code);

#endif
