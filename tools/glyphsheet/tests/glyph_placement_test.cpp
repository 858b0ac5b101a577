#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fonts/bdf_font.h"
#include "model/glyph_placement.h"
#include "page_facts.h"
#include "tests/support/fonts.h"

using namespace glyphsheet;
using glyphsheet_test::PageFact;
using glyphsheet_test::PageFacts;
using glyphsheet_test::PageFactCount;

namespace {

std::string Glyph(const char* name, int encoding, const char* bbx, const char* rows) {
    return std::string("STARTCHAR ") + name + "\nENCODING " + std::to_string(encoding) + "\nBBX " + bbx +
           "\nBITMAP\n" + rows + "ENDCHAR\n";
}

BdfFont MakeFont(const std::string& header, const std::vector<std::string>& glyphs) {
    std::string text = "STARTFONT 2.1\n" + header + "CHARS " + std::to_string(glyphs.size()) + "\n";
    for (const std::string& glyph : glyphs) text += glyph;
    text += "ENDFONT\n";
    BdfFont font;
    std::string error;
    EXPECT_TRUE(ReadBdfFont(text, font, error)) << error;
    return font;
}

const char UnicodeHeader[] =
    "FONT -Test-Cells-Medium-R-Normal--8-80-75-75-C-60-ISO10646-1\nFONTBOUNDINGBOX 6 8 0 -1\n"
    "STARTPROPERTIES 1\nFONT_ASCENT 7\nENDPROPERTIES\n";

std::vector<std::string> Place(const BdfFont& font, const PlacementOptions& options, Sheet& sheet) {
    std::vector<std::string> warnings;
    std::string error;
    EXPECT_TRUE(PlaceFont(font, options, sheet, warnings, error)) << error;
    return warnings;
}


bool Ink(const Sheet& sheet, int code, int column, int row) {
    return sheet[SheetIndex(static_cast<uint32_t>(code), static_cast<uint32_t>(column), static_cast<uint32_t>(row))] ==
           InkByte;
}

// The sheet as import places a font without a code page or shift; warnings
// gets only the notes on clipped glyphs, not the summary line.
Sheet PlaceFontOnSheet(const BdfFont& font, std::vector<std::string>& warnings) {
    PlacementOptions options;
    options.Verbose = true;
    Sheet sheet;
    std::vector<std::string> all;
    std::string error;
    EXPECT_TRUE(PlaceFont(font, options, sheet, all, error)) << error;
    for (const std::string& warning : all) {
        if (warning.rfind("glyph '", 0) == 0) warnings.push_back(warning);
    }
    return sheet;
}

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

// As import does it: the BDF text read, then placed through the page (or none).
bool Import(const std::string& fontText, const CodeMap* page, Sheet& sheet, std::vector<std::string>& warnings,
            std::string& error) {
    BdfFont font;
    if (!ReadBdfFont(fontText, font, error)) return false;
    PlacementOptions options;
    options.Page = page;
    return PlaceFont(font, options, sheet, warnings, error);
}

}  // namespace

