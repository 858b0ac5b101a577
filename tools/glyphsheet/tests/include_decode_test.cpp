#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fonts/include_decode.h"
#include "tests/support/refusals.h"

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

// What editors and version control make of the file, and the assembler still
// reads: each gives the same 6 x 256 values.
TEST(IncludeDecode, AcceptsTheFileAsEditorsLeaveIt) {
    const std::string good = PatternText();
    std::string lfOnly, lowerCase;
    for (char c : good) {
        if (c != '\r') lfOnly += c;
        lowerCase += c >= 'A' && c <= 'F' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    struct VariantCase {
        const char* name;
        std::string text;
    };
    const VariantCase cases[] = {
        {"as written", good},
        {"LF line ends", lfOnly},
        {"LF and CR LF mixed", Replace(good, 1038, "", 1)},
        {"a trailing blank line", good + "\r\n"},
        {"trailing blank lines, LF", lfOnly + "\n\n"},
        {"lower-case hex digits", lowerCase},
        {"byte-order mark", "\xEF\xBB\xBF" + good},
        {"Ctrl-Z at the end", good + "\x1A"},
        {"comment line first", "; font for the display\r\n" + good},
        {"comment after a line", Replace(good, 9, " ; origin", 0)},
        {"comment and blank line between lines", Replace(good, 11, "\r\n;\tcolumn 0\r\n", 0)},
        {"spaces for TAB", Replace(Replace(good, 4, "  ", 1), 15, " ", 1)},
        {"no line end at the end", good.substr(0, good.size() - 2)},
        {"spaces around commas", Replace(good, 18, " , ", 1)},
        {"trailing spaces", Replace(good, 6183, " \t", 0)},
        {"everything at once", "\xEF\xBB\xBF;x\n" + lowerCase.substr(0, lowerCase.size() - 2) + " ;end\n\n\x1A"},
    };
    ColumnTable expected;
    std::string error;
    ASSERT_TRUE(DecodeIncludeFile(good, expected, error)) << error;
    for (const VariantCase& c : cases) {
        SCOPED_TRACE(c.name);
        ColumnTable table;
        ASSERT_TRUE(DecodeIncludeFile(c.text, table, error)) << error;
        for (int column = 0; column < 6; ++column) {
            for (int code = 0; code < 256; ++code) {
                ASSERT_EQ(table.Columns[column][code], expected.Columns[column][code])
                    << "column " << column << " code " << code;
            }
        }
    }
}

TEST(IncludeDecode, RefusesOtherTextAtItsFirstFault) {
    const std::string good = PatternText();
    const std::vector<Refusal> cases = {
        {"empty", "", "line 1, column 1: expected \".org\", found the end of the file"},
        {"byte-order mark and nothing", "\xEF\xBB\xBF", "line 1, column 1: expected \".org\", found the end of the file"},
        {"byte-order mark takes no column", "\xEF\xBB\xBF.orx", "line 1, column 4: expected \".org\", found 'x'"},
        {"upper-case directive", Replace(good, 1, "O", 1), "line 1, column 2: expected \".org\", found 'O'"},
        {"no blank after .org", Replace(good, 4, "", 1), "line 1, column 5: expected a TAB, found '0'"},
        {"other origin", Replace(good, 6, "X", 1), "line 1, column 7: expected \"0x80\", found 'X'"},
        {"CR alone", Replace(good, 10, "", 1),
         "line 1, column 10: expected the end of the line after .org 0x80, found CR"},
        {"NUL byte", Replace(good, 12, std::string(1, '\0'), 1),
         "line 2, column 2: expected \".db\", found '<U+0000>'"},
        {"no dollar", Replace(good, 15, "#", 1), "line 2, column 5: expected '$', found '#'"},
        {"one digit", Replace(good, 17, "", 1), "line 2, column 7: expected a hexadecimal digit, found ','"},
        {"not a digit", Replace(good, 16, "g", 1), "line 2, column 6: expected a hexadecimal digit, found 'g'"},
        {"three digits", Replace(good, 18, "0", 0),
         "line 2, column 8: expected ',' before value 2 of 256, found '0'"},
        {"comment among the values", Replace(good, 18, ";", 1),
         "line 2, column 8: expected ',' before value 2 of 256, found ';'"},
        {"two commas", Replace(good, 19, ",", 0), "line 2, column 9: expected '$', found ','"},
        {"high byte", Replace(good, 3000, "\xE9", 1),
         "line 4, column 932: expected ',' before value 233 of 256, found '<byte 0xE9>'"},
        {"255 values", Replace(good, 1034, "", 4),
         "line 2, column 1024: expected ',' before value 256 of 256, found CR"},
        {"257 values", Replace(good, 6183, ",$00", 0),
         "line 7, column 1028: expected the end of the line after the 256th value, found ','"},
        {"cut inside a line", good.substr(0, 6000), "line 7, column 845: expected '$', found the end of the file"},
        {"five data lines", good.substr(0, 5156), "line 7, column 1: expected \".db\", found the end of the file"},
        {"a seventh data line", good + ".db\t$00\r\n",
         "line 8, column 1: expected the end of the file after the sixth .db line, found '.'"},
        {"Ctrl-Z inside", Replace(good, 100, "\x1A", 0),
         "line 2, column 90: expected a hexadecimal digit, found '<U+001A>'"},
        {"two Ctrl-Z", good + "\x1A\x1A",
         "line 8, column 1: expected the end of the file after the sixth .db line, found '<U+001A>'"},
    };
    ExpectRefusals(cases, [](const std::string& text, std::string& error) {
        ColumnTable table;
        return DecodeIncludeFile(text, table, error);
    });
}
