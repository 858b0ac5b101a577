/*
 * Checks the parsers and table helpers behind font source output: names and labels, --org origins
 * against flash room, layout and bit-order words, the byte order of a ColumnTable, and the code
 * sets that --codes leaves. Most tests run a table of rows under SCOPED_TRACE, so a failing row
 * names itself. The tests share no state.
 */
#include <gtest/gtest.h>

#include <string>

#include "outputs/font_source_options.h"
#include "tests/support/sheets.h"

using namespace glyphsheet;

namespace {

struct NameCase {
    const char* Name;
    bool Accepted;
};

// The 63- and 64-character rows mark the length limit from either side. The keyword rows include
// C's _Bool, and class is refused as well.
TEST(FontSourceOptions, NamesMustBeCIdentifiersOutsideTheKeywords) {
    const NameCase cases[] = {
        {"font6x8", true},   {"_font", true},  {"Font_6x8_B", true}, {"f", true},
        {"6x8", false},      {"font-6x8", false}, {"font 6x8", false}, {"", false},
        {"static", false},   {"int", false},   {"class", false},     {"_Bool", false},
        {"font\xC3\xA9", false},  // UTF-8 letters are no C identifier characters here
        {"a123456789012345678901234567890123456789012345678901234567890bc", true},    // 63
        {"a123456789012345678901234567890123456789012345678901234567890bcd", false},  // 64
    };
    for (const NameCase& row : cases) {
        SCOPED_TRACE(row.Name);
        std::string error;
        EXPECT_EQ(CheckSourceName(row.Name, error), row.Accepted) << error;
        // A refusal must come with a message, and an acceptance with none.
        EXPECT_EQ(error.empty(), row.Accepted);
    }
}

// r followed by 0 to 31 is refused in either case, even written with a leading zero as in r01. Z,
// zh and XL are refused too. r32 and r100 pass.
TEST(FontSourceOptions, LabelsMustNotBeRegisterNames) {
    const NameCase cases[] = {
        {"Font", true}, {"Chars", true}, {"r32", true},  {"r", true},   {"xyz", true}, {"r100", true},
        {"r0", false},  {"R31", false},  {"r16", false}, {"r01", false}, {"Z", false},  {"zh", false}, {"XL", false},
        {"1abc", false}, {"a.b", false}, {"", false},
    };
    for (const NameCase& row : cases) {
        SCOPED_TRACE(row.Name);
        std::string error;
        EXPECT_EQ(CheckAvraLabel(row.Name, error), row.Accepted) << error;
    }
}

struct OriginCase {
    const char* Text;
    bool Accepted;
    uint32_t Word;
};

// The text is a word address, and the byte address is twice it. So a word on a 256-byte boundary
// is a multiple of 0x80, which rules out 0x40, 0x81 and decimal 100. At 0x1FD00 the byte address
// is 0x3FA00, and 1,536 bytes end exactly at 0x40000.
TEST(FontSourceOptions, OriginsAreWordAddressesOn256ByteBoundaries) {
    const OriginCase cases[] = {
        {"0x80", true, 0x80},    {"$80", true, 0x80},     {"128", true, 128},   {"0", true, 0},
        {"0x100", true, 0x100},  {"0X1F80", true, 0x1F80}, {"0x1FD00", true, 0x1FD00},  // ends at the last word
        {"0x1FD80", false, 0},   // would run past 256 KiB
        {"0x40", false, 0},      // byte 0x80: not on a 256-byte boundary
        {"0x81", false, 0},      {"100", false, 0},  {"", false, 0},    {"0x", false, 0},
        {"$", false, 0},         {"-128", false, 0}, {"0x8G", false, 0}, {"99999999999", false, 0},
    };
    for (const OriginCase& row : cases) {
        SCOPED_TRACE(row.Text);
        // The word starts at a value no row expects, so an accepted parse that left it untouched
        // would show.
        uint32_t word = 12345;
        std::string error;
        EXPECT_EQ(ParseOriginWord(row.Text, word, error), row.Accepted) << error;
        if (row.Accepted) {
            EXPECT_EQ(word, row.Word);
        }
    }
}

// The room an origin needs is that of the table written: all 256 codes
// (1,536 bytes), or the codes of --codes; each at its last fitting origin and
// the next.
TEST(FontSourceOptions, AnOriginHasRoomForTheTableWritten) {
    // Example: 0x1FE80 is byte 0x3FE00 minus 0x100, that is 0x3FD00. Adding 570 bytes (95 codes of
    // 6) reaches 0x3FF3A, which fits. From 0x1FF00 (byte 0x3FE00) the same table reaches 0x4003A,
    // which does not fit.
    const struct {
        const char* Text;
        uint32_t TableBytes;
        bool Accepted;
    } cases[] = {
        {"0x1FD00", 1536, true}, {"0x1FD80", 1536, false}, {"0x1FE80", 570, true},
        {"0x1FF00", 570, false}, {"0x1FF80", 6, true},     {"0x20000", 6, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.Text) + ", " + std::to_string(row.TableBytes) + " bytes");
        uint32_t word = 0;
        std::string error;
        // The fourth argument replaces the full 1,536-byte table as the room checked.
        EXPECT_EQ(ParseOriginWord(row.Text, word, error, row.TableBytes), row.Accepted) << error;
        if (!row.Accepted) {
            EXPECT_EQ(error, "--org " + std::string(row.Text) + ": the table of " + std::to_string(row.TableBytes) +
                                 " bytes would end past the largest AVR flash (256 KiB)");
        }
    }
}