TEST(GlyphPlacement, OneLineSaysWhatWasLeftOut) {
    const BdfFont font = MakeFont(UnicodeHeader, {
                                                     Glyph("A", 0x41, "5 7 0 0", "F8\nF8\nF8\nF8\nF8\nF8\nF8\n"),
                                                     Glyph("B", 0x42, "7 1 0 6", "FE\n"),  // one pixel too wide
                                                     Glyph("uni0410", 0x410, "5 1 0 6", "F8\n"),
                                                     Glyph("uni4E00", 0x4E00, "5 1 0 3", "F8\n"),
                                                     Glyph("snowman", 0x2603, "5 1 0 3", "F8\n"),
                                                     Glyph("nameless", -1, "5 1 0 3", "F8\n"),
                                                 });
    CodeMap cp1251;
    ASSERT_TRUE(FindCodePage("cp1251", cp1251));
    PlacementOptions options;
    options.Page = &cp1251;
    Sheet sheet;
    std::vector<std::string> warnings = Place(font, options, sheet);
    ASSERT_EQ(warnings.size(), 1u);
    // The glyph without a code is no character: it is not counted.
    EXPECT_EQ(warnings[0],
              "3 of 256 codes filled; 252 have no glyph in this font (0x00-0x40, 0x43-0x97, 0x99-0xBF, 0xC1-0xFF); 1 "
              "left blank, as cp1251 has no character there (0x98); 2 characters of the font are on no code; origin "
              "at column 0, baseline under row 6; 1 glyph clipped, 1 pixel of ink lost (font box 6x8, cell 6x8)");

    // --verbose: the summary, then each empty code and each clipped glyph in
    // code order; the characters on no code are still only counted.
    options.Verbose = true;
    warnings = Place(font, options, sheet);
    ASSERT_EQ(warnings.size(), 1u + 253u + 1u);
    EXPECT_EQ(warnings[1], "code 0x00 (U+0000): no glyph in this font");
    EXPECT_EQ(warnings[0x42 - 1], "code 0x40 (U+0040): no glyph in this font");
    EXPECT_EQ(warnings[0x42], "glyph 'B' (code 0x42) is clipped: 1 pixel falls outside its 6x8 cell");
    EXPECT_EQ(warnings[0x98], "code 0x98: cp1251 has no character there");
    EXPECT_EQ(warnings.back(), "code 0xFF (U+044F): no glyph in this font");
}

TEST(GlyphPlacement, TheSummaryNamesAFewRangesAndCountsTheRest) {
    std::vector<std::string> glyphs;
    for (int code = 0; code < 256; code += 2) glyphs.push_back(Glyph("even", code, "1 1 0 0", "80\n"));
    Sheet sheet;
    std::vector<std::string> warnings = Place(MakeFont(UnicodeHeader, glyphs), PlacementOptions(), sheet);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0],
              "128 of 256 codes filled; 128 have no glyph in this font (0x01, 0x03, 0x05, 0x07, 0x09, 0x0B, ...); "
              "origin at column 0, baseline under row 6");

    // A font that fills every code and loses nothing says nothing.
    glyphs.clear();
    for (int code = 0; code < 256; ++code) glyphs.push_back(Glyph("any", code, "1 1 0 0", "80\n"));
    warnings = Place(MakeFont(UnicodeHeader, glyphs), PlacementOptions(), sheet);
    EXPECT_TRUE(warnings.empty());
}

// What was lost (codes the font lacks, clipped ink) is a warning, and a glyph
// left with no ink is named; codes the page or map leaves blank, characters on
// no code and a --shift are only told, in a note.
TEST(GlyphPlacement, TheSummaryWarnsOfLossesAndOtherwiseNotes) {
    std::vector<std::string> every;
    for (int code = 0; code < 256; ++code) every.push_back(Glyph("full", code, "5 8 0 -1", "F8\nF8\nF8\nF8\nF8\nF8\nF8\nF8\n"));
    std::vector<std::string> withExtra = every;
    withExtra.push_back(Glyph("extra", 0x2603, "1 1 0 0", "80\n"));
    std::vector<std::string> underscore = every;
    underscore[0x5F] = Glyph("underscore", 0x5F, "5 1 0 -4", "F8\n");  // three rows below the cell
    underscore[0x27] = Glyph("quote", 0x27, "1 1 0 -4", "80\n");
    CodeMap blankMap;
    std::string error;
    ASSERT_TRUE(ParseCodeMapFile("0x41 U+0041\n0x42\n", blankMap, error)) << error;
    struct SummaryCase {
        const char* name;
        std::vector<std::string> glyphs;
        const CodeMap* page;
        int shiftX;
        bool warning;
        const char* summary;
    };
    const SummaryCase cases[] = {
        {"characters on no code", withExtra, nullptr, 0, false,
         "256 of 256 codes filled; 1 character of the font is on no code (--codepage chooses the characters); origin "
         "at column 0, baseline under row 6"},
        {"a shift", every, nullptr, 2, true,
         "256 of 256 codes filled; origin at column 2, baseline under row 6 (moved 2 right by --shift); 256 glyphs "
         "clipped, 2048 pixels of ink lost (font box 6x8, cell 6x8)"},
        {"a shift that loses nothing", {Glyph("dot", 0x41, "1 1 0 0", "80\n")}, &blankMap, 1, false,
         "1 of 2 codes named by --map filled; 1 left blank, as --map has no character there (0x42); origin at "
         "column 1, baseline under row 6 (moved 1 right by --shift)"},
        {"glyphs with no ink left", underscore, nullptr, 0, true,
         "256 of 256 codes filled; origin at column 0, baseline under row 6; 2 glyphs clipped, 6 pixels of ink lost "
         "(font box 6x8, cell 6x8); 0x27 (U+0027) and '_' (0x5F) lost all their ink"},
    };
    for (const SummaryCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlacementOptions options;
        options.Page = c.page;
        options.ShiftX = c.shiftX;
        std::vector<std::string> notes;
        options.Notes = &notes;
        Sheet sheet;
        const std::vector<std::string> warnings = Place(MakeFont(UnicodeHeader, c.glyphs), options, sheet);
        const std::vector<std::string>& told = c.warning ? warnings : notes;
        EXPECT_TRUE((c.warning ? notes : warnings).empty());
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0], c.summary);
    }
}

