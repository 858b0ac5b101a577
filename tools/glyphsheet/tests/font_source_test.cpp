/*
 * Tests the font source writer: how an output file name picks one of the formats h, c, s or inc,
 * and how FontSourceOfSheet refuses option sets that do not fit a format. Each refused row checks
 * the exact error text, and checks that the output string keeps what it held before the call.
 * After the refusals, the default options must reproduce the sample font's include text, and a
 * one-code part at 0xFF must succeed. If the sample font cannot be loaded, the second test is
 * skipped with the loader's message.
 */
#include <gtest/gtest.h>

#include <string>

#include "outputs/font_source.h"
#include "sample_font.h"

using namespace glyphsheet;
using glyphsheet_test::LoadSampleFont;
using glyphsheet_test::SampleFont;

namespace {

// Format is compared only when Known is true, so unknown rows leave it empty.
struct NameCase {
    const char* Name;
    bool Known;
    const char* Format;
};

}  // namespace

// Case does not matter, and only the text after the last slash counts: dir.s/font.c gives c, not
// s. The names .hpp, .asm and a bare h are unknown.
TEST(FontSource, TheOutputNameChoosesTheFormat) {
    const NameCase cases[] = {
        {"font.h", true, "h"},      {"FONT.H", true, "h"},    {"dir.s/font.c", true, "c"}, {"font.s", true, "s"},
        {"Chars.inc", true, "inc"}, {"x.INC", true, "inc"},   {"font.hpp", false, ""},     {"font.png", false, ""},
        {"h", false, ""},           {"font.asm", false, ""},
    };
    for (const NameCase& row : cases) {
        SCOPED_TRACE(row.Name);
        std::string format;
        EXPECT_EQ(FontSourceFormatOfName(row.Name, format), row.Known);
        if (row.Known) {
            EXPECT_EQ(format, row.Format);
        }
    }
}

struct RefusalCase {
    const char* Why;
    const char* Format;
    const char* Name;
    const char* Label;
    // Origin is in flash words: 0x80 words is 256 bytes, so 0xC0 words is 384 bytes, which is off
    // a 256-byte boundary.
    uint32_t Origin;
    const char* Error;
    // By default a row covers the whole table, 256 codes from 0, so only the code-range rows set
    // these.
    uint32_t First = 0, Count = 256;
};

TEST(FontSource, EachFormatTakesOnlyItsOwnOptions) {
    SampleFont sample;
    std::string problem;
    if (!LoadSampleFont(sample, problem)) GTEST_SKIP() << problem;
    const RefusalCase cases[] = {
        {"unknown format", "asm", "font6x8", "", 0x80, "no font source format 'asm'; the formats are h, c, s or inc"},
        {"name for avra", "inc", "font", "", 0x80, "an avra include has no table name: give it a label with --label"},
        {"label for C", "h", "font6x8", "Font", 0x80, "--label and --org are for an avra include (.inc)"},
        {"origin for as", "s", "font6x8", "", 0x100, "--label and --org are for an avra include (.inc)"},
        {"bad name", "c", "1font", "", 0x80,
         "--name '1font' is no C identifier (letters, digits and _, not starting with a digit)"},
        {"register label", "inc", "font6x8", "r16", 0x80, "--label 'r16' is the name of a register"},
        {"unaligned origin", "inc", "font6x8", "", 0xC0,
         "--org 192: the table would not start on a 256-byte boundary in flash; give a multiple of 0x80 words "
         "(0x80, 0x100, 0x180, ...)"},
        {"no codes", "h", "font6x8", "", 0x80, "a font source holds one code or more, none past 0xFF, not 0 from 32",
         0x20, 0},
        {"past 0xFF", "s", "font6x8", "", 0x80, "a font source holds one code or more, none past 0xFF, not 2 from 255",
         0xFF, 2},
        {"first past 0xFF", "c", "font6x8", "", 0x80,
         "a font source holds one code or more, none past 0xFF, not 1 from 256", 0x100, 1},
        {"part without label", "inc", "font6x8", "", 0x80,
         "an avra include of a part of the codes names its first code and count after its label: give it --label",
         0x20, 95},
    };
    for (const RefusalCase& row : cases) {
        SCOPED_TRACE(row.Why);
        FontSourceOptions options;
        options.Name = row.Name;
        options.Label = row.Label;
        options.OriginWord = row.Origin;
        options.FirstCode = row.First;
        options.CodeCount = row.Count;
        // bytes is preset so that each refusal can be shown to leave the output alone.
        std::string bytes = "untouched", error;
        EXPECT_FALSE(FontSourceOfSheet(row.Format, sample.Sheet, options, bytes, error));
        EXPECT_EQ(error, row.Error);
        EXPECT_EQ(bytes, "untouched");
    }
    std::string bytes, error;
    // The default options pass every check above.
    ASSERT_TRUE(FontSourceOfSheet("inc", sample.Sheet, FontSourceOptions(), bytes, error)) << error;
    EXPECT_TRUE(bytes == sample.IncludeText);
    // The last code alone is a part of the table like any other.
    FontSourceOptions last;
    // This part ends exactly at 0xFF, unlike 2 codes from 255, which would reach 0x100.
    last.FirstCode = 0xFF;
    last.CodeCount = 1;
    ASSERT_TRUE(FontSourceOfSheet("h", sample.Sheet, last, bytes, error)) << error;
    EXPECT_NE(bytes.find("font6x8[1][6]"), std::string::npos);
}
