#include <gtest/gtest.h>

#include <stdio.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fonts/bdf_font.h"
#include "model/glyph_placement.h"
#include "model/placement_fit.h"
#include "tests/support/files.h"

using namespace glyphsheet;

namespace {

const std::string FontsFolder = GLYPHSHEET_TEST_FONTS_DIR;

// A placement of a whole font as a BDF font states it: the cell column of
// every glyph's origin and the cell row its baseline lies under (the row of
// a pixel drawn just above the baseline).
struct Origin {
    int Column;
    int Row;
};

// The glyph each code takes from a Unicode font.
const BdfGlyph* GlyphOfCode(const BdfFont& font, const CodeMap* page, int code) {
    const int32_t character = page ? page->Characters[code] : code;
    if (character == NoCharacter) return nullptr;
    for (const BdfGlyph& glyph : font.Glyphs) {
        if (glyph.Code == character) return &glyph;
    }
    return nullptr;
}

// Whether pixel (column, row) of the cell is ink when the glyph's origin is
// at origin, straight from the glyph's BBX: x offset from the origin, y
// offset of the bottom row above the baseline.
bool InkAt(const BdfGlyph& glyph, Origin origin, int column, int row) {
    const int x = column - origin.Column - glyph.Box.OffsetX;
    const int aboveBaseline = origin.Row - row;  // 0: the row on the baseline
    const int y = glyph.Box.Height - 1 - (aboveBaseline - glyph.Box.OffsetY);
    if (x < 0 || x >= glyph.Box.Width || y < 0 || y >= glyph.Box.Height) return false;
    return glyph.Ink[static_cast<size_t>(y) * glyph.Box.Width + x] != 0;
}

int InkKept(const std::vector<const BdfGlyph*>& glyphs, Origin origin) {
    int kept = 0;
    for (const BdfGlyph* glyph : glyphs) {
        if (!glyph) continue;
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 6; ++column) kept += InkAt(*glyph, origin, column, row);
        }
    }
    return kept;
}

bool SheetIsAt(const Sheet& sheet, const std::vector<const BdfGlyph*>& glyphs, Origin origin) {
    for (int code = 0; code < 256; ++code) {
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 6; ++column) {
                const bool ink = glyphs[code] && InkAt(*glyphs[code], origin, column, row);
                if ((sheet[SheetIndex(code, column, row)] == InkByte) != ink) return false;
            }
        }
    }
    return true;
}

// Far enough for every font here: their boxes are at most 16 pixels tall.
const int SearchFrom = -24, SearchTo = 32;

}  // namespace

// Real fonts as Debian's xfonts-base and xfonts-75dpi ship them, in a few
// pages: the sheet holds every code's glyph at one common origin and
// baseline, and no other origin and baseline would keep more ink.
TEST(PlacementFit, RealFontsKeepTheMostInkAtOneCommonOffset) {
    // Debian ships all six in ISO10646-1: a page puts each character's glyph
    // on its code; without one, ENCODING n is code n.
    struct FontCase {
        const char* file;
        const char* page;
    };
    const FontCase cases[] = {
        {"helvR08.bdf", "cp1252"},    {"helvR08.bdf", nullptr}, {"courR08.bdf", "cp1252"}, {"timR08.bdf", "iso8859-1"},
        {"6x13.bdf", "cp437"},        {"6x13.bdf", "cp1252"},   {"5x7.bdf", "cp437"},      {"5x7.bdf", "koi8-r"},
        {"5x8.bdf", "cp437"},         {"5x8.bdf", "cp1251"},
    };
    for (const FontCase& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + (c.page ? c.page : "(no page)"));
        BdfFont font;
        std::string error;
        ASSERT_TRUE(ReadBdfFont(ReadFileBytes(FontsFolder + "/" + c.file), font, error)) << error;
        CodeMap page;
        PlacementOptions options;
        if (c.page) {
            ASSERT_TRUE(FindCodePage(c.page, page));
            options.Page = &page;
        }
        Sheet sheet;
        std::vector<std::string> warnings;
        ASSERT_TRUE(PlaceFont(font, options, sheet, warnings, error)) << error;

        std::vector<const BdfGlyph*> glyphs(256);
        int codesWithInk = 0;
        for (int code = 0; code < 256; ++code) {
            glyphs[code] = GlyphOfCode(font, c.page ? &page : nullptr, code);
            codesWithInk += glyphs[code] != nullptr;
        }
        ASSERT_GT(codesWithInk, 150);

        bool found = false;
        Origin chosen{0, 0};
        int best = -1;
        for (int row = SearchFrom; row <= SearchTo; ++row) {
            for (int column = SearchFrom; column <= SearchTo; ++column) {
                const Origin origin{column, row};
                best = std::max(best, InkKept(glyphs, origin));
                if (!found && SheetIsAt(sheet, glyphs, origin)) found = true, chosen = origin;
            }
        }
        ASSERT_TRUE(found) << "the sheet is no placement of the font at one common origin and baseline";
        EXPECT_EQ(InkKept(glyphs, chosen), best) << "origin at column " << chosen.Column << ", baseline under row "
                                                 << chosen.Row << " keeps less ink than another placement";

        // The summary names the placement it made.
        ASSERT_FALSE(warnings.empty());
        char named[64];
        snprintf(named, sizeof named, "origin at column %d, baseline under row %d", chosen.Column, chosen.Row);
        EXPECT_NE(warnings[0].find(named), std::string::npos) << warnings[0];
    }
}

