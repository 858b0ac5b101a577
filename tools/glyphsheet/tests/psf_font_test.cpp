/*
 * Tests ReadPsfFont and IsPsfFont on PSF fonts built in memory: PSF 2 fonts with and without a
 * Unicode table, PSF 1 fonts, a filter on wanted characters, the ink budget and malformed files.
 * Each font that is read is placed on a sheet through Place, and its cells are compared with small
 * pictures in which '#' is ink and '.' is blank. The fixture glyph bytes and the cell pictures
 * describe the same 6x8 glyphs, so the two must be changed together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "font_fixtures.h"
#include "fonts/psf_font.h"
#include "model/codepage.h"
#include "model/glyph_placement.h"
#include "tests/support/refusals.h"

using namespace glyphsheet;
using glyphsheet_test::CellPicture;
using glyphsheet_test::Le16;
using glyphsheet_test::Le32;
using glyphsheet_test::Picture;

namespace {

// 6x8 glyphs, one byte a row, the high bit the left pixel.
const char GlyphA[8] = {0x20, 0x50, static_cast<char>(0x88), static_cast<char>(0x88), static_cast<char>(0xF8),
                        static_cast<char>(0x88), static_cast<char>(0x88), 0x00};
// GlyphA drawn: 0x20 is 00100000, so its first six bits give "..#..."; 0x88 is 10001000, which
// gives "#...#.".
const char* const CellA[8] = {"..#...", ".#.#..", "#...#.", "#...#.", "#####.", "#...#.", "#...#.", "......"};
// 0xFC is 11111100, so all six columns are inked on the top and bottom rows, and the rows between
// are blank.
const char GlyphBar[8] = {static_cast<char>(0xFC), 0, 0, 0, 0, 0, 0, static_cast<char>(0xFC)};
const char* const CellBar[8] = {"######", "......", "......", "......", "......", "......", "......", "######"};
// The cell expected wherever no glyph lands, such as a code named only inside a sequence.
const char* const CellBlank[8] = {"......", "......", "......", "......", "......", "......", "......", "......"};

// After the four fixed leading bytes come seven little-endian 32-bit fields: version 0, header
// size 32 (eight 4-byte fields), flags, glyph count, bytes per glyph, height and width. In these
// tests, flags 1 means a Unicode table follows the glyphs and flags 0 means none does.
std::string Psf2Header(uint32_t flags, uint32_t glyphs, uint32_t bytesPerGlyph, uint32_t height, uint32_t width) {
    return "\x72\xB5\x4A\x86" + Le32(0) + Le32(32) + Le32(flags) + Le32(glyphs) + Le32(bytesPerGlyph) + Le32(height) +
           Le32(width);
}

// Three glyphs: 'A' (also Greek Alpha), a bar for U+00E9 (and for the
// sequence e + combining acute, which names no single character), a blank
// glyph the table gives nothing.
std::string Psf2WithTable() {
    // Each glyph's table entry lists its characters in UTF-8, \xFE starts a sequence and \xFF ends
    // the entry; glyph 2's entry is the lone final \xFF.
    return Psf2Header(1, 3, 8, 8, 6) + std::string(GlyphA, 8) + std::string(GlyphBar, 8) + std::string(8, '\0') +
           "A\xCE\x91\xFF" + "\xC3\xA9\xFE" + "e\xCC\x81\xFF" + "\xFF";
}

// With a null page, codes land at their Unicode values (0xE9 at 0xE9). A failed placement is
// recorded as a test failure, and the sheet is still returned.
Sheet Place(const BdfFont& font, const CodeMap* page) {
    PlacementOptions options;
    options.Page = page;
    Sheet sheet;
    std::vector<std::string> warnings;
    std::string error;
    EXPECT_TRUE(PlaceFont(font, options, sheet, warnings, error)) << error;
    return sheet;
}

// U+0391 has no cp437 code, and é moves from 0xE9 to cp437's 0x82.
TEST(PsfFont, Version2UnicodeTableChoosesTheCodes) {
    BdfFont font;
    bool hasTable = false;
    std::string error;
    ASSERT_TRUE(IsPsfFont(Psf2WithTable()));
    ASSERT_TRUE(ReadPsfFont(Psf2WithTable(), font, hasTable, error)) << error;
    EXPECT_TRUE(hasTable);
    EXPECT_EQ("ISO10646", font.CharsetRegistry);
    const Sheet plain = Place(font, nullptr);
    EXPECT_EQ(Picture(CellA), CellPicture(plain, 'A'));
    EXPECT_EQ(Picture(CellBar), CellPicture(plain, 0xE9));
    // 'e' appears only inside the e + U+0301 sequence, so no single character gives it a cell.
    EXPECT_EQ(Picture(CellBlank), CellPicture(plain, 'e'));  // only inside a sequence
    CodeMap cp437;
    ASSERT_TRUE(FindCodePage("cp437", cp437));
    const Sheet paged = Place(font, &cp437);
    EXPECT_EQ(Picture(CellBar), CellPicture(paged, 0x82));  // é in cp437
    EXPECT_EQ(Picture(CellA), CellPicture(paged, 'A'));
}

// A character two glyphs name is the first one's; the most glyphs a font
// may claim is read, and one more refused (in MalformedFontsAreRefused).
TEST(PsfFont, TheFirstGlyphKeepsACharacterNamedTwiceAndTheMostGlyphsAreRead) {
    // Both orders are tried, so that the check shows the first glyph wins and not a particular
    // bitmap.
    for (const bool barFirst : {false, true}) {
        SCOPED_TRACE(barFirst ? "bar first" : "A first");
        const std::string first(barFirst ? GlyphBar : GlyphA, 8), second(barFirst ? GlyphA : GlyphBar, 8);
        // Both glyphs name 'A'; only the second names é, so é always gets the second glyph.
        const std::string bytes = Psf2Header(1, 2, 8, 8, 6) + first + second + "A\xFF" + "A\xC3\xA9\xFF";
        BdfFont font;
        bool hasTable = false;
        std::string error;
        ASSERT_TRUE(ReadPsfFont(bytes, font, hasTable, error)) << error;
        const Sheet sheet = Place(font, nullptr);
        EXPECT_EQ(Picture(barFirst ? CellBar : CellA), CellPicture(sheet, 'A'));
        EXPECT_EQ(Picture(barFirst ? CellA : CellBar), CellPicture(sheet, 0xE9));
    }
    // With flags 0 there is no table and glyph n is code n, so 'A' sits at index 0x41 and the bar
    // at the last index, 65535.
    const uint32_t most = 65536;
    std::string glyphs(static_cast<size_t>(most) * 8, '\0');
    glyphs.replace(static_cast<size_t>('A') * 8, 8, std::string(GlyphA, 8));
    glyphs.replace(static_cast<size_t>(most - 1) * 8, 8, std::string(GlyphBar, 8));
    BdfFont font;
    bool hasTable = false;
    std::string error;
    ASSERT_TRUE(ReadPsfFont(Psf2Header(0, most, 8, 8, 6) + glyphs, font, hasTable, error)) << error;
    EXPECT_FALSE(hasTable);
    // Every one of the 65536 glyphs is either kept or counted as skipped.
    ASSERT_EQ(font.Glyphs.size() + font.SkippedGlyphs, most);
    EXPECT_EQ(Picture(CellA), CellPicture(Place(font, nullptr), 'A'));
}

TEST(PsfFont, Version1WithAndWithoutTable) {
    // 256 glyphs of 8 rows; glyph 0x41 is 'A', glyph 0x42 the bar.
    std::string glyphs(256 * 8, '\0');
    glyphs.replace(0x41 * 8, 8, GlyphA, 8);
    glyphs.replace(0x42 * 8, 8, GlyphBar, 8);
    {
        SCOPED_TRACE("no table: glyph n is code n");
        BdfFont font;
        bool hasTable = true;
        std::string error;
        ASSERT_TRUE(ReadPsfFont(std::string("\x36\x04\x00\x08", 4) + glyphs, font, hasTable, error)) << error;
        EXPECT_FALSE(hasTable);
        const Sheet sheet = Place(font, nullptr);
        EXPECT_EQ(Picture(CellA), CellPicture(sheet, 0x41));
        EXPECT_EQ(Picture(CellBar), CellPicture(sheet, 0x42));
    }
    {
        SCOPED_TRACE("table: glyph 0x42 is U+00E9, the rest nothing");
        std::string table;
        // PSF 1 table entries are little-endian 16-bit values: 0xFFFE starts a sequence and 0xFFFF
        // ends each of the 256 entries.
        for (uint32_t index = 0; index < 256; ++index) {
            if (index == 0x41) table += Le16(0x41);
            if (index == 0x42) table += Le16(0xE9) + Le16(0xFFFE) + Le16('e') + Le16(0x301);
            table += Le16(0xFFFF);
        }
        BdfFont font;
        bool hasTable = false;
        std::string error;
        ASSERT_TRUE(ReadPsfFont(std::string("\x36\x04\x02\x08", 4) + glyphs + table, font, hasTable, error)) << error;
        EXPECT_TRUE(hasTable);
        const Sheet sheet = Place(font, nullptr);
        EXPECT_EQ(Picture(CellBar), CellPicture(sheet, 0xE9));
        // With a table, glyph 0x42 goes to U+00E9 and no longer to code 0x42.
        EXPECT_EQ(Picture(CellBlank), CellPicture(sheet, 0x42));
    }
}

// One all-ink glyph of side x side pixels that the table gives the first
// `characters` characters from U+0020 (the separator and sequence bytes are
// no UTF-8, so no character's bytes are mistaken for them).
std::string OneGlyphForMany(uint32_t side, uint32_t characters) {
    // Rows are rounded up to whole bytes: side 6 gives 1 * 6 = 6 bytes, and side 256 gives 32 *
    // 256 = 8192.
    const uint32_t bytesPerGlyph = (side + 7) / 8 * side;
    std::string table;
    for (uint32_t character = 0x20; character < 0x20 + characters; ++character) {
        // Two-byte UTF-8 reaches U+07FF; the largest call here, with 1000 characters, ends at 0x20
        // + 999 = U+0407, which is still inside it.
        if (character < 0x80) {
            table += static_cast<char>(character);
        } else {
            table += static_cast<char>(0xC0 | character >> 6);
            table += static_cast<char>(0x80 | (character & 0x3F));
        }
    }
    return Psf2Header(1, 1, bytesPerGlyph, side, side) + std::string(bytesPerGlyph, '\xFF') + table + "\xFF";
}

// Filter callback: a character is wanted only when its code fits one byte.
bool OnlyLatin1(const BdfFont&, int code, void*) { return code < 0x100; }

TEST(PsfFont, OnlyTheWantedCharactersGetAGlyph) {
    BdfFont font;
    bool hasTable = false;
    std::string error;
    // U+00E9 and U+0391 are wanted or not; e inside the sequence is no character.
    ASSERT_TRUE(ReadPsfFont(Psf2WithTable(), font, hasTable, OnlyLatin1, nullptr, error)) << error;
    // 'A' and U+00E9 pass the filter, and U+0391 (0x391) does not.
    ASSERT_EQ(font.Glyphs.size(), 2u);
    EXPECT_EQ(font.Glyphs[0].Code, 'A');
    EXPECT_EQ(font.Glyphs[1].Code, 0xE9);
    EXPECT_EQ(font.SkippedGlyphs, 1u);  // U+0391
}

// Every character of a 256x256 glyph costs its ink, shared or not: 256 such
// characters are as many as a sheet can show, the 257th is refused before it
// is held.
TEST(PsfFont, TheInkBudgetHoldsAGlyphOfTheLargestBoxAtEveryCode) {
    // 256 characters * 256 * 256 pixels = 16777216, exactly the budget named in the refusal below,
    // so the 257th character is one glyph over.
    const uint32_t side = static_cast<uint32_t>(MaxGlyphSide);
    BdfFont font;
    bool hasTable = false;
    std::string error;
    ASSERT_TRUE(ReadPsfFont(OneGlyphForMany(side, 256), font, hasTable, error)) << error;
    ASSERT_EQ(font.Glyphs.size(), 256u);
    EXPECT_EQ(font.Glyphs[255].Code, 0x20 + 255);
    EXPECT_EQ(font.Glyphs[255].Ink, std::vector<uint8_t>(size_t(side) * side, 1));
    EXPECT_FALSE(ReadPsfFont(OneGlyphForMany(side, 257), font, hasTable, error));
    // Characters no caller wants cost nothing.
    ASSERT_TRUE(ReadPsfFont(OneGlyphForMany(side, 1000), font, hasTable, OnlyLatin1, nullptr, error)) << error;
    // Codes 0x20 to 0xFF (224 characters) are kept, and the other 776 are only counted.
    EXPECT_EQ(font.Glyphs.size(), 0x100u - 0x20);
    EXPECT_EQ(font.SkippedGlyphs, 1000u - (0x100 - 0x20));
}

TEST(PsfFont, MalformedFontsAreRefused) {
    const std::string good = Psf2WithTable();
    // Each case pairs a description, the bytes and the exact error text. "glyphs cut short" keeps
    // the 32-byte header plus 20 of the 24 glyph bytes; the UTF-8 cases cover a truncated
    // sequence, overlong forms, a surrogate and a value past U+10FFFF.
    const std::vector<Refusal> cases = {
        {"4 billion glyphs", Psf2Header(0, 0xFFFFFFFFu, 8, 8, 6) + std::string(24, '\0'),
         "the font claims 4294967295 glyphs; a PSF font has 1 to 65536"},
        {"no glyphs", Psf2Header(0, 0, 8, 8, 6), "the font claims 0 glyphs; a PSF font has 1 to 65536"},
        {"one glyph more than the most", Psf2Header(0, 65537, 8, 8, 6) + std::string(65537 * 8, '\0'),
         "the font claims 65537 glyphs; a PSF font has 1 to 65536"},
        {"glyphs cut short", good.substr(0, 32 + 20),
         "the file ends inside its glyphs: 3 glyphs need 24 bytes after the header, the file has 20"},
        {"table cut short", good.substr(0, good.size() - 1), "the Unicode table ends before the entry of glyph 2"},
        {"header cut short", good.substr(0, 20), "the PSF 2 header is cut short"},
        {"header size past the end", Psf2Header(0, 1, 8, 8, 6).replace(8, 4, Le32(1000)),
         "the PSF 2 header size 1000 is outside the file"},
        {"glyph size disagrees", Psf2Header(0, 1, 9, 8, 6) + std::string(9, '\0'),
         "each glyph is said to take 9 bytes, but 6x8 pixels take 8"},
        {"glyph too wide", Psf2Header(0, 1, 8 * 4096, 8, 32768) + std::string(8, '\0'),
         "glyphs of 32768x8 pixels; a glyph is 1 to 256 pixels each way"},
        {"bad UTF-8 in table", Psf2Header(1, 1, 8, 8, 6) + std::string(8, '\0') + "\xC3\xFF",
         "the Unicode table entry of glyph 0 is not UTF-8"},
        {"overlong UTF-8 for A", Psf2Header(1, 1, 8, 8, 6) + std::string(8, '\0') + "\xC1\x81\xFF",
         "the Unicode table entry of glyph 0 is not UTF-8"},
        {"overlong UTF-8 for U+0000", Psf2Header(1, 1, 8, 8, 6) + std::string(8, '\0') + "\xE0\x80\x80\xFF",
         "the Unicode table entry of glyph 0 is not UTF-8"},
        {"a surrogate", Psf2Header(1, 1, 8, 8, 6) + std::string(8, '\0') + "\xED\xA0\x80\xFF",
         "the Unicode table entry of glyph 0 is not UTF-8"},
        {"past U+10FFFF", Psf2Header(1, 1, 8, 8, 6) + std::string(8, '\0') + "\xF4\x90\x80\x80\xFF",
         "the Unicode table entry of glyph 0 is not UTF-8"},
        {"glyphs past the ink budget", OneGlyphForMany(static_cast<uint32_t>(MaxGlyphSide), 257),
         "its glyphs come to more than 16777216 pixels, as many as glyphsheet holds"},
        {"PSF 1 cut short", std::string("\x36\x04\x00\x08", 4) + std::string(100, '\0'),
         "the file ends inside its glyphs: 256 glyphs need 2048 bytes after the header, the file has 100"},
    };
    // Each case gets a fresh font and flag, so one case's partial read cannot leak into the next.
    ExpectRefusals(cases, [](const std::string& bytes, std::string& error) {
        BdfFont font;
        bool hasTable = false;
        return ReadPsfFont(bytes, font, hasTable, error);
    });
}

}  // namespace
