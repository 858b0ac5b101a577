/*
 * Runs CHeaderText on the sample font's table and checks the C text it writes. A third argument of
 * true gives a header, with a guard and static tables, and false gives a .c unit. Table contents
 * are checked by stripping comments and collecting every hex value from the table's declaration
 * on. The values are compared in declaration order with sample.Columns, where column k of code c
 * is Columns[k][c]. The remaining checks look for exact fragments: macros, declarations and
 * function signatures.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/codepage.h"
#include "outputs/c_header.h"
#include "outputs/terminal_show.h"
#include "sample_font.h"
#include "tests/support/sheets.h"

using namespace glyphsheet;
using glyphsheet_test::HexValuesIn;
using glyphsheet_test::LoadSampleFont;
using glyphsheet_test::SampleFont;
using glyphsheet_test::WithoutComments;

namespace {

// Adds nothing to SampleFontTest, whose table and sample the tests use.
class CHeader : public glyphsheet_test::SampleFontTest {};

// Name sets the table's name, and its upper-cased form prefixes the macros, as in oled_Font and
// OLED_FONT_FLASH.
struct HeaderCase {
    const char* Name;
    FontLayout Layout;
    FontBits Bits;
    const char* Declaration;
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

// The compilers' view of it (C99, C11, C++, avr-gcc) is the toolchain test's;
// here, what the text says and the values in the order of its declaration.
TEST_F(CHeader, TableValuesAreTheConvertersInEitherLayoutAndBitOrder) {
    const HeaderCase cases[] = {
        {"font6x8", FontLayout::Glyphs, FontBits::LsbTop, "static const uint8_t font6x8[256][6] FONT6X8_FLASH = {\n"},
        {"font6x8", FontLayout::Planes, FontBits::LsbTop, "static const uint8_t font6x8[6][256] FONT6X8_FLASH = {\n"},
        {"oled_Font", FontLayout::Glyphs, FontBits::MsbTop,
         "static const uint8_t oled_Font[256][6] OLED_FONT_FLASH = {\n"},
        {"f", FontLayout::Planes, FontBits::MsbTop, "static const uint8_t f[6][256] F_FLASH = {\n"},
    };
    for (const HeaderCase& row : cases) {
        SCOPED_TRACE(std::string(row.Name) + (row.Layout == FontLayout::Glyphs ? " glyphs" : " planes") +
                     (row.Bits == FontBits::LsbTop ? " lsb-top" : " msb-top"));
        FontSourceOptions options;
        options.Name = row.Name;
        options.LayoutGiven = true;
        options.Layout = row.Layout;
        options.Bits = row.Bits;
        const std::string text = CHeaderText(table, options, true);
        ASSERT_TRUE(Has(text, row.Declaration)) << text.substr(0, 1200);
        // Starting at the declaration skips the #defines before it, and removing comments keeps
        // their hex numbers out of the count.
        const std::vector<uint8_t> values = HexValuesIn(WithoutComments(text.substr(text.find(row.Declaration))));
        ASSERT_EQ(values.size(), 1536u);
        for (size_t k = 0; k < 6; ++k) {
            for (size_t code = 0; code < 256; ++code) {
                const uint8_t value = sample.Columns[k][code];
                // Glyphs give one row of 6 bytes per code, Planes one row of 256 codes per column;
                // code 0x41, column 2 sits at 65 x 6 + 2 = 392 or at 2 x 256 + 65 = 577.
                const size_t at = row.Layout == FontLayout::Glyphs ? code * 6 + k : k * 256 + code;
                // With MsbTop each byte's bits come out reversed, which MirroredBits reproduces.
                ASSERT_EQ(values[at], row.Bits == FontBits::LsbTop ? value : MirroredBits(value))
                    << "code " << code << " column " << k;
            }
        }
    }
}

TEST_F(CHeader, FlashOnAvrSizesNamedAfterTheTableAndAGuardOnlyInTheHeader) {
    // Default options give the name font6x8, the glyphs layout and all 256 codes, as the
    // declaration checked last shows.
    FontSourceOptions options;
    const std::string header = CHeaderText(table, options, true);
    for (const char* part : {"#ifndef FONT6X8_H\n#define FONT6X8_H\n", "#include <stdint.h>\n",
                             "#ifdef __AVR__\n#include <avr/pgmspace.h>\n#define FONT6X8_FLASH PROGMEM\n#else\n"
                             "#define FONT6X8_FLASH\n#endif\n",
                             "#define FONT6X8_WIDTH 6\n", "#define FONT6X8_HEIGHT 8\n", "#define FONT6X8_COUNT 256\n",
                             "pgm_read_byte(&font6x8[code][k])"}) {
        EXPECT_TRUE(Has(header, part)) << part;
    }
    // The header ends with the table's close, a blank line and the guard's #endif: 11 characters.
    EXPECT_EQ(header.substr(header.size() - 11), "};\n\n#endif\n");
    // Lines end in a bare line feed.
    EXPECT_FALSE(Has(header, "\r"));

    // The .c file is a unit of its own: no guard, and the table defined for
    // other units, which its first comment tells how to declare it.
    const std::string source = CHeaderText(table, options, false);
    EXPECT_FALSE(Has(source, "FONT6X8_H\n"));
    EXPECT_EQ(source.substr(source.size() - 3), "};\n");
    EXPECT_FALSE(Has(source, "static"));
    const size_t comment = source.find("*/");
    EXPECT_TRUE(Has(source.substr(0, comment), "extern const uint8_t font6x8[256][6] PROGMEM;\n"));
    EXPECT_TRUE(Has(source.substr(comment),
                    "extern const uint8_t font6x8[256][6] FONT6X8_FLASH;\n"
                    "const uint8_t font6x8[256][6] FONT6X8_FLASH = {\n"));
    EXPECT_TRUE(Has(header, "static const uint8_t font6x8[256][6] FONT6X8_FLASH = {\n"));
}