TEST(PlacementFit, TheMostInkWinsAndTiesGoToTheFontBox) {
    struct FitCase {
        const char* name;
        std::vector<GlyphInCell> glyphs;  // boxes given below by index
        int x, y;
        uint64_t kept, total;
    };
    // Glyphs of solid ink: 7x1 (one column too many), 1x10, 1x1.
    BdfGlyph wide, tall, dot;
    wide.Box.Width = 7, wide.Box.Height = 1, wide.Ink.assign(7, 1);
    tall.Box.Width = 1, tall.Box.Height = 10, tall.Ink.assign(10, 1);
    dot.Box.Width = 1, dot.Box.Height = 1, dot.Ink.assign(1, 1);
    const FitCase cases[] = {
        {"a fitting font stays", {{&dot, 0, 0}, {&dot, 5, 7}}, 0, 0, 2, 2},
        {"ink right of the cell moves left", {{&dot, 7, 0}}, -2, 0, 1, 1},
        {"ink above moves down", {{&dot, 0, -3}, {&dot, 2, 2}}, 0, 3, 2, 2},
        {"too wide: either end is lost, the font box stays", {{&wide, 0, 0}}, 0, 0, 6, 7},
        {"too wide and one column left: as much either way, no move", {{&wide, -1, 0}}, 0, 0, 6, 7},
        {"too tall: the nearest of the equal moves", {{&tall, 0, 0}}, 0, 0, 8, 10},
        {"too tall, below: up", {{&tall, 0, 3}}, 0, -3, 8, 10},
        {"two glyphs win over one", {{&dot, 0, 0}, {&dot, 0, 9}, {&dot, 1, 9}}, 0, -2, 2, 3},
        {"two against two: no move", {{&dot, 0, 0}, {&dot, 1, 0}, {&dot, 0, 9}, {&dot, 1, 9}}, 0, 0, 2, 4},
        // Ties between two moves that keep as much ink, none of them no move.
        {"as far sideways as down: sideways", {{&dot, 6, 0}, {&dot, 0, 8}}, -1, 0, 1, 2},
        {"as far up as down: up", {{&dot, 0, -1}, {&dot, 0, 8}}, 0, -1, 1, 2},
        {"as far left as right: left", {{&dot, -1, 0}, {&dot, 6, 0}}, -1, 0, 1, 2},
        {"ink wholly below the cell moves up to its last row", {{&dot, 2, 12}}, 0, -5, 1, 1},
        {"a glyph wholly below moves up as far as it must", {{&tall, 3, 8}}, 0, -8, 8, 10},
        {"no ink: no move", {}, 0, 0, 0, 0},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const FontOffset fit = ChooseFontOffset(c.glyphs);
        EXPECT_EQ(fit.X, c.x);
        EXPECT_EQ(fit.Y, c.y);
        EXPECT_EQ(fit.InkKept, c.kept);
        EXPECT_EQ(fit.InkTotal, c.total);
    }
}

