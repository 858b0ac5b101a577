/*
 * Checks the image makers against pixels worked out by hand. DrawSheetExport magnifies a 96x128
 * grey sheet and tints grid lines over it. DrawPreview draws a 16x16 chart of 6x8 cells from a
 * ColumnTable, with optional text lines below it. DrawPlainText and DrawPlainLines draw text
 * alone, ink 0x00 on paper 0xFF. The helpers build a table holding just one letter and one solid
 * code, so every other cell must come out blank.
 */
#include <gtest/gtest.h>

#include <string>

#include "outputs/drawing.h"

using namespace glyphsheet;

namespace {

Sheet PatternSheet() {
    Sheet sheet;
    // A grey for each sheet pixel that also depends on the row, since i/96 is the row: i=1 gives
    // 7, and i=96 gives (672+1)&0xFF = 161.
    for (uint32_t i = 0; i < SheetSize; ++i) sheet[i] = static_cast<uint8_t>((i * 7 + i / 96) & 0xFF);
    return sheet;
}

const uint8_t* PixelAt(const Image& image, uint32_t x, uint32_t y) {
    // Pixels are stored row by row with Channels bytes per pixel.
    return &image.Pixels[(static_cast<size_t>(y) * image.Width + x) * image.Channels];
}

bool Dark(const Image& image, uint32_t x, uint32_t y) {
    const uint8_t* p = PixelAt(image, x, y);
    // A pixel counts as ink when GreyFromRgb puts it below 128.
    return GreyFromRgb(p[0], p[1], p[2]) < 128;
}

// Code 0x41 holds the letter A (columns 7E 09 09 09 7E 00); code 0xFF is all
// ink; every other code is blank.
ColumnTable LetterTable() {
    // Zeroed, so every code except 0x41 and 0xFF has empty columns.
    ColumnTable table = {};
    const uint8_t a[6] = {0x7E, 0x09, 0x09, 0x09, 0x7E, 0x00};
    for (int column = 0; column < 6; ++column) {
        table.Columns[column][0x41] = a[column];
        table.Columns[column][0xFF] = 0xFF;
    }
    return table;
}

// The same letter row by row, with '#' for ink, as the preview should show it; the sixth column
// and the last row stay blank.
const char* const LetterA[8] = {".###..", "#...#.", "#...#.", "#####.", "#...#.", "#...#.", "#...#.", "......"};

}  // namespace

TEST(Drawing, ExportKeepsEachGreyAndTintsOnlyTheCellEdges) {
    const Sheet sheet = PatternSheet();
    for (uint32_t scale : {1u, 2u, 3u, 8u}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        // Each sheet grey becomes a scale-by-scale block of pixels.
        const Image image = DrawSheetExport(sheet, scale);
        ASSERT_EQ(image.Width, 96 * scale);
        ASSERT_EQ(image.Height, 128 * scale);
        ASSERT_EQ(image.Channels, 3u);
        // Counts grid pixels: 96/6 = 16 vertical and 128/8 = 16 horizontal lines, with each
        // crossing counted once. At scale 2 that gives 16*256 + 16*192 - 256 = 6912; at scale 1 no
        // grid is drawn.
        int tinted = 0;
        for (uint32_t y = 0; y < image.Height; ++y) {
            for (uint32_t x = 0; x < image.Width; ++x) {
                // The source grey for this pixel: its block's sheet column and row, with 96 greys
                // per row.
                const uint8_t grey = sheet[(y / scale) * 96 + x / scale];
                const uint8_t* p = PixelAt(image, x, y);
                // The grid: the first pixel column of the blocks in a cell's
                // left column and the first pixel row of those in its top row.
                const bool grid = scale > 1 && ((x % scale == 0 && (x / scale) % 6 == 0) ||
                                                (y % scale == 0 && (y / scale) % 8 == 0));
                if (grid) {
                    ++tinted;
                    ASSERT_GT(p[2], p[0]) << x << "," << y;  // bluish, whatever the grey below
                } else {
                    // Off the grid every channel must equal the sheet grey exactly, so the tint
                    // may touch no other pixel.
                    ASSERT_TRUE(p[0] == grey && p[1] == grey && p[2] == grey) << x << "," << y;
                }
            }
        }
        // 16 vertical lines and 16 horizontal ones, each one pixel wide.
        EXPECT_EQ(tinted, scale > 1 ? static_cast<int>(16 * image.Height + 16 * image.Width - 256) : 0);
    }
}

