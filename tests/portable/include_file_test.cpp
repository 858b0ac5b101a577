/*
 * Checks FormatHexByte: each value becomes "$" and two uppercase hex digits in a TextValue reused
 * across calls, each call replacing the last text, and ReleaseText leaves Length at 0.
 */
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>

#include "sheet/include_file.h"

namespace {

struct HexCase {
    uint8_t value;
    const char* text;
};

const HexCase kHexCases[] = {
    {0, "$00"}, {10, "$0A"}, {126, "$7E"}, {171, "$AB"}, {255, "$FF"},
};

std::string Text(const TextValue& value) { return std::string(value.Bytes, value.Length); }

TEST(FormatHexByte, DollarAndTwoUpperCaseDigits) {
    TextValue text = {nullptr, 0};
    for (const HexCase& c : kHexCases) {
        SCOPED_TRACE(c.text);
        FormatHexByte(c.value, text);
        EXPECT_EQ(Text(text), c.text);
    }
    ReleaseText(text);
}

TEST(FormatHexByte, EveryValueReplacesTheLastOne) {
    TextValue text = {nullptr, 0};
    for (int value = 0; value < 256; ++value) {
        char expected[8];
        // The reference comes from snprintf: 10 gives "$0A" and 255 gives "$FF".
        snprintf(expected, sizeof expected, "$%02X", value);
        FormatHexByte(static_cast<uint8_t>(value), text);
        ASSERT_EQ(Text(text), expected);
    }
    ReleaseText(text);
    EXPECT_EQ(text.Length, 0u);
}

}  // namespace