TEST(FontSourceOptions, LayoutAndBitsWords) {
    FontLayout layout = FontLayout::Glyphs;
    FontBits bits = FontBits::LsbTop;
    std::string error;
    EXPECT_TRUE(ParseFontLayout("planes", layout, error));
    EXPECT_EQ(layout, FontLayout::Planes);
    EXPECT_TRUE(ParseFontLayout("glyphs", layout, error));
    EXPECT_EQ(layout, FontLayout::Glyphs);
    // The words are matched case-sensitively.
    EXPECT_FALSE(ParseFontLayout("Planes", layout, error));
    EXPECT_TRUE(ParseFontBits("msb-top", bits, error));
    EXPECT_EQ(bits, FontBits::MsbTop);
    EXPECT_TRUE(ParseFontBits("lsb-top", bits, error));
    EXPECT_EQ(bits, FontBits::LsbTop);
    EXPECT_FALSE(ParseFontBits("msb", bits, error));
}

TEST(FontSourceOptions, DefaultLayoutIsPlanesForAvraOnly) {
    FontSourceOptions options;
    EXPECT_EQ(LayoutFor("inc", options), FontLayout::Planes);
    EXPECT_EQ(LayoutFor("h", options), FontLayout::Glyphs);
    EXPECT_EQ(LayoutFor("s", options), FontLayout::Glyphs);
    // An explicit layout overrides the planes default that LayoutFor gives "inc".
    options.LayoutGiven = true;
    options.Layout = FontLayout::Glyphs;
    EXPECT_EQ(LayoutFor("inc", options), FontLayout::Glyphs);
}

// Every value different, so that any mix-up of code and column shows.
ColumnTable DistinctTable() {
    ColumnTable table;
    // Values wrap modulo 256; for example, code 65 in column 2 gives (455 + 82) mod 256 = 25.
    for (uint32_t k = 0; k < 6; ++k)
        for (uint32_t code = 0; code < 256; ++code) table.Columns[k][code] = static_cast<uint8_t>(code * 7 + k * 41);
    return table;
}

