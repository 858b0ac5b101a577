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

std::string Hex(uint8_t value) {
    static const char Digits[] = "0123456789ABCDEF";
    return std::string("$") + Digits[value >> 4] + Digits[value & 15];
}

}  // namespace

TEST_F(AvraInclude, ByDefaultItIsTheConvertersFileByteForByte) {
    EXPECT_TRUE(AvraIncludeText(table, FontSourceOptions()) == sample.IncludeText);
}

TEST_F(AvraInclude, ALabelFollowsTheOriginLineAndTheDataIsUnchanged) {
    FontSourceOptions options;
    options.Label = "Font6x8";
    options.OriginWord = 0x400;
    const size_t firstData = sample.IncludeText.find(".db");
    ASSERT_NE(firstData, std::string::npos);
    EXPECT_TRUE(AvraIncludeText(table, options) ==
                ".org\t0x400\r\nFont6x8:\r\n" + sample.IncludeText.substr(firstData));
    options.Label.clear();
    options.OriginWord = 0x1FD00;
    EXPECT_TRUE(AvraIncludeText(table, options) == ".org\t0x1FD00\r\n" + sample.IncludeText.substr(firstData));
}

TEST_F(AvraInclude, GlyphsLayoutAndMsbTopLines) {
    for (const bool msbTop : {false, true}) {
        SCOPED_TRACE(msbTop ? "msb-top" : "lsb-top");
        FontSourceOptions options;
        options.LayoutGiven = true;
        options.Layout = FontLayout::Glyphs;
        options.Bits = msbTop ? FontBits::MsbTop : FontBits::LsbTop;
        std::string expected = ".org\t0x80\r\n";
        for (int code = 0; code < 256; ++code) {
            expected += ".db\t";
            for (int k = 0; k < 6; ++k) {
                const uint8_t value = sample.Columns[static_cast<size_t>(k)][static_cast<size_t>(code)];
                expected += (k ? "," : "") + Hex(msbTop ? MirroredBits(value) : value);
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
        options.LayoutGiven = glyphs;
        options.Layout = FontLayout::Glyphs;
        options.FirstCode = 0x20;
        options.CodeCount = 95;
        std::vector<uint8_t> bytes;
        for (size_t outer = 0; outer < (glyphs ? 95u : 6u); ++outer) {
            for (size_t inner = 0; inner < (glyphs ? 6u : 95u); ++inner) {
                bytes.push_back(glyphs ? sample.Columns[inner][0x20 + outer] : sample.Columns[outer][0x20 + inner]);
            }
        }
        std::string expected = ".equ\tFONT_FIRST = 0x20\r\n.equ\tFONT_COUNT = 95\r\n.org\t0x80\r\nFont:\r\n";
        const size_t perLine = glyphs ? 6 : 16;
        for (size_t at = 0; at < bytes.size(); at += perLine) {
            expected += ".db\t";
            for (size_t i = at; i < at + perLine && i < bytes.size(); ++i) expected += (i > at ? "," : "") + Hex(bytes[i]);
            expected += "\r\n";
        }
        EXPECT_TRUE(AvraIncludeText(table, options) == expected) << AvraIncludeText(table, options).substr(0, 300);
    }
}