TEST(Drawing, PreviewShowsEachGlyphDotForDotInItsCell) {
    const uint32_t scale = 4;
    // An empty list of lines draws the chart alone.
    const Image image = DrawPreview(LetterTable(), {}, scale);
    // The chart is 96x128 display pixels inside a margin of 4 on every side.
    ASSERT_EQ(image.Width, (96 + 8) * scale);
    ASSERT_EQ(image.Height, (128 + 8) * scale);
    for (uint32_t code = 0; code < 256; ++code) {
        for (uint32_t row = 0; row < 8; ++row) {
            for (uint32_t column = 0; column < 6; ++column) {
                // The display-pixel position of this dot: code 0x41 sits in chart column 1 and row
                // 4, so its dots start at (10, 36).
                const uint32_t dotX = 4 + (code % 16) * 6 + column, dotY = 4 + (code / 16) * 8 + row;
                const bool lit = code == 0xFF || (code == 0x41 && LetterA[row][column] == '#');
                // Each display pixel is a 4x4 block; its first pixel and the one at +2 must show
                // the dot, and the pixel at +3 must be ground.
                ASSERT_EQ(Dark(image, dotX * scale, dotY * scale), lit)
                    << "code " << code << " column " << column << " row " << row;
                ASSERT_EQ(Dark(image, dotX * scale + 2, dotY * scale + 2), lit);
                // Dots stand apart: the last pixel row and column are ground.
                ASSERT_FALSE(Dark(image, dotX * scale + 3, dotY * scale + 3));
            }
        }
    }
}

TEST(Drawing, PreviewTextRunsBelowTheChartInItsOwnCodes) {
    const uint32_t scale = 2;
    // The cells are the letter, a blank space, the solid 0xFF, then 17 codes 'B' that the table
    // leaves blank.
    const std::string text = std::string("\x41\x20\xFF", 3) + std::string(17, 'B');  // 20 codes: wider than the chart
    const Image image = DrawPreview(LetterTable(), {text}, scale);
    // The text spans 20*6 = 120 display pixels, wider than the 96-pixel chart, so it sets the
    // width: (120+8)*2 = 256.
    ASSERT_EQ(image.Width, (20 * 6 + 8) * scale);
    // Chart, margins, one blank row and one text row give (128+8+8+8)*2 = 304.
    ASSERT_EQ(image.Height, (128 + 8 + 8 + 8) * scale);
    // One blank cell row below the chart, then the text.
    const uint32_t top = 4 + 128 + 8;
    for (uint32_t row = 0; row < 8; ++row) {
        for (uint32_t column = 0; column < 6; ++column) {
            SCOPED_TRACE("column " + std::to_string(column) + " row " + std::to_string(row));
            // Cell 0 must show the letter, cell 1 stay blank, cell 2 be solid and cell 3 blank,
            // and the blank row above the text must stay clear.
            EXPECT_EQ(Dark(image, (4 + column) * scale, (top + row) * scale), LetterA[row][column] == '#');
            EXPECT_FALSE(Dark(image, (4 + 6 + column) * scale, (top + row) * scale));
            EXPECT_TRUE(Dark(image, (4 + 12 + column) * scale, (top + row) * scale));
            EXPECT_FALSE(Dark(image, (4 + 18 + column) * scale, (top + row) * scale));
            EXPECT_FALSE(Dark(image, (4 + column) * scale, (top - 8 + row) * scale));
        }
    }
}

