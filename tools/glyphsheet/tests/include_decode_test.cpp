/*
 * Tests the font-table readers on text built from one known pattern. DecodeIncludeFile reads the
 * converter's 6 x 256 include file and many assembler and C spellings into a ColumnTable.
 * DecodeFontTable also reports which codes a partial or gapped table holds, taking a given
 * TableForm and the text of an included header. DeclaresTableOnly recognizes a header that only
 * declares a table. Every accepted form is compared with the plain converter text decoded, and
 * every refusal is checked through ExpectRefusals against its exact message, with line and column.
 */
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "fonts/include_decode.h"
#include "tests/support/refusals.h"
#include "tests/support/sheets.h"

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
            // Commas come only between values, so each data line is 4 + 256 * 3 + 255 + 2 = 1029
            // bytes. With the 11-byte .org line, that is the 6185 the first test checks.
            if (code > 0) text += ",";
            text += "$";
            // High nibble first, in upper case: 0x7E is written $7E.
            text += digits[columns[column][code] >> 4];
            text += digits[columns[column][code] & 15];
        }
        text += "\r\n";
    }
    return text;
}

// Column k of a code holds code * 31 + k * 7 as a byte, so values differ from code to code and
// column to column. For example, code 1, column 2 is 31 + 14 = 45.
std::string PatternText() {
    uint8_t columns[6][256];
    for (int column = 0; column < 6; ++column) {
        for (int code = 0; code < 256; ++code) columns[column][code] = static_cast<uint8_t>(code * 31 + column * 7);
    }
    return IncludeText(columns);
}

// Replaces length bytes at position at. A length of 0 inserts with, and an empty with deletes.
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
    // The size pins down every byte offset that the tests below edit.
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
    // Code 0x41 is value 65. It sits at 15 + 65 * 4 = 275 on the first data line, after the
    // 11-byte .org line, the 4-byte .db and TAB, and four bytes per earlier value.
    for (int column = 0; column < 6; ++column) text.replace(275 + 1029 * column, 3, values[column]);
    ColumnTable table;
    std::string error;
    ASSERT_TRUE(DecodeIncludeFile(text, table, error)) << error;
    const uint8_t expected[6] = {0x7E, 0x09, 0x09, 0x09, 0x7E, 0x00};
    for (int column = 0; column < 6; ++column) {
        EXPECT_EQ(table.Columns[column][0x41], expected[column]);
        // The neighbouring codes stay 0, so a value read one place off fails here.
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
        // Only the hex digits of this text are capitals, so lowerCase changes nothing but them.
        lowerCase += c >= 'A' && c <= 'F' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    struct VariantCase {
        const char* name;
        std::string text;
    };
    // Offsets are into the 6185-byte text. 4 is the TAB after .org, 9 the CR ending that line, 11
    // the start of the first .db line, and 14 its TAB (15 after the two-space edit). 18 is its
    // first comma, 1038 its CR and 6183 the file's last CR.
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
    // Each variant is compared with what the unedited text decodes to. The first test has already
    // tied that result to the pattern.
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
        {"empty", "", "line 1, column 1: expected 1,536 values (256 codes x 6 columns), found the end of the file after 0"},
        {"byte-order mark and nothing", "\xEF\xBB\xBF",
         "line 1, column 1: expected 1,536 values (256 codes x 6 columns), found the end of the file after 0"},
        {"byte-order mark takes no column", "\xEF\xBB\xBF.orx", "line 1, column 1: expected .org, .db or .byte, found .orx"},
        {"no blank after .org", Replace(good, 4, "", 1), "line 1, column 1: expected .org, .db or .byte, found .org0x80"},
        {"origin not a number", Replace(good, 5, "X", 1), "line 1, column 6: expected a value, found 'X'"},
        {"CR alone", Replace(good, 10, "", 1),
         "line 1, column 10: expected the end of the line after .org's address, found CR"},
        {"NUL byte", Replace(good, 12, std::string(1, '\0'), 1),
         "line 2, column 1: expected .org, .db or .byte, found ."},
        {"no blank after .db", Replace(good, 14, "", 1), "line 2, column 4: expected a TAB or a space after .db, found '$'"},
        {"no value sign", Replace(good, 15, "#", 1), "line 2, column 5: expected a value, found '#'"},
        {"no digit", Replace(good, 16, "", 2), "line 2, column 6: expected a hexadecimal digit, found ','"},
        {"not a digit", Replace(good, 16, "g", 1), "line 2, column 6: expected a hexadecimal digit, found 'g'"},
        {"a digit too many", Replace(good, 16, "1", 0), "line 2, column 5: expected a value from 0 to 255, found $100"},
        {"decimal 256", Replace(good, 15, "256", 3), "line 2, column 5: expected a value from 0 to 255, found 256"},
        {"no comma", Replace(good, 18, " ", 1), "line 2, column 9: expected ',' or the end of the line, found '$'"},
        {"two commas", Replace(good, 19, ",", 0), "line 2, column 9: expected a value, found ','"},
        {"high byte", Replace(good, 3000, "\xE9", 1),
         "line 4, column 932: expected ',' or the end of the line, found '<byte 0xE9>'"},
        {"a string", Replace(good, 15, "\"A\"", 3), "line 2, column 5: expected a value, found '\"'"},
        {"another directive", Replace(good, 11, ".dw", 3), "line 2, column 1: expected .org, .db or .byte, found .dw"},
        {"a word that is no label", Replace(good, 11, "db", 3),
         "line 2, column 1: expected a label or a directive (.org, .db, .byte), found db"},
        {"open block comment", good + "/* end", "line 8, column 7: expected \"*/\" to end the comment, found the end of the file"},
        {"a value short", Replace(good, 1034, "", 4),
         "line 8, column 1: expected 1,536 values (256 codes x 6 columns), found the end of the file after 1535"},
        {"a value over", Replace(good, 6183, ",$00", 0),
         "line 7, column 1029: expected the end of the table after 1,536 values (256 codes x 6 columns), found '$'"},
        {"cut inside a value", good.substr(0, 6001),
         "line 7, column 846: expected a hexadecimal digit, found the end of the file"},
        {"five data lines", good.substr(0, 5156),
         "line 7, column 1: expected 1,536 values (256 codes x 6 columns), found the end of the file after 1280"},
        {"a seventh data line", good + ".db\t$00\r\n",
         "line 8, column 5: expected the end of the table after 1,536 values (256 codes x 6 columns), found '$'"},
        {"Ctrl-Z inside", Replace(good, 100, "\x1A", 0),
         "line 2, column 90: expected a hexadecimal digit, found '<U+001A>'"},
        {"two Ctrl-Z", good + "\x1A\x1A",
         "line 8, column 1: expected a label or a directive (.org, .db, .byte), found '<U+001A>'"},
    };
    ExpectRefusals(cases, [](const std::string& text, std::string& error) {
        ColumnTable table;
        return DecodeIncludeFile(text, table, error);
    });
}