// A part of the codes: the table's first dimension is the count, the
// #defines say where it starts, and row i is code FIRST + i.
TEST_F(CHeader, APartOfTheCodesIsIndexedFromItsFirstCode) {
    // First_ and Count_ are the #define lines expected for First and Count.
    struct PartCase {
        uint32_t First, Count;
        FontLayout Layout;
        const char* Declaration;
        const char* First_;
        const char* Count_;
    };
    const PartCase cases[] = {
        {0x20, 95, FontLayout::Glyphs, "static const uint8_t font6x8[95][6] FONT6X8_FLASH = {\n",
         "#define FONT6X8_FIRST 0x20\n", "#define FONT6X8_COUNT 95\n"},
        {0x20, 95, FontLayout::Planes, "static const uint8_t font6x8[6][95] FONT6X8_FLASH = {\n",
         "#define FONT6X8_FIRST 0x20\n", "#define FONT6X8_COUNT 95\n"},
        {0xFF, 1, FontLayout::Glyphs, "static const uint8_t font6x8[1][6] FONT6X8_FLASH = {\n",
         "#define FONT6X8_FIRST 0xFF\n", "#define FONT6X8_COUNT 1\n"},
        {0, 256, FontLayout::Glyphs, "static const uint8_t font6x8[256][6] FONT6X8_FLASH = {\n",
         "#define FONT6X8_FIRST 0x00\n", "#define FONT6X8_COUNT 256\n"},
    };
    for (const PartCase& row : cases) {
        SCOPED_TRACE(std::to_string(row.Count) + " from " + std::to_string(row.First) +
                     (row.Layout == FontLayout::Glyphs ? " glyphs" : " planes"));
        FontSourceOptions options;
        options.LayoutGiven = true;
        options.Layout = row.Layout;
        options.FirstCode = row.First;
        options.CodeCount = row.Count;
        const std::string text = CHeaderText(table, options, true);
        EXPECT_TRUE(Has(text, row.First_)) << text.substr(0, 900);
        EXPECT_TRUE(Has(text, row.Count_));
        // The whole table is read by the code itself, a part from its first.
        EXPECT_EQ(Has(text, "pgm_read_byte(&font6x8[code - FONT6X8_FIRST]"), row.Count != 256 &&
                                                                                 row.Layout == FontLayout::Glyphs);
        ASSERT_TRUE(Has(text, row.Declaration));
        const std::vector<uint8_t> values = HexValuesIn(WithoutComments(text.substr(text.find(row.Declaration))));
        // Only the part's codes are written, six values each.
        ASSERT_EQ(values.size(), 6u * row.Count);
        for (size_t k = 0; k < 6; ++k) {
            for (size_t i = 0; i < row.Count; ++i) {
                // Positions count from the part's first code, and in planes each row is Count
                // long; for 95 codes from 0x20, code 0x41 column 1 is at 1 x 95 + 33 = 128.
                const size_t at = row.Layout == FontLayout::Glyphs ? i * 6 + k : k * row.Count + i;
                ASSERT_EQ(values[at], sample.Columns[k][row.First + i]) << "code " << row.First + i << " column " << k;
            }
        }
    }
}