// Lines stack a cell row apart, as on the display, each from the left edge.
TEST(Drawing, PreviewTextLinesStackBelowOneAnother) {
    const uint32_t scale = 1;
    // The empty middle line still takes its cell row, so the height is 128+8+8+3*8 = 168; the
    // width stays the chart's because no line is wider.
    const Image image = DrawPreview(LetterTable(), {"A", "", " A"}, scale);
    ASSERT_EQ(image.Width, (96 + 8) * scale);
    ASSERT_EQ(image.Height, (128 + 8 + 8 + 3 * 8) * scale);
    const uint32_t top = 4 + 128 + 8;
    for (uint32_t row = 0; row < 8; ++row) {
        for (uint32_t column = 0; column < 6; ++column) {
            SCOPED_TRACE("column " + std::to_string(column) + " row " + std::to_string(row));
            const bool a = LetterA[row][column] == '#';
            EXPECT_EQ(Dark(image, 4 + column, top + row), a);
            EXPECT_FALSE(Dark(image, 4 + column, top + 8 + row));  // the empty line
            EXPECT_FALSE(Dark(image, 4 + column, top + 16 + row));
            // The third line's leading space pushes its letter one cell to the right.
            EXPECT_EQ(Dark(image, 4 + 6 + column, top + 16 + row), a);
        }
    }
    // Plain: the lines alone, as wide as the longest, the short one padded with paper.
    const Image plain = DrawPlainLines(LetterTable(), {"A", " A"}, scale);
    // Two cells wide from the longer line and two rows of eight high, with one byte per pixel in
    // the indexing below.
    ASSERT_EQ(plain.Width, 12u);
    ASSERT_EQ(plain.Height, 16u);
    for (uint32_t row = 0; row < 8; ++row) {
        for (uint32_t column = 0; column < 6; ++column) {
            const bool a = LetterA[row][column] == '#';
            EXPECT_EQ(plain.Pixels[row * 12 + column] == 0x00, a);
            // The short line's second cell and the space before the second line's letter are both
            // paper.
            EXPECT_EQ(plain.Pixels[row * 12 + 6 + column], 0xFF);
            EXPECT_EQ(plain.Pixels[(8 + row) * 12 + column], 0xFF);
            EXPECT_EQ(plain.Pixels[(8 + row) * 12 + 6 + column] == 0x00, a);
        }
    }
}

TEST(Drawing, PlainTextIsTheLitPixelsAloneInkOnPaper) {
    const std::string text = std::string("\x41\x20\xFF", 3);
    for (uint32_t scale : {1u, 3u}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        // Three codes give 3*6*scale columns and 8*scale rows, with no margin and no chart.
        const Image image = DrawPlainText(LetterTable(), text, scale);
        ASSERT_EQ(image.Width, 3 * 6 * scale);
        ASSERT_EQ(image.Height, 8 * scale);
        ASSERT_EQ(image.Channels, 1u);
        ASSERT_EQ(image.Pixels.size(), static_cast<size_t>(image.Width) * image.Height);
        for (uint32_t y = 0; y < image.Height; ++y) {
            for (uint32_t x = 0; x < image.Width; ++x) {
                // Maps an image pixel back to its cell, dot column and row: at scale 3, x = 40 is
                // display pixel 13, which is cell 2, column 1.
                const uint32_t cell = x / scale / 6, column = x / scale % 6, row = y / scale;
                const bool lit = cell == 2 || (cell == 0 && LetterA[row][column] == '#');
                // Ink must be exactly 0x00 and paper exactly 0xFF, with no grey in between.
                ASSERT_EQ(image.Pixels[static_cast<size_t>(y) * image.Width + x], lit ? 0x00 : 0xFF)
                    << x << "," << y;
            }
        }
    }
}