namespace {

// The pattern's 1,536 values as a table of that layout and bit order lists
// them: glyphs, code by code, six each; planes, column by column, 256 each.
std::vector<uint8_t> PatternValues(bool glyphs, bool msbTop) {
    // Glyphs index code * 6 + k, and planes index k * 256 + code. msb-top stores the mirrored
    // byte, as a table of that bit order holds it.
    std::vector<uint8_t> values(1536);
    for (int k = 0; k < 6; ++k) {
        for (int code = 0; code < 256; ++code) {
            const uint8_t value = static_cast<uint8_t>(code * 31 + k * 7);
            values[glyphs ? code * 6 + k : k * 256 + code] = msbTop ? MirroredBits(value) : value;
        }
    }
    return values;
}

// Two upper-case digits after 0x: 5 becomes 0x05.
std::string Hex0x(uint8_t value) {
    static const char digits[] = "0123456789ABCDEF";
    return std::string("0x") + digits[value >> 4] + digits[value & 15];
}
// Hex0x without its 0x: 5 becomes $05.
std::string Dollar(uint8_t value) { return "$" + Hex0x(value).substr(2); }
std::string Decimal(uint8_t value) { return std::to_string(value); }
// Eight digits, highest bit first: 5 becomes 0b00000101.
std::string Binary(uint8_t value) {
    std::string text = "0b";
    for (int bit = 7; bit >= 0; --bit) text += (value >> bit) & 1 ? '1' : '0';
    return text;
}

// Lines of "prefix v, v, ...", perLine values each, after head; suffix ends each line.
std::string ValueLines(const std::string& head, const std::vector<uint8_t>& values, size_t perLine,
                       const std::string& prefix, std::string (*spell)(uint8_t), const std::string& suffix) {
    std::string text = head;
    // at is each line's first index. The inner loop also stops at the end of values, so a perLine
    // that does not divide the count leaves a short last line.
    for (size_t at = 0; at < values.size(); at += perLine) {
        text += prefix;
        for (size_t i = at; i < at + perLine && i < values.size(); ++i) text += (i > at ? ", " : "") + spell(values[i]);
        text += suffix;
    }
    return text;
}

// A C table: rows of the layout's inner bound in braces, after head, as declared.
std::string CTable(const std::string& head, const std::string& declaration, bool glyphs, bool msbTop,
                   std::string (*spell)(uint8_t)) {
    const std::vector<uint8_t> values = PatternValues(glyphs, msbTop);
    // A row holds 6 values in glyphs layout and 256 in planes. The comment after each row must be
    // passed over between rows.
    return ValueLines(head + declaration + " = {\n", values, glyphs ? 6 : 256, "    {", spell, "}, /* row */\n") + "};\n";
}

}  // namespace

