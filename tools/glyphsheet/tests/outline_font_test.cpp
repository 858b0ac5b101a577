#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "font_fixtures.h"
#include "fonts/source_formats.h"
#include "fonts/outline_font.h"
#include "model/codepage.h"
#include "tests/support/files.h"
#include "tests/support/refusals.h"
#include "tests/support/scratch.h"

using namespace glyphsheet;
using glyphsheet_test::Be16;
using glyphsheet_test::Be32;
using glyphsheet_test::CellPicture;
using glyphsheet_test::GzipStored;
using glyphsheet_test::Picture;

namespace {

// The test font's grid: a design pixel is 100 units, 6 pixels above the
// baseline and 2 below, so at --size 8 each unit square is one pixel.
const int Unit = 100;
const int AscentUnits = 600, DescentUnits = 200;

struct Point {
    int X, Y;
};
typedef std::vector<Point> Contour;  // on-curve points, in order

struct TestGlyph {
    int32_t Character;
    std::vector<Contour> Contours;
};

// A square of one design pixel at column x, row y of a picture whose row 0 is
// the top (6 rows above the baseline); clockwise, as TrueType's outer contours.
Contour PixelSquare(int x, int row) {
    const int left = x * Unit, top = (6 - row) * Unit;
    return Contour{{left, top - Unit}, {left, top}, {left + Unit, top}, {left + Unit, top - Unit}};
}

std::vector<Contour> SquaresOf(const char* const rows[8]) {
    std::vector<Contour> contours;
    for (int row = 0; row < 8; ++row) {
        for (int x = 0; rows[row][x] != '\0'; ++x) {
            if (rows[row][x] == '#') contours.push_back(PixelSquare(x, row));
        }
    }
    return contours;
}

std::string SimpleGlyph(const std::vector<Contour>& contours) {
    if (contours.empty()) return std::string();
    int points = 0;
    std::string ends, flags, xs, ys;
    int lastX = 0, lastY = 0;
    for (const Contour& contour : contours) {
        for (const Point& p : contour) {
            flags += '\x01';  // on the curve, both coordinates as 16-bit deltas
            xs += Be16(static_cast<uint16_t>(p.X - lastX));
            ys += Be16(static_cast<uint16_t>(p.Y - lastY));
            lastX = p.X, lastY = p.Y;
            ++points;
        }
        ends += Be16(static_cast<uint32_t>(points - 1));
    }
    std::string glyph = Be16(static_cast<uint32_t>(contours.size())) + Be16(0) + Be16(0) + Be16(0) + Be16(0) + ends +
                        Be16(0) + flags + xs + ys;
    while (glyph.size() % 4 != 0) glyph += '\0';
    return glyph;
}

struct TableEntry {
    const char* Tag;
    std::string Data;
};

std::string Assemble(const std::vector<TableEntry>& tables, uint32_t version = 0x00010000) {
    std::string font = Be32(version) + Be16(static_cast<uint32_t>(tables.size())) + Be16(0) + Be16(0) + Be16(0);
    size_t at = 12 + 16 * tables.size();
    std::string data;
    for (const TableEntry& t : tables) {
        font += std::string(t.Tag, 4) + Be32(0) + Be32(static_cast<uint32_t>(at + data.size())) +
                Be32(static_cast<uint32_t>(t.Data.size()));
        data += t.Data;
        while (data.size() % 4 != 0) data += '\0';
    }
    return font + data;
}

// A TrueType font by the format's own layout: glyph 0 is .notdef (empty),
// glyph n + 1 is glyphs[n]; a format 4 cmap with one segment per character.
// glyfData, when given, replaces the glyph outlines (for composite glyphs).
std::vector<TableEntry> FontTables(const std::vector<TestGlyph>& glyphs,
                                   const std::vector<std::string>& glyfData = std::vector<std::string>()) {
    std::vector<std::string> outlines{std::string()};
    for (const TestGlyph& g : glyphs) outlines.push_back(SimpleGlyph(g.Contours));
    if (!glyfData.empty()) outlines = glyfData;
    const uint32_t count = static_cast<uint32_t>(outlines.size());
    std::string glyf, loca;
    for (const std::string& outline : outlines) {
        loca += Be32(static_cast<uint32_t>(glyf.size()));
        glyf += outline;
    }
    loca += Be32(static_cast<uint32_t>(glyf.size()));
    const std::string head = Be32(0x00010000) + Be32(0) + Be32(0) + Be32(0x5F0F3CF5) + Be16(0) + Be16(1024) +
                             std::string(16, '\0') + Be16(0) + Be16(static_cast<uint16_t>(-DescentUnits)) + Be16(600) +
                             Be16(AscentUnits) + Be16(0) + Be16(8) + Be16(2) + Be16(1) + Be16(0);
    std::string hhea = Be32(0x00010000) + Be16(AscentUnits) + Be16(static_cast<uint16_t>(-DescentUnits)) + Be16(0) +
                       Be16(600) + std::string(22, '\0') + Be16(count);
    const std::string maxp = Be32(0x00005000) + Be16(count);
    std::string hmtx;
    for (uint32_t i = 0; i < count; ++i) hmtx += Be16(600) + Be16(0);
    // Segments sorted by character, then the closing 0xFFFF segment.
    std::vector<std::pair<int32_t, uint32_t>> map;
    for (size_t i = 0; i < glyphs.size(); ++i) map.emplace_back(glyphs[i].Character, static_cast<uint32_t>(i + 1));
    std::sort(map.begin(), map.end());
    map.emplace_back(0xFFFF, 0);
    const uint32_t segments = static_cast<uint32_t>(map.size());
    std::string ends, starts, deltas, ranges;
    for (const auto& m : map) {
        ends += Be16(static_cast<uint32_t>(m.first));
        starts += Be16(static_cast<uint32_t>(m.first));
        deltas += Be16(m.first == 0xFFFF ? 1 : (m.second - static_cast<uint32_t>(m.first)) & 0xFFFF);
        ranges += Be16(0);
    }
    std::string format4 = Be16(4) + Be16(16 + 8 * segments) + Be16(0) + Be16(2 * segments) + Be16(2) + Be16(0) +
                          Be16(0) + ends + Be16(0) + starts + deltas + ranges;
    const std::string cmap = Be16(0) + Be16(1) + Be16(3) + Be16(1) + Be32(12) + format4;
    return {{"cmap", cmap}, {"glyf", glyf}, {"head", head}, {"hhea", hhea},
            {"hmtx", hmtx}, {"loca", loca}, {"maxp", maxp}};
}

std::string TestFont(const std::vector<TestGlyph>& glyphs) { return Assemble(FontTables(glyphs)); }

const char* const DesignA[8] = {"..#...", ".#.#..", "#...#.", "#...#.", "#####.", "#...#.", "#...#.", "......"};
// Every 2x2 block of design pixels becomes one pixel at half the size; these
// rows give blocks of each count of ink pixels, 0 to 4.
const char* const DesignBlocks[8] = {"##.##.", "##.#..", "#.##..", "..##..", "#.....", "......", "##....", "##...."};

bool Import(const std::string& bytes, int size, Sheet& sheet, std::string& error,
            std::vector<std::string>* warnings = nullptr, const CodeMap* page = nullptr, int threshold = 0) {
    SourceOptions options;
    options.Size = size;
    options.Threshold = threshold;
    options.Page = page;
    std::vector<std::string> ignored;
    return SheetFromSourceBytes(bytes, options, sheet, warnings ? *warnings : ignored, error);
}

TEST(OutlineFont, PixelFontAtItsDesignSizeKeepsItsPixels) {
    const std::string font = TestFont({{'A', SquaresOf(DesignA)}, {'B', SquaresOf(DesignBlocks)}});
    Sheet sheet;
    std::string error;
    ASSERT_TRUE(Import(font, 8, sheet, error)) << error;
    EXPECT_EQ(CellPicture(sheet, 'A'), Picture(DesignA));
    EXPECT_EQ(CellPicture(sheet, 'B'), Picture(DesignBlocks));
    EXPECT_EQ(CellPicture(sheet, 'C'), Picture(std::vector<const char*>(8, "......").data()));
}

TEST(OutlineFont, AtHalfSizeAPixelIsInkOnlyWhereMoreThanHalfCovered) {
    // With --threshold 50, FreeType's grey coverage decides. At --size 4 each pixel covers a 2x2 block of design pixels; the ascent
    // (600 units) is 3 pixels, so cell row i takes design rows 2i and 2i+1.
    const std::string font = TestFont({{'B', SquaresOf(DesignBlocks)}});
    std::string expected;
    for (int row = 0; row < 8; ++row) {
        for (int x = 0; x < 6; ++x) {
            int ink = 0;
            for (int dy = 0; dy < 2 && row < 4; ++dy) {
                for (int dx = 0; dx < 2 && x < 3; ++dx) ink += DesignBlocks[2 * row + dy][2 * x + dx] == '#';
            }
            expected += ink > 2 ? '#' : '.';  // two of four is exactly half: paper
        }
        expected += '\n';
    }
    Sheet sheet;
    std::string error;
    ASSERT_TRUE(Import(font, 4, sheet, error, nullptr, nullptr, 50)) << error;
    EXPECT_EQ(CellPicture(sheet, 'B'), expected);
}

TEST(OutlineFont, DiagonalsHolesAndOverlapsFollowTheCoverage) {
    // By coverage (--threshold 50), as FreeType's grey renderer gives it.
    // A right triangle two pixels wide: the pixel under the diagonal is
    // covered exactly half and stays paper, the one at the right angle is ink.
    const Contour triangle{{0, 0}, {2 * Unit, 2 * Unit}, {2 * Unit, 0}};
    // A 4x4 square with a 2x2 hole (its contour turns the other way).
    const Contour outer{{0, 0}, {0, 4 * Unit}, {4 * Unit, 4 * Unit}, {4 * Unit, 0}};
    const Contour hole{{Unit, Unit}, {3 * Unit, Unit}, {3 * Unit, 3 * Unit}, {Unit, 3 * Unit}};
    // Two squares overlapping in the same direction: still ink, not a hole.
    const Contour left{{0, 0}, {0, 2 * Unit}, {3 * Unit, 2 * Unit}, {3 * Unit, 0}};
    const Contour right{{2 * Unit, 0}, {2 * Unit, 2 * Unit}, {5 * Unit, 2 * Unit}, {5 * Unit, 0}};
    const std::string font = TestFont({{'t', {triangle}}, {'o', {outer, hole}}, {'=', {left, right}}});
    Sheet sheet;
    std::string error;
    ASSERT_TRUE(Import(font, 8, sheet, error, nullptr, nullptr, 50)) << error;
    const char* const t[8] = {"......", "......", "......", "......", "......", ".#....", "......", "......"};
    const char* const o[8] = {"......", "......", "####..", "#..#..", "#..#..", "####..", "......", "......"};
    const char* const e[8] = {"......", "......", "......", "......", "#####.", "#####.", "......", "......"};
    EXPECT_EQ(CellPicture(sheet, 't'), Picture(t));
    EXPECT_EQ(CellPicture(sheet, 'o'), Picture(o));
    EXPECT_EQ(CellPicture(sheet, '='), Picture(e));
}

TEST(OutlineFont, ThroughACodePageCompressedOrInACollection) {
    // U+2588 FULL BLOCK is cp437's 0xDB.
    const std::string font = TestFont({{0x2588, SquaresOf(DesignA)}});
    CodeMap cp437;
    ASSERT_TRUE(FindCodePage("cp437", cp437));
    std::vector<TableEntry> tables = FontTables({{0x2588, SquaresOf(DesignA)}});
    // A collection holding the same font after its 12-byte header and one offset.
    std::string single = Assemble(tables);
    const std::string header = std::string("ttcf") + Be32(0x00010000) + Be32(1) + Be32(16);
    std::string collection = header + single;
    // Table offsets count from the start of the file.
    for (size_t i = 0; i < tables.size(); ++i) {
        const size_t record = 16 + 12 + 16 * i + 8;
        const uint32_t at = (static_cast<uint32_t>(static_cast<uint8_t>(collection[record])) << 24 |
                             static_cast<uint32_t>(static_cast<uint8_t>(collection[record + 1])) << 16 |
                             static_cast<uint32_t>(static_cast<uint8_t>(collection[record + 2])) << 8 |
                             static_cast<uint8_t>(collection[record + 3])) + 16;
        collection.replace(record, 4, Be32(at));
    }
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {{"plain", font}, {"gzip", GzipStored(font)}, {"collection", collection}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sheet sheet;
        std::string error;
        std::vector<std::string> warnings;
        ASSERT_TRUE(Import(c.bytes, 8, sheet, error, &warnings, &cp437)) << error;
        EXPECT_EQ(CellPicture(sheet, 0xDB), Picture(DesignA));
    }
}

// Either way the options are at fault, not the bytes: the report says so,
// and the command line makes it a usage error.
TEST(OutlineFont, SizeIsRequiredForOutlinesAndRefusedForAllElse) {
    const auto refusedForOptions = [](const std::string& bytes, int size, std::string& error) {
        SourceOptions options;
        options.Size = size;
        SourceReport report;
        options.Report = &report;
        Sheet sheet;
        std::vector<std::string> warnings;
        const bool read = SheetFromSourceBytes(bytes, options, sheet, warnings, error);
        return !read && report.OptionsRefused;
    };
    std::string error;
    EXPECT_TRUE(refusedForOptions(TestFont({{'A', SquaresOf(DesignA)}}), 0, error));
    // It says which size fits: A reaches 600 units up and 100 down, 8 rows
    // at size 8 (6 + 1), 9 at size 9 (7 + 2).
    EXPECT_NE(error.find("give --size N"), std::string::npos) << error;
    EXPECT_NE(error.find("; --size 8 is the largest at which its glyphs' ink fits the 8 rows"), std::string::npos)
        << error;
    error.clear();
    const std::string bdf = "STARTFONT 2.1\nFONTBOUNDINGBOX 1 1 0 0\nCHARS 0\nENDFONT\n";
    const std::string hex = "0041:20508888F8888800" "0000000000000000\n";
    for (const std::string& other : {bdf, hex, std::string(SheetSize, '\xFF')}) {
        EXPECT_TRUE(refusedForOptions(other, 8, error));
        EXPECT_NE(error.find("--size applies to outline fonts"), std::string::npos) << error;
    }
    // A font that is wrong in itself is no usage error.
    EXPECT_FALSE(refusedForOptions(bdf, 0, error));
    EXPECT_EQ(error, "no code gets a glyph: the font has none");
}

uint32_t ReadBe32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

// One contour of count points, the first at the origin, the others one
// design pixel up and right of it: a flag for each run of up to 256 points
// (on or off the curve, both coordinates "the same as the last"), so only
// the second point has coordinate bytes.
std::string ContourOfPoints(uint32_t count, bool onCurve) {
    const uint8_t on = onCurve ? 0x01 : 0x00, same = 0x10 | 0x20, repeated = 0x08, shortPositive = 0x02 | 0x04 | 0x10 | 0x20;
    std::string flags(1, static_cast<char>(on | same)), xs, ys;
    if (count > 1) {
        flags += static_cast<char>(on | shortPositive);
        xs += static_cast<char>(Unit);
        ys += static_cast<char>(Unit);
    }
    for (uint32_t left = count > 2 ? count - 2 : 0; left > 0;) {
        const uint32_t run = std::min<uint32_t>(left, 256);
        flags += static_cast<char>(on | same | repeated);
        flags += static_cast<char>(run - 1);
        left -= run;
    }
    std::string glyph = Be16(1) + std::string(8, '\0') + Be16(count - 1) + Be16(0) + flags + xs + ys;
    while (glyph.size() % 4 != 0) glyph += '\0';
    return glyph;
}

// A composite glyph of parts, each glyph part where it stands.
std::string CompositeOf(uint32_t part, uint32_t parts) {
    std::string glyph = Be16(0xFFFF) + std::string(8, '\0');
    for (uint32_t i = 0; i < parts; ++i) {
        const uint32_t more = i + 1 < parts ? 0x0020 : 0;
        glyph += Be16(0x0002 | more) + Be16(part) + std::string(2, '\0');  // byte offsets x and y, both 0
    }
    return glyph;
}

// Characters first, first + 1, ... taking glyphs 1, 2, ... of outlines
// (glyph 0 empty).
std::string FontOfOutlines(int32_t first, const std::vector<std::string>& outlines) {
    std::vector<TestGlyph> glyphs;
    for (size_t i = 0; i < outlines.size(); ++i) glyphs.push_back({first + static_cast<int32_t>(i), {}});
    std::vector<std::string> glyf{std::string()};
    glyf.insert(glyf.end(), outlines.begin(), outlines.end());
    return Assemble(FontTables(glyphs, glyf));
}

bool ReadCodes0To255(const std::string& bytes, BdfFont& font, std::string& error) {
    OutlineRequest request;
    request.Size = 8;
    for (int32_t code = 0; code < 256; ++code) request.Characters.push_back(code);
    return ReadOutlineFont(bytes, request, font, error);
}

const char* const CffRefusal = "its CFF outlines are damaged, or of a kind FreeType does not read";

TEST(OutlineFont, MalformedFontsAreRefusedWithTheirFault) {
    const std::vector<TestGlyph> glyphs{{'A', SquaresOf(DesignA)}};
    const std::string good = TestFont(glyphs);
    // Directory record i: tag at 12 + 16i, offset at +8, length at +12, in
    // the order cmap, glyf, head, hhea, hmtx, loca, maxp; the tables follow
    // the directory's 124 bytes, each padded to 4 bytes.
    const auto withRecord = [&](size_t table, size_t field, uint32_t value) {
        std::string bytes = good;
        bytes.replace(12 + 16 * table + field, 4, Be32(value));
        return bytes;
    };
    const uint32_t glyfSize = ReadBe32(good, 12 + 16 + 12);
    const uint32_t locaAt = ReadBe32(good, 12 + 16 * 5 + 8), hheaAt = ReadBe32(good, 12 + 16 * 3 + 8);
    const uint32_t cmapSize = ReadBe32(good, 12 + 12), maxpAt = ReadBe32(good, 12 + 16 * 6 + 8);
    const auto withBytes = [&](size_t at, const std::string& value) {
        std::string bytes = good;
        bytes.replace(at, value.size(), value);
        return bytes;
    };
    // A composite glyph 1 whose only part is itself; one whose part is
    // placed by matching points (no ARGS_ARE_XY_VALUES); one that stops
    // after its part's flags; one whose part is past the font's glyphs.
    const std::string header = Be16(0xFFFF) + std::string(8, '\0');
    const std::vector<TableEntry> loop = FontTables(glyphs, {std::string(), header + Be16(0x0002) + Be16(1) + Be16(0)});
    const std::vector<TableEntry> matching = FontTables(glyphs, {std::string(), header + Be16(0x0000) + Be16(0) + Be16(0)});
    const std::vector<TableEntry> cutPart = FontTables(glyphs, {std::string(), header + Be16(0x0002) + Be16(0) + std::string(1, '\0')});
    const std::vector<TableEntry> farPart = FontTables(glyphs, {std::string(), header + Be16(0x0002) + Be16(5) + Be16(0)});
    const std::vector<TableEntry> cutGlyph = FontTables(glyphs, {std::string(), Be16(1) + std::string(8, '\0') + Be16(0)});
    std::vector<TableEntry> format6 = FontTables(glyphs);
    format6[0].Data.replace(12, 2, Be16(6));
    std::vector<TableEntry> format12 = FontTables(glyphs);
    // One group said, none there: 16 bytes of header and 12 of each group.
    format12[0].Data = Be16(0) + Be16(1) + Be16(3) + Be16(10) + Be32(12) + Be16(12) + Be16(0) + Be32(16) + Be32(0) + Be32(1);
    std::vector<TableEntry> manyGlyphs = FontTables(glyphs);
    manyGlyphs[6].Data.replace(4, 2, Be16(0xFFFF));
    std::vector<TableEntry> noCmap = FontTables(glyphs);
    noCmap.erase(noCmap.begin());
    std::vector<TableEntry> otto = FontTables(glyphs);
    otto[1] = TableEntry{"CFF ", "\x01\x00\x04\x01"};
    // Each glyph of 32756 points (the most one glyph may have) and 8 of them
    // (the most a font's glyphs may have in all): one point more is refused.
    std::vector<std::string> pointOver(8, ContourOfPoints(32756, true));
    pointOver.push_back(ContourOfPoints(1, true));
    // Putting a composite together touches the points so far at each part:
    // n parts of 64 points touch 32 n (n + 1) of them, 2^21 at most, so 255
    // parts are taken and 256 refused.
    const std::vector<std::string> copyOver{ContourOfPoints(64, true), CompositeOf(1, 256)};

    const std::string size = std::to_string(good.size());
    const std::string messages[] = {
        "its 'head' table (54 bytes at 1048576) lies past the end of the file (" + size + " bytes)",
        "its 'maxp' table (9 bytes at " + std::to_string(maxpAt) + ") lies past the end of the file (" + size + " bytes)",
        "its 'glyf' table (" + std::to_string(glyfSize) + " bytes at 0) starts inside the file's header or table directory",
        "its 'cmap' table (" + std::to_string(cmapSize) + " bytes at 123) starts inside the file's header or table directory",
        "glyph 1 lies past the end of the 'glyf' table (" + std::to_string(glyfSize + 1) + " of " + std::to_string(glyfSize) + " bytes)",
    };
    const std::vector<Refusal> cases = {
        {"a table past the end", withRecord(2, 8, 1u << 20), messages[0].c_str()},
        {"a table one byte longer than the file", withRecord(6, 12, 9), messages[1].c_str()},
        {"too many tables", good.substr(0, 4) + Be16(0x7FFF) + good.substr(6),
         "its table directory names 32767 tables, more than the file holds"},
        {"cut inside the directory", good.substr(0, 40), "its table directory names 7 tables, more than the file holds"},
        {"glyf at offset 0", withRecord(1, 8, 0), messages[2].c_str()},
        {"a table in the directory's last byte", withRecord(0, 8, 123), messages[3].c_str()},
        {"CFF outlines", Assemble(otto, 0x4F54544F), CffRefusal},
        {"a glyph count the locations cannot hold", Assemble(manyGlyphs),
         "its 'loca' table is cut short: 65535 glyphs need 262144 bytes, it has 12"},
        {"locations that run backwards", withBytes(locaAt, Be32(8) + Be32(0)),
         "its glyph locations run backwards at glyph 1 (0 after 8)"},
        {"a location past glyf", withBytes(locaAt + 8, Be32(glyfSize + 1)), messages[4].c_str()},
        {"no full horizontal metrics", withBytes(hheaAt + 34, Be16(0)), "its 'hhea' table counts no horizontal metrics"},
        {"more metrics than hmtx holds", withBytes(hheaAt + 34, Be16(3)),
         "its 'hmtx' table is cut short: 3 full metrics and 2 glyphs need 12 bytes, it has 8"},
        {"a cmap of another format", Assemble(format6), "its Unicode 'cmap' is of format 6; glyphsheet reads formats 4 and 12"},
        {"no cmap", Assemble(noCmap), "it has no 'cmap' table"},
        {"more cmap subtables than it holds", withBytes(ReadBe32(good, 12 + 8) + 2, Be16(0xFFFF)), "its 'cmap' table is cut short"},
        {"a cmap subtable past its table", withBytes(ReadBe32(good, 12 + 8) + 8, Be32(cmapSize - 1)),
         "a 'cmap' subtable lies past the end of its table"},
        {"more format 4 segments than it holds", withBytes(ReadBe32(good, 12 + 8) + 12 + 6, Be16(2 * 4)),
         "its 'cmap' subtable of format 4 is cut short"},
        {"more format 12 groups than it holds", Assemble(format12), "its 'cmap' subtable of format 12 is cut short"},
        {"a glyph cut inside its header", Assemble(FontTables(glyphs, {std::string(), std::string(8, '\0')})),
         "U+0041: glyph 1 is cut short"},
        {"a glyph cut inside its contours", Assemble(cutGlyph), "U+0041: glyph 1 is cut short"},
        {"a composite glyph made of itself", Assemble(loop), "U+0041: glyph 1: composite glyphs nest too deep (or in a loop)"},
        {"a part placed by matching points", Assemble(matching),
         "U+0041: glyph 1 places a part by matching points, which glyphsheet does not read"},
        {"a part cut short", Assemble(cutPart), "U+0041: glyph 1 is cut short in its parts"},
        {"a part past the font's glyphs", Assemble(farPart), "U+0041: a composite glyph uses glyph 5, past the font's glyphs"},
        {"a glyph of 32757 points", FontOfOutlines('A', {ContourOfPoints(32757, true)}),
         "U+0041: glyph 1 has more points than glyphsheet draws (32756)"},
        {"glyphs of 262049 points in all", FontOfOutlines('A', pointOver),
         "U+0049: glyph 9: the glyphs asked for hold more than 262048 points in all, more than glyphsheet draws from one "
         "font"},
        {"a composite glyph of 256 parts of 64 points", FontOfOutlines('A', copyOver),
         "U+0042: glyph 2: putting the composite glyphs asked for together copies more than 2097152 points, more than "
         "glyphsheet draws from one font"},
    };
    ExpectRefusals(cases, [](const std::string& bytes, std::string& error) {
        BdfFont font;
        return ReadCodes0To255(bytes, font, error);
    });
    // Cut anywhere, the font is refused or read within its bytes (the
    // sanitizers watch the reads); never a crash.
    for (size_t length = 4; length < good.size(); ++length) {
        BdfFont font;
        std::string error;
        if (!ReadCodes0To255(good.substr(0, length), font, error)) {
            EXPECT_FALSE(error.empty());
        }
    }
}

// FreeType takes TrueType outlines where a font has them, whatever CFF
// tables lie beside them; the glyf checks still apply to them.
TEST(OutlineFont, TrueTypeOutlinesBesideCffTablesAreDrawn) {
    const std::vector<TestGlyph> glyphs{{'A', SquaresOf(DesignA)}};
    std::vector<TableEntry> cffBeside = FontTables(glyphs);
    cffBeside.insert(cffBeside.begin(), TableEntry{"CFF ", "\x01\x00\x04\x01"});
    std::vector<TableEntry> cff2 = FontTables(glyphs);
    cff2.push_back(TableEntry{"CFF2", "\x02\x00\x05\x00\x00"});
    for (const auto& tables : {cffBeside, cff2}) {
        Sheet sheet;
        std::string error;
        ASSERT_TRUE(Import(Assemble(tables), 8, sheet, error)) << error;
        EXPECT_EQ(CellPicture(sheet, 'A'), Picture(DesignA));
    }
}

TEST(OutlineFont, BoundsTakeTheirLastValue) {
    const std::string good = TestFont({{'A', SquaresOf(DesignA)}});
    std::string maxpToTheEnd = good;
    maxpToTheEnd.replace(12 + 16 * 6 + 12, 4, Be32(8));  // maxp's 6 bytes and the padding, to the file's last byte
    // One glyph of 32756 points off the curve, the most a glyph may have:
    // taken by every code, it must be drawn once. Codes 0 to 255 are one segment of the format 4 cmap, through its
    // array of glyphs (which starts right after the segments' range offsets).
    std::vector<TableEntry> everyCode = FontTables({{0, {}}}, {std::string(), ContourOfPoints(32756, false)});
    std::string glyphArray;
    for (int code = 0; code < 256; ++code) glyphArray += Be16(1);
    const std::string segments = Be16(255) + Be16(0xFFFF) + Be16(0) + Be16(0) + Be16(0xFFFF) + Be16(0) + Be16(1) +
                                 Be16(4) + Be16(0);
    everyCode[0].Data = Be16(0) + Be16(1) + Be16(3) + Be16(1) + Be32(12) + Be16(4) +
                        Be16(static_cast<uint32_t>(14 + segments.size() + glyphArray.size())) + Be16(0) + Be16(4) +
                        Be16(4) + Be16(1) + Be16(0) + segments + glyphArray;
    const struct {
        const char* name;
        std::string bytes;
        size_t glyphs;
    } cases[] = {
        {"the first table where the directory ends", good, 1},
        {"a table to the file's last byte", maxpToTheEnd, 1},
        {"eight glyphs of 32756 points", FontOfOutlines('A', std::vector<std::string>(8, ContourOfPoints(32756, true))), 8},
        {"a composite glyph of 255 parts of 64 points",
         FontOfOutlines('A', {ContourOfPoints(64, true), CompositeOf(1, 255)}), 2},
        {"glyphs of curves through 32756 and 32755 points", FontOfOutlines('A', {ContourOfPoints(32756, false),
                                                      ContourOfPoints(32755, false), ContourOfPoints(16, true)}), 3},
        {"one glyph taken by every code", Assemble(everyCode), 256},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BdfFont font;
        std::string error;
        EXPECT_TRUE(ReadCodes0To255(c.bytes, font, error)) << error;
        EXPECT_EQ(font.Glyphs.size(), c.glyphs);
    }
}

TEST(OutlineFont, TheMissingGlyphLeavesCodesEmpty) {
    // Glyph 0, which a font draws for characters it lacks, here a full box:
    // only 'A' is mapped, so every other code stays blank and counts as
    // having no glyph.
    const char* const box[8] = {"#####.", "#####.", "#####.", "#####.", "#####.", "#####.", "#####.", "......"};
    const std::vector<TestGlyph> glyphs{{'A', SquaresOf(DesignA)}};
    const std::string font =
        Assemble(FontTables(glyphs, {SimpleGlyph(SquaresOf(box)), SimpleGlyph(SquaresOf(DesignA))}));
    Sheet sheet;
    std::string error;
    std::vector<std::string> warnings;
    ASSERT_TRUE(Import(font, 8, sheet, error, &warnings)) << error;
    EXPECT_EQ(CellPicture(sheet, 'A'), Picture(DesignA));
    const std::vector<const char*> blank(8, "......");
    for (int code : {0, static_cast<int>('B'), 0xFF}) EXPECT_EQ(CellPicture(sheet, code), Picture(blank.data())) << code;
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("1 of 256 codes filled; 255 have no glyph in this font (0x00-0x40, 0x42-0xFF)", 0), 0u)
        << warnings[0];
}