// A set with gaps and a page: the runs, the page's characters by character
// with their codes, and the functions, static inline in a header and the
// unit's own in a .c file, whose comment gives the declarations to copy.
TEST_F(CHeader, ASetWithGapsAndAPageHoldsItsRunsCharactersAndFunctions) {
    FontSourceOptions options;
    std::vector<bool> codes(CharacterCount, false);
    codes[0x41] = true;
    // Codes 0x41 and 0x80 to 0x89 make 11 glyphs in two runs. Each run row holds its first code,
    // its length and the number of glyphs before it: {0x41, 1, 0} and {0x80, 10, 1}.
    for (uint32_t code = 0x80; code <= 0x89; ++code) codes[code] = true;
    ASSERT_TRUE(SetHeldCodes(codes, options));
    CodeMap page;
    ASSERT_TRUE(FindCodePage("cp437", page));
    options.CodePageName = page.Name;
    // Copies all 256 characters of the page, so the table of characters can cover each held code.
    options.PageCharacters.assign(page.Characters, page.Characters + CharacterCount);
    const std::string unit = CHeaderText(table, options, false);
    const std::string header = CHeaderText(table, options, true);
    EXPECT_TRUE(Has(unit, "   extern const uint8_t font6x8[11][6] PROGMEM;\n   and the functions it calls:\n"
                          "   int font6x8_glyph(unsigned code);\n   int font6x8_code(uint32_t codepoint);\n"
                          "   (PROGMEM"))
        << unit.substr(0, 1200);
    // The tables differ only in storage: static const in the header, plain const in the unit. The
    // characters come in ascending order, and the codes list each one's code in the same order;
    // U+00E0 maps to 0x85.
    for (const std::string* text : {&unit, &header}) {
        const std::string storage = text == &header ? "static const" : "const";
        EXPECT_TRUE(Has(*text, "#define FONT6X8_COUNT 11\n#define FONT6X8_RUNS 2\n#define FONT6X8_CODEPAGE \"cp437\"\n"));
        EXPECT_TRUE(Has(*text, storage + " uint8_t font6x8_runs[FONT6X8_RUNS][3] FONT6X8_FLASH = {\n"
                                          "    {0x41, 1, 0},\n    {0x80, 10, 1}\n};\n"));
        EXPECT_TRUE(Has(*text, storage + " uint16_t font6x8_characters[11] FONT6X8_FLASH = {\n"
                                          "    0x41, 0xC7, 0xE0, 0xE2, 0xE4, 0xE5, 0xE7, 0xE9,\n    0xEA, 0xEB, 0xFC\n};\n"));
        EXPECT_TRUE(Has(*text, storage + " uint8_t font6x8_codes[11] FONT6X8_FLASH = {\n"
                                          "    0x41, 0x80, 0x85, 0x83, 0x84, 0x86, 0x87, 0x82, 0x88, 0x89, 0x81\n};\n"));
    }
    EXPECT_TRUE(Has(header, "\nstatic inline int font6x8_glyph(unsigned code) {\n"));
    EXPECT_TRUE(Has(header, "\nstatic inline int font6x8_code(uint32_t codepoint) {\n"));
    EXPECT_TRUE(Has(unit, "\nint font6x8_glyph(unsigned code);\nint font6x8_code(uint32_t codepoint);\n\n"
                          "int font6x8_glyph(unsigned code) {\n"));
}

// The page's characters take 16 bits up to U+FFFF and 32 bits from U+10000
// (a --map may name any character), read as a word or a double word.
TEST_F(CHeader, ThePagesCharactersTakeThirtyTwoBitsPastTheFirstPlane) {
    // 0xFFFF is the last character that fits 16 bits and 0x10000 the first that does not.
    for (const int32_t character : {0xFFFF, 0x10000}) {
        SCOPED_TRACE(character);
        FontSourceOptions options;
        options.CodePageName = "--map";
        // Only code 0x41 has a character, so the table of characters holds one entry.
        options.PageCharacters.assign(CharacterCount, NoCharacter);
        options.PageCharacters[0x41] = character;
        const std::string header = CHeaderText(table, options, true);
        const bool wide = character > 0xFFFF;
        EXPECT_TRUE(Has(header, std::string("static const ") + (wide ? "uint32_t" : "uint16_t") +
                                    " font6x8_characters[1] FONT6X8_FLASH = {\n    " +
                                    (wide ? "0x10000" : "0xFFFF") + "\n};\n"))
            << header.substr(header.size() - 900);
        EXPECT_TRUE(Has(header, wide ? "FONT6X8_READ_DWORD(&font6x8_characters[middle])"
                                     : "FONT6X8_READ_WORD(&font6x8_characters[middle])"));
    }
}
