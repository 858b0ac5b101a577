/*
 * Checks the built-in code pages and the code-map text format against known values. FindCodePage
 * fills a CodeMap: its Characters array gives the Unicode value of each of the 256 codes, and its
 * Named flags mark which codes have an entry. ParseCodeMapFile builds a map from text alone,
 * ApplyCodeMapFile lays text over a page's map, and EncodeUtf8Text turns UTF-8 into one byte per
 * character through a map. Every failure is checked by the exact message it writes to its error
 * string.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/codepage.h"
#include "page_facts.h"

using namespace glyphsheet;
using glyphsheet_test::PageFact;
using glyphsheet_test::PageFacts;
using glyphsheet_test::PageFactCount;

namespace {

// Every page FindCodePage must know, each in the exact spelling its Name has to come back in.
const char* const kPageNames[] = {"cp437",      "cp850",      "cp852",      "cp866",      "cp1250",
                                  "cp1251",     "cp1252",     "koi8-r",     "koi8-u",     "iso8859-1",
                                  "iso8859-2",  "iso8859-3",  "iso8859-4",  "iso8859-5",  "iso8859-6",
                                  "iso8859-7",  "iso8859-8",  "iso8859-9",  "iso8859-10", "iso8859-11",
                                  "iso8859-13", "iso8859-14", "iso8859-15", "iso8859-16"};

}  // namespace

TEST(CodePage, EachPageKnowsItsWellKnownCodes) {
    // PageFacts pairs a page name with a code and the character that code must hold, so each row
    // checks one cell of one page.
    for (size_t i = 0; i < PageFactCount; ++i) {
        const PageFact& fact = PageFacts[i];
        SCOPED_TRACE(std::string(fact.page) + " code " + std::to_string(fact.code));
        CodeMap map;
        ASSERT_TRUE(FindCodePage(fact.page, map));
        EXPECT_EQ(map.Characters[fact.code], fact.character);
    }
    for (const char* name : kPageNames) {
        SCOPED_TRACE(name);
        CodeMap map;
        ASSERT_TRUE(FindCodePage(name, map));
        // The stored Name must match the listed spelling exactly, not merely be found.
        EXPECT_EQ(map.Name, name);
        // Every page keeps ASCII's letters where they are.
        for (int code = 'A'; code <= 'Z'; ++code) EXPECT_EQ(map.Characters[code], code);
    }
}

TEST(CodePage, NamesAreFoundInTheirUsualSpellings) {
    CodeMap map;
    // Upper or mixed case, a hyphen after iso, and an underscore or nothing between koi8 and its
    // letter are all accepted.
    for (const char* name : {"CP437", "Cp1251", "ISO-8859-5", "iso-8859-16", "KOI8-R", "koi8_u", "koi8r"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(FindCodePage(name, map));
    }
    // Rejected: the empty name, numbers no built-in page has, a name that is not a code page, and
    // a bare number without its cp prefix.
    for (const char* name : {"", "cp999", "iso8859-12", "utf-8", "437"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(FindCodePage(name, map));
    }
}

TEST(CodePage, MapFilesAreReadLineByLine) {
    struct MapLine {
        const char* name;
        const char* text;
        int code;
        int32_t character;
    };
    // Each text names one code, and the loop below demands that only that code carries a character
    // and a Named flag, so a parser that touches any other code fails.
    const MapLine accepted[] = {
        {"hexadecimal", "0xC0 U+0410\n", 0xC0, 0x0410},
        {"lower case", "0xc1\tu+0411\n", 0xC1, 0x0411},
        {"as the consortium's files write it", "0x41 0x0042\t#B\n", 0x41, 0x42},
        {"decimal", "192 U+0410\n", 0xC0, 0x0410},
        {"decimal 0", "0 U+263A\n", 0x00, 0x263A},
        {"decimal 255", "255 U+00A0\n", 0xFF, 0x00A0},
        {"the character itself", "0xC0 \xC3\x80\n", 0xC0, 0x00C0},
        {"a digit as the character", "0x30 5\n", 0x30, '5'},
        {"beyond the BMP", "0xFF U+1F600", 0xFF, 0x1F600},
        {"byte-order mark and CR LF", "\xEF\xBB\xBF" "0xC0 U+0410\r\n", 0xC0, 0x0410},
        {"a comment after the line", "0xC0 U+0410   # \xD0\x90\r\n", 0xC0, 0x0410},
        {"comments and blank lines first", "# my display\n\n\r\n  \t\n200 U+0418\n", 200, 0x0418},
        {"a code alone has no character", "0x80\t\t#UNDEFINED\n", 0x80, NoCharacter},
    };
    for (const MapLine& line : accepted) {
        SCOPED_TRACE(line.name);
        CodeMap map;
        std::string error;
        ASSERT_TRUE(ParseCodeMapFile(line.text, map, error)) << error;
        for (int code = 0; code < 256; ++code) {
            EXPECT_EQ(map.Characters[code], code == line.code ? line.character : NoCharacter) << code;
            // Named is set for the listed code even when no character follows it, as in the last
            // case, so Named together with NoCharacter tells an undefined entry from an absent
            // one.
            EXPECT_EQ(map.Named[code], code == line.code) << code;
        }
    }

    // The shared start of every bad-character message; the offending text follows in quotes.
    const char Character[] =
        "expected a Unicode character such as U+0410 (up to U+10FFFF) or the character itself, found ";
    struct MapFault {
        const char* text;
        std::string error;
    };
    // The table pins these rules: a hex code needs its 0x, 256 and 0x100 are out of range, and a
    // four-digit decimal is not read as a code at all. Hex and decimal spellings of one code
    // clash, and hex digits without U+ are not a character. Surrogates and values past U+10FFFF
    // are refused, and line numbers count from 1.
    const MapFault faults[] = {
        {"0xC0 U+0410\nC1 U+0411\n", "line 2: expected a code such as 0xC0 or 192, found 'C1'"},
        {"0x100 U+0410\n", "line 1: code 0x100 is beyond 0xFF (255)"},
        {"256 U+0410\n", "line 1: code 256 is beyond 0xFF (255)"},
        {"1000 U+0410\n", "line 1: expected a code such as 0xC0 or 192, found '1000'"},
        {"-1 U+0410\n", "line 1: expected a code such as 0xC0 or 192, found '-1'"},
        {"0xC0 U+0410\n0xc0 U+0411\n", "line 2: code 0xC0 is named a second time"},
        {"192 U+0410\n0xC0 U+0411\n", "line 2: code 0xC0 is named a second time"},
        {"0xC0 0410\n", std::string("line 1: ") + Character + "'0410'"},
        {"0xC0 AB\n", std::string("line 1: ") + Character + "'AB'"},
        {"0xC0 U+110000\n", std::string("line 1: ") + Character + "'U+110000'"},
        {"0xC0 U+FFFFFFFF\n", std::string("line 1: ") + Character + "'U+FFFFFFFF'"},
        {"0xC0 U+D800\n", std::string("line 1: ") + Character + "'U+D800'"},
        {"0xC0 U+\n", std::string("line 1: ") + Character + "'U+'"},
        {"0xC0 U+0410 U+0411\n", "line 1: a line holds one code and one character at most"},
        {"0x U+0410\n", "line 1: expected a code such as 0xC0 or 192, found '0x'"},
        {"0xFFFFFFFFFF U+0410\n", "line 1: expected a code such as 0xC0 or 192, found '0xFFFFFFFFFF'"},
        // What cannot be seen or printed is shown by its number.
        {"0x41 A\n\xEF\xBB\xBF" "0x42 B\n", "line 2: expected a code such as 0xC0 or 192, found '<U+FEFF>0x42'"},
        {"0x41\xC2\xA0" "A\n", "line 1: expected a code such as 0xC0 or 192, found '0x41<U+00A0>A'"},
        {"0x41 \xFF\n", std::string("line 1: ") + Character + "'<byte 0xFF>'"},
        {"0x41 \xC3\n", std::string("line 1: ") + Character + "'<byte 0xC3>'"},
        {"0x41 \x01\n", std::string("line 1: ") + Character + "'<U+0001>'"},
        {"0x41 \xEF\xBB\xBF\n", std::string("line 1: ") + Character + "'<U+FEFF>'"},
        {"0x41 \xC3\x80\xC3\x81\n", std::string("line 1: ") + Character + "'<U+00C0><U+00C1>'"},
    };
    // Only the result and the message are checked here; what the map holds after a failure is not.
    for (const MapFault& fault : faults) {
        SCOPED_TRACE(fault.text);
        CodeMap map;
        std::string error;
        EXPECT_FALSE(ParseCodeMapFile(fault.text, map, error));
        EXPECT_EQ(error, fault.error);
    }
}

// With a page, the map's lines replace those codes and leave the rest.
TEST(CodePage, AMapChangesAPagesCodes) {
    // The page is loaded first so the map text lands on top of cp437's characters.
    CodeMap page;
    ASSERT_TRUE(FindCodePage("cp437", page));
    std::string error;
    // 0x41 gets a new character, 0x42 listed alone is cleared to NoCharacter, and 0xB0 takes a
    // character written as raw UTF-8.
    ASSERT_TRUE(ApplyCodeMapFile("0x41 U+0410\n0x42\n0xB0 \xE2\x96\x88\n", page, error)) << error;
    CodeMap cp437;
    ASSERT_TRUE(FindCodePage("cp437", cp437));
    for (int code = 0; code < 256; ++code) {
        const int32_t expected = code == 0x41 ? 0x0410 : code == 0x42 ? NoCharacter : code == 0xB0 ? 0x2588
                                                                                   : cp437.Characters[code];
        EXPECT_EQ(page.Characters[code], expected) << code;
        // Every code counts as Named afterwards, the untouched ones as well as the three the map
        // lists.
        EXPECT_TRUE(page.Named[code]) << code;
    }
}

TEST(CodePage, TextIsUtf8OnThePage) {
    CodeMap cp1251, cp437;
    ASSERT_TRUE(FindCodePage("cp1251", cp1251));
    ASSERT_TRUE(FindCodePage("cp437", cp437));
    std::string codes, error;
    // EncodeUtf8Text writes one page code per UTF-8 character, and ASCII such as the space and '!'
    // keeps its value.
    ASSERT_TRUE(EncodeUtf8Text("Ж ё!", cp1251, codes, error)) << error;
    EXPECT_EQ(codes, "\xC6\x20\xB8\x21");
    // The same codes string is reused, and the expected value shows that each call replaces its
    // contents rather than appending.
    ASSERT_TRUE(EncodeUtf8Text("☺╔═╗ß", cp437, codes, error)) << error;
    EXPECT_EQ(codes, "\x01\xC9\xCD\xBB\xE1");

    struct TextFault {
        std::string text;
        const char* error;
    };
    // Malformed input is reported by the 1-based byte where the bad sequence starts, even for a
    // sequence cut short at the end. A well-formed character with no code on the page is reported
    // by its 1-based character position, its U+ value and the page name.
    const TextFault faults[] = {
        {"ab\xC0\x80", "--text: byte 3 is not UTF-8 (with --codepage the text is UTF-8)"},
        {"\xE9t\xE9", "--text: byte 1 is not UTF-8 (with --codepage the text is UTF-8)"},
        {"a\xED\xA0\x80", "--text: byte 2 is not UTF-8 (with --codepage the text is UTF-8)"},
        {"\xE2\x96", "--text: byte 1 is not UTF-8 (with --codepage the text is UTF-8)"},
        {"Жé€", "--text: character 2 (U+00E9) has no code in cp1251"},
    };
    for (const TextFault& fault : faults) {
        SCOPED_TRACE(fault.text);
        // Every fault runs against cp1251, the page named in the last message.
        EXPECT_FALSE(EncodeUtf8Text(fault.text, cp1251, codes, error));
        EXPECT_EQ(error, fault.error);
    }
}