// A CFF number as a DICT's 32-bit operand (29), and as a Type 2 charstring's 16-bit one (28).
std::string DictNumber(uint32_t value) { return std::string(1, '\x1D') + Be32(value); }
std::string CharstringNumber(int value) { return std::string(1, '\x1C') + Be16(static_cast<uint32_t>(value) & 0xFFFF); }

// A CFF INDEX of the items, offsets of offSize bytes.
std::string CffIndex(const std::vector<std::string>& items) {
    if (items.empty()) return Be16(0);
    std::string offsets, data;
    for (const std::string& item : items) {
        offsets += Be32(static_cast<uint32_t>(data.size() + 1));
        data += item;
    }
    offsets += Be32(static_cast<uint32_t>(data.size() + 1));
    return Be16(static_cast<uint32_t>(items.size())) + std::string(1, '\x04') + offsets + data;
}

// An OpenType font with CFF outlines ('OTTO'): glyph 1, character c, is the
// design's pixel squares, each a moveto and three lines of a charstring.
std::string CffFont(int32_t c, const char* const design[8]) {
    std::string glyph;
    int x = 0, y = 0;
    for (const Contour& square : SquaresOf(design)) {
        const Point& start = square[0];
        glyph += CharstringNumber(start.X - x) + CharstringNumber(start.Y - y) + '\x15';  // rmoveto
        for (size_t i = 1; i < square.size(); ++i) {
            glyph += CharstringNumber(square[i].X - square[i - 1].X) + CharstringNumber(square[i].Y - square[i - 1].Y) +
                     '\x05';  // rlineto
        }
        x = square.back().X, y = square.back().Y;
    }
    glyph += '\x0E';  // endchar
    const std::string names = CffIndex({"T"}), strings = CffIndex({}), subroutines = CffIndex({});
    const std::string privateDict = std::string("\x8B\x14", 2);  // defaultWidthX 0
    // The top DICT is of fixed size, three numbers of 5 bytes and two operators:
    // its offsets can be known before it is made.
    const size_t topSize = CffIndex({std::string(17, '\0')}).size();
    const size_t charStringsAt = 4 + names.size() + topSize + strings.size() + subroutines.size();
    const std::string charStrings = CffIndex({std::string(1, '\x0E'), glyph});
    const std::string top = DictNumber(static_cast<uint32_t>(charStringsAt)) + '\x11' +
                            DictNumber(static_cast<uint32_t>(privateDict.size())) +
                            DictNumber(static_cast<uint32_t>(charStringsAt + charStrings.size())) + '\x12';
    const std::string cff =
        std::string("\x01\x00\x04\x04", 4) + names + CffIndex({top}) + strings + subroutines + charStrings + privateDict;
    std::vector<TableEntry> tables = FontTables({{c, {}}});
    std::vector<TableEntry> otto{{"CFF ", cff}};
    for (const TableEntry& t : tables) {
        if (std::string(t.Tag) != "glyf" && std::string(t.Tag) != "loca") otto.push_back(t);
    }
    return Assemble(otto, 0x4F54544F);
}