// A font that puts nothing on the sheet is refused, not made a blank sheet.
TEST(GlyphPlacement, AFontThatFillsNoCodeIsRefused) {
    CodeMap cp437;
    ASSERT_TRUE(FindCodePage("cp437", cp437));
    struct EmptyCase {
        const char* name;
        std::vector<std::string> glyphs;
        const CodeMap* page;
        const char* error;
    };
    const EmptyCase cases[] = {
        {"CJK through cp437", {Glyph("one", 0x4E00, "1 1 0 0", "80\n"), Glyph("two", 0x4E8C, "1 1 0 0", "80\n")},
         &cp437,
         "no code gets a glyph: none of the font's 2 characters is one that cp437 puts on a code (--map can name the "
         "character of each code)"},
        {"codes beyond 255", {Glyph("one", 0x4E00, "1 1 0 0", "80\n")}, nullptr,
         "no code gets a glyph: the font's one character is not on a code from 0 to 255 (--codepage or --map chooses "
         "the characters of the codes)"},
        {"no glyph at all", {}, nullptr, "no code gets a glyph: the font has none"},
    };
    for (const EmptyCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlacementOptions options;
        options.Page = c.page;
        Sheet sheet;
        std::vector<std::string> warnings;
        std::string error;
        EXPECT_FALSE(PlaceFont(MakeFont(UnicodeHeader, c.glyphs), options, sheet, warnings, error));
        EXPECT_EQ(error, c.error);
    }
    // One glyph is enough, even a blank one.
    Sheet sheet;
    Place(MakeFont(UnicodeHeader, {Glyph("space", 0x20, "1 1 0 0", "00\n")}), PlacementOptions(), sheet);
}

// PSF fonts have rows and no baseline: the summary says which rows and
// columns of their box the cell shows.
TEST(GlyphPlacement, AFontWithoutABaselineIsToldByItsRows) {
    BdfFont font;
    font.FontBox = BdfBox{8, 16, 0, 0};
    font.WithoutBaseline = true;
    BdfGlyph glyph;
    glyph.Code = 0x41;
    glyph.Box = font.FontBox;
    glyph.Ink.assign(8 * 16, 0);
    for (int row = 4; row < 12; ++row) glyph.Ink[row * 8 + 1] = 1;  // a bar in rows 4 to 11
    font.Glyphs.push_back(glyph);
    Sheet sheet;
    const std::vector<std::string> warnings = Place(font, PlacementOptions(), sheet);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("; the cell shows rows 4-11 and columns 0-5 of the font's 8x16 (moved 4 up from where "
                               "the font box put it, to keep the most ink)"),
              std::string::npos)
        << warnings[0];
    EXPECT_EQ(warnings[0].find("baseline"), std::string::npos) << warnings[0];
}

