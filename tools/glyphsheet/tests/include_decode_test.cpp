#include <gtest/gtest.h>

#include <string>

#include "include_decode.h"

using namespace glyphsheet;

namespace {

// The include file as the converter writes it: ".org", TAB, "0x80"; then per
// glyph column ".db", TAB and 256 values "$XX" joined by ","; CR LF ends.
std::string IncludeText(const uint8_t columns[6][256]) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text = ".org\t0x80\r\n";
    for (int column = 0; column < 6; ++column) {
        text += ".db\t";
        for (int code = 0; code < 256; ++code) {
            if (code > 0) text += ",";
            text += "$";
            text += digits[columns[column][code] >> 4];
            text += digits[columns[column][code] & 15];
        }
        text += "\r\n";
    }
    return text;
}

std::string PatternText() {
    uint8_t columns[6][256];
    for (int column = 0; column < 6; ++column) {
        for (int code = 0; code < 256; ++code) columns[column][code] = static_cast<uint8_t>(code * 31 + column * 7);
    }
    return IncludeText(columns);
}

std::string Replace(std::string text, size_t at, const std::string& with, size_t length) {
    return text.replace(at, length, with);
}

struct FaultCase {
    const char* name;
    std::string text;
    const char* error;
};

}  // namespace

TEST(IncludeDecode, ReadsBackEveryValueInPlace) {
    uint8_t columns[6][256];
    for (int column = 0; column < 6; ++column) {
        for (int code = 0; code < 256; ++code) columns[column][code] = static_cast<uint8_t>(code * 31 + column * 7);
    }
    const std::string text = IncludeText(columns);
    ASSERT_EQ(text.size(), 6185u);
    ColumnTable table;
    std::string error;
    ASSERT_TRUE(DecodeIncludeFile(text, table, error)) << error;
    for (int column = 0; column < 6; ++column) {
        for (int code = 0; code < 256; ++code) {
            ASSERT_EQ(table.Columns[column][code], columns[column][code]) << "column " << column << " code " << code;
        }
    }
}

TEST(IncludeDecode, TheLetterAOfTheConverterExample) {
    // Code 0x41 is the 66th value of each data line: bytes 275 to 277 of the
    // first one, 1,029 bytes further for each next line.
    const uint8_t zero[6][256] = {};
    std::string text = IncludeText(zero);
    const char* values[6] = {"$7E", "$09", "$09", "$09", "$7E", "$00"};
    for (int column = 0; column < 6; ++column) text.replace(275 + 1029 * column, 3, values[column]);
    ColumnTable table;
    std::string error;
    ASSERT_TRUE(DecodeIncludeFile(text, table, error)) << error;
    const uint8_t expected[6] = {0x7E, 0x09, 0x09, 0x09, 0x7E, 0x00};
    for (int column = 0; column < 6; ++column) {
        EXPECT_EQ(table.Columns[column][0x41], expected[column]);
        EXPECT_EQ(table.Columns[column][0x40], 0);
        EXPECT_EQ(table.Columns[column][0x42], 0);
    }
}

TEST(IncludeDecode, RefusesOtherTextAtItsFirstFault) {
    const std::string good = PatternText();
    std::string lfOnly;
    for (char c : good) {
        if (c != '\r') lfOnly += c;
    }
    const FaultCase cases[] = {
        {"empty", "", "line 1, column 1: expected \".org\", found the end of the file"},
        {"byte-order mark", "\xEF\xBB\xBF" + good, "line 1, column 1: expected \".org\", found byte 0xEF"},
        {"upper-case directive", Replace(good, 1, "O", 1), "line 1, column 2: expected \".org\", found 'O'"},
        {"space for TAB", Replace(good, 4, " ", 1), "line 1, column 5: expected a TAB, found a space"},
        {"other origin", Replace(good, 6, "X", 1), "line 1, column 7: expected \"0x80\", found 'X'"},
        {"LF line ends", lfOnly, "line 1, column 10: expected CR LF, found LF"},
        {"CR alone", Replace(good, 10, "", 1), "line 1, column 11: expected CR LF, found '.'"},
        {"NUL byte", Replace(good, 12, std::string(1, '\0'), 1),
         "line 2, column 2: expected \".db\", found byte 0x00"},
        {"no dollar", Replace(good, 15, "#", 1), "line 2, column 5: expected '$', found '#'"},
        {"lower-case digit", Replace(good, 16, "a", 1),
         "line 2, column 6: expected an upper-case hexadecimal digit, found 'a'"},
        {"three digits", Replace(good, 18, "0", 0),
         "line 2, column 8: expected ',' before value 2 of 256, found '0'"},
        {"other separator", Replace(good, 18, ";", 1),
         "line 2, column 8: expected ',' before value 2 of 256, found ';'"},
        {"space after comma", Replace(good, 19, " ", 0), "line 2, column 9: expected '$', found a space"},
        {"high byte", Replace(good, 3000, "\xE9", 1),
         "line 4, column 932: expected ',' before value 233 of 256, found byte 0xE9"},
        {"255 values", Replace(good, 1034, "", 4),
         "line 2, column 1024: expected ',' before value 256 of 256, found CR"},
        {"257 values", Replace(good, 6183, ",$00", 0),
         "line 7, column 1028: expected CR LF after the 256th value, found ','"},
        {"cut inside a line", good.substr(0, 6000), "line 7, column 845: expected '$', found the end of the file"},
        {"five data lines", good.substr(0, 5156), "line 7, column 1: expected \".db\", found the end of the file"},
        {"empty line at the end", good + "\r\n",
         "line 8, column 1: expected the end of the file after the sixth .db line, found CR"},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        ColumnTable table;
        std::string error;
        EXPECT_FALSE(DecodeIncludeFile(c.text, table, error));
        EXPECT_EQ(error, c.error);
    }
}