// Every form export writes and the spellings other tools and hands use; each
// gives the pattern's columns in place.
TEST(IncludeDecode, ReadsEveryFormExportWritesAndTheCommonSpellings) {
    // These words state glyphs layout and msb-top. The case that uses them gives no TableForm, so
    // its values come back right only if the words are read.
    const std::string glyphsMsbWords =
        "; Byte 6 * code + k is pixel column k (0 = left) of the glyph of code; bit 7 of a byte is the top pixel row.\n";
    struct FormCase {
        const char* name;
        std::string text;
    };
    // The plain GNU as case has no layout words, yet it holds glyph-ordered values. The planes
    // cases get their order from words, and the C cases get theirs from bounds: [256][6] for
    // glyphs, [6][256] for planes. The last case's macro continues onto a second line.
    const FormCase cases[] = {
        {"capitals and 0x values", ValueLines(".ORG 0x80\r\n", PatternValues(false, false), 256, ".DB ", Hex0x, "\r\n")},
        {"decimal, 16 a line, comments after values",
         ValueLines(".org 0x80\n", PatternValues(false, false), 16, "\t.db\t", Decimal, " ; sixteen codes\n")},
        {"binary, one a line, // comments",
         ValueLines(".org $80\n", PatternValues(false, false), 1, ".db ", Binary, " // one\n")},
        {"a label and another origin",
         ValueLines(".org 0x100\r\nFont:\r\n", PatternValues(false, false), 256, ".db\t", Dollar, "\r\n")},
        {"a label on the data line", ValueLines("Font: ", PatternValues(false, false), 1536, ".db ", Dollar, "\n")},
        {"no .org, block comments",
         ValueLines("/* a font */\n", PatternValues(false, false), 8, ".db ", Dollar, " /* eight */\n")},
        {"export's glyphs, msb-top include",
         ValueLines(glyphsMsbWords + ".org\t0x80\r\n", PatternValues(true, true), 6, ".db\t", Dollar, "\r\n")},
        {"GNU as, glyphs by default",
         ValueLines("/* f */\n\t.section .progmem.data,\"a\",@progbits\n\t.global f\n\t.type f, @object\n"
                    "\t.size f, 1536\nf:\n",
                    PatternValues(true, false), 6, "\t.byte ", Hex0x, "\t/* code */\n")},
        {"GNU as, planes and msb-top as its comment says",
         ValueLines("/* Byte 256 * k + code is pixel column k (0 = left) of the glyph of code;\n"
                    "   bit 7 of a byte is the top pixel row. */\n\t.section .progmem.data\nf:\n",
                    PatternValues(false, true), 16, "\t.byte ", Hex0x, "\n")},
        {"C header, glyphs",
         CTable("/* f */\n#ifndef F_H\n#define F_H\n#include <stdint.h>\n#define F_FLASH\n", "static const uint8_t f[256][6] F_FLASH",
                true, false, Hex0x) + "\n#endif\n"},
        {"C header, planes, msb-top as its comment says",
         CTable("/* bit 7 of a value is the top pixel row */\n", "static const uint8_t f[6][256]", false, true, Hex0x)},
        {"C unit, extern first",
         CTable("#include <stdint.h>\nextern const uint8_t f[256][6];\n", "const uint8_t f[256][6]", true, false, Decimal)},
        {"C, one bound, binary", CTable("", "const unsigned char f[1536]", true, false, Binary)},
        {"C, open bound, macro over two lines",
         CTable("#define F_FLASH \\\n  PROGMEM\n", "const uint8_t f[][6] F_FLASH", true, false, Hex0x)},
    };
    ColumnTable expected;
    std::string error;
    ASSERT_TRUE(DecodeIncludeFile(PatternText(), expected, error)) << error;
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.name);
        ColumnTable table;
        ASSERT_TRUE(DecodeIncludeFile(c.text, table, error)) << error;
        // The whole ColumnTable is compared as raw bytes.
        EXPECT_EQ(0, memcmp(&table, &expected, sizeof table));
    }
}

// A table of a part of the codes: column k of code first + i is
// (first + i) * 7 + k * 3, listed in the layout's order.
std::vector<uint8_t> PartValues(uint32_t first, uint32_t count, bool glyphs) {
    // The value uses the real code, so a part placed at the wrong codes shows. Code 0x41, column 1
    // is 65 * 7 + 3 = 458, which is 202 as a byte.
    std::vector<uint8_t> values(6 * count);
    for (uint32_t k = 0; k < 6; ++k) {
        for (uint32_t i = 0; i < count; ++i) {
            values[glyphs ? i * 6 + k : k * count + i] = static_cast<uint8_t>((first + i) * 7 + k * 3);
        }
    }
    return values;
}

