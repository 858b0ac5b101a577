#include <gtest/gtest.h>

#include <string>

#include "font_fixtures.h"
#include "fonts/hex_font.h"
#include "model/glyph_placement.h"

using namespace glyphsheet;
using glyphsheet_test::CellPicture;
using glyphsheet_test::Picture;

namespace {

// Unifont's 'A' (8x16): its top eight rows are what lands in the 6x8 cell,
// since the font's ascent (14) plus descent (2) is its height.
const char LetterA[] = "0041:0000000018242442427E424242420000";
const char* const LetterACell[8] = {"......", "......", "......", "......", "...##.", "..#..#", "..#..#", ".#...."};
// A 16x16 glyph whose rows are 0xF000 and 0x0F00 in turn.
std::string Wide() {
    std::string digits;
    for (int row = 0; row < 16; ++row) digits += row % 2 ? "0F00" : "F000";
    return "00E9:" + digits;
}

TEST(HexFont, ThreeGlyphsNarrowAndWide) {
    const std::string text = std::string(LetterA) + "\n" + Wide() + "\r\n\n4E00:" + std::string(64, 'f') + "\n";
    ASSERT_TRUE(LooksLikeHexFont(text));
    BdfFont font;
    std::string error;
    ASSERT_TRUE(ReadHexFont(text, font, error)) << error;
    ASSERT_EQ(3u, font.Glyphs.size());
    EXPECT_EQ("ISO10646", font.CharsetRegistry);
    EXPECT_EQ(0x4E00, font.Glyphs[2].Code);
    EXPECT_EQ(16, font.Glyphs[2].Box.Width);
    PlacementOptions options;
    Sheet sheet;
    std::vector<std::string> warnings;
    ASSERT_TRUE(PlaceFont(font, options, sheet, warnings, error)) << error;
    EXPECT_EQ(Picture(LetterACell), CellPicture(sheet, 0x41));
    const char* const wideCell[8] = {"####..", "....##", "####..", "....##", "####..", "....##", "####..", "....##"};
    EXPECT_EQ(Picture(wideCell), CellPicture(sheet, 0xE9));
}

TEST(HexFont, MalformedLinesAreRefusedWithTheirNumber) {
    struct Case {
        const char* name;
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"31 digits", std::string(LetterA) + "\n0042:" + std::string(31, '0') + "\n",
         "line 2: glyph 0042 should have 32 or 64 hexadecimal digits"},
        {"not hex", std::string(LetterA) + "\n0042:" + std::string(31, '0') + "g\n",
         "line 2: glyph 0042 should have 32 or 64 hexadecimal digits"},
        {"no colon", std::string(LetterA) + "\n0042 " + std::string(32, '0') + "\n",
         "line 2: expected a code of 4 to 6 hexadecimal digits and ':'"},
        {"beyond Unicode", std::string(LetterA) + "\n110000:" + std::string(32, '0') + "\n",
         "line 2: code 110000 is beyond Unicode"},
        {"empty", "\n\n", "the file holds no glyph"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BdfFont font;
        std::string error;
        EXPECT_FALSE(ReadHexFont(c.text, font, error));
        EXPECT_EQ(c.error, error);
    }
}

TEST(HexFont, RepeatedCodeKeepsTheFirstWithAWarning) {
    const std::string text = std::string(LetterA) + "\n0041:" + std::string(32, 'F') + "\n";
    BdfFont font;
    std::string error;
    ASSERT_TRUE(ReadHexFont(text, font, error)) << error;
    ASSERT_EQ(1u, font.Glyphs.size());
    EXPECT_EQ(0, font.Glyphs[0].Ink[0]);
    ASSERT_EQ(1u, font.Warnings.size());
    EXPECT_EQ("line 2 repeats code 0041; the first glyph with that code is kept", font.Warnings[0]);
}

}  // namespace