// CFF outlines are drawn as TrueType ones are: the pixel font at its design
// size keeps its pixels, hinted or by coverage.
TEST(OutlineFont, CffOutlinesAreDrawn) {
    const std::string font = CffFont('A', DesignA);
    for (const int threshold : {0, 50}) {
        SCOPED_TRACE(threshold);
        Sheet sheet;
        std::string error;
        std::vector<std::string> warnings;
        ASSERT_TRUE(Import(font, 8, sheet, error, &warnings, nullptr, threshold)) << error;
        EXPECT_EQ(CellPicture(sheet, 'A'), Picture(DesignA));
    }
    EXPECT_EQ(OutlineFontKind(font), std::string("an OpenType font"));
}

// The reader's own bounds, beside the command line's: --size 1 to 64, a
// collection's fonts by --face, WOFF refused by name; and without a
// threshold, FreeType's hinted monochrome drawing.
TEST(OutlineFont, TheReaderTakesItsBoundsAndRefusesPastThem) {
    const std::vector<TestGlyph> glyphs{{'A', SquaresOf(DesignA)}};
    const std::string font = TestFont(glyphs);
    // Two fonts in a collection, the second's tables where the first's are:
    // table offsets count from the start of the file, so both fonts are one.
    std::string single = Assemble(FontTables(glyphs));
    const std::string header = std::string("ttcf") + Be32(0x00010000) + Be32(2) + Be32(20) + Be32(20);
    std::string collection = header + single;
    for (size_t i = 0; i < FontTables(glyphs).size(); ++i) {
        const size_t record = 20 + 12 + 16 * i + 8;
        collection.replace(record, 4, Be32(ReadBe32(collection, record) + 20));
    }
    std::string woff = font;
    woff.replace(0, 4, "wOFF");
    struct ReaderCase {
        const char* Why;
        const std::string* Bytes;
        int Size, Face;
        const char* Error;  // null: read
    };
    const ReaderCase cases[] = {
        {"the smallest size", &font, 1, 0, nullptr},
        {"the largest size", &font, 64, 0, nullptr},
        {"past the largest", &font, 65, 0, "--size 65 is outside 1 to 64"},
        {"below the smallest", &font, -1, 0, "--size -1 is outside 1 to 64"},
        {"no size and no strikes", &font, 0, 0, "it has no bitmap strikes, so --size must give the size to draw it at"},
        {"a collection's last font", &collection, 8, 1, nullptr},
        {"past a collection's fonts", &collection, 8, 2, "--face 2 is past its fonts (0 to 1)"},
        {"a face of a lone font", &font, 8, 1, "--face 1 names a font of a collection, and this is one font"},
        {"WOFF", &woff, 8, 0,
         "it is compressed for the web, which glyphsheet does not read (its FreeType is built without zlib and "
         "brotli); decompress it to .ttf or .otf first, e.g. with FontForge"},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.Why);
        OutlineRequest request;
        request.Size = c.Size;
        request.Face = c.Face;
        request.Characters = {'A'};
        BdfFont read;
        std::string error;
        EXPECT_EQ(ReadOutlineFont(*c.Bytes, request, read, error), c.Error == nullptr) << error;
        if (c.Error != nullptr) {
            EXPECT_EQ(error, c.Error);
        } else {
            EXPECT_EQ(read.Glyphs.size(), 1u);
        }
    }
    EXPECT_EQ(OutlineFontKind(woff), std::string("a WOFF font"));
    // A request as made: no size, and FreeType's own drawing.
    OutlineRequest unsized;
    unsized.Characters = {'A'};
    BdfFont none;
    std::string refusal;
    EXPECT_FALSE(ReadOutlineFont(font, unsized, none, refusal));
    EXPECT_EQ(refusal, "it has no bitmap strikes, so --size must give the size to draw it at");
    OutlineRequest plain;
    plain.Size = 8;
    plain.Characters = {'A'};
    BdfFont read;
    std::string error;
    ASSERT_TRUE(ReadOutlineFont(collection, plain, read, error)) << error;
    EXPECT_EQ(read.OutlineNote, "drawn at 10.2 pixels per em, monochrome, on its own pixel grid");
    ASSERT_EQ(read.Warnings.size(), 1u);
    EXPECT_EQ(read.Warnings[0], "a collection of 2 fonts: font 0 is read (--face N chooses another)");
}