TEST(GlyphPlacement, ShiftMovesEveryGlyphWithinItsCell) {
    struct ShiftCase {
        const char* name;
        int x, y;
        int column, row;  // where the dot lands; -1: clipped
    };
    // Without a shift the dot is the cell's top left pixel.
    const ShiftCase cases[] = {
        {"none", 0, 0, 0, 0},       {"right", 1, 0, 1, 0},        {"down", 0, 2, 0, 2},
        {"to the far corner", 5, 7, 5, 7}, {"left, out", -1, 0, -1, -1}, {"right, out", 6, 0, -1, -1},
        {"down, out", 0, 8, -1, -1},       {"the largest move right", 64, 0, -1, -1},
        {"the largest move up", 0, -64, -1, -1},
    };
    const BdfFont font = MakeFont(UnicodeHeader, {Glyph("dot", 0x2E, "1 1 0 6", "80\n")});
    for (const ShiftCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlacementOptions options;
        options.ShiftX = c.x;
        options.ShiftY = c.y;
        Sheet sheet;
        const std::vector<std::string> warnings = Place(font, options, sheet);
        int ink = 0;
        for (uint8_t byte : sheet) ink += byte == InkByte;
        if (c.column < 0) {
            EXPECT_EQ(ink, 0);
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_NE(warnings[0].find("; 1 glyph clipped, 1 pixel of ink lost (font box 6x8, cell 6x8)"),
                      std::string::npos)
                << warnings[0];
        } else {
            EXPECT_EQ(ink, 1);
            EXPECT_EQ(sheet[SheetIndex(0x2E, c.column, c.row)], InkByte);
        }
    }
}

// A font 13 rows tall: by its ascent the baseline falls below the cell; three
// rows up, the baseline is the cell's seventh row and a one-row descender
// fits, which keeps two of the three glyphs: that is where it goes. --shift
// moves from there, here back to the ascent.
TEST(GlyphPlacement, ATallFontIsPlacedWhereMostInkFits) {
    const BdfFont font = MakeFont(
        "FONT -Test-Tall-Medium-R-Normal--13-120-75-75-C-60-ISO10646-1\nFONTBOUNDINGBOX 6 13 0 -3\n"
        "STARTPROPERTIES 1\nFONT_ASCENT 10\nENDPROPERTIES\n",
        {Glyph("on", 0x5F, "1 1 0 0", "80\n"), Glyph("below", 0x2C, "1 1 1 -1", "80\n"),
         Glyph("high", 0x27, "1 1 0 9", "80\n")});
    Sheet sheet;
    std::vector<std::string> warnings = Place(font, PlacementOptions(), sheet);
    EXPECT_EQ(sheet[SheetIndex(0x5F, 0, 6)], InkByte);
    EXPECT_EQ(sheet[SheetIndex(0x2C, 1, 7)], InkByte);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("; origin at column 0, baseline under row 6 (moved 3 up from where the ascent and "
                               "font box put it, to keep the most ink); 1 glyph clipped, 1 pixel of ink lost (font box "
                               "6x13, cell 6x8)"),
              std::string::npos)
        << warnings[0];

    PlacementOptions options;
    options.ShiftY = 3;
    warnings = Place(font, options, sheet);
    EXPECT_EQ(sheet[SheetIndex(0x27, 0, 0)], InkByte);
    ASSERT_EQ(warnings.size(), 1u);
    // The summary tells the shift apart from the placement's own move.
    EXPECT_NE(warnings[0].find("; origin at column 0, baseline under row 9 (moved 3 up from where the ascent and "
                               "font box put it, to keep the most ink, then 3 down by --shift); 2 glyphs clipped, 2 pixels of ink lost "
                               "(font box 6x13, cell 6x8)"),
              std::string::npos)
        << warnings[0];
}

