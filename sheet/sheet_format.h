// The glyph sheet's geometry: 96 x 128 one-byte pixels, 16 x 16 cells of 6 x 8,
// a pixel set when its byte is below 128. Shared by the converter and glyphsheet.
#ifndef CHARS_SHEET_SHEET_FORMAT_H
#define CHARS_SHEET_SHEET_FORMAT_H

#include <stdint.h>

const uint32_t SheetWidth = 96;
const uint32_t SheetHeight = 128;
const uint32_t SheetSize = SheetWidth * SheetHeight;  // 12,288 bytes
const uint32_t GlyphWidth = 6;
const uint32_t GlyphHeight = 8;
const uint32_t GlyphsPerRow = 16;
const uint32_t CharacterCount = 256;
const uint8_t PixelSetBelow = 128;

#endif
