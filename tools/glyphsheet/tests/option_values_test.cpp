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