namespace {

// The leftmost and rightmost ink column of a glyph's box.
void InkSpan(const BdfGlyph& glyph, int& first, int& last) {
    first = glyph.Box.Width, last = -1;
    for (int y = 0; y < glyph.Box.Height; ++y) {
        for (int x = 0; x < glyph.Box.Width; ++x) {
            if (glyph.Ink[static_cast<size_t>(y) * glyph.Box.Width + x]) first = std::min(first, x), last = std::max(last, x);
        }
    }
}

int InkOfGlyph(const BdfGlyph& glyph) {
    int ink = 0;
    for (uint8_t pixel : glyph.Ink) ink += pixel;
    return ink;
}

int InkOfCell(const Sheet& sheet, int code) {
    int ink = 0;
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 6; ++column) ink += sheet[SheetIndex(code, column, row)] == InkByte;
    }
    return ink;
}

}  // namespace

// Proportional fonts whose glyphs sit at different distances from their
// origin (helvR08's M at column 2, its i at 1): with --fit each every glyph's
// leftmost ink lands in column 0, all on one baseline, so a glyph five
// columns wide or less keeps every column; with the common origin some lose
// their right column.
TEST(PlacementFit, EachGlyphOnItsOwnKeepsItsColumnsOnOneBaseline) {
    for (const char* file : {"helvR08.bdf", "timR08.bdf"}) {
        SCOPED_TRACE(file);
        BdfFont font;
        std::string error;
        ASSERT_TRUE(ReadBdfFont(ReadFileBytes(FontsFolder + "/" + file), font, error)) << error;
        std::vector<const BdfGlyph*> glyphs(256);
        for (int code = 0; code < 256; ++code) glyphs[code] = GlyphOfCode(font, nullptr, code);
        ASSERT_TRUE(glyphs['M'] != nullptr);

        PlacementOptions options;
        Sheet common, each;
        std::vector<std::string> warnings;
        ASSERT_TRUE(PlaceFont(font, options, common, warnings, error)) << error;
        EXPECT_LT(InkOfCell(common, 'M'), InkOfGlyph(*glyphs['M'])) << "the common origin keeps all of M";
        options.Fit = GlyphFit::Each;
        warnings.clear();
        ASSERT_TRUE(PlaceFont(font, options, each, warnings, error)) << error;

        // One baseline row under which every glyph, at its own column, is
        // exactly what the sheet holds.
        int baselines = 0;
        for (int row = SearchFrom; row <= SearchTo; ++row) {
            bool all = true;
            for (int code = 0; code < 256 && all; ++code) {
                for (int y = 0; y < 8 && all; ++y) {
                    for (int x = 0; x < 6 && all; ++x) {
                        bool ink = false;
                        if (glyphs[code]) {
                            int first = 0, last = 0;
                            InkSpan(*glyphs[code], first, last);
                            const int column = last < 0 ? 0 : -(glyphs[code]->Box.OffsetX + first);
                            ink = last >= 0 && InkAt(*glyphs[code], Origin{column, row}, x, y);
                        }
                        all = (each[SheetIndex(code, x, y)] == InkByte) == ink;
                    }
                }
            }
            baselines += all;
        }
        EXPECT_EQ(baselines, 1) << "no one baseline for all glyphs";
        // Glyphs up to five columns wide that fit the rows keep all their ink.
        for (const char code : {'M', 'i', 'm', 'W', 'b'}) {
            int first = 0, last = 0;
            InkSpan(*glyphs[static_cast<uint8_t>(code)], first, last);
            if (last - first + 1 > 5) continue;
            EXPECT_EQ(InkOfCell(each, code), InkOfGlyph(*glyphs[static_cast<uint8_t>(code)])) << code;
        }
        ASSERT_FALSE(warnings.empty());
        EXPECT_NE(warnings[0].find("moved from that origin to the cell's left edge (--fit each)"), std::string::npos)
            << warnings[0];
    }
}

namespace {

// i (one column, at 2 from its origin), M (five, at 2), W (seven: one too
// many for the cell), g (four, one row below the baseline and a descender).
const char FitFont[] =
    "STARTFONT 2.1\nFONT -Test-Fit-Medium-R-Normal--8-80-75-75-P-60-ISO10646-1\nFONTBOUNDINGBOX 7 8 0 -2\n"
    "STARTPROPERTIES 1\nFONT_ASCENT 6\nENDPROPERTIES\nCHARS 4\n"
    "STARTCHAR i\nENCODING 105\nBBX 1 6 2 0\nBITMAP\n80\n00\n80\n80\n80\n80\nENDCHAR\n"
    "STARTCHAR M\nENCODING 77\nBBX 5 6 2 0\nBITMAP\n88\nD8\nA8\nA8\n88\n88\nENDCHAR\n"
    "STARTCHAR W\nENCODING 87\nBBX 7 5 0 0\nBITMAP\n82\n82\n92\nAA\n44\nENDCHAR\n"
    "STARTCHAR g\nENCODING 103\nBBX 4 6 1 -2\nBITMAP\n70\n90\n90\n70\n10\nE0\nENDCHAR\nENDFONT\n";

std::string CellText(const Sheet& sheet, int code) {
    std::string text;
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 6; ++column) text += sheet[SheetIndex(code, column, row)] == InkByte ? '#' : '.';
        text += '\n';
    }
    return text;
}

