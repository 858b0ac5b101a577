#include <gtest/gtest.h>

#include <string>

#include "model/codepage.h"
#include "fonts/bdf_font.h"
#include "model/glyph_placement.h"

using namespace glyphsheet;

namespace {

// Known facts of each page, written from the pages' published charts, not
// taken from the generated tables.
struct PageFact {
    const char* page;
    int code;
    int32_t character;  // NoCharacter: the page leaves the code empty
};
const PageFact kPageFacts[] = {
    // cp437 as a PC console shows it: symbols in the control range.
    {"cp437", 0x01, 0x263A}, {"cp437", 0x02, 0x263B}, {"cp437", 0x03, 0x2665}, {"cp437", 0x04, 0x2666},
    {"cp437", 0x05, 0x2663}, {"cp437", 0x06, 0x2660}, {"cp437", 0x07, 0x2022}, {"cp437", 0x08, 0x25D8},
    {"cp437", 0x09, 0x25CB}, {"cp437", 0x0A, 0x25D9}, {"cp437", 0x0B, 0x2642}, {"cp437", 0x0C, 0x2640},
    {"cp437", 0x0D, 0x266A}, {"cp437", 0x0E, 0x266B}, {"cp437", 0x0F, 0x263C}, {"cp437", 0x10, 0x25BA},
    {"cp437", 0x11, 0x25C4}, {"cp437", 0x12, 0x2195}, {"cp437", 0x13, 0x203C}, {"cp437", 0x14, 0x00B6},
    {"cp437", 0x15, 0x00A7}, {"cp437", 0x16, 0x25AC}, {"cp437", 0x17, 0x21A8}, {"cp437", 0x18, 0x2191},
    {"cp437", 0x19, 0x2193}, {"cp437", 0x1A, 0x2192}, {"cp437", 0x1B, 0x2190}, {"cp437", 0x1C, 0x221F},
    {"cp437", 0x1D, 0x2194}, {"cp437", 0x1E, 0x25B2}, {"cp437", 0x1F, 0x25BC}, {"cp437", 0x7F, 0x2302},
    {"cp437", 0x41, 0x0041}, {"cp437", 0x80, 0x00C7}, {"cp437", 0x81, 0x00FC}, {"cp437", 0xB0, 0x2591},
    {"cp437", 0xC9, 0x2554}, {"cp437", 0xC4, 0x2500}, {"cp437", 0xDB, 0x2588}, {"cp437", 0xE1, 0x00DF},
    {"cp437", 0xFE, 0x25A0}, {"cp437", 0xFF, 0x00A0},
    {"cp850", 0x80, 0x00C7}, {"cp850", 0x9B, 0x00F8}, {"cp850", 0xD5, 0x0131}, {"cp850", 0xC9, 0x2554},
    {"cp852", 0xA4, 0x0104}, {"cp852", 0xA5, 0x0105}, {"cp852", 0x85, 0x016F},
    {"cp866", 0x80, 0x0410}, {"cp866", 0xA0, 0x0430}, {"cp866", 0xF0, 0x0401}, {"cp866", 0xC9, 0x2554},
    {"cp1250", 0x8A, 0x0160}, {"cp1250", 0xB9, 0x0105}, {"cp1250", 0x81, NoCharacter},
    {"cp1251", 0xC0, 0x0410}, {"cp1251", 0xFF, 0x044F}, {"cp1251", 0xA8, 0x0401}, {"cp1251", 0x98, NoCharacter},
    {"cp1252", 0x80, 0x20AC}, {"cp1252", 0xE9, 0x00E9}, {"cp1252", 0x81, NoCharacter}, {"cp1252", 0x9F, 0x0178},
    {"koi8-r", 0xE1, 0x0410}, {"koi8-r", 0xC1, 0x0430}, {"koi8-r", 0xB3, 0x0401}, {"koi8-r", 0xA4, 0x2553},
    {"koi8-u", 0xE1, 0x0410}, {"koi8-u", 0xA4, 0x0454}, {"koi8-u", 0xB4, 0x0404},
    {"iso8859-1", 0xE9, 0x00E9}, {"iso8859-1", 0x41, 0x0041},
    {"iso8859-2", 0xA1, 0x0104}, {"iso8859-3", 0xA1, 0x0126}, {"iso8859-4", 0xA1, 0x0104},
    {"iso8859-5", 0xB0, 0x0410}, {"iso8859-6", 0xC7, 0x0627}, {"iso8859-6", 0xA1, NoCharacter},
    {"iso8859-7", 0xC1, 0x0391}, {"iso8859-8", 0xE0, 0x05D0}, {"iso8859-9", 0xF0, 0x011F},
    {"iso8859-10", 0xA1, 0x0104}, {"iso8859-11", 0xA1, 0x0E01}, {"iso8859-13", 0xA1, 0x201D},
    {"iso8859-14", 0xA1, 0x1E02}, {"iso8859-15", 0xA4, 0x20AC}, {"iso8859-16", 0xA4, 0x20AC},
};

const char* const kPageNames[] = {"cp437",      "cp850",      "cp852",      "cp866",      "cp1250",
                                  "cp1251",     "cp1252",     "koi8-r",     "koi8-u",     "iso8859-1",
                                  "iso8859-2",  "iso8859-3",  "iso8859-4",  "iso8859-5",  "iso8859-6",
                                  "iso8859-7",  "iso8859-8",  "iso8859-9",  "iso8859-10", "iso8859-11",
                                  "iso8859-13", "iso8859-14", "iso8859-15", "iso8859-16"};

// A font of one 1x1 glyph at character, in a Unicode BDF as today's tools
// write it, and a decoy with a different dot at the code itself.
std::string OneGlyphFont(int32_t character, int code, const char* charset) {
    std::string font = "STARTFONT 2.1\nFONT -Test-Dots-Medium-R-Normal--8-80-75-75-C-60-" + std::string(charset) +
                       "\nFONTBOUNDINGBOX 6 8 0 -1\nSTARTPROPERTIES 1\nFONT_ASCENT 7\nENDPROPERTIES\nCHARS 2\n";
    font += "STARTCHAR wanted\nENCODING " + std::to_string(character) + "\nBBX 1 1 2 3\nBITMAP\n80\nENDCHAR\n";
    font += "STARTCHAR decoy\nENCODING " + std::to_string(code == character ? 0x10FFFD : code) +
            "\nBBX 1 1 4 0\nBITMAP\n80\nENDCHAR\n";
    return font + "ENDFONT\n";
}

// The ink pixels, each as code * 48 + row * 6 + column: of one code's cell, or
// the wanted glyph's dot (column 2, row 3) in every cell.
std::vector<int> InkPixels(const Sheet& sheet, int onlyCode = -1) {
    std::vector<int> pixels;
    for (int code = 0; code < 256; ++code) {
        if (onlyCode >= 0 && code != onlyCode) continue;
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 6; ++column) {
                if (onlyCode < 0 && (row != 3 || column != 2)) continue;
                if (sheet[SheetIndex(code, column, row)] == InkByte) pixels.push_back(code * 48 + row * 6 + column);
            }
        }
    }
    return pixels;
}

