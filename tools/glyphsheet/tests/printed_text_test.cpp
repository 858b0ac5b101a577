/*
 * Tests the path from a source's bytes to the codes it prints on a page: PrintedTextKindOfName
 * picks a kind from the file name, PrintedItems splits the text by that kind into printed items,
 * and CodesOfPrintedItems maps those items through a page from FindCodePage. The result is a set
 * of codes plus the characters the page has no code for. Bytes that are not UTF-8 text are refused
 * with the number of the first bad line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/printed_text.h"

using namespace glyphsheet;

namespace {

// The codes of what a file prints on a page, as "0x41 0xFC", and the
// characters the page lacks.
std::string CodesText(const std::vector<bool>& codes) {
    // Each true entry is written as two upper-case hex digits in ascending code order,
    // space-separated; for example, codes[0x41] and codes[0xFC] give "0x41 0xFC", and no codes
    // give "".
    std::string text;
    for (size_t code = 0; code < codes.size(); ++code) {
        if (!codes[code]) continue;
        // Room for the space, "0x", the digits and the NUL; snprintf truncates rather than writing
        // past it.
        char hex[8];
        snprintf(hex, sizeof hex, "%s0x%02X", text.empty() ? "" : " ", static_cast<unsigned>(code));
        text += hex;
    }
    return text;
}

struct LiteralCase {
    const char* Why;
    // The name's ending alone decides how Source is read (C, assembler or plain text).
    const char* Name;
    std::string Source;
    const char* Page;
    const char* Codes;    // what the file prints on the page
    // Compared as a count, so the one lacking character written twice in a row counts once.
    size_t Missing;       // characters without a code
};

TEST(PrintedText, TheLiteralsOfASourcePrintTheirCharactersAndNothingElse) {
    const LiteralCase cases[] = {
        {"code and comments do not count", "main.c", "int x = 1; // \"AB\" 'C'\n/* \"D\" */ y = 2;", "iso8859-1", "", 0},
        {"a string's characters", "main.c", "puts(\"Hi!\");", "iso8859-1", "0x21 0x48 0x69", 0},
        {"a character constant", "main.cpp", "c = 'Z';", "iso8859-1", "0x5A", 0},
        {"UTF-8 text through the page", "sketch.ino", "print(\"\xC3\xBC\xC2\xB0\");", "cp437", "0x81 0xF8", 0},
        {"\\u and \\U through the page", "main.c", "s = u8\"\\u00FC\\U000000B0\";", "cp437", "0x81 0xF8", 0},
        {"\\x and octal name codes themselves", "main.c", "s = \"\\xB0\\101\\0\";", "cp437", "0x41 0xB0", 0},
        {"simple escapes are controls, left out", "main.c", "s = \"\\n\\t\\r\\a\\\\\\\"\\'\";", "iso8859-1",
         "0x22 0x27 0x5C", 0},
        {"an escaped quote does not end the string", "main.c", "s = \"a\\\"b\"; t = 'c';", "iso8859-1",
         "0x22 0x61 0x62 0x63", 0},
        {"a character the page lacks", "main.c", "s = \"A\xE4\xB8\x80\xE4\xB8\x80\";", "iso8859-1", "0x41", 1},
        {"assembler comments begin with ;", "font.asm", "ldi r16, 'A' ; 'B' \"C\"\n.db \"DE\",0", "iso8859-1",
         "0x41 0x44 0x45", 0},
        {"GNU as sources", "main.S", "/* \"X\" */ .ascii \"Y\" // \"Z\"", "iso8859-1", "0x59", 0},
        {"; is no comment in C", "main.h", "a; \"Q\";", "iso8859-1", "0x51", 0},
        // The apostrophe of "don't" opens a constant that the line's end closes.
        {"an unclosed quote ends at the line's end", "main.c", "// it's\ndon't \"K\"\n'L'", "iso8859-1",
         "0x20 0x22 0x4B 0x4C 0x74", 0},
        {"any other file: all its text", "strings.txt", "A \"B\"\n// C\n", "iso8859-1",
         "0x20 0x22 0x2F 0x41 0x42 0x43", 0},
        {"the line end and C1 controls are left out", "menu.txt", "x\r\n\xC2\x85", "iso8859-1", "0x78", 0},
    };
    // ASSERT leaves the whole test on the first failing row, so later rows then go unchecked.
    for (const LiteralCase& row : cases) {
        SCOPED_TRACE(row.Why);
        std::vector<PrintedItem> items;
        std::string error;
        ASSERT_TRUE(PrintedItems(row.Source, PrintedTextKindOfName(row.Name), items, error)) << error;
        CodeMap page;
        ASSERT_TRUE(FindCodePage(row.Page, page));
        std::vector<bool> codes;
        std::vector<int32_t> missing;
        // For the unclosed-quote row: the comment line is skipped, the apostrophe of "don't" opens
        // a literal holding t, space, quote and K, and then 'L' adds L, which gives 0x20 0x22 0x4B
        // 0x4C 0x74.
        CodesOfPrintedItems(items, page, codes, missing);
        EXPECT_EQ(CodesText(codes), row.Codes);
        EXPECT_EQ(missing.size(), row.Missing);
    }
}

// The match is on the whole ending, case-insensitive: "a.H" is C, while "a.cs" and the dotless "c"
// fall back to Text.
TEST(PrintedText, KindsGoByTheNamesEndingWhateverItsCase) {
    const struct {
        const char* Name;
        PrintedTextKind Kind;
    } cases[] = {
        {"a.c", PrintedTextKind::CSource},       {"a.H", PrintedTextKind::CSource},
        {"a.ino", PrintedTextKind::CSource},     {"a.hpp", PrintedTextKind::CSource},
        {"a.S", PrintedTextKind::AssemblerSource}, {"a.inc", PrintedTextKind::AssemblerSource},
        {"a.asm", PrintedTextKind::AssemblerSource}, {"a.txt", PrintedTextKind::Text},
        {"c", PrintedTextKind::Text},            {"a.cs", PrintedTextKind::Text},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(PrintedTextKindOfName(row.Name), row.Kind);
    }
}

TEST(PrintedText, BinaryAndOtherThanUtf8AreRefusedByTheirLine) {
    const struct {
        std::string Bytes;
        const char* Error;
    } cases[] = {
        {std::string("a\nb\n\0", 5), "line 3 holds a NUL byte: a binary file, not text"},
        {std::string("\0", 1), "line 1 holds a NUL byte: a binary file, not text"},
        {"ok\n\xFC", "line 2 is not UTF-8 text"},
        {"\xC3", "line 1 is not UTF-8 text"},
        {"a\n\n\n\xED\xA0\x80", "line 4 is not UTF-8 text"},  // a surrogate
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Error);
        // Refusal comes before any kind-specific reading, so a C name and a text name give the
        // same message and leave items empty.
        for (const char* name : {"main.c", "notes.txt"}) {
            std::vector<PrintedItem> items;
            std::string error;
            EXPECT_FALSE(PrintedItems(row.Bytes, PrintedTextKindOfName(name), items, error));
            EXPECT_EQ(error, row.Error);
            EXPECT_TRUE(items.empty());
        }
    }
}

}  // namespace