// A table of a part of the codes (export --codes, the Arduino library) puts
// its glyphs at the codes its own NAME_FIRST and NAME_COUNT give, in every
// spelling, and leaves every other code 0; a NAME_COUNT in a comment, or of
// another name, has no say.
TEST(IncludeDecode, ReadsATableOfAPartOfTheCodesAtItsOwnCodes) {
    // Whole tables serve the cases where a symbol in a comment or of another name must not change
    // the codes.
    const std::string whole = ValueLines("", PatternValues(false, false), 256, ".db\t", Dollar, "\r\n");
    const std::string wholeC = CTable("", "const uint8_t f[256][6]", true, false, Hex0x);
    // Passed as the included text: it gives F_FIRST 0x41 and F_COUNT 3 to a C file whose bound
    // F_COUNT is defined only there.
    const std::string arduinoHeader =
        "/* bit 0 of a value is the top pixel row */\n#ifndef F_H\n#define F_H\n#define F_FIRST 0x41\n"
        "#define F_COUNT 3\nextern const uint8_t f[F_COUNT][6];\n#endif\n";
    struct PartCase {
        const char* name;
        std::string text;
        std::string included;
        uint32_t first, count;  // count 256: the whole pattern table
    };
    // The planes case of 3 codes, written 16 values a line, fills one line of 16 and one of 2. Its
    // order, 3 * k + (code - F_FIRST), comes from its comment. A count written as 0x100000000 does
    // not fit 32 bits, and the whole 256 codes are read.
    const PartCase cases[] = {
        {"avra, .equ NAME = N, planes",
         ".equ\tFONT_FIRST = 0x20\r\n.equ\tFONT_COUNT = 2\r\n.org\t0x80\r\nFont:\r\n" +
             ValueLines("", PartValues(0x20, 2, false), 4, ".db\t", Dollar, "\r\n"),
         "", 0x20, 2},
        {"GNU as, .equ NAME, N, glyphs",
         "/* Byte 6 * (code - F_FIRST) + k is pixel column k */\n\t.equ F_FIRST, 0xFF\n\t.equ F_COUNT, 1\nf:\n" +
             ValueLines("", PartValues(0xFF, 1, true), 6, "\t.byte ", Hex0x, "\n"),
         "", 0xFF, 1},
        {"GNU as, planes as its comment says",
         "/* Byte 3 * k + (code - F_FIRST) is pixel column k */\n\t.equ F_FIRST, 0\n\t.equ F_COUNT, 3\nf:\n" +
             ValueLines("", PartValues(0, 3, false), 16, "\t.byte ", Hex0x, "\n"),
         "", 0, 3},
        {"C, bounds by name",
         "#define F_FIRST 0x10\n#define F_COUNT 2\nconst uint8_t f[F_COUNT][6] = {\n" +
             ValueLines("", PartValues(0x10, 2, true), 6, "{", Hex0x, "},\n") + "};\n",
         "", 0x10, 2},
        {"C, planes, a name of its own", "#define G_FIRST 0x10\n#define G_COUNT 2\nconst uint8_t f[6][G_COUNT] = {" +
                                             ValueLines("", PartValues(0x10, 2, false), 2, "{", Hex0x, "},\n") + "};\n",
         "", 0x10, 2},
        {"C, the defines in the header it includes",
         "#include \"f.h\"\nconst uint8_t f[F_COUNT][6] = {\n" +
             ValueLines("", PartValues(0x41, 3, true), 6, "{", Hex0x, "},\n") + "};\n",
         arduinoHeader, 0x41, 3},
        {"avra, all 256 said", ".equ\tFONT_FIRST = 0x00\r\n.equ\tFONT_COUNT = 256\r\n.org\t0x80\r\nFont:\r\n" + whole,
         "", 0, 256},
        {"a COUNT in comments", "; .equ FONT_COUNT = 95\r\n/* .equ FONT_COUNT = 1 */\r\nFont:\r\n" + whole, "", 0, 256},
        {"a #define in a C comment", "// #define F_COUNT 95\n/*\n#define F_COUNT 94\n*/\n" + wholeC, "", 0, 256},
        {"a COUNT of another table", "#define OTHER_COUNT 95\n#define COUNT 1\n" + wholeC, "", 0, 256},
        {"another label's COUNT", ".equ\tOTHER_COUNT = 95\r\nFont:\r\n" + whole, "", 0, 256},
        {"a COUNT past 32 bits is no number it reads", ".equ\tFONT_COUNT = 0x100000000\r\nFont:\r\n" + whole, "", 0,
         256},
    };
    for (const PartCase& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedTable decoded;
        std::string error;
        ASSERT_TRUE(DecodeFontTable(c.text, TableForm(), c.included, decoded, error)) << error;
        EXPECT_EQ(decoded.FirstCode, c.first);
        EXPECT_EQ(decoded.CodeCount, c.count);
        // Whole tables were checked value by value in earlier tests. Here only partial ones are
        // checked, at every code.
        if (c.count == 256) continue;
        for (uint32_t code = 0; code < 256; ++code) {
            for (uint32_t k = 0; k < 6; ++k) {
                // Codes outside first to first + count - 1 must read 0.
                const bool held = code >= c.first && code < c.first + c.count;
                EXPECT_EQ(int{decoded.Columns.Columns[k][code]}, held ? (code * 7 + k * 3) & 0xFF : 0)
                    << "code " << code << " column " << k;
            }
        }
    }
}

// What a table of a part of the codes may not be: its count, its bounds and
// its values agree, and it stays within codes 0 to 255.
TEST(IncludeDecode, RefusesATableOfAPartOfTheCodesThatDisagreesWithItself) {
    // A C row of six zero values.
    const std::string one = "\t{0, 0, 0, 0, 0, 0},\n";
    // 0xFF with count 2 reaches code 256 and is refused for its range. 0xFF with count 1 is in
    // range and is refused only for its seventh value. 0xFFFFFFFF fits 32 bits, so it is read as a
    // count and refused, unlike 0x100000000 above.
    const std::vector<Refusal> cases = {
        {"more values than the count", ".equ\tF_FIRST = 0x20\n.equ\tF_COUNT = 1\nF:\n.db\t1,2,3,4,5,6,7,8\n",
         "line 4, column 17: expected the end of the table after 6 values (1 code x 6 columns), found '7'"},
        {"fewer values than the count", ".equ\tF_FIRST = 0x20\n.equ\tF_COUNT = 2\nF:\n.db\t1,2,3,4,5,6\n",
         "line 5, column 1: expected 12 values (2 codes x 6 columns), found the end of the file after 6"},
        {"a C table past its count", "#define F_COUNT 1\nconst uint8_t f[F_COUNT][6] = {\n" + one + one + "};\n",
         "line 4, column 3: expected the end of the table after 6 values (1 code x 6 columns), found '0'"},
        {"the last code past 255", ".equ\tF_FIRST = 0xFF\n.equ\tF_COUNT = 2\nF:\n.db\t1,2,3,4,5,6,7,8,9,10,11,12\n",
         "its F_FIRST and F_COUNT say 2 codes from 255: a table holds one code or more, none past 255"},
        {"the largest count it reads", ".equ\tF_COUNT = 0xFFFFFFFF\nF:\n.db\t1\n",
         "its F_FIRST and F_COUNT say 4294967295 codes from 0: a table holds one code or more, none past 255"},
        {"a count of 0", ".equ\tF_COUNT = 0\nF:\n.db\t1\n",
         "its F_FIRST and F_COUNT say 0 codes from 0: a table holds one code or more, none past 255"},
        {"the last code 255 and one past it", ".equ\tF_FIRST = 0xFF\n.equ\tF_COUNT = 1\nF:\n.db\t1,2,3,4,5,6,7\n",
         "line 4, column 17: expected the end of the table after 6 values (1 code x 6 columns), found '7'"},
        {"bounds and count disagree", "#define F_COUNT 2\nconst uint8_t f[1][6] = {" + one + "};\n",
         "its bounds hold 1 codes, but it defines F_COUNT as 2"},
        {"a bound no #define gives", "const uint8_t f[F_COUNT][6] = {" + one + "};\n",
         "line 1, column 17: expected a bound that is a number or a name #defined as one, found F_COUNT"},
        {"257 codes", "const uint8_t f[257][6] = {" + one + "};\n",
         "line 1, column 16: expected a table of [N][6], [6][N] or [6 * N] bytes for N codes up to 256, found "
         "[257][6]"},
        {"one bound of no whole codes", "const uint8_t f[7] = {" + one + "};\n",
         "line 1, column 16: expected a table of [N][6], [6][N] or [6 * N] bytes for N codes up to 256, found [7]"},
    };
    ExpectRefusals(cases, [](const std::string& text, std::string& error) {
        DecodedTable decoded;
        return DecodeFontTable(text, TableForm(), std::string(), decoded, error);
    });
}