std::string Rows(const char* const rows[8]) {
    std::string text;
    for (int row = 0; row < 8; ++row) text += std::string(rows[row]) + "\n";
    return text;
}

}  // namespace

TEST(PlacementFit, EachAndCentrePictures) {
    BdfFont font;
    std::string error;
    ASSERT_TRUE(ReadBdfFont(FitFont, font, error)) << error;
    // The ascent puts the baseline under row 5 with the descender's two rows below.
    const char* const i[8] = {"#.....", "......", "#.....", "#.....", "#.....", "#.....", "......", "......"};
    const char* const iCentre[8] = {"..#...", "......", "..#...", "..#...", "..#...", "..#...", "......", "......"};
    const char* const m[8] = {"#...#.", "##.##.", "#.#.#.", "#.#.#.", "#...#.", "#...#.", "......", "......"};
    // W's seventh column is cut; its sixth fills the gap.
    const char* const w[8] = {"......", "#.....", "#.....", "#..#..", "#.#.#.", ".#...#", "......", "......"};
    const char* const g[8] = {"......", "......", ".###..", "#..#..", "#..#..", ".###..", "...#..", "###..."};
    struct PictureCase {
        GlyphFit Fit;
        const char* Name;
        const char* const* I;
        const char* Summary;
    };
    const PictureCase cases[] = {
        {GlyphFit::Each, "each", i, "3 glyphs moved from that origin to the cell's left edge (--fit each)"},
        {GlyphFit::Centre, "centre", iCentre,
         "3 glyphs moved from that origin to the middle of the cell (--fit centre)"},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.Name);
        PlacementOptions options;
        options.Fit = c.Fit;
        Sheet sheet;
        std::vector<std::string> warnings;
        ASSERT_TRUE(PlaceFont(font, options, sheet, warnings, error)) << error;
        EXPECT_EQ(CellText(sheet, 'i'), Rows(c.I));
        EXPECT_EQ(CellText(sheet, 'M'), Rows(m));
        EXPECT_EQ(CellText(sheet, 'W'), Rows(w));
        EXPECT_EQ(CellText(sheet, 'g'), Rows(g));
        ASSERT_FALSE(warnings.empty());
        EXPECT_NE(warnings[0].find(c.Summary), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find("1 glyph clipped, 4 pixels of ink lost"), std::string::npos) << warnings[0];
    }
}

// --codes takes some codes only, each where the whole font puts it; --base
// gives the codes that take no glyph their cells.
TEST(PlacementFit, SomeCodesOnABase) {
    BdfFont font;
    std::string error;
    ASSERT_TRUE(ReadBdfFont(FitFont, font, error)) << error;
    PlacementOptions all;
    Sheet whole;
    std::vector<std::string> warnings;
    ASSERT_TRUE(PlaceFont(font, all, whole, warnings, error)) << error;

    Sheet base;
    for (size_t at = 0; at < base.size(); ++at) base[at] = at % 3 ? InkByte : PaperByte;
    PlacementOptions options;
    options.Codes.assign(256, false);
    options.Codes['M'] = options.Codes['i'] = options.Codes['A'] = true;
    options.Base = &base;
    Sheet sheet;
    warnings.clear();
    ASSERT_TRUE(PlaceFont(font, options, sheet, warnings, error)) << error;
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        const bool fromFont = code == 'M' || code == 'i';
        EXPECT_EQ(CellText(sheet, code), CellText(fromFont ? whole : base, code));
    }
    ASSERT_FALSE(warnings.empty());
    // The glyphs of codes not taken are no characters "on no code".
    EXPECT_EQ(warnings[0].rfind("2 of 3 codes named by --codes filled; 1 has no glyph in this font (0x41), so it keeps "
                                "the base's; origin at column",
                                0),
              0u)
        << warnings[0];
}

