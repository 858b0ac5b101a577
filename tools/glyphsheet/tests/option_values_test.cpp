// The values of the command-line options: the lines and codes --text gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/option_values.h"

using namespace glyphsheet;

// Each argument is parsed both with no code page, where its bytes are taken as codes unchanged,
// and through cp437, where UTF-8 characters become the page's codes while \xHH escapes still give
// their code as written: in the last-but-one case the UTF-8 sequence "\xC3\x85" becomes 0x8F and
// "\\xC5" stays 0xC5.
TEST(OptionValues, TextEscapesGiveAnyCodeAndLines) {
    CodeMap cp437;
    ASSERT_TRUE(FindCodePage("cp437", cp437));
    struct TextCase {
        const char* argument;
        bool page;  // read through cp437
        std::vector<std::string> lines;
    };
    // An empty argument gives no lines, but a trailing line feed gives a final empty line, so the
    // two cases differ in their line count.
    const TextCase cases[] = {
        {"Hello", false, {"Hello"}},
        {"caf\\xE9", false, {"caf\xE9"}},
        {"\\x00\\xff", false, {std::string("\0\xFF", 2)}},
        {"a\\\\b", false, {"a\\b"}},
        {"\\\\x41", false, {"\\x41"}},
        {"", false, {}},
        {"ab\\ncd", false, {"ab", "cd"}},   // the escape ends a line
        {"ab\ncd\n", false, {"ab", "cd", ""}},  // and so does a line feed
        {"\\x0A", false, {"\n"}},          // code 10 is drawn, not a break
        {"\\\\n", false, {"\\n"}},
        {"\xE2\x94\x8C\\n\xC3\x85\\xC5", true, {"\xDA", "\x8F\xC5"}},  // UTF-8 through the page, codes as given
        {"a\\\\", true, {"a\\"}},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.argument);
        std::vector<std::string> lines;
        std::string error;
        // A refusal stops this test at once and prints the parser's reason, so later cases would
        // not run on a stale vector.
        ASSERT_TRUE(ParseTextLines(c.argument, c.page ? &cp437 : nullptr, lines, error)) << error;
        EXPECT_EQ(lines, c.lines);
    }
}

// --codes: show's syntax, each code once, ranges upwards; and the one range
// without gaps that the font sources take.
TEST(OptionValues, CodeSetsNameEachCodeOnce) {
    struct CodeSetCase {
        const char* value;
        const char* error;  // null: taken
        uint32_t named;     // codes named, when taken
        bool oneRange;
        uint32_t first, count;
    };
    // Codes are merged whatever their order, so "0x41,0x42-0x44,69" covers 0x41 to 0x45: 5 codes,
    // first 0x41. A backwards range is reported with its suggested fix in hex, 66-65 becoming
    // 0x41-0x42, and an overlap names its first shared code. A trailing comma leaves an empty
    // item, which is refused like "".
    const CodeSetCase cases[] = {
        {"0x20-0x7E", nullptr, 95, true, 0x20, 95},
        {"0x41,0x42-0x44,69", nullptr, 5, true, 0x41, 5},
        {"0x50-0x5A,0x20-0x4F", nullptr, 59, true, 0x20, 59},  // any order, no gap
        {"0-255", nullptr, 256, true, 0, 256},
        {"255", nullptr, 1, true, 255, 1},
        {"0x20-0x7E,0xB0", nullptr, 96, false, 0, 0},
        {"0x41,0x43", nullptr, 2, false, 0, 0},
        {"0x7E-0x20", "--codes: 0x7E-0x20 runs backwards; write it 0x20-0x7E", 0, false, 0, 0},
        {"0x30,66-65", "--codes: 66-65 runs backwards; write it 0x41-0x42", 0, false, 0, 0},
        {"0x41,0x41", "--codes names 0x41 twice; give each code or range once", 0, false, 0, 0},
        {"0x20-0x7E,0x60-0x80", "--codes names 0x60 twice; give each code or range once", 0, false, 0, 0},
        {"0x100", "--codes: '0x100' is no code or range of codes from 0 to 255 (such as 65, 0x41 or 0x41-0x5A)", 0,
         false, 0, 0},
        {"", "--codes: '' is no code or range of codes from 0 to 255 (such as 65, 0x41 or 0x41-0x5A)", 0, false, 0, 0},
        {"0x20,", "--codes: '' is no code or range of codes from 0 to 255 (such as 65, 0x41 or 0x41-0x5A)", 0, false,
         0, 0},
    };
    for (const CodeSetCase& c : cases) {
        SCOPED_TRACE(c.value);
        std::vector<bool> codes;
        std::string error;
        const bool taken = ParseCodeSet(c.value, codes, error);
        if (c.error) {
            EXPECT_FALSE(taken);
            EXPECT_EQ(error, c.error);
            continue;
        }
        ASSERT_TRUE(taken) << error;
        // The set is always one flag per code 0 to 255, however few codes are named.
        ASSERT_EQ(codes.size(), 256u);
        uint32_t named = 0;
        for (bool code : codes) named += code ? 1 : 0;
        EXPECT_EQ(named, c.named);
        uint32_t first = 0, count = 0;
        // CodeRangeOf is true only when the named codes have no gap, so first and count are
        // checked only then; "0x41,0x43" misses 0x42 and gives false.
        EXPECT_EQ(CodeRangeOf(codes, first, count), c.oneRange);
        if (c.oneRange) {
            EXPECT_EQ(first, c.first);
            EXPECT_EQ(count, c.count);
        }
    }
}

// Sixteen lines of 64 codes are the most; one more of either is refused.
TEST(OptionValues, TextBoundsAreSixteenLinesOfSixtyFourCodes) {
    std::string sixteen;
    // The lines are joined by the two-character escape, not a line feed, giving exactly 16 lines
    // of 64 codes.
    for (int line = 0; line < 16; ++line) sixteen += (line ? "\\n" : "") + std::string(64, 'x');
    std::vector<std::string> lines;
    std::string error;
    ASSERT_TRUE(ParseTextLines(sixteen, nullptr, lines, error)) << error;
    EXPECT_EQ(lines.size(), 16u);
    // The added line feed opens a 17th, empty line, one over the bound.
    EXPECT_FALSE(ParseTextLines(sixteen + "\n", nullptr, lines, error));
    EXPECT_EQ(error, "--text has more than 16 lines");
    // Lines are counted from 1 here: the 65 codes sit after the first line feed.
    EXPECT_FALSE(ParseTextLines("ab\n" + std::string(65, 'x'), nullptr, lines, error));
    EXPECT_EQ(error, "--text holds 65 codes on line 2; 64 a line at most");
    EXPECT_FALSE(ParseTextLines("a\\q", nullptr, lines, error));
    EXPECT_EQ(error, "--text: a backslash must begin \\xHH (two hexadecimal digits), \\n (a new line) or \\\\");
}