// What import's --layout and --bits give a table that says nothing, and what
// they meet in one that does.
TEST(IncludeDecode, FormGivenFillsWhatTheFileLeavesOpenAndMustAgreeWithWhatItSays) {
    const std::string msbWords = "; bit 7 of a byte is the top pixel row\n";
    TableForm glyphsMsb;
    // Layout glyphs and bits msb-top, both marked as given.
    glyphsMsb.LayoutGiven = glyphsMsb.BitsGiven = true;
    glyphsMsb.Layout = FontLayout::Glyphs;
    glyphsMsb.Bits = FontBits::MsbTop;
    TableForm planesLsb;
    // Only the given flags are set. The expected messages name planes and lsb-top, which are
    // therefore TableForm's defaults.
    planesLsb.LayoutGiven = planesLsb.BitsGiven = true;
    ColumnTable expected;
    std::string error;
    ASSERT_TRUE(DecodeIncludeFile(PatternText(), expected, error)) << error;
    struct FormCase {
        const char* name;
        std::string text;
        TableForm given;
        // nullptr means the read must succeed and return the pattern.
        const char* error;  // nullptr: the pattern comes back
    };
    // A given form is accepted where the file says nothing, or says the same. Where bounds, words
    // or the two together disagree, the refusal names both sides.
    const FormCase cases[] = {
        {"include file given its form", ValueLines("", PatternValues(true, true), 6, ".db ", Dollar, "\n"), glyphsMsb,
         nullptr},
        {"the converter's form given", PatternText(), planesLsb, nullptr},
        {"given as the comment says", ValueLines(msbWords, PatternValues(true, true), 6, ".db ", Dollar, "\n"),
         glyphsMsb, nullptr},
        {"C bounds agree", CTable("", "const uint8_t f[256][6]", true, true, Hex0x), glyphsMsb, nullptr},
        {"C bounds disagree", CTable("", "const uint8_t f[256][6]", true, false, Hex0x), planesLsb,
         "its bounds say --layout glyphs, not the --layout planes given"},
        {"comment disagrees on bits", ValueLines(msbWords, PatternValues(false, true), 256, ".db ", Dollar, "\n"),
         planesLsb, "its comments say --bits msb-top, not the --bits lsb-top given"},
        {"comment disagrees on layout",
         ValueLines("; Byte 256 * k + code is pixel column k\n", PatternValues(false, false), 256, ".db ", Dollar, "\n"),
         glyphsMsb, "its comments say --layout planes, not the --layout glyphs given"},
        {"comments say both bit orders",
         ValueLines(msbWords + "; bit 0 of a value is the top pixel row\n", PatternValues(false, false), 256, ".db ",
                    Dollar, "\n"),
         TableForm(), "its comments say both bit orders; give the one it has with --bits"},
        {"bounds and comment disagree",
         CTable("/* Byte 256 * k + code is pixel column k */\n", "const uint8_t f[256][6]", true, false, Hex0x),
         TableForm(), "its bounds say --layout glyphs but its comments the other"},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.name);
        ColumnTable table;
        // This overload fills a ColumnTable directly, with no included text.
        const bool read = DecodeFontTable(c.text, c.given, table, error);
        if (c.error) {
            EXPECT_FALSE(read);
            EXPECT_EQ(error, c.error);
        } else {
            ASSERT_TRUE(read) << error;
            EXPECT_EQ(0, memcmp(&table, &expected, sizeof table));
        }
    }
}

TEST(IncludeDecode, RefusesACTableAtItsFirstFault) {
    const std::string good = CTable("", "const uint8_t f[256][6]", true, false, Hex0x);
    const std::vector<Refusal> cases = {
        {"no table", "#include <stdint.h>\nextern const uint8_t f[256][6];\n",
         "line 3, column 1: expected a table such as font6x8[256][6] = { ... }, found the end of the file"},
        {"a part of the font", CTable("", "const uint8_t f[96][6]", true, false, Hex0x),
         "line 98, column 6: expected the end of the table after 576 values (96 codes x 6 columns), found '0'"},
        {"no bounds", "const uint8_t f = {1};\n",
         "line 1, column 1: expected a table of [N][6], [6][N] or [6 * N] bytes for N codes up to 256, found no "
         "bounds"},
        {"a second table", good + "const uint8_t g[1536] = {0};\n",
         "line 259, column 25: expected the one table and no second, found '{'"},
        {"a value over 255", Replace(good, 33, "0x100", 4),
         "line 2, column 6: expected a value from 0 to 255, found 0x100"},
        {"a name among the values", Replace(good, 33, "X", 4), "line 2, column 6: expected a value, ',' or '}', found 'X'"},
        {"a value short", Replace(good, 33, "", 6),
         "line 258, column 1: expected 1,536 values (256 codes x 6 columns), found '}' after 1535"},
        {"a value over", Replace(good, 33, "0, ", 0),
         "line 257, column 36: expected the end of the table after 1,536 values (256 codes x 6 columns), found '0'"},
        {"no ';' after it", good.substr(0, good.size() - 2),
         "line 258, column 2: expected ';' after the table, found the end of the file"},
        {"unended bound", "const uint8_t f[256",
         "line 1, column 20: expected ']', found the end of the file"},
    };
    ExpectRefusals(cases, [](const std::string& text, std::string& error) {
        ColumnTable table;
        return DecodeIncludeFile(text, table, error);
    });
}

