#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fonts/hex_font.h"
#include "tests/support/refusals.h"

using namespace glyphsheet;

namespace {

// Unifont's 'A' (8x16), one byte of hex digits per row, the left pixel the
// high bit.
const char LetterA[] = "0041:0000000018242442427E424242420000";
const uint8_t LetterARows[16] = {0x00, 0x00, 0x00, 0x00, 0x18, 0x24, 0x24, 0x42,
                                 0x42, 0x7E, 0x42, 0x42, 0x42, 0x42, 0x00, 0x00};
// A 16x16 glyph whose rows are 0xF000 and 0x0F00 in turn.
std::string Wide() {
    std::string digits;
    for (int row = 0; row < 16; ++row) digits += row % 2 ? "0F00" : "F000";
    return "00E9:" + digits;
}

// Unifont's own box: 16 rows from 2 below the baseline, glyphs at the origin.
void ExpectUnifontBox(const BdfGlyph& glyph, int width) {
    EXPECT_EQ(width, glyph.Box.Width);
    EXPECT_EQ(16, glyph.Box.Height);
    EXPECT_EQ(0, glyph.Box.OffsetX);
    EXPECT_EQ(-2, glyph.Box.OffsetY);
    ASSERT_EQ(static_cast<size_t>(width * 16), glyph.Ink.size());
}

TEST(HexFont, ThreeGlyphsNarrowAndWide) {
    const std::string text = std::string(LetterA) + "\n" + Wide() + "\r\n\n4E00:" + std::string(64, 'f') + "\n";
    ASSERT_TRUE(LooksLikeHexFont(text));
    BdfFont font;
    std::string error;
    ASSERT_TRUE(ReadHexFont(text, font, error)) << error;
    ASSERT_EQ(3u, font.Glyphs.size());
    EXPECT_EQ("ISO10646", font.CharsetRegistry);
    EXPECT_EQ(0x41, font.Glyphs[0].Code);
    EXPECT_EQ(0xE9, font.Glyphs[1].Code);
    EXPECT_EQ(0x4E00, font.Glyphs[2].Code);
    ExpectUnifontBox(font.Glyphs[0], 8);
    ExpectUnifontBox(font.Glyphs[1], 16);
    ExpectUnifontBox(font.Glyphs[2], 16);
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 16; ++column) {
            SCOPED_TRACE("row " + std::to_string(row) + ", column " + std::to_string(column));
            if (column < 8) {
                EXPECT_EQ((LetterARows[row] >> (7 - column)) & 1, font.Glyphs[0].Ink[row * 8 + column]);
            }
            const int wideInk = row % 2 ? (column >= 4 && column < 8) : column < 4;
            EXPECT_EQ(wideInk, font.Glyphs[1].Ink[row * 16 + column]);
            EXPECT_EQ(1, font.Glyphs[2].Ink[row * 16 + column]);
        }
    }
}

TEST(HexFont, MalformedLinesAreRefusedWithTheirNumber) {
    const std::vector<Refusal> cases = {
        {"31 digits", std::string(LetterA) + "\n0042:" + std::string(31, '0') + "\n",
         "line 2: glyph 0042 should have 32 or 64 hexadecimal digits"},
        {"not hex", std::string(LetterA) + "\n0042:" + std::string(31, '0') + "g\n",
         "line 2: glyph 0042 should have 32 or 64 hexadecimal digits"},
        {"no colon", std::string(LetterA) + "\n0042 " + std::string(32, '0') + "\n",
         "line 2: expected a code of 4 to 6 hexadecimal digits and ':'"},
        {"beyond Unicode", std::string(LetterA) + "\n10FFFF:" + std::string(32, '0') + "\n110000:" +
                               std::string(32, '0') + "\n",
         "line 3: code 110000 is beyond Unicode"},
        {"empty", "\n\n", "the file holds no glyph"},
    };
    ExpectRefusals(cases, [](const std::string& text, std::string& error) {
        BdfFont font;
        return ReadHexFont(text, font, error);
    });
}

TEST(HexFont, CodesReachTheLastOfUnicode) {
    const std::string text = std::string(LetterA) + "\n10FFFF:" + std::string(32, 'F') + "\n";
    BdfFont font;
    std::string error;
    ASSERT_TRUE(ReadHexFont(text, font, error)) << error;
    ASSERT_EQ(2u, font.Glyphs.size());
    EXPECT_EQ(0x10FFFF, font.Glyphs[1].Code);
}

TEST(HexFont, RepeatedCodeKeepsTheFirstWithAWarning) {
    const std::string text = std::string(LetterA) + "\n0041:" + std::string(32, 'F') + "\n";
    BdfFont font;
    std::string error;
    ASSERT_TRUE(ReadHexFont(text, font, error)) << error;
    ASSERT_EQ(1u, font.Glyphs.size());
    EXPECT_EQ(0, font.Glyphs[0].Ink[0]);
    EXPECT_TRUE(font.Warnings.empty());
    ASSERT_EQ(1u, font.Repeats.size());
    EXPECT_EQ("line 2 repeats code 0041", font.Repeats[0]);
}

}  // namespace

namespace {

bool OnlyBelow0x100(const BdfFont&, int code, void*) { return code < 0x100; }

}  // namespace

// Only wanted codes get a glyph, and the rest are counted as passed over, so
// a font of every plane holds no more than the sheet can take.
TEST(HexFont, OnlyWantedCodesGetAGlyph) {
    const std::string text = std::string(LetterA) + "\n00FF:" + std::string(32, '0') + "\n0100:" +
                             std::string(32, '0') + "\n4E00:" + std::string(64, 'f') + "\n";
    BdfFont font;
    std::string error;
    ASSERT_TRUE(ReadHexFont(text, font, OnlyBelow0x100, nullptr, error)) << error;
    ASSERT_EQ(2u, font.Glyphs.size());
    EXPECT_EQ(0xFF, font.Glyphs[1].Code);
    EXPECT_EQ(2u, font.SkippedGlyphs);
    // A font of passed-over glyphs alone is still a font: the placement says
    // that no code got a glyph.
    ASSERT_TRUE(ReadHexFont("4E00:" + std::string(64, 'f') + "\n", font, OnlyBelow0x100, nullptr, error)) << error;
    EXPECT_TRUE(font.Glyphs.empty());
}

// Repeats are listed up to a bound and counted past it: the last listed and
// the first only counted.
TEST(HexFont, RepeatsPastTheListedBoundAreCounted) {
    for (size_t repeats : {MaxListedRepeats, MaxListedRepeats + 1}) {
        SCOPED_TRACE(repeats);
        std::string text = std::string(LetterA) + "\n";
        for (size_t i = 0; i < repeats; ++i) text += std::string(LetterA) + "\n";
        BdfFont font;
        std::string error;
        ASSERT_TRUE(ReadHexFont(text, font, error)) << error;
        EXPECT_EQ(MaxListedRepeats, font.Repeats.size());
        EXPECT_EQ(repeats - MaxListedRepeats, font.UnlistedRepeats);
    }
}