class OutlineFontRun : public ScratchTest {};

TEST_F(OutlineFontRun, HostileFontsEndTheRunWithOneLineAndNothingWritten) {
    // CFF outlines beside a glyf table whose record says offset 0, which a
    // reader could take for no glyf; and glyphs of more points than a font may have.
    std::vector<TableEntry> cff = FontTables({{'A', SquaresOf(DesignA)}});
    cff.insert(cff.begin(), TableEntry{"CFF ", "\x01\x00\x04\x01"});
    std::string smuggled = Assemble(cff);
    smuggled.replace(12 + 16 * 2 + 8, 4, Be32(0));
    std::vector<std::string> flood(8, ContourOfPoints(32756, true));
    flood.push_back(ContourOfPoints(1, true));
    const struct {
        const char* name;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"cff.ttf", smuggled,
         "glyphsheet: cff.ttf: a TrueType font, but its 'glyf' table (364 bytes at 0) starts inside the file's header "
         "or table directory\n"},
        {"flood.ttf", FontOfOutlines('A', flood),
         "glyphsheet: flood.ttf: a TrueType font, but U+0049: glyph 9: the glyphs asked for hold more than 262048 "
         "points in all, more than glyphsheet draws from one font\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(c.name, c.bytes);
        std::ostringstream out, err;
        const int status = RunGlyphsheet({"import", c.name, "--size", "8", "-o", "Chars.raw"}, out, err);
        ExpectRefusedRun({1, c.error, "Chars.raw"}, status, out.str(), err.str());
    }
}

