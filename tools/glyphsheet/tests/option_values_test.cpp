// The values of the command-line options: the lines and codes --text gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/option_values.h"

using namespace glyphsheet;

TEST(OptionValues, TextEscapesGiveAnyCodeAndLines) {
    CodeMap cp437;
    ASSERT_TRUE(FindCodePage("cp437", cp437));
    struct TextCase {
        const char* argument;
        bool page;  // read through cp437
        std::vector<std::string> lines;
    };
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
        ASSERT_TRUE(ParseTextLines(c.argument, c.page ? &cp437 : nullptr, lines, error)) << error;
        EXPECT_EQ(lines, c.lines);
    }
}

// Sixteen lines of 64 codes are the most; one more of either is refused.
TEST(OptionValues, TextBoundsAreSixteenLinesOfSixtyFourCodes) {
    std::string sixteen;
    for (int line = 0; line < 16; ++line) sixteen += (line ? "\\n" : "") + std::string(64, 'x');
    std::vector<std::string> lines;
    std::string error;
    ASSERT_TRUE(ParseTextLines(sixteen, nullptr, lines, error)) << error;
    EXPECT_EQ(lines.size(), 16u);
    EXPECT_FALSE(ParseTextLines(sixteen + "\n", nullptr, lines, error));
    EXPECT_EQ(error, "--text has more than 16 lines");
    EXPECT_FALSE(ParseTextLines("ab\n" + std::string(65, 'x'), nullptr, lines, error));
    EXPECT_EQ(error, "--text holds 65 codes on line 2; 64 a line at most");
    EXPECT_FALSE(ParseTextLines("a\\q", nullptr, lines, error));
    EXPECT_EQ(error, "--text: a backslash must begin \\xHH (two hexadecimal digits), \\n (a new line) or \\\\");
}