TEST(FontSourceOptions, BytesInLayoutOrderWithEitherBitOrder) {
    const ColumnTable table = DistinctTable();
    for (FontLayout layout : {FontLayout::Glyphs, FontLayout::Planes}) {
        for (FontBits bits : {FontBits::LsbTop, FontBits::MsbTop}) {
            SCOPED_TRACE(std::string(layout == FontLayout::Glyphs ? "glyphs" : "planes") +
                         (bits == FontBits::LsbTop ? " lsb-top" : " msb-top"));
            const std::vector<uint8_t> bytes = FontTableBytesInOrder(table, layout, bits);
            ASSERT_EQ(bytes.size(), 1536u);
            for (uint32_t k = 0; k < 6; ++k) {
                for (uint32_t code = 0; code < 256; ++code) {
                    const uint8_t value = table.Columns[k][code];
                    // Glyphs keeps a code's six columns together, so code 65 column 2 is at 392.
                    // Planes keeps each column's 256 codes together, so the same byte is at 2 *
                    // 256 + 65 = 577.
                    const size_t at = layout == FontLayout::Glyphs ? code * 6 + k : k * 256 + code;
                    ASSERT_EQ(bytes[at], bits == FontBits::LsbTop ? value : MirroredBits(value))
                        << "code " << code << " column " << k;
                }
            }
        }
    }
    // The mirror itself, stated: the top pixel alone, bit 0 or bit 7.
    EXPECT_EQ(MirroredBits(0x01), 0x80);
    // A bit reversal, not a nibble swap: 00101010 read backwards is 01010100.
    EXPECT_EQ(MirroredBits(0x2A), 0x54);
}

}  // namespace

// A set is one range (no GapCodes) or runs in code order, each with the row
// of its first code; the ends 0x00 and 0xFF are codes like the rest.
TEST(FontSourceOptions, CodeSetsAreOneRangeOrRunsWithTheirRows) {
    const struct {
        std::vector<uint32_t> Codes;
        uint32_t First, Count;
        const char* Runs;  // "first+count@row ...", or "" for one range
    } cases[] = {
        {{0x41}, 0x41, 1, ""},
        {{0x00, 0xFF}, 0x00, 2, "0x00+1@0 0xFF+1@1"},
        {{0xFE, 0xFF}, 0xFE, 2, ""},
        {{0x20, 0x21, 0x22, 0xB0}, 0x20, 4, "0x20+3@0 0xB0+1@3"},
        {{0x00, 0x02, 0x03, 0x05}, 0x00, 4, "0x00+1@0 0x02+2@1 0x05+1@3"},
    };
    for (const auto& row : cases) {
        // Flags are indexed by code, one per character, and mark which codes the set holds.
        std::vector<bool> flags(CharacterCount, false);
        for (uint32_t code : row.Codes) flags[code] = true;
        SCOPED_TRACE(row.Runs);
        FontSourceOptions options;
        ASSERT_TRUE(SetHeldCodes(flags, options));
        EXPECT_EQ(options.FirstCode, row.First);
        EXPECT_EQ(options.CodeCount, row.Count);
        std::string runs;
        // A set without gaps prints no runs, which matches the "" of the one-range rows such as
        // 0xFE and 0xFF.
        for (const CodeRun& run : HasGaps(options) ? CodeRunsOf(options.GapCodes) : std::vector<CodeRun>()) {
            char text[32];
            // Row is the position of the run's first code among the held codes. With 0x20 to 0x22
            // held first, 0xB0 is the fourth held code, at row 3.
            snprintf(text, sizeof text, "%s0x%02X+%u@%u", runs.empty() ? "" : " ", run.First, run.Count, run.Row);
            runs += text;
        }
        EXPECT_EQ(runs, row.Runs);
        const std::vector<uint8_t> held = HeldCodes(options);
        EXPECT_EQ(std::vector<uint32_t>(held.begin(), held.end()), row.Codes);
    }
    // An empty set is refused. A set of all 256 codes is accepted but counts as no selection, one
    // range with no gaps.
    FontSourceOptions none;
    EXPECT_FALSE(SetHeldCodes(std::vector<bool>(CharacterCount, false), none));
    FontSourceOptions all;
    ASSERT_TRUE(SetHeldCodes(std::vector<bool>(CharacterCount, true), all));
    EXPECT_FALSE(HoldsSomeCodes(all));
    EXPECT_FALSE(HasGaps(all));
}