TEST_F(OutlineFontRun, FaceTakesNumbersUpTo65535) {
    const std::vector<TestGlyph> glyphs{{'A', SquaresOf(DesignA)}};
    std::string collection = std::string("ttcf") + Be32(0x00010000) + Be32(1) + Be32(16) + Assemble(FontTables(glyphs));
    for (size_t i = 0; i < FontTables(glyphs).size(); ++i) {
        const size_t record = 16 + 12 + 16 * i + 8;
        collection.replace(record, 4, Be32(ReadBe32(collection, record) + 16));
    }
    WriteFileBytes("one.ttc", collection);
    const struct {
        const char* face;
        int status;
        const char* error;
    } cases[] = {
        {"0", 0, ""},
        {"65535", 1, "glyphsheet: one.ttc: a TrueType collection, but --face 65535 is past its fonts (0 to 0)\n"},
        {"65536", 2, "--face takes one whole number from 0 to 65535, not '65536'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.face);
        std::ostringstream out, err;
        const int status = RunGlyphsheet({"import", "one.ttc", "--size", "8", "--face", c.face, "-o", "Chars.raw"}, out, err);
        EXPECT_EQ(status, c.status);
        if (c.status == 1) {
            EXPECT_EQ(err.str(), c.error);
        } else if (c.status == 2) {
            EXPECT_NE(err.str().find(c.error), std::string::npos) << err.str();
        }
    }
}

std::string ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(OutlineFont, DejaVuSansMonoBlocksFillWhatTheyCover) {
    const std::string font = ReadFile("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
    if (font.empty()) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    // Its block elements span the whole height, descent to ascent (2384
    // units), and 1233 units across: 4.1 pixels at 8, 6.2 at 12.
    CodeMap cp437;
    ASSERT_TRUE(FindCodePage("cp437", cp437));
    const struct {
        int size;
        const char* full;
        const char* lowerHalf;
        const char* leftHalf;
    } cases[] = {
        {8, "####..", "####..", "##...."},
        {12, "######", "######", "###..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        Sheet sheet;
        std::string error;
        std::vector<std::string> warnings;
        ASSERT_TRUE(Import(font, c.size, sheet, error, &warnings, &cp437)) << error;
        const std::vector<const char*> full(8, c.full), left(8, c.leftHalf);
        EXPECT_EQ(CellPicture(sheet, 0xDB), Picture(full.data()));
        EXPECT_EQ(CellPicture(sheet, 0xDD), Picture(left.data()));
        // The lower half block's top is the middle of the height: at 8 pixels
        // with 6 (6.38) above the baseline, it fills the cell's lower four rows.
        if (c.size == 8) {
            const char* const lower[8] = {"......", "......", "......", "......", c.lowerHalf, c.lowerHalf,
                                          c.lowerHalf,  c.lowerHalf};
            EXPECT_EQ(CellPicture(sheet, 0xDC), Picture(lower));
        }
        // Letters all have ink; the space has none.
        for (int code = 'A'; code <= 'Z'; ++code) {
            EXPECT_NE(CellPicture(sheet, code).find('#'), std::string::npos) << static_cast<char>(code);
        }
        EXPECT_EQ(CellPicture(sheet, ' ').find('#'), std::string::npos);
    }
}

}  // namespace

// At --size 4 each pixel covers a 2x2 block of design pixels: 0 to 4 of them
// ink, 0% to 100% covered. A pixel is ink above the threshold, so the
// threshold's edges (1 and 99, and either side of 25, 50 and 75) decide how
// many of the four must be ink.
TEST(OutlineFont, TheThresholdDecidesHowMuchCoverageIsInk) {
    const std::string font = TestFont({{'B', SquaresOf(DesignBlocks)}});
    struct ThresholdCase {
        int Threshold;
        int Least;  // design pixels of four that make a pixel ink
    };
    const ThresholdCase cases[] = {{1, 1}, {24, 1}, {25, 2}, {49, 2}, {50, 3}, {74, 3}, {75, 4}, {99, 4}};
    for (const ThresholdCase& c : cases) {
        SCOPED_TRACE(c.Threshold);
        std::string expected;
        for (int row = 0; row < 8; ++row) {
            for (int x = 0; x < 6; ++x) {
                int ink = 0;
                for (int dy = 0; dy < 2 && row < 4; ++dy) {
                    for (int dx = 0; dx < 2 && x < 3; ++dx) ink += DesignBlocks[2 * row + dy][2 * x + dx] == '#';
                }
                expected += ink >= c.Least ? '#' : '.';
            }
            expected += '\n';
        }
        SourceOptions options;
        options.Size = 4;
        options.Threshold = c.Threshold;
        Sheet sheet;
        std::vector<std::string> warnings;
        std::string error;
        ASSERT_TRUE(SheetFromSourceBytes(font, options, sheet, warnings, error)) << error;
        EXPECT_EQ(CellPicture(sheet, 'B'), expected);
    }
    // A pixel font at its design size covers each pixel wholly or not at all:
    // any threshold gives its pixels.
    for (const int threshold : {1, 99}) {
        SCOPED_TRACE(threshold);
        SourceOptions options;
        options.Size = 8;
        options.Threshold = threshold;
        Sheet sheet;
        std::vector<std::string> warnings;
        std::string error;
        ASSERT_TRUE(SheetFromSourceBytes(TestFont({{'A', SquaresOf(DesignA)}}), options, sheet, warnings, error))
            << error;
        EXPECT_EQ(CellPicture(sheet, 'A'), Picture(DesignA));
    }
    SourceOptions bitmap;
    bitmap.Threshold = 40;
    Sheet sheet;
    std::vector<std::string> warnings;
    std::string error;
    EXPECT_FALSE(SheetFromSourceBytes("STARTFONT 2.1\nFONTBOUNDINGBOX 1 1 0 0\nCHARS 0\nENDFONT\n", bitmap, sheet,
                                      warnings, error));
    EXPECT_EQ(error, "--threshold applies to outline fonts (TrueType) only; this is not one, and its pixels are taken "
                     "as they are");
}

// The summary names the largest --size at which the glyphs' ink fits the 8
// rows. The font is 800 units from ascent to descent: ink from the baseline to
// 600 units up spans ceil(0.75 n) rows at size n, 8 at size 10 and 9 at 11;
// ink from 200 below to 600 above spans ceil(0.75 n) + ceil(0.25 n), 8 at size
// 8 and 10 at 9; ink 100 units high spans ceil(n / 8), 8 at size 64. A bar
// 150 units wide lies on a grid of 50 units, a pixel font of 16 pixels, so
// 10 is no redrawing of a design; squares of 100 units are a pixel font of 8
// pixels, named only at 8 or a multiple of it.
TEST(OutlineFont, TheSummaryNamesTheSizeWhoseInkFitsTheRows) {
    const char* const low[8] = {"......", "......", "......", "......", "......", "......", "#.....", "......"};
    const char* const tall[8] = {"#.....", "#.....", "#.....", "#.....", "#.....", "#.....", "......", "......"};
    const Contour bar{{0, 0}, {0, 6 * Unit}, {3 * Unit / 2, 6 * Unit}, {3 * Unit / 2, 0}};
    struct HintCase {
        const char* Why;
        std::vector<TestGlyph> Glyphs;
        int Size;
        const char* Named;
    };
    const HintCase cases[] = {
        {"above the baseline", {{'l', {bar}}}, 8, "--size 10 is the largest"},
        {"the same at another size", {{'l', {bar}}}, 5, "--size 10 is the largest"},
        {"a pixel font, at its design size", {{'l', SquaresOf(tall)}}, 5, "--size 8 is the largest"},
        {"with a descender", {{'l', SquaresOf(tall)}, {'B', SquaresOf(DesignBlocks)}}, 8, "--size 8 is the largest"},
        {"one pixel's height, below the baseline", {{'.', SquaresOf(low)}}, 8, "--size 64 is the largest"},
    };
    for (const HintCase& c : cases) {
        SCOPED_TRACE(c.Why);
        Sheet sheet;
        std::string error;
        std::vector<std::string> warnings;
        ASSERT_TRUE(Import(TestFont(c.Glyphs), c.Size, sheet, error, &warnings)) << error;
        ASSERT_FALSE(warnings.empty());
        EXPECT_NE(warnings.back().find(std::string(c.Named) + " at which the glyphs' ink fits the 8 rows"),
                  std::string::npos)
            << warnings.back();
    }
}