namespace {

// Rows of a table with gaps: row i, column k is i * 7 + k * 3 + 1, listed in
// the layout's order.
std::vector<uint8_t> RowValues(uint32_t rows, bool glyphs) {
    // Row i, column k holds i * 7 + k * 3 + 1. Row 0, column 0 is 1, not the 0 that a code without
    // a glyph reads as.
    std::vector<uint8_t> values(6 * rows);
    for (uint32_t k = 0; k < 6; ++k) {
        for (uint32_t i = 0; i < rows; ++i) {
            values[glyphs ? i * 6 + k : k * rows + i] = static_cast<uint8_t>(i * 7 + k * 3 + 1);
        }
    }
    return values;
}

// Glyphs rows have 6 values. Planes rows have one value per table row, for each of the six
// columns.
std::string CRows(const std::string& declaration, uint32_t rows, bool glyphs) {
    return ValueLines(declaration + " = {\n", RowValues(rows, glyphs), glyphs ? 6 : rows, "    {", Hex0x, "},\n") +
           "};\n";
}

// GNU as symbols of one run each for codes from 0 up, every one of them.
std::string EveryCodeARun() {
    // 256 runs of one code each, run n at code n and row n: the most runs, since 257 is refused
    // below.
    std::string text = "\t.equ F_COUNT, 256\n\t.equ F_RUNS, 256\n";
    for (uint32_t n = 0; n < 256; ++n) {
        const std::string run = "\t.equ F_RUN" + std::to_string(n);
        text += run + "_FIRST, " + std::to_string(n) + "\n" + run + "_COUNT, 1\n" + run + "_ROW, " +
                std::to_string(n) + "\n";
    }
    return text;
}

}  // namespace