// A merge onto a base whose glyphs stand on another row says both rows, and
// the --shift that puts the font's on the base's; on one row it says nothing.
TEST(PlacementFit, AMergeOnAnotherBaselineSaysBothRows) {
    BdfFont font;
    std::string error;
    ASSERT_TRUE(ReadBdfFont(FitFont, font, error)) << error;
    Sheet whole;
    std::vector<std::string> warnings;
    ASSERT_TRUE(PlaceFont(font, PlacementOptions(), whole, warnings, error)) << error;
    const struct {
        int BaseDown;  // the base: the font's own sheet moved down this many rows
        int ShiftY;
        const char* Warning;  // null: none about baselines
    } cases[] = {
        {0, 0, nullptr},
        {1, 0, "the font's baseline is under row 5, the --base sheet's under row 6 (where most of its glyphs end): "
               "--shift 0,1 puts the two on one baseline"},
        {-1, 0, "the font's baseline is under row 5, the --base sheet's under row 4 (where most of its glyphs end): "
                "--shift 0,-1 puts the two on one baseline"},
        {2, 0, "the font's baseline is under row 5, the --base sheet's under row 7 (where most of its glyphs end): "
               "--shift 0,2 puts the two on one baseline"},
        {1, 1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("base moved " + std::to_string(c.BaseDown) + ", --shift 0," + std::to_string(c.ShiftY));
        Sheet base;
        base.fill(PaperByte);
        for (uint32_t code = 0; code < 256; ++code) {
            for (int row = 0; row < 8; ++row) {
                const int from = row - c.BaseDown;
                if (from < 0 || from >= 8) continue;
                for (uint32_t column = 0; column < 6; ++column) {
                    base[SheetIndex(code, column, row)] = whole[SheetIndex(code, column, static_cast<uint32_t>(from))];
                }
            }
        }
        PlacementOptions options;
        options.Codes.assign(256, false);
        options.Codes['M'] = true;
        options.Base = &base;
        options.ShiftY = c.ShiftY;
        Sheet sheet;
        warnings.clear();
        ASSERT_TRUE(PlaceFont(font, options, sheet, warnings, error)) << error;
        const auto said = std::find_if(warnings.begin(), warnings.end(), [](const std::string& warning) {
            return warning.find("baseline is under") != std::string::npos;
        });
        if (c.Warning == nullptr) {
            EXPECT_EQ(said, warnings.end()) << *said;
        } else {
            ASSERT_NE(said, warnings.end());
            EXPECT_EQ(*said, c.Warning);
        }
    }
}

// The base's baseline is the row most of its printable ASCII glyphs (0x21 to
// 0x7E) end on, counted from one glyph on, over the 8 rows of each cell
// alone; other codes' count only where no printable one has ink.
TEST(PlacementFit, TheBasesBaselineIsWhereMostOfItsPrintableGlyphsEnd) {
    BdfFont font;
    std::string error;
    ASSERT_TRUE(ReadBdfFont(FitFont, font, error)) << error;
    struct Stroke {
        uint32_t Code;
        uint32_t Top, Bottom;  // the rows of a stroke down column 2
    };
    const struct {
        const char* Name;
        std::vector<Stroke> Strokes;
        int BaseRow;
    } cases[] = {
        // Under 0x70's cell: a glyph from the top row, no printable one.
        {"one glyph, not printable", {{0x80, 0, 6}}, 6},
        {"0x7F is not printable", {{0x41, 1, 6}, {0x7F, 1, 4}}, 6},
        {"0x21 and 0x7E are", {{0x21, 0, 3}, {0x7E, 0, 3}, {0x41, 1, 6}}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Sheet base;
        base.fill(PaperByte);
        for (const Stroke& stroke : c.Strokes)
            for (uint32_t row = stroke.Top; row <= stroke.Bottom; ++row) base[SheetIndex(stroke.Code, 2, row)] = InkByte;
        PlacementOptions options;
        options.Codes.assign(256, false);
        options.Codes['M'] = true;
        options.Base = &base;
        Sheet sheet;
        std::vector<std::string> warnings;
        ASSERT_TRUE(PlaceFont(font, options, sheet, warnings, error)) << error;
        const std::string expected = "the font's baseline is under row 5, the --base sheet's under row " +
                                     std::to_string(c.BaseRow) + " (where most of its glyphs end): --shift 0," +
                                     std::to_string(c.BaseRow - 5) + " puts the two on one baseline";
        EXPECT_NE(std::find(warnings.begin(), warnings.end(), expected), warnings.end())
            << (warnings.empty() ? "" : warnings.back());
    }
}
