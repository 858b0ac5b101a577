#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "font_fixtures.h"
#include "fonts/source_formats.h"
#include "fonts/outline_font.h"
#include "model/codepage.h"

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
            std::vector<std::string>* warnings = nullptr, const CodeMap* page = nullptr) {
    SourceOptions options;
    options.Size = size;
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
    // At --size 4 each pixel covers a 2x2 block of design pixels; the ascent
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
    ASSERT_TRUE(Import(font, 4, sheet, error)) << error;
    EXPECT_EQ(CellPicture(sheet, 'B'), expected);
}

TEST(OutlineFont, DiagonalsHolesAndOverlapsFollowTheCoverage) {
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
    ASSERT_TRUE(Import(font, 8, sheet, error)) << error;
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
    EXPECT_NE(error.find("--size"), std::string::npos) << error;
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

TEST(OutlineFont, MalformedFontsAreRefusedWithTheirFault) {
    const std::vector<TestGlyph> glyphs{{'A', SquaresOf(DesignA)}};
    const std::string good = TestFont(glyphs);
    // Directory record i: tag at 12 + 16i, offset at +8, length at +12.
    const auto withRecord = [&](size_t table, size_t field, uint32_t value) {
        std::string bytes = good;
        bytes.replace(12 + 16 * table + field, 4, Be32(value));
        return bytes;
    };
    // A composite glyph 1 whose only part is itself.
    const std::string composite = Be16(0xFFFF) + std::string(8, '\0') + Be16(0x0002) + Be16(1) + Be16(0);
    std::vector<TableEntry> loop = FontTables(glyphs, {std::string(), composite});
    std::vector<TableEntry> format6 = FontTables(glyphs);
    format6[0].Data.replace(12, 2, Be16(6));
    std::vector<TableEntry> manyGlyphs = FontTables(glyphs);
    manyGlyphs[6].Data.replace(4, 2, Be16(0xFFFF));
    std::vector<TableEntry> noCmap = FontTables(glyphs);
    noCmap.erase(noCmap.begin());
    std::vector<TableEntry> cff = FontTables(glyphs);
    cff[1] = TableEntry{"CFF ", "\x01\x00\x04\x01"};
    const struct {
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"a table past the end", withRecord(2, 8, 1u << 20), "past the end of the file"},
        {"a table longer than the file", withRecord(2, 12, 1u << 20), "past the end of the file"},
        {"too many tables", good.substr(0, 4) + Be16(0x7FFF) + good.substr(6), "more than the file holds"},
        {"cut inside the directory", good.substr(0, 40), "more than the file holds"},
        {"a glyph count the locations cannot hold", Assemble(manyGlyphs), "'loca' table is cut short"},
        {"a composite glyph made of itself", Assemble(loop), "nest too deep"},
        {"a cmap of another format", Assemble(format6), "format 6"},
        {"no cmap", Assemble(noCmap), "no 'cmap'"},
        {"CFF outlines", Assemble(cff, 0x4F54544F), "CFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sheet sheet;
        std::string error;
        EXPECT_FALSE(Import(c.bytes, 8, sheet, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    // Cut anywhere, the font is refused or read within its bytes (the
    // sanitizers watch the reads); never a crash.
    for (size_t length = 4; length < good.size(); ++length) {
        Sheet sheet;
        std::string error;
        if (!Import(good.substr(0, length), 8, sheet, error)) {
            EXPECT_FALSE(error.empty());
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