bool Import(const std::string& fontText, const CodeMap* page, Sheet& sheet, std::vector<std::string>& warnings,
            std::string& error) {
    BdfFont font;
    if (!ReadBdfFont(fontText, font, error)) return false;
    PlacementOptions options;
    options.Page = page;
    return PlaceFont(font, options, sheet, warnings, error);
}

}  // namespace

TEST(CodePage, EachPageKnowsItsWellKnownCodes) {
    for (const PageFact& fact : kPageFacts) {
        SCOPED_TRACE(std::string(fact.page) + " code " + std::to_string(fact.code));
        CodeMap map;
        ASSERT_TRUE(FindCodePage(fact.page, map));
        EXPECT_EQ(map.Characters[fact.code], fact.character);
    }
    for (const char* name : kPageNames) {
        SCOPED_TRACE(name);
        CodeMap map;
        ASSERT_TRUE(FindCodePage(name, map));
        EXPECT_EQ(map.Name, name);
        // Every page keeps ASCII's letters where they are.
        for (int code = 'A'; code <= 'Z'; ++code) EXPECT_EQ(map.Characters[code], code);
    }
}

TEST(CodePage, NamesAreFoundInTheirUsualSpellings) {
    CodeMap map;
    for (const char* name : {"CP437", "Cp1251", "ISO-8859-5", "iso-8859-16", "KOI8-R", "koi8_u", "koi8r"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(FindCodePage(name, map));
    }
    for (const char* name : {"", "cp999", "iso8859-12", "utf-8", "437"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(FindCodePage(name, map));
    }
}

// A Unicode font made here: the glyph of each chosen character lands on the
// code the page gives it, and nowhere else.
TEST(CodePage, AUnicodeFontLandsWhereThePageSays) {
    for (const PageFact& fact : kPageFacts) {
        if (fact.character == NoCharacter) continue;
        SCOPED_TRACE(std::string(fact.page) + " code " + std::to_string(fact.code));
        CodeMap map;
        ASSERT_TRUE(FindCodePage(fact.page, map));
        Sheet sheet;
        std::vector<std::string> warnings;
        std::string error;
        ASSERT_TRUE(Import(OneGlyphFont(fact.character, fact.code, "ISO10646-1"), &map, sheet, warnings, error))
            << error;
        // The 1x1 glyph sits two columns right of the origin, three rows above
        // the baseline; the decoy, whose ENCODING is the code, is not in that cell.
        EXPECT_EQ(InkPixels(sheet, fact.code), std::vector<int>{fact.code * 48 + 3 * 6 + 2});
        EXPECT_EQ(InkPixels(sheet), std::vector<int>{fact.code * 48 + 3 * 6 + 2});
    }
}

TEST(CodePage, AnEightBitFontIsReadThroughItsOwnCharset) {
    struct CharsetCase {
        const char* name;
        const char* charset;  // the FONT name's last two fields
        int encoding;         // the glyph's ENCODING in the font
        const char* page;
        int code;             // where it must land
    };
    const CharsetCase cases[] = {
        {"KOI8-R А to cp1251", "KOI8-R", 0xE1, "cp1251", 0xC0},
        {"KOI8-R А to cp866", "KOI8-R", 0xE1, "cp866", 0x80},
        {"ISO 8859-5 А to koi8-r", "ISO8859-5", 0xB0, "koi8-r", 0xE1},
        {"Latin-1 é to cp437", "ISO8859-1", 0xE9, "cp437", 0x82},
        {"Windows-1251 by vendor name", "Microsoft-CP1251", 0xC0, "koi8-u", 0xE1},
        {"Unicode é to cp850", "ISO10646-1", 0xE9, "cp850", 0x82},
    };
    for (const CharsetCase& c : cases) {
        SCOPED_TRACE(c.name);
        CodeMap map;
        ASSERT_TRUE(FindCodePage(c.page, map));
        Sheet sheet;
        std::vector<std::string> warnings;
        std::string error;
        std::string font = OneGlyphFont(c.encoding, c.code, c.charset);
        ASSERT_TRUE(Import(font, &map, sheet, warnings, error)) << error;
        EXPECT_EQ(InkPixels(sheet, c.code), std::vector<int>{c.code * 48 + 3 * 6 + 2});
        EXPECT_EQ(InkPixels(sheet), std::vector<int>{c.code * 48 + 3 * 6 + 2});
    }
    // Properties win over the FONT name; a charset without a table is refused.
    CodeMap cp437;
    ASSERT_TRUE(FindCodePage("cp437", cp437));
    std::string font = OneGlyphFont(0x41, 0x42, "ISO10646-1");
    font.replace(font.find("ENDPROPERTIES"), 0, "CHARSET_REGISTRY \"DEC\"\nCHARSET_ENCODING \"DECtech\"\n");
    Sheet sheet;
    std::vector<std::string> warnings;
    std::string error;
    EXPECT_FALSE(Import(font, &cp437, sheet, warnings, error));
    EXPECT_EQ(error,
              "the font's charset is DEC-DECtech, for which glyphsheet has no table, so its glyphs cannot be placed "
              "by cp437; without --codepage each ENCODING 0 to 255 is taken as the code");
    // Without a page the same font imports as before: ENCODING is the code.
    EXPECT_TRUE(Import(font, nullptr, sheet, warnings, error)) << error;
}

TEST(CodePage, MapFilesAreReadLineByLine) {
    struct MapLine {
        const char* name;
        const char* text;
        int code;
        int32_t character;
    };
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
            EXPECT_EQ(map.Named[code], code == line.code) << code;
        }
    }

    const char Character[] =
        "expected a Unicode character such as U+0410 (up to U+10FFFF) or the character itself, found ";
    struct MapFault {
        const char* text;
        std::string error;
    };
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
    CodeMap page;
    ASSERT_TRUE(FindCodePage("cp437", page));
    std::string error;
    ASSERT_TRUE(ApplyCodeMapFile("0x41 U+0410\n0x42\n0xB0 \xE2\x96\x88\n", page, error)) << error;
    CodeMap cp437;
    ASSERT_TRUE(FindCodePage("cp437", cp437));
    for (int code = 0; code < 256; ++code) {
        const int32_t expected = code == 0x41 ? 0x0410 : code == 0x42 ? NoCharacter : code == 0xB0 ? 0x2588
                                                                                   : cp437.Characters[code];
        EXPECT_EQ(page.Characters[code], expected) << code;
        EXPECT_TRUE(page.Named[code]) << code;
    }
}

