// The values of the command-line options: what --text's escapes give.
#include <gtest/gtest.h>

#include <string>

#include "cli/option_values.h"

using namespace glyphsheet;

TEST(OptionValues, TextEscapesGiveAnyCode) {
    struct TextCase {
        const char* argument;
        std::string text;
    };
    const TextCase cases[] = {
        {"Hello", "Hello"},
        {"caf\\xE9", "caf\xE9"},
        {"\\x00\\xff", std::string("\0\xFF", 2)},
        {"a\\\\b", "a\\b"},
        {"\\\\x41", "\\x41"},
        {"", ""},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.argument);
        std::string text, error;
        ASSERT_TRUE(UnescapeText(c.argument, text, error)) << error;
        EXPECT_EQ(text, c.text);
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
        ASSERT_EQ(codes.size(), 256u);
        uint32_t named = 0;
        for (bool code : codes) named += code ? 1 : 0;
        EXPECT_EQ(named, c.named);
        uint32_t first = 0, count = 0;
        EXPECT_EQ(CodeRangeOf(codes, first, count), c.oneRange);
        if (c.oneRange) {
            EXPECT_EQ(first, c.first);
            EXPECT_EQ(count, c.count);
        }
    }
}