// A table with gaps puts each row at the code its runs or index give, every
// other code 0: C's NAME_runs (its bounds by name or open) or NAME_index, the
// assemblers' run symbols; rows as the runs say, in any order; a page's
// tables and the functions beside the table are passed over.
TEST(IncludeDecode, ReadsATableWithGapsAtTheCodesItsRunsGive) {
    // This function holds a '}' in a comment, braces in a string and '{' as a character. The case
    // reads only if these do not end the passing-over of the function body early.
    const std::string glyphFunction =
        "static inline int f_glyph(unsigned code) {\n    unsigned run;\n    for (run = 0; run < 2; run++) {\n"
        "        if (code < f_runs[run][0]) break; /* } */\n        if (\"}[x]\"[0] == '{') return -1;\n    }\n"
        "    return -1;\n}\n";
    struct GapCase {
        const char* name;
        std::string text;
        std::vector<std::pair<uint32_t, uint32_t>> codeRows;
    };
    // A run row is {first code, count, row}: {0x20, 2, 0} puts codes 0x20 and 0x21 at rows 0 and
    // 1. In the index case, 0xFF marks a code without a row, code 1 has row 1 and code 0x80 row 0.
    // The characters and codes tables after it are passed over.
    const GapCase cases[] = {
        {"C runs, bounds by name, a function after",
         "#define F_FIRST 0x20\n#define F_COUNT 3\n#define F_RUNS 2\n" + CRows("const uint8_t f[F_COUNT][6]", 3, true) +
             "const uint8_t f_runs[F_RUNS][3] = {\n    {0x20, 2, 0},\n    {0x30, 1, 2}\n};\n" + glyphFunction,
         {{0x20, 0}, {0x21, 1}, {0x30, 2}}},
        {"C runs after a function of one line with a character in it",
         "static int is_x(int c) { return c == 'x' || c == '\\''; }\n" + CRows("const uint8_t f[2][6]", 2, true) +
             "const uint8_t f_runs[2][3] = {{0x41, 1, 0}, {0x43, 1, 1}};\n",
         {{0x41, 0}, {0x43, 1}}},
        {"C runs, open bounds, rows in another order, the first and last codes",
         CRows("const uint8_t f[3][6]", 3, true) + "const uint8_t f_runs[][3] = {{0x00, 1, 2}, {0xFE, 2, 0}};\n",
         {{0x00, 2}, {0xFE, 0}, {0xFF, 1}}},
        {"C runs that touch", CRows("const uint8_t f[3][6]", 3, true) + "const uint8_t f_runs[2][3] = {{65, 1, 0}, "
                                                                         "{66, 2, 1}};\n",
         {{0x41, 0}, {0x42, 1}, {0x43, 2}}},
        {"C index, a page's tables after",
         "#define F_COUNT 2\n" + CRows("static const uint8_t f[F_COUNT][6]", 2, true) +
             "static const uint8_t f_index[256] = {" + std::string("0xFF, ") + "1, " + [] {
                 std::string rows;
                 // Codes 2 to 255 get no row, except 0x80, which gets row 0.
                 for (int code = 2; code < 256; ++code) rows += code == 0x80 ? "0, " : "0xFF, ";
                 return rows;
             }() + "};\nconst uint16_t f_characters[2] = {0x2591, 0xFFFF};\nconst uint8_t f_codes[2] = {{1}, 0x80};\n",
         {{0x01, 1}, {0x80, 0}}},
        {"C planes of six codes, the layout in its words",
         "/* f[k][f_glyph(code)] is pixel column k (0 = left) of the glyph of code */\n" +
             CRows("const uint8_t f[6][6]", 6, false) + "const uint8_t f_runs[2][3] = {{0x41, 3, 0}, {0x61, 3, 3}};\n",
         {{0x41, 0}, {0x42, 1}, {0x43, 2}, {0x61, 3}, {0x62, 4}, {0x63, 5}}},
        {"C planes of six codes without gaps",
         "#define F_FIRST 0x41\n#define F_COUNT 6\n/* f[k][code - F_FIRST] is pixel column k (0 = left) */\n" +
             CRows("const uint8_t f[6][F_COUNT]", 6, false),
         {{0x41, 0}, {0x42, 1}, {0x43, 2}, {0x44, 3}, {0x45, 4}, {0x46, 5}}},
        {"GNU as, glyphs by row",
         "/* Byte 6 * row + k is pixel column k */\n\t.equ F_FIRST, 0x20\n\t.equ F_COUNT, 3\n\t.equ F_RUNS, 2\n"
         "\t.equ F_RUN0_FIRST, 0x20\n\t.equ F_RUN0_COUNT, 1\n\t.equ F_RUN0_ROW, 0\n\t.equ F_RUN1_FIRST, 0xFE\n"
         "\t.equ F_RUN1_COUNT, 2\n\t.equ F_RUN1_ROW, 1\nf:\n" +
             ValueLines("", RowValues(3, true), 6, "\t.byte ", Hex0x, "\n"),
         {{0x20, 0}, {0xFE, 1}, {0xFF, 2}}},
        {"avra, planes by row",
         ".equ\tFONT_COUNT = 2\r\n.equ\tFONT_RUNS = 2\r\n.equ\tFONT_RUN0_FIRST = 0x00\r\n.equ\tFONT_RUN0_COUNT = 1\r\n"
         ".equ\tFONT_RUN0_ROW = 0\r\n.equ\tFONT_RUN1_FIRST = 0x80\r\n.equ\tFONT_RUN1_COUNT = 1\r\n"
         ".equ\tFONT_RUN1_ROW = 1\r\n; Byte 2 * k + row is pixel column k\r\nFont:\r\n" +
             ValueLines("", RowValues(2, false), 4, ".db\t", Dollar, "\r\n"),
         {{0x00, 0}, {0x80, 1}}},
        {"GNU as, the most runs, every code one", "/* Byte 6 * row + k is pixel column k */\n" + EveryCodeARun() +
                                                        "f:\n" + ValueLines("", RowValues(256, true), 6, ".byte ",
                                                                            Hex0x, "\n"),
         {{0x00, 0}, {0x7F, 127}, {0xFF, 255}}},
    };
    for (const GapCase& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedTable decoded;
        std::string error;
        ASSERT_TRUE(DecodeFontTable(c.text, TableForm(), std::string(), decoded, error)) << error;
        // -1 marks a code with no row.
        std::vector<int> rowOf(256, -1);
        for (const auto& codeRow : c.codeRows) rowOf[codeRow.first] = static_cast<int>(codeRow.second);
        // Only the every-code case lists three pairs ending at row 255. For it, only those sample
        // codes are checked, and its list of codes is not.
        const bool every = c.codeRows.size() == 3 && c.codeRows.back().second == 255;
        if (!every) {
            std::vector<uint8_t> codes;
            for (const auto& codeRow : c.codeRows) codes.push_back(static_cast<uint8_t>(codeRow.first));
            // Codes lists the held codes in increasing order, whatever rows they take: 0x00, 0xFE,
            // 0xFF for rows 2, 0, 1.
            EXPECT_EQ(decoded.Codes, codes);
            EXPECT_EQ(decoded.FirstCode, codes.front());
            EXPECT_EQ(decoded.CodeCount, codes.size());
        } else {
            EXPECT_EQ(decoded.CodeCount, 256u);
        }
        for (uint32_t code = 0; code < 256; ++code) {
            if (every && rowOf[code] < 0) continue;
            for (uint32_t k = 0; k < 6; ++k) {
                // Held codes must hold their row's values, and every other code 0.
                EXPECT_EQ(int{decoded.Columns.Columns[k][code]}, rowOf[code] < 0 ? 0 : (rowOf[code] * 7 + k * 3 + 1) & 0xFF)
                    << "code " << code << " column " << k;
            }
        }
    }
}

