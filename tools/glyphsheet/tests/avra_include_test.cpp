/*
 * Checks AvraIncludeText, which writes the sample font's table as avra assembler text with CR LF
 * line ends. With default options it must reproduce the converter's include file byte for byte.
 * For other options the expected text is built in the test from sample.Columns, so each layout is
 * spelled out in the test itself. Every test compares whole texts, so any extra, missing or
 * changed line fails.
 */
#include <gtest/gtest.h>

#include <string>

#include "outputs/avra_include.h"
#include "outputs/terminal_show.h"
#include "sample_font.h"
#include "tests/support/sheets.h"

using namespace glyphsheet;
using glyphsheet_test::LoadSampleFont;
using glyphsheet_test::SampleFont;

namespace {

class AvraInclude : public glyphsheet_test::SampleFontTest {};

// Writes a byte as $ followed by two upper-case hex digits, high nibble first: 0x3C gives $3C.
std::string Hex(uint8_t value) {
    static const char Digits[] = "0123456789ABCDEF";
    return std::string("$") + Digits[value >> 4] + Digits[value & 15];
}

}  // namespace

TEST_F(AvraInclude, ByDefaultItIsTheConvertersFileByteForByte) {
    // Default options must give the converter's form, which later tests show as the planes layout,
    // lsb-top, all 256 codes and origin 0x80.
    EXPECT_TRUE(AvraIncludeText(table, FontSourceOptions()) == sample.IncludeText);
}

TEST_F(AvraInclude, ALabelFollowsTheOriginLineAndTheDataIsUnchanged) {
    FontSourceOptions options;
    options.Label = "Font6x8";
    options.OriginWord = 0x400;
    // Everything from the first .db on is table data, which a label or origin must leave
    // untouched.
    const size_t firstData = sample.IncludeText.find(".db");
    ASSERT_NE(firstData, std::string::npos);
    // Whatever precedes the first .db in the converter's text is replaced by the origin line and
    // then the label line.
    EXPECT_TRUE(AvraIncludeText(table, options) ==
                ".org\t0x400\r\nFont6x8:\r\n" + sample.IncludeText.substr(firstData));
    // With the label cleared no label line is written, and the origin keeps all its hex digits:
    // 0x1FD00 stays five digits wide.
    options.Label.clear();
    options.OriginWord = 0x1FD00;
    EXPECT_TRUE(AvraIncludeText(table, options) == ".org\t0x1FD00\r\n" + sample.IncludeText.substr(firstData));
}

// A form other than the converter's says itself in a comment line first, in
// the words import reads back; the converter's own form has none.
TEST_F(AvraInclude, GlyphsLayoutAndMsbTopLinesAfterTheLineThatSaysSo) {
    struct FormCase {
        bool glyphs, msbTop;
        const char* firstLine;
    };
    // The glyphs layout gives 256 lines of 6 bytes, one line per code; planes give 6 lines of 256
    // bytes, one line per column. Planes with lsb-top is the converter's own form, so that row
    // expects no comment line.
    const FormCase cases[] = {
        {true, false,
         "; Byte 6 * code + k is pixel column k (0 = left) of the glyph of code; bit 0 of a byte is the top pixel "
         "row.\r\n"},
        {true, true,
         "; Byte 6 * code + k is pixel column k (0 = left) of the glyph of code; bit 7 of a byte is the top pixel "
         "row.\r\n"},
        {false, true,
         "; Byte 256 * k + code is pixel column k (0 = left) of the glyph of code; bit 7 of a byte is the top pixel "
         "row.\r\n"},
        {false, false, ""},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(std::string(c.glyphs ? "glyphs" : "planes") + (c.msbTop ? " msb-top" : " lsb-top"));
        FontSourceOptions options;
        options.LayoutGiven = true;
        options.Layout = c.glyphs ? FontLayout::Glyphs : FontLayout::Planes;
        options.Bits = c.msbTop ? FontBits::MsbTop : FontBits::LsbTop;
        std::string expected = std::string(c.firstLine) + ".org\t0x80\r\n";
        // Lines are codes for glyphs and columns for planes; the inner loop runs over the other.
        for (int line = 0; line < (c.glyphs ? 256 : 6); ++line) {
            expected += ".db\t";
            for (int i = 0; i < (c.glyphs ? 6 : 256); ++i) {
                const size_t k = static_cast<size_t>(c.glyphs ? i : line), code = static_cast<size_t>(c.glyphs ? line : i);
                const uint8_t value = sample.Columns[k][code];
                expected += (i ? "," : "") + Hex(c.msbTop ? MirroredBits(value) : value);
            }
            expected += "\r\n";
        }
        EXPECT_TRUE(AvraIncludeText(table, options) == expected);
    }
}

// A part of the codes: .equ names its first code and count after the label,
// and every .db line holds an even number of bytes, since avra pads an odd
// line to a whole word and the table would no longer be one run of bytes.
TEST_F(AvraInclude, APartOfTheCodesIsOneRunOfBytesAfterItsSymbols) {
    for (const bool glyphs : {false, true}) {
        SCOPED_TRACE(glyphs ? "glyphs" : "planes");
        FontSourceOptions options;
        options.Label = "Font";
        // LayoutGiven is true only in the glyphs pass; in the planes pass it is false, so the
        // Layout below is not heeded and the default planes layout is what is checked.
        options.LayoutGiven = glyphs;
        options.Layout = FontLayout::Glyphs;
        options.FirstCode = 0x20;
        options.CodeCount = 95;
        std::vector<uint8_t> bytes;
        // Expected bytes in table order: glyphs take each code's six columns in turn, and planes
        // take each column's 95 codes in turn.
        for (size_t outer = 0; outer < (glyphs ? 95u : 6u); ++outer) {
            for (size_t inner = 0; inner < (glyphs ? 6u : 95u); ++inner) {
                bytes.push_back(glyphs ? sample.Columns[inner][0x20 + outer] : sample.Columns[outer][0x20 + inner]);
            }
        }
        // The glyphs layout says itself in a comment, indexed from the first code.
        std::string expected = ".equ\tFONT_FIRST = 0x20\r\n.equ\tFONT_COUNT = 95\r\n";
        if (glyphs) {
            expected += "; Byte 6 * (code - FONT_FIRST) + k is pixel column k (0 = left) of the glyph of code; bit 0 "
                        "of a byte is the top pixel row.\r\n";
        }
        expected += ".org\t0x80\r\nFont:\r\n";
        // Glyphs put one glyph of 6 bytes on each line. Planes run 16 bytes to a line straight
        // across column boundaries, so 570 bytes make 35 full lines and one of 10, all of them
        // even.
        const size_t perLine = glyphs ? 6 : 16;
        for (size_t at = 0; at < bytes.size(); at += perLine) {
            expected += ".db\t";
            // The last line takes only the bytes left.
            for (size_t i = at; i < at + perLine && i < bytes.size(); ++i) expected += (i > at ? "," : "") + Hex(bytes[i]);
            expected += "\r\n";
        }
        EXPECT_TRUE(AvraIncludeText(table, options) == expected) << AvraIncludeText(table, options).substr(0, 300);
    }
}
