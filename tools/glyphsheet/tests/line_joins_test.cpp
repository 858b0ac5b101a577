#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fonts/bdf_font.h"
#include "model/glyph_placement.h"
#include "model/line_joins.h"
#include "tests/support/files.h"

using namespace glyphsheet;

namespace {

const std::string FontsFolder = GLYPHSHEET_TEST_FONTS_DIR;

Sheet Import(const std::string& file, const char* pageName, bool joinLines) {
    BdfFont font;
    std::string error;
    EXPECT_TRUE(ReadBdfFont(ReadFileBytes(FontsFolder + "/" + file), font, error)) << error;
    CodeMap page;
    EXPECT_TRUE(FindCodePage(pageName, page));
    PlacementOptions options;
    options.Page = &page;
    options.JoinLines = joinLines;
    Sheet sheet;
    std::vector<std::string> warnings;
    EXPECT_TRUE(PlaceFont(font, options, sheet, warnings, error)) << error;
    return sheet;
}

// '#' ink, '.' paper: column 5 of the cell top to bottom, or its row 7.
std::string Column(const Sheet& sheet, int code, int column) {
    std::string pixels;
    for (int row = 0; row < 8; ++row) pixels += sheet[SheetIndex(code, column, row)] == InkByte ? '#' : '.';
    return pixels;
}
std::string Row(const Sheet& sheet, int code, int row) {
    std::string pixels;
    for (int column = 0; column < 6; ++column) pixels += sheet[SheetIndex(code, column, row)] == InkByte ? '#' : '.';
    return pixels;
}

}  // namespace

// Debian's 5x8 and 5x7 fonts draw in a 5x8 and 5x7 box: with the option, the
// spare column 5 (and row 7 of 5x7) continues each line and block; the
// expected pixels are read off the fonts' BITMAP rows.
TEST(LineJoins, Cp437LinesAndBlocksReachTheCellEdges) {
    struct JoinCase {
        const char* font;
        int code;
        const char* column5;  // top to bottom
        const char* row7;     // null: the font fills the cell's height
    };
    const JoinCase cases[] = {
        {"5x8.bdf", 0xC4, "...#....", nullptr},  // ─ row 3
        {"5x8.bdf", 0xCD, "..#.#...", nullptr},  // ═ rows 2 and 4
        {"5x8.bdf", 0xDB, "########", nullptr},  // █
        {"5x8.bdf", 0xC5, "...#....", nullptr},  // ┼
        {"5x8.bdf", 0xDC, "....####", nullptr},  // ▄
        {"5x8.bdf", 0xDF, "####....", nullptr},  // ▀
        {"5x8.bdf", 0xDA, "...#....", nullptr},  // ┌ goes right, not left
        {"5x8.bdf", 0xB3, "........", nullptr},  // │ has no ink at its right edge
        {"5x8.bdf", 0xB1, "#.#.#.#.", nullptr},  // ▒ .#.#. over #.#.# goes on every other column
        {"5x7.bdf", 0xC4, "...#....", "......"},
        {"5x7.bdf", 0xC5, "...#....", "..#..."},  // ┼ down as well; the corner stays blank
        {"5x7.bdf", 0xDB, "########", "######"},
        {"5x7.bdf", 0xDC, "...#####", "######"},
        {"5x7.bdf", 0xDF, "###.....", "......"},
        {"5x7.bdf", 0xB1, ".#.#.#.#", ".#.#.#"},  // ▒ #.#.# over .#.#. in both directions
    };
    for (const JoinCase& c : cases) {
        SCOPED_TRACE(std::string(c.font) + " code " + std::to_string(c.code));
        const Sheet joined = Import(c.font, "cp437", true);
        EXPECT_EQ(Column(joined, c.code, 5), c.column5);
        if (c.row7) {
            EXPECT_EQ(Row(joined, c.code, 7), c.row7);
        }
    }
}