// A font that names no charset is read as Unicode, and the summary says so,
// with what chooses other characters when codes stayed empty.
TEST(GlyphPlacement, AFontWithoutACharsetIsSaidToBeReadAsUnicode) {
    const char NoCharsetHeader[] = "FONTBOUNDINGBOX 6 8 0 -1\nSTARTPROPERTIES 1\nFONT_ASCENT 7\nENDPROPERTIES\n";
    std::vector<std::string> all;
    for (int code = 0; code < 256; ++code) all.push_back(Glyph("any", code, "1 1 0 0", "80\n"));
    struct CharsetCase {
        const char* name;
        std::vector<std::string> glyphs;
        const char* page;
        const char* summary;
    };
    const CharsetCase cases[] = {
        {"every code filled", all, nullptr,
         "256 of 256 codes filled; the font names no CHARSET_REGISTRY, so its ENCODING values were read as Unicode; "
         "origin at column 0, baseline under row 6"},
        {"codes left empty",
         {Glyph("A", 0x41, "1 1 0 0", "80\n")},
         nullptr,
         "1 of 256 codes filled; 255 have no glyph in this font (0x00-0x40, 0x42-0xFF); the font names no "
         "CHARSET_REGISTRY, so its ENCODING values were read as Unicode (--codepage or --map chooses the characters "
         "of the codes); origin at column 0, baseline under row 6"},
        {"codes left empty on a page",
         {Glyph("A", 0x41, "1 1 0 0", "80\n")},
         "cp437",
         "1 of 256 codes filled; 255 have no glyph in this font (0x00-0x40, 0x42-0xFF); the font names no "
         "CHARSET_REGISTRY, so its ENCODING values were read as Unicode (if they are not, --map can name the "
         "character of each code); origin at column 0, baseline under row 6"},
    };
    for (const CharsetCase& c : cases) {
        SCOPED_TRACE(c.name);
        CodeMap page;
        PlacementOptions options;
        if (c.page) {
            ASSERT_TRUE(FindCodePage(c.page, page));
            options.Page = &page;
        }
        Sheet sheet;
        const std::vector<std::string> warnings = Place(MakeFont(NoCharsetHeader, c.glyphs), options, sheet);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0], c.summary);
    }
}

TEST(GlyphPlacement, PlacesEachGlyphByItsBoxAndTheFontAscent) {
    BdfFont font;
    std::string error;
    ASSERT_TRUE(ReadBdfFont(TestFontBdf, font, error)) << error;
    std::vector<std::string> warnings;
    const Sheet sheet = PlaceFontOnSheet(font, warnings);
    EXPECT_TRUE(warnings.empty());
    for (int code = 0; code < 256; ++code) {
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 6; ++column) {
                SCOPED_TRACE("code " + std::to_string(code) + " column " + std::to_string(column) + " row " +
                             std::to_string(row));
                const uint8_t byte = sheet[SheetIndex(code, column, row)];
                EXPECT_EQ(byte, TestFontInk(code, column, row) ? 0x00 : 0xFF);
            }
        }
    }
}

struct PlacementCase {
    const char* name;
    const char* fontBox;  // FONTBOUNDINGBOX
    const char* ascent;   // FONT_ASCENT, or nullptr for none
    const char* bbx;
    const char* rows;
    int column, row;      // where the glyph's top left pixel lands
};

TEST(GlyphPlacement, TheFontBoxSitsAtTheTopLeftOfTheCell) {
    const PlacementCase cases[] = {
        {"box at the origin", "5 8 0 -1", "7", "1 1 0 6", "80\n", 0, 0},
        {"glyph right of origin", "5 8 0 -1", "7", "1 1 3 6", "80\n", 3, 0},
        {"on the baseline", "5 8 0 -1", "7", "1 1 0 0", "80\n", 0, 6},
        {"below the baseline", "5 8 0 -1", "7", "1 1 0 -1", "80\n", 0, 7},
        {"font box left of origin", "6 8 -1 -1", "7", "1 1 -1 6", "80\n", 0, 0},
        {"no ascent: top of font box", "5 9 0 -2", nullptr, "1 1 0 6", "80\n", 0, 0},
        {"ascent wins over the box", "5 9 0 -2", "6", "1 1 0 5", "80\n", 0, 0},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = std::string("STARTFONT 2.1\nFONTBOUNDINGBOX ") + c.fontBox + "\n";
        if (c.ascent) text += std::string("STARTPROPERTIES 1\nFONT_ASCENT ") + c.ascent + "\nENDPROPERTIES\n";
        text += "CHARS 1\n" + Glyph("dot", 33, c.bbx, c.rows) + "ENDFONT\n";
        BdfFont font;
        std::string error;
        ASSERT_TRUE(ReadBdfFont(text, font, error)) << error;
        std::vector<std::string> warnings;
        const Sheet sheet = PlaceFontOnSheet(font, warnings);
        EXPECT_TRUE(warnings.empty());
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 6; ++column) {
                EXPECT_EQ(Ink(sheet, 33, column, row), column == c.column && row == c.row)
                    << "column " << column << " row " << row;
            }
        }
    }
}

