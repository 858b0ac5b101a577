#include <gtest/gtest.h>

#include <string>

#include "model/visible_text.h"

using namespace glyphsheet;

// The decoder's edges: the last and first value of each length, the
// surrogates at both ends, the last character Unicode has and one past it.
TEST(Utf8Character, TakesCharactersAndRefusesSurrogatesOverlongFormsAndTooLarge) {
    struct Case {
        const char* name;
        std::string bytes;
        int32_t character;  // -1: no UTF-8
    };
    const Case cases[] = {
        {"U+007F", "\x7F", 0x7F},
        {"U+0080", "\xC2\x80", 0x80},
        {"U+07FF", "\xDF\xBF", 0x7FF},
        {"U+0800", "\xE0\xA0\x80", 0x800},
        {"U+D7FF", "\xED\x9F\xBF", 0xD7FF},
        {"U+D800", "\xED\xA0\x80", -1},
        {"U+DFFF", "\xED\xBF\xBF", -1},
        {"U+E000", "\xEE\x80\x80", 0xE000},
        {"U+FFFF", "\xEF\xBF\xBF", 0xFFFF},
        {"U+10000", "\xF0\x90\x80\x80", 0x10000},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF", 0x10FFFF},
        {"U+110000", "\xF4\x90\x80\x80", -1},
        {"overlong U+007F", "\xC1\xBF", -1},
        {"overlong U+07FF", "\xE0\x9F\xBF", -1},
        {"overlong U+FFFF", "\xF0\x8F\xBF\xBF", -1},
        {"cut short", "\xE2\x82", -1},
        {"continuation alone", "\x80", -1},
        {"lead F5", "\xF5\x80\x80\x80", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t character = -2;
        const size_t length = Utf8Character(c.bytes, 0, character);
        if (c.character < 0) {
            EXPECT_EQ(length, 0u);
        } else {
            EXPECT_EQ(length, c.bytes.size());
            EXPECT_EQ(character, c.character);
        }
    }
}

// A message keeps every character a terminal shows as it is, names the
// others, and is never cut short.
TEST(VisibleMessage, NamesControlCharactersAndBadBytesOnly) {
    EXPECT_EQ(VisibleMessage("caf\xC3\xA9 \xD1\x88 ~"), "caf\xC3\xA9 \xD1\x88 ~");
    EXPECT_EQ(VisibleMessage("a\x1B[2Jb\nc\td\x7F"), "a<U+001B>[2Jb<U+000A>c<U+0009>d<U+007F>");
    EXPECT_EQ(VisibleMessage("\x1F \x20"), "<U+001F>  ");
    // C1 controls, such as the one-byte CSI, from U+0080 to U+009F; U+00A0 shows.
    EXPECT_EQ(VisibleMessage("\xC2\x80\xC2\x9B\xC2\x9F\xC2\xA0"), "<U+0080><U+009B><U+009F>\xC2\xA0");
    EXPECT_EQ(VisibleMessage("\xFF\xED\xBF\xBF"), "<byte 0xFF><byte 0xED><byte 0xBF><byte 0xBF>");
    const std::string longName(1000, 'n');
    EXPECT_EQ(VisibleMessage(longName), longName);
}
