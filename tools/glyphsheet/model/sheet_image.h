// The glyph sheet as glyphsheet handles it: the 96x128 grey pixels of
// "Chars.raw", the images that stand for it (the sheet or a whole-number
// enlargement), and the 6 x 256 column bytes of an include file.
#ifndef GLYPHSHEET_SHEET_IMAGE_H
#define GLYPHSHEET_SHEET_IMAGE_H

#include <stdint.h>

#include <array>
#include <string>
#include <vector>

#include "sheet/sheet_format.h"

namespace glyphsheet {

using ::SheetWidth;
using ::SheetHeight;
using ::SheetSize;
using ::GlyphWidth;
using ::GlyphHeight;
using ::GlyphsPerRow;
using ::CharacterCount;
const uint8_t InkByte = 0x00;
const uint8_t PaperByte = 0xFF;
using ::PixelSetBelow;  // a byte below it is ink
// Enlargements beyond this would only cost memory; the readers refuse them
// before they decode a single pixel.
const uint32_t MaxScale = 32;

// export --labels adds a band this many sheet pixels wide above and left of
// the sheet, for the codes' hex digits; import skips it. 104 x 136 is no
// multiple of 96 x 128 with the same factor, so no size means both.
const uint32_t LabelBand = 8;

typedef std::array<uint8_t, SheetSize> Sheet;

// One byte per glyph pixel column, bit n = pixel row n (bit 0 the top row).
struct ColumnTable {
    uint8_t Columns[GlyphWidth][CharacterCount];
};

// The column bytes of a sheet, as the converter encodes them.
ColumnTable ColumnTableOfSheet(const Sheet& sheet);

// Pixels row by row, Channels bytes each: 1 for grey, 3 for RGB.
struct Image {
    uint32_t Width = 0;
    uint32_t Height = 0;
    uint32_t Channels = 1;
    std::vector<uint8_t> Pixels;
};

// The byte offset of the top left pixel of code's cell, plus (column, row) in it.
inline uint32_t SheetIndex(uint32_t code, uint32_t column, uint32_t row) {
    return ((code / GlyphsPerRow) * GlyphHeight + row) * SheetWidth + (code % GlyphsPerRow) * GlyphWidth + column;
}

// Accepts width x height when it is the sheet enlarged by a whole number from 1
// to MaxScale, with or without the label band; otherwise fills error with a
// line naming the size it got.
bool SheetImageScale(uint32_t width, uint32_t height, uint32_t& scale, std::string& error);

// Reads each sheet pixel from the centre of its scale x scale block of a grey
// image, so that marks along the block edges (the export's grid) never count.
Sheet SampleSheet(const Image& grey, uint32_t scale);

// Where the sheet starts in an image of that scale: past the label band, if any.
uint32_t SheetImageBand(const Image& image, uint32_t scale);

// Integer luma (weights 299, 587, 114 per thousand, rounded): a grey pixel
// stored as three equal channels comes back unchanged.
uint8_t GreyFromRgb(uint8_t red, uint8_t green, uint8_t blue);

}  // namespace glyphsheet

#endif