// Every other code, and the pixels a glyph draws itself, are as without it.
TEST(LineJoins, NothingElseChanges) {
    CodeMap cp437;
    ASSERT_TRUE(FindCodePage("cp437", cp437));
    for (const char* font : {"5x8.bdf", "5x7.bdf", "6x13.bdf"}) {
        SCOPED_TRACE(font);
        const Sheet plain = Import(font, "cp437", false), joined = Import(font, "cp437", true);
        int joins = 0;
        for (int code = 0; code < 256; ++code) {
            const bool line = cp437.Characters[code] >= 0x2500 && cp437.Characters[code] <= 0x259F;
            joins += line;
            for (int row = 0; row < 8; ++row) {
                for (int column = 0; column < 6; ++column) {
                    const uint32_t at = SheetIndex(code, column, row);
                    if (!line) {
                        ASSERT_EQ(joined[at], plain[at]) << "code " << code;
                    } else if (plain[at] == InkByte) {
                        ASSERT_EQ(joined[at], InkByte) << "code " << code;
                    }
                }
            }
        }
        EXPECT_EQ(joins, 48);  // cp437's shades, lines and blocks, 0xB0 to 0xDF
    }
}

// Made-up boxes in a font box of 3x3 at offsets 0, -1: only the right and
// bottom go on, only inside the cell, and only where the glyph's box ends with
// the font's.
TEST(LineJoins, OnlyRightAndBelowInsideTheCell) {
    BdfBox fontBox;
    fontBox.Width = 3, fontBox.Height = 3, fontBox.OffsetY = -1;
    BdfGlyph corner;  // ┘: reaches the top and the left only
    corner.Box = fontBox;
    corner.Ink = {0, 1, 0, 1, 1, 0, 0, 0, 0};
    BdfGlyph bar;  // ─ across the font box's middle row
    bar.Box = fontBox;
    bar.Ink = {0, 0, 0, 1, 1, 1, 0, 0, 0};
    BdfGlyph tight = bar;  // the same ─ in a box cut to its ink
    tight.Box.Height = 1, tight.Box.OffsetY = 0;
    tight.Ink = {1, 1, 1};
    BdfGlyph full = bar;  // █
    full.Ink.assign(9, 1);
    BdfGlyph dots = bar;  // a shade's pattern, which repeats every two pixels either way
    dots.Ink = {0, 1, 0, 1, 1, 1, 0, 1, 0};
    struct BoxCase {
        const char* name;
        const BdfGlyph* glyph;
        int32_t character;
        int left, top;
        const char* rows;  // the cell's rows 1 to 4 after it, '#' ink
        int inkBelow;      // ink in rows 5 to 7
    };
    const BoxCase cases[] = {
        {"a corner that reaches no right or bottom edge", &corner, 0x2518, 1, 1, "......|......|......|......", 0},
        {"a bar goes to the right edge", &bar, 0x2500, 1, 1, "......|....##|......|......", 0},
        {"a bar at the edge", &bar, 0x2500, 3, 1, "......|......|......|......", 0},
        {"a bar past the edge", &bar, 0x2500, 4, 1, "......|......|......|......", 0},
        {"a box cut to its ink: right, not down", &tight, 0x2500, 1, 2, "......|....##|......|......", 0},
        {"a block goes right and down", &full, 0x2588, 1, 1, "....##|....##|....##|.#####", 15},
        {"the last block element U+259F goes on", &full, 0x259F, 1, 1, "....##|....##|....##|.#####", 15},
        {"a letter is no line", &full, 0x0041, 1, 1, "......|......|......|......", 0},
        {"past U+259F is no line", &full, 0x25A0, 1, 1, "......|......|......|......", 0},
        // Shades (U+2591 to U+2593) go on with their pattern, pixel for
        // pixel; the blocks either side of them with their last pixel.
        {"the dark shade goes on with its pattern", &dots, 0x2593, 1, 1, "....#.|....##|....#.|.#####", 9},
        {"the light shade too", &dots, 0x2591, 1, 1, "....#.|....##|....#.|.#####", 9},
        {"the block before the shades: its last pixel", &dots, 0x2590, 1, 1, "......|....##|......|..#...", 3},
        {"the block after the shades: its last pixel", &dots, 0x2594, 1, 1, "......|....##|......|..#...", 3},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        Sheet sheet;
        sheet.fill(PaperByte);
        ContinueLines(*c.glyph, fontBox, c.character, 0x41, c.left, c.top, sheet);
        EXPECT_EQ(Row(sheet, 0x41, 1) + "|" + Row(sheet, 0x41, 2) + "|" + Row(sheet, 0x41, 3) + "|" +
                      Row(sheet, 0x41, 4),
                  c.rows);
        int ink = 0;
        for (uint8_t byte : sheet) ink += byte == InkByte;
        EXPECT_EQ(ink, static_cast<int>(std::count(c.rows, c.rows + strlen(c.rows), '#')) + c.inkBelow)
            << "ink outside rows 1 to 4";
    }
}
