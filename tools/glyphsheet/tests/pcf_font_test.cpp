/*
 * Builds PCF fonts byte by byte in six table layouts and checks three things: ReadPcfFont reads
 * each layout to the same glyphs and properties, a caller's code filter and the ink budget limit
 * what it keeps, and malformed files are refused with a set message. MakeTables turns the three
 * TestGlyphs into the properties, metrics, bitmaps and encodings tables for one Layout, Row packs
 * each bitmap row for it, and Assemble puts a table of contents in front. OneGlyphFont builds its
 * tables directly for the budget tests. The malformed cases start from one good set of tables and
 * change a few bytes before or after Assemble.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "font_fixtures.h"
#include "fonts/pcf_font.h"
#include "model/codepage.h"
#include "model/glyph_placement.h"
#include "tests/support/refusals.h"

using namespace glyphsheet;
using glyphsheet_test::Be16;
using glyphsheet_test::Be32;
using glyphsheet_test::CellPicture;
using glyphsheet_test::Le16;
using glyphsheet_test::Le32;
using glyphsheet_test::Picture;

namespace {

// How a PCF file lays out its tables, as the X server's font library reads them.
struct Layout {
    const char* Name;
    // MsbBytes picks the byte order of every 16- and 32-bit number after each table's format word;
    // MsbBits picks the order of pixels within a byte.
    bool MsbBytes;
    bool MsbBits;
    int PadShift;   // rows padded to 1 << PadShift bytes
    int UnitShift;  // scan units of 1 << UnitShift bytes
    // Compressed writes five biased bytes per glyph's metrics in place of six 16-bit numbers.
    bool Compressed;
};

// Left and Right are pixel offsets from the origin, so the box is Right minus Left wide. Ascent
// and Descent count rows above and below the baseline, and Rows holds Ascent plus Descent strings
// of that width.
struct TestGlyph {
    int Code;
    int Left, Right, Ascent, Descent;
    std::vector<std::string> Rows;  // '#' ink
};

// FONT_ASCENT 7; 'A' fills the top seven rows, 'g' has a descender and a
// left bearing, U+0141 needs the second byte row of the encodings.
const std::vector<TestGlyph>& Glyphs() {
    // The order fixes the glyph indices: 'A' is 0, 'g' 1 and U+0141 2. The encodings table and the
    // bad-index case refer to glyphs by these indices.
    static const std::vector<TestGlyph> glyphs = {
        {'A', 0, 5, 7, 0, {"..#..", ".#.#.", "#...#", "#...#", "#####", "#...#", "#...#"}},
        {'g', 1, 5, 4, 1, {".###", "#..#", ".###", "...#", "###."}},
        {0x141, 0, 3, 3, 0, {"#..", "##.", "###"}},
    };
    return glyphs;
}
// The 6x8 cells placement should give. 'A' fills rows 0-6, so the baseline lies under row 6. 'g'
// is moved one column right by its left bearing, with four rows above that baseline and one below.
const char* const CellA[8] = {"..#...", ".#.#..", "#...#.", "#...#.", "#####.", "#...#.", "#...#.", "......"};
const char* const CellG[8] = {"......", "......", "......", "..###.", ".#..#.", "..###.", "....#.", ".###.."};

// Writes the numbers of a table in the layout's byte order; the format word ahead of each table is
// written with Le32 whatever the layout.
struct Writer {
    bool Msb;
    std::string U32(uint32_t v) const { return Msb ? Be32(v) : Le32(v); }
    std::string U16(uint32_t v) const { return Msb ? Be16(v) : Le16(v); }
};

// One row of ink as the layout stores it: bits high first in bytes, then the
// bits of each byte reversed for LSB bit order, then the bytes of each scan
// unit reversed where byte order and bit order differ.
std::string Row(const std::string& ink, const Layout& layout) {
    // A row's length is its pixel count rounded up to whole pads. 'A' is 5 pixels wide, so with
    // pad 4 (PadShift 2) a row takes (5 + 31) / 32 * 4 = 4 bytes, and with pad 1 it takes one
    // byte.
    const size_t pad = size_t(1) << layout.PadShift, unit = size_t(1) << layout.UnitShift;
    const size_t bytes = (ink.size() + pad * 8 - 1) / (pad * 8) * pad;
    std::string row(bytes, '\0');
    for (size_t x = 0; x < ink.size(); ++x) {
        if (ink[x] == '#') row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
    }
    if (!layout.MsbBits) {
        for (char& byte : row) {
            uint8_t reversed = 0;
            for (int bit = 0; bit < 8; ++bit) reversed |= ((static_cast<uint8_t>(byte) >> bit) & 1) << (7 - bit);
            byte = static_cast<char>(reversed);
        }
    }
    // Each scan unit stays inside the row because every entry of Layouts has UnitShift no larger
    // than PadShift; with a one-byte unit the swap changes nothing.
    if (layout.MsbBits != layout.MsbBytes) {
        for (size_t at = 0; at < row.size(); at += unit) std::reverse(row.begin() + at, row.begin() + at + unit);
    }
    return row;
}

struct Tables {
    std::string Properties, Metrics, Bitmaps, Encodings;
};

Tables MakeTables(const Layout& layout) {
    // Bit 4 marks MSB byte order and bit 8 MSB bit order; the pad shift sits in bits 0-1 and the
    // unit shift in bits 4-5. Only the bitmaps table uses the whole word; the other tables take
    // just the two order bits (format & 0xC).
    const uint32_t format = (layout.MsbBytes ? 4u : 0u) | (layout.MsbBits ? 8u : 0u) |
                            static_cast<uint32_t>(layout.PadShift) | static_cast<uint32_t>(layout.UnitShift) << 4;
    const Writer w{layout.MsbBytes};
    Tables t;
    // Three properties; the strings hold the names and the two string values.
    const std::string strings = std::string("FONT_ASCENT\0CHARSET_REGISTRY\0ISO10646\0CHARSET_ENCODING\0" "1\0", 57);
    // Each entry is a 32-bit name offset, a byte that is 1 for a string value, and a 32-bit value
    // that is the number itself or an offset into strings. FONT_ASCENT at 0 is 7, CHARSET_REGISTRY
    // at 12 points to ISO10646 at 29, and CHARSET_ENCODING at 38 points to "1" at 55. One NUL pads
    // the 27 bytes of entries to 28 before the string length 57.
    t.Properties = Le32(format & 0xC) + w.U32(3) + w.U32(0) + '\0' + w.U32(7) + w.U32(12) + '\1' + w.U32(29) +
                   w.U32(38) + '\1' + w.U32(55) + std::string(1, '\0') + w.U32(57) + strings;
    const std::vector<TestGlyph>& glyphs = Glyphs();
    if (layout.Compressed) {
        // The 0x100 format bit marks compressed metrics, whose glyph count is 16 bits. Each value
        // is a byte biased by 0x80, so 'g''s left bearing 1 is stored as 0x81.
        t.Metrics = Le32((format & 0xC) | 0x100) + w.U16(static_cast<uint32_t>(glyphs.size()));
        for (const TestGlyph& g : glyphs) {
            for (int v : {g.Left, g.Right, g.Right - g.Left, g.Ascent, g.Descent}) t.Metrics += static_cast<char>(v + 0x80);
        }
    } else {
        t.Metrics = Le32(format & 0xC) + w.U32(static_cast<uint32_t>(glyphs.size()));
        for (const TestGlyph& g : glyphs) {
            // Plain metrics are six 16-bit values, the sixth being the attributes, here 0; the
            // mask keeps the low 16 bits of any negative value.
            for (int v : {g.Left, g.Right, g.Right - g.Left, g.Ascent, g.Descent, 0}) {
                t.Metrics += w.U16(static_cast<uint32_t>(v) & 0xFFFF);
            }
        }
    }
    std::string data;
    std::vector<uint32_t> offsets;
    // Glyph bitmaps lie back to back, and each offset is where that glyph's first row starts in
    // data.
    for (const TestGlyph& g : glyphs) {
        offsets.push_back(static_cast<uint32_t>(data.size()));
        for (const std::string& row : g.Rows) data += Row(row, layout);
    }
    t.Bitmaps = Le32(format) + w.U32(static_cast<uint32_t>(glyphs.size()));
    for (uint32_t offset : offsets) t.Bitmaps += w.U32(offset);
    // Four size slots follow, one for each pad of 1, 2, 4 and 8 bytes; only the slot of the
    // layout's own pad holds the data's size.
    for (int pad = 0; pad < 4; ++pad) {
        t.Bitmaps += w.U32(pad == layout.PadShift ? static_cast<uint32_t>(data.size()) : 0);
    }
    t.Bitmaps += data;
    // Codes 0x0000-0x01FF in two byte rows, columns 0x00-0xFF.
    t.Encodings = Le32(format & 0xC) + w.U16(0) + w.U16(0xFF) + w.U16(0) + w.U16(1) + w.U16(0);
    // One 16-bit glyph index per code, byte row by byte row, with 0xFFFF where no glyph has that
    // code. Entry 0x41 ('A') is 0 and entry 0x141 (row 1, column 0x41) is 2; the last header
    // number before them is the default glyph, 0.
    for (uint32_t code = 0; code < 0x200; ++code) {
        uint32_t index = 0xFFFF;
        for (size_t i = 0; i < glyphs.size(); ++i) {
            if (static_cast<uint32_t>(glyphs[i].Code) == code) index = static_cast<uint32_t>(i);
        }
        t.Encodings += w.U16(index);
    }
    return t;
}

std::string Assemble(const Tables& t) {
    const std::string* parts[] = {&t.Properties, &t.Metrics, &t.Bitmaps, &t.Encodings};
    const uint32_t types[] = {1, 4, 8, 32};
    std::string head = std::string("\1fcp", 4) + Le32(4), body;
    // "\1fcp" and the table count 4 take 8 bytes, then come four 16-byte entries of type, format,
    // size and offset. The first table therefore starts at 72 and each later one right after the
    // one before. Types 1, 4, 8 and 32 are PCF's properties, metrics, bitmaps and BDF encodings.
    uint32_t offset = 8 + 4 * 16;
    for (int i = 0; i < 4; ++i) {
        // An entry's format is the first four bytes of its table, its own format word, so entry
        // and table agree unless a case edits the assembled bytes.
        head += Le32(types[i]) + parts[i]->substr(0, 4) + Le32(static_cast<uint32_t>(parts[i]->size())) + Le32(offset);
        body += *parts[i];
        offset += static_cast<uint32_t>(parts[i]->size());
    }
    return head + body;
}

// Together these cover all four pairings of byte and bit order, pads of 1, 2, 4 and 8 bytes, and
// both compressed and plain metrics.
const Layout Layouts[] = {
    {"LSB bytes, LSB bits, pad 1, unit 1", false, false, 0, 0, false},
    {"MSB bytes, MSB bits, pad 4, unit 4", true, true, 2, 2, false},
    {"LSB bytes, MSB bits, pad 4, unit 4 (the usual)", false, true, 2, 2, true},
    {"MSB bytes, LSB bits, pad 2, unit 2", true, false, 1, 1, true},
    {"LSB bytes, MSB bits, pad 8, unit 1", false, true, 3, 0, false},
    {"MSB bytes, LSB bits, pad 8, unit 8", true, false, 3, 3, true},
};

TEST(PcfFont, EveryTableFormatGivesTheSameGlyphs) {
    CodeMap latin2;
    ASSERT_TRUE(FindCodePage("iso8859-2", latin2));
    for (const Layout& layout : Layouts) {
        SCOPED_TRACE(layout.Name);
        const std::string bytes = Assemble(MakeTables(layout));
        ASSERT_TRUE(IsPcfFont(bytes));
        BdfFont font;
        std::string error;
        ASSERT_TRUE(ReadPcfFont(bytes, font, error)) << error;
        EXPECT_EQ("ISO10646", font.CharsetRegistry);
        EXPECT_EQ("1", font.CharsetEncoding);
        EXPECT_TRUE(font.HasAscent);
        EXPECT_EQ(7, font.Ascent);
        PlacementOptions options;
        Sheet sheet;
        std::vector<std::string> warnings;
        ASSERT_TRUE(PlaceFont(font, options, sheet, warnings, error)) << error;
        EXPECT_EQ(Picture(CellA), CellPicture(sheet, 'A'));
        EXPECT_EQ(Picture(CellG), CellPicture(sheet, 'g'));
        // Placed again through Latin-2, code 0xA3 takes U+0141's glyph. Its three rows of ascent
        // end on the same baseline as 'A', in rows 4-6.
        options.Page = &latin2;  // U+0141 is 0xA3 in Latin-2
        ASSERT_TRUE(PlaceFont(font, options, sheet, warnings, error)) << error;
        const char* const cellL[8] = {"......", "......", "......", "......", "#.....", "##....", "###...", "......"};
        EXPECT_EQ(Picture(cellL), CellPicture(sheet, 0xA3));
    }
}

// One all-ink glyph of side x side pixels, named by the first `codes` codes
// of two byte rows (0x0000-0x01FF): LSB bytes, MSB bits, rows padded to a
// byte, no properties.
std::string OneGlyphFont(int side, uint32_t codes) {
    // Format 8 is LSB byte order, MSB bit order and a one-byte pad and unit; the properties table
    // is a zero count followed by a zero string length.
    const uint32_t format = 8;
    Tables t;
    t.Properties = Le32(0) + Le32(0) + Le32(0);
    t.Metrics = Le32(0) + Le32(1);
    for (int v : {0, side, side, side, 0, 0}) t.Metrics += Le16(static_cast<uint32_t>(v));
    // Each row of side pixels takes (side + 7) / 8 bytes of ink, so a side of 256 makes 32 bytes a
    // row and 8192 in all.
    const std::string data(static_cast<size_t>((side + 7) / 8 * side), '\xFF');
    t.Bitmaps = Le32(format) + Le32(1) + Le32(0) + Le32(static_cast<uint32_t>(data.size())) + Le32(0) + Le32(0) +
                Le32(0) + data;
    t.Encodings = Le32(0) + Le16(0) + Le16(0xFF) + Le16(0) + Le16(1) + Le16(0);
    // All of the first codes entries name glyph 0, so one bitmap serves every one of those codes.
    for (uint32_t code = 0; code < 0x200; ++code) t.Encodings += Le16(code < codes ? 0 : 0xFFFF);
    return Assemble(t);
}

// Code filters for ReadPcfFont that return whether a code's glyph is kept; the tests pass nullptr
// as the last argument.
bool OnlyLowercase(const BdfFont&, int code, void*) { return code >= 'a' && code <= 'z'; }
bool Latin1(const BdfFont&, int code, void*) { return code < 0x100; }

TEST(PcfFont, OnlyTheWantedCodesGetAGlyph) {
    const std::string bytes = Assemble(MakeTables(Layouts[2]));
    BdfFont font;
    std::string error;
    ASSERT_TRUE(ReadPcfFont(bytes, font, OnlyLowercase, nullptr, error)) << error;
    ASSERT_EQ(font.Glyphs.size(), 1u);
    EXPECT_EQ(font.Glyphs[0].Code, 'g');
    EXPECT_EQ(font.SkippedGlyphs, 2u);  // 'A' and U+0141
}

// Every code of a 256x256 glyph costs its ink, shared or not: 256 such codes
// are as many as a sheet can show, the 257th is refused before it is held.
TEST(PcfFont, TheInkBudgetHoldsAGlyphOfTheLargestBoxAtEveryCode) {
    // Each held code counts the glyph's full pixels. With a 256x256 glyph, 256 codes come to
    // exactly the 16777216 named in the refusal message.
    const size_t pixels = size_t(MaxGlyphSide) * MaxGlyphSide;
    BdfFont font;
    std::string error;
    ASSERT_TRUE(ReadPcfFont(OneGlyphFont(MaxGlyphSide, 256), font, error)) << error;
    ASSERT_EQ(font.Glyphs.size(), 256u);
    EXPECT_EQ(font.Glyphs[255].Code, 255);
    EXPECT_EQ(font.Glyphs[255].Ink, std::vector<uint8_t>(pixels, 1));
    EXPECT_FALSE(ReadPcfFont(OneGlyphFont(MaxGlyphSide, 257), font, error));
    // Codes no caller wants cost nothing.
    ASSERT_TRUE(ReadPcfFont(OneGlyphFont(MaxGlyphSide, 0x200), font, Latin1, nullptr, error)) << error;
    // Latin1 keeps codes 0x00-0xFF of the 0x200 named and skips the other 256, so what is held
    // stays within the budget.
    EXPECT_EQ(font.Glyphs.size(), 256u);
    EXPECT_EQ(font.SkippedGlyphs, 256u);
}

TEST(PcfFont, MalformedFontsAreRefused) {
    const Layout& layout = Layouts[2];
    const Tables good = MakeTables(layout);
    const std::string whole = Assemble(good);
    Tables hugeCount = good;
    // Format 0 and a count of 0xFFFFFFFF, with room for only three 12-byte metrics; Assemble
    // copies the new format into the contents, so only the count is wrong.
    hugeCount.Metrics = Le32(0) + Le32(0xFFFFFFFFu) + std::string(36, '\0');
    Tables badOffset = good;
    // Bytes 8-11 of the bitmaps table, after its format and count, hold glyph 0's offset.
    badOffset.Bitmaps.replace(8, 4, Le32(1000));
    Tables badIndex = good;
    // The format word and five 16-bit header numbers take 14 bytes, and 'A''s entry follows at 2 x
    // 65 bytes past them.
    badIndex.Encodings.replace(4 + 10 + 2 * 'A', 2, Le16(7));
    Tables badProperty = good;
    // Bytes 8-11, after the format and count, hold the first property's name offset.
    badProperty.Properties.replace(8, 4, Le32(999));
    Tables unterminated = good;
    unterminated.Properties.back() = '1';  // the NUL after the last value, "1"
    std::string offsetPastEnd = whole;
    // The 8-byte header and three 16-byte entries lead to the encodings entry, whose offset field
    // is 12 bytes in.
    offsetPastEnd.replace(8 + 16 * 3 + 12, 4, Le32(0x7FFFFFF0));
    std::string formatDisagrees = whole;
    // This is the first byte of the metrics entry's format; 0x04 flips the byte-order bit there
    // while the table's own word keeps it.
    formatDisagrees[8 + 16 + 4] ^= 0x04;
    // "cut short" drops 40 bytes from the last table, the encodings. Keeping only 30 bytes ends
    // inside the 64 bytes of entries that follow the 8-byte header.
    const std::vector<Refusal> cases = {
        {"4 billion glyphs", Assemble(hugeCount), "the metrics table claims 4294967295 glyphs, more than it holds"},
        {"bitmap past its data", Assemble(badOffset), "the bitmap of glyph 0 runs past the bitmap data"},
        {"glyph index past the glyphs", Assemble(badIndex), "code 65 names glyph 7, but the font has 3"},
        {"property name outside the strings", Assemble(badProperty),
         "a property's name or value lies outside the properties table's strings"},
        {"property value without its NUL", Assemble(unterminated),
         "a property's name or value lies outside the properties table's strings"},
        {"glyphs past the ink budget", OneGlyphFont(MaxGlyphSide, 257),
         "its glyphs come to more than 16777216 pixels, as many as glyphsheet holds"},
        {"table offset past the end", offsetPastEnd, "the encodings table runs past the end of the file"},
        {"cut short", whole.substr(0, whole.size() - 40), "the encodings table runs past the end of the file"},
        {"table of contents cut short", whole.substr(0, 30), "the table of contents is cut short"},
        {"4 billion tables", std::string("\1fcp", 4) + Le32(0xFFFFFFFFu),
         "the font claims 4294967295 tables; a PCF font has at most 64"},
        {"format disagrees", formatDisagrees, "the metrics table's format does not match the table of contents"},
        {"no tables", std::string("\1fcp", 4) + Le32(0), "the font has no properties table"},
    };
    ExpectRefusals(cases, [](const std::string& bytes, std::string& error) {
        BdfFont font;
        return ReadPcfFont(bytes, font, error);
    });
}

}  // namespace
