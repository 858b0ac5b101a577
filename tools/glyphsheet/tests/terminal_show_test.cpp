/*
 * Tests the terminal output helpers. ParseCodeList turns hexadecimal, decimal and range lists into
 * codes. ShowGlyphs and ShowText draw a ColumnTable's glyphs with Unicode half blocks.
 * ColumnTableOfSheet turns a sheet's pixel bytes into the per-column bytes. Each test builds its
 * own table, so none depends on another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outputs/terminal_show.h"

using namespace glyphsheet;

TEST(TerminalShow, CodeListsTakeHexDecimalAndRanges) {
    struct ListCase {
        const char* text;
        std::vector<uint8_t> codes;  // empty: refused
    };
    const ListCase cases[] = {
        {"65", {65}},
        {"0x41-0x43", {0x41, 0x42, 0x43}},
        {"0x41,7,0XfF", {0x41, 7, 0xFF}},
        // Each code once: a list never outgrows the 256 codes.
        {"0-1,0", {}},
        {"0x41,65", {}},
        {"0x10-0x20,0x20-0x30", {}},

        {"", {}},
        {"256", {}},
        {"0x100", {}},
        {"0x1G", {}},
        {"0x43-0x41", {}},
        {"1,,2", {}},
        {"-5", {}},
        {"0x", {}},
        {"1-2-3", {}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<uint8_t> codes;
        std::string error;
        // A list is accepted exactly when its case gives codes; on refusal the streamed error
        // shows why.
        EXPECT_EQ(ParseCodeList(c.text, codes, error), !c.codes.empty()) << error;
        if (!c.codes.empty()) {
            EXPECT_EQ(codes, c.codes);
        }
    }
    std::vector<uint8_t> codes;
    std::string error;
    EXPECT_FALSE(ParseCodeList("0x41,300", codes, error));
    // The error quotes only the offending item, as written, not the whole list.
    EXPECT_EQ(error, "'300' is no code or range of codes from 0 to 255 (such as 65, 0x41 or 0x41-0x5A)");
    // All 256 once is the longest list; one more is a code named twice.
    EXPECT_TRUE(ParseCodeList("0x10-0xFF,0-0x0F", codes, error)) << error;
    EXPECT_EQ(codes.size(), 256u);
    // Codes stay in the order given, not sorted, so the last is 0x0F from the second range.
    EXPECT_EQ(codes.back(), 0x0F);
    EXPECT_FALSE(ParseCodeList("0-0xFF,0xFF", codes, error));
    EXPECT_EQ(error, "the codes name 0xFF twice; give each code or range once");
}

TEST(TerminalShow, HalfBlocksTwoPixelRowsToALine) {
    // The letter A of the converter's example (columns 7E 09 09 09 7E 00):
    //   .###..  #...#.  #...#.  #####.  #...#.  #...#.  #...#.  ......
    ColumnTable table = {};
    const uint8_t a[6] = {0x7E, 0x09, 0x09, 0x09, 0x7E, 0x00};
    for (int column = 0; column < 6; ++column) table.Columns[column][0x41] = a[column];
    // Each output line packs two pixel rows: ▀ means only the top pixel is ink, ▄ only the bottom,
    // █ both, and a space neither. Column 0x7E has bit 0 clear and bit 1 set, so its first cell is
    // ▄. Trailing blanks are dropped, which is why the A ends after five cells.
    EXPECT_EQ(ShowGlyphs(table, {0x41, 0x20}),
              "0x41   0x20\n"
              "\u2584\u2580\u2580\u2580\u2584\n"
              "\u2588\u2584\u2584\u2584\u2588\n"
              "\u2588   \u2588\n"
              "\u2580   \u2580\n");
    // Nine codes make two rows of glyphs; a blank glyph leaves blank lines.
    const std::string nine = ShowGlyphs(table, std::vector<uint8_t>(9, 0x20));
    // Eight glyphs fit a row, so nine make a row of eight and a row of one. Each row has a header
    // line and four glyph lines.
    EXPECT_EQ(nine, "0x20   0x20   0x20   0x20   0x20   0x20   0x20   0x20\n\n\n\n\n0x20\n\n\n\n\n");
}

// Text as the display shows it: no gap between glyphs or lines.
TEST(TerminalShow, TextIsDrawnGlyphBesideGlyphAndLineUnderLine) {
    ColumnTable table = {};
    const uint8_t a[6] = {0x7E, 0x09, 0x09, 0x09, 0x7E, 0x00};
    for (int column = 0; column < 6; ++column) table.Columns[column][0x41] = a[column];
    table.Columns[0][0x7C] = 0xFF;  // a bar down the left column
    // A glyph's blank sixth column is the only gap. The bar's 0xFF column is ink in all eight
    // rows, so it draws four █.
    EXPECT_EQ(ShowText(table, {"AA", "|A"}),
              "\u2584\u2580\u2580\u2580\u2584 \u2584\u2580\u2580\u2580\u2584\n"
              "\u2588\u2584\u2584\u2584\u2588 \u2588\u2584\u2584\u2584\u2588\n"
              "\u2588   \u2588 \u2588   \u2588\n"
              "\u2580   \u2580 \u2580   \u2580\n"
              "\u2588     \u2584\u2580\u2580\u2580\u2584\n"
              "\u2588     \u2588\u2584\u2584\u2584\u2588\n"
              "\u2588     \u2588   \u2588\n"
              "\u2588     \u2580   \u2580\n");
    // An empty text line still takes its four output lines.
    EXPECT_EQ(ShowText(table, {""}), "\n\n\n\n");
}

TEST(TerminalShow, ASheetGivesTheColumnBytesTheConverterWrites) {
    Sheet sheet;
    sheet.fill(0x80);  // 128 is paper, 127 ink
    sheet[SheetIndex(0x41, 0, 1)] = 0x7F;
    sheet[SheetIndex(0x41, 5, 7)] = 0x00;
    sheet[SheetIndex(0xFF, 2, 0)] = 0x10;
    const ColumnTable table = ColumnTableOfSheet(sheet);
    for (int code = 0; code < 256; ++code) {
        for (int column = 0; column < 6; ++column) {
            // Row r of a column sets bit r. Row 1 gives 0x02, row 7 gives 0x80 and row 0 gives
            // 0x01. The values 0x7F, 0x00 and 0x10 all count as ink.
            const uint8_t expected = code == 0x41 && column == 0   ? 0x02
                                     : code == 0x41 && column == 5 ? 0x80
                                     : code == 0xFF && column == 2 ? 0x01
                                                                   : 0x00;
            ASSERT_EQ(table.Columns[column][code], expected) << "code " << code << " column " << column;
        }
    }
}