struct ClipCase {
    const char* name;
    const char* bbx;
    std::string rows;
    const char* warning;  // nullptr: no warning
    int inkLeft;          // ink pixels that stay in the cell
};

TEST(GlyphPlacement, ClipsWhatDoesNotFitAndSaysSo) {
    const ClipCase cases[] = {
        {"one column too wide", "7 1 0 6", "FE\n", "glyph 'x' (code 0x78) is clipped: 1 pixel falls outside its 6x8 cell",
         6},
        {"wide box, blank beyond", "8 1 0 6", "F8\n", nullptr, 5},
        {"one row too tall", "1 9 0 -1", "80\n80\n80\n80\n80\n80\n80\n80\n80\n",
         "glyph 'x' (code 0x78) is clipped: 1 pixel falls outside its 6x8 cell", 8},
        // Where the whole glyph fits at another offset, the font moves there.
        {"two rows above", "1 3 0 6", "80\n80\n80\n", nullptr, 3},
        {"two rows below", "1 3 0 -3", "80\n80\n80\n", nullptr, 3},
        {"left of the cell", "2 1 -1 6", "C0\n", nullptr, 2},
        {"all outside", "1 1 9 0", "80\n", nullptr, 1},
        {"wholly below the cell", "1 2 0 -14", "80\n80\n", nullptr, 2},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        BdfFont font;
        std::string error;
        ASSERT_TRUE(ReadBdfFont(BoxFont(Glyph("x", 120, c.bbx, c.rows.c_str()), 1), font, error)) << error;
        std::vector<std::string> warnings;
        const Sheet sheet = PlaceFontOnSheet(font, warnings);
        if (c.warning) {
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_EQ(warnings[0], c.warning);
        } else {
            EXPECT_TRUE(warnings.empty());
        }
        int ink = 0;
        for (uint32_t i = 0; i < SheetSize; ++i) ink += sheet[i] == InkByte;
        EXPECT_EQ(ink, c.inkLeft);
    }
}

TEST(GlyphPlacement, KeepsTheFirstGlyphOfACodeAndIgnoresCodesBeyond255) {
    const std::string glyphs = Glyph("first", 66, "1 1 0 6", "80\n") + Glyph("second", 66, "1 1 1 6", "80\n") +
                               Glyph("big", 256, "1 1 0 6", "80\n") + Glyph("none", -1, "1 1 0 6", "80\n");
    BdfFont font;
    std::string error;
    ASSERT_TRUE(ReadBdfFont(BoxFont(glyphs, 4), font, error)) << error;
    EXPECT_TRUE(font.Warnings.empty());
    ASSERT_EQ(font.Repeats.size(), 1u);
    EXPECT_EQ(font.Repeats[0], "glyph 'second' at line 13 repeats code 0x42");
    std::vector<std::string> warnings;
    const Sheet sheet = PlaceFontOnSheet(font, warnings);
    int ink = 0;
    for (uint32_t i = 0; i < SheetSize; ++i) ink += sheet[i] == InkByte;
    EXPECT_EQ(ink, 1);
    EXPECT_TRUE(Ink(sheet, 66, 0, 0));
}

// A Unicode font made here: the glyph of each chosen character lands on the
// code the page gives it, and nowhere else.
TEST(GlyphPlacement, AUnicodeFontLandsWhereThePageSays) {
    for (size_t i = 0; i < PageFactCount; ++i) {
        const PageFact& fact = PageFacts[i];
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

TEST(GlyphPlacement, AnEightBitFontIsReadThroughItsOwnCharset) {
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