TEST(CodePage, TextIsUtf8OnThePage) {
    CodeMap cp1251, cp437;
    ASSERT_TRUE(FindCodePage("cp1251", cp1251));
    ASSERT_TRUE(FindCodePage("cp437", cp437));
    std::string codes, error;
    ASSERT_TRUE(EncodeUtf8Text("Ж ё!", cp1251, codes, error)) << error;
    EXPECT_EQ(codes, "\xC6\x20\xB8\x21");
    ASSERT_TRUE(EncodeUtf8Text("☺╔═╗ß", cp437, codes, error)) << error;
    EXPECT_EQ(codes, "\x01\xC9\xCD\xBB\xE1");

    struct TextFault {
        std::string text;
        const char* error;
    };
    const TextFault faults[] = {
        {"ab\xC0\x80", "--text: byte 3 is not UTF-8 (with --codepage the text is UTF-8)"},
        {"\xE9t\xE9", "--text: byte 1 is not UTF-8 (with --codepage the text is UTF-8)"},
        {"a\xED\xA0\x80", "--text: byte 2 is not UTF-8 (with --codepage the text is UTF-8)"},
        {"\xE2\x96", "--text: byte 1 is not UTF-8 (with --codepage the text is UTF-8)"},
        {"Жé€", "--text: character 2 (U+00E9) has no code in cp1251"},
    };
    for (const TextFault& fault : faults) {
        SCOPED_TRACE(fault.text);
        EXPECT_FALSE(EncodeUtf8Text(fault.text, cp1251, codes, error));
        EXPECT_EQ(error, fault.error);
    }
}