// What a table with gaps may not be, each refused by what disagrees: its
// runs within codes 0 to 255 and its rows, in code order, as many as it says,
// holding its count; its look-up's bounds.
TEST(IncludeDecode, RefusesATableWithGapsWhoseRunsDisagree) {
    // A glyphs table of two rows.
    const std::string table = CRows("const uint8_t f[2][6]", 2, true);
    const std::string asmRuns = "\t.equ F_COUNT, 2\n";
    const std::string asmTable = "f:\n" + ValueLines("", RowValues(2, true), 6, "\t.byte ", Hex0x, "\n");
    // In the index with no code, every entry is 255, the same mark that means no row in the index
    // case above. Runs {0,1,0} and {5,2,0} hold 3 codes for 2 rows. Runs starting at 7 and 7
    // overlap. The refusals without a position are checks made on the table as a whole.
    const std::vector<Refusal> cases = {
        {"no run said", asmRuns + "\t.equ F_RUNS, 0\n" + asmTable,
         "its F_RUNS says 0 runs of codes: a table holds 1 to 256"},
        {"one run more than codes", asmRuns + "\t.equ F_RUNS, 257\n" + asmTable,
         "its F_RUNS says 257 runs of codes: a table holds 1 to 256"},
        {"a run not defined", asmRuns + "\t.equ F_RUNS, 1\n\t.equ F_RUN0_FIRST, 0\n\t.equ F_RUN0_COUNT, 2\n" + asmTable,
         "it says F_RUNS is 1 but defines no F_RUN0_ROW"},
        {"a run of no code", asmRuns + "\t.equ F_RUNS, 2\n\t.equ F_RUN0_FIRST, 0\n\t.equ F_RUN0_COUNT, 2\n"
                                       "\t.equ F_RUN0_ROW, 0\n\t.equ F_RUN1_FIRST, 9\n\t.equ F_RUN1_COUNT, 0\n"
                                       "\t.equ F_RUN1_ROW, 2\n" + asmTable,
         "F_RUN1 holds no code: a run holds one code or more"},
        {"the last code and one past it", table + "const uint8_t f_runs[1][3] = {{0xFF, 2, 0}};\n",
         "f_runs[0] holds 2 codes from 0xFF, past 0xFF"},
        {"a run from the last row and past it", table + "const uint8_t f_runs[2][3] = {{0, 1, 1}, {5, 1, 2}};\n",
         "f_runs[1] puts 1 code from row 2, past the table's 2 rows"},
        {"one code more than the rows", table + "const uint8_t f_runs[2][3] = {{0, 1, 0}, {5, 2, 0}};\n",
         "its runs hold 3 codes, but its table holds 2"},
        {"the same code twice", table + "const uint8_t f_runs[2][3] = {{7, 1, 0}, {7, 1, 1}};\n",
         "f_runs[1] begins at 0x07, not past f_runs[0] (0x07): runs go up in code order without overlapping"},
        {"more runs said than held", "#define F_RUNS 3\n" + table + "const uint8_t f_runs[2][3] = {{0, 2, 0}};\n",
         "line 6, column 40: expected 6 values (2 runs x 3: first code, count and row), found '}' after 3"},
        {"fewer runs defined than its bounds", "#define F_RUNS 1\n" + table +
                                                   "const uint8_t f_runs[2][3] = {{0, 1, 0}, {9, 1, 1}};\n",
         "f_runs holds 2 runs, but F_RUNS says 1"},
        {"runs said and no table of them", "#define F_RUNS 1\n" + table, "it defines F_RUNS but holds no table f_runs"},
        {"no run", table + "const uint8_t f_runs[][3] = {};\n", "f_runs holds no run of codes"},
        {"a run cut short", table + "const uint8_t f_runs[][3] = {0, 2, 0, 9, 1};\n",
         "line 5, column 39: expected runs of 3 values, found a run of 2 at its end"},
        {"runs of four values", table + "const uint8_t f_runs[2][4] = {0};\n",
         "line 5, column 21: expected the runs of codes as f_runs[RUNS][3], RUNS up to 256, found [2][4]"},
        {"an index of 255 codes", table + "const uint8_t f_index[255] = {0};\n",
         "line 5, column 22: expected the index of the 256 codes as f_index[256], found [255]"},
        {"runs and an index", table + "const uint8_t f_runs[1][3] = {{0, 2, 0}};\nconst uint8_t f_index[] = {0};\n",
         "line 6, column 27: expected one look-up of the table's codes and no second, found '{'"},
        {"an index of no code", table + "const uint8_t f_index[256] = {" + std::string(254 * 6, ' ') + [] {
             // 255 for each of the 256 codes, so the index places no code.
             std::string rows;
             for (int code = 0; code < 256; ++code) rows += "255,";
             return rows;
         }() + "};\n",
         "its index holds 0 codes, but its table holds 2"},
        {"a function not ended", table + "int f_glyph(unsigned code) { return -1;\n",
         "line 6, column 1: expected '}' to end the function, found the end of the file"},
        {"a page's characters not ended", table + "const uint16_t f_characters[1] = {0x2591,\n",
         "line 6, column 1: expected '}' to end the table, found the end of the file"},
        {"a comment not ended in a page's characters", table + "const uint16_t f_characters[1] = {0x2591 /*\n",
         "line 6, column 1: expected \"*/\" to end the comment, found the end of the file"},
        {"a comment not ended in a function", table + "int f_glyph(unsigned code) { /* -1\n",
         "line 6, column 1: expected \"*/\" to end the comment, found the end of the file"},
        {"its first code another", "#define F_FIRST 0\n" + table + "const uint8_t f_runs[1][3] = {{1, 2, 0}};\n",
         "its F_FIRST says 0x00, but its lowest code is 0x01"},
    };
    ExpectRefusals(cases, [](const std::string& text, std::string& error) {
        DecodedTable decoded;
        return DecodeFontTable(text, TableForm(), std::string(), decoded, error);
    });
}

// The header of a library with gaps declares its table and look-up and
// defines the function that reads them: it holds no table of its own.
TEST(IncludeDecode, AHeaderThatDeclaresATableAndDefinesAFunctionHoldsNoTable) {
    // Declares f and f_runs inside an extern "C" block and defines f_glyph, but gives no table any
    // values.
    const std::string header = "#define F_COUNT 2\n#define F_RUNS 1\nextern \"C\" {\nextern const uint8_t f[F_COUNT][6];\n"
                               "extern const uint8_t f_runs[F_RUNS][3];\n}\nstatic inline int f_glyph(unsigned code) "
                               "{\n    return code < f_runs[0][0] ? -1 : (int)code;\n}\n";
    EXPECT_TRUE(DeclaresTableOnly(header));
    // The same header with an initialized table added no longer only declares.
    EXPECT_FALSE(DeclaresTableOnly(header + CRows("const uint8_t f[2][6]", 2, true)));
}
