// Real fonts Debian ships, drawn by FreeType at the size the summary names:
// strokes stay whole, glyphs keep ink and stay apart; a bitmap-only font's
// strike gives the glyphs of its PCF twin. A font that is not installed is
// skipped with the package that brings it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "fonts/gzip.h"
#include "fonts/outline_font.h"
#include "fonts/pcf_font.h"
#include "fonts/source_formats.h"
#include "model/sheet_image.h"
#include "tests/support/files.h"

using namespace glyphsheet;

namespace {

// Glyphs drawn in one stroke: each must be one 8-connected piece of ink.
const char SingleStrokes[] = "lI1oO0cCLJsSzZnumwvrhUVWNMDGBPR23567acdeb[]{}()<>/\\|_-+#@&";

// The pixels of a cell, row by row.
std::vector<bool> CellInk(const Sheet& sheet, int code) {
    std::vector<bool> ink;
    for (uint32_t row = 0; row < GlyphHeight; ++row) {
        for (uint32_t column = 0; column < GlyphWidth; ++column) {
            ink.push_back(sheet[SheetIndex(static_cast<uint32_t>(code), column, row)] == InkByte);
        }
    }
    return ink;
}

// How many 8-connected pieces the ink makes.
int Pieces(const std::vector<bool>& ink) {
    std::vector<bool> seen(ink.size(), false);
    const int width = static_cast<int>(GlyphWidth), height = static_cast<int>(GlyphHeight);
    int pieces = 0;
    for (int start = 0; start < width * height; ++start) {
        if (!ink[static_cast<size_t>(start)] || seen[static_cast<size_t>(start)]) continue;
        ++pieces;
        std::vector<int> open{start};
        seen[static_cast<size_t>(start)] = true;
        while (!open.empty()) {
            const int at = open.back();
            open.pop_back();
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = at % width + dx, y = at / width + dy;
                    const size_t next = static_cast<size_t>(y * width + x);
                    if (x < 0 || y < 0 || x >= width || y >= height || !ink[next] || seen[next]) continue;
                    seen[next] = true;
                    open.push_back(static_cast<int>(next));
                }
            }
        }
    }
    return pieces;
}

// The size the refusal without --size names ("--size N is the largest ..."), 0 if none.
int NamedSize(const std::string& font, GlyphFit fit) {
    SourceOptions options;
    options.Fit = fit;
    SourceReport report;
    options.Report = &report;
    Sheet sheet;
    std::vector<std::string> warnings;
    std::string error;
    if (SheetFromSourceBytes(font, options, sheet, warnings, error)) return 0;
    const size_t at = error.find("; --size ");
    return at == std::string::npos ? 0 : std::atoi(error.c_str() + at + 9);
}

struct StrokeCase {
    const char* Path;
    const char* Package;
    GlyphFit Fit;
    int Size;  // 0: the size the summary names
    size_t LeastWhole, MostBlank, MostAlike, LeastInked;
};

TEST(OutlineStrokes, SingleStrokeGlyphsStayWholeAtTheNamedSize) {
    const StrokeCase cases[] = {
        {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", "fonts-dejavu-core", GlyphFit::Common, 0, 54, 2, 6, 0},
        {"/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf", "fonts-liberation", GlyphFit::Common, 0,
         54, 2, 6, 0},
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "fonts-dejavu-core", GlyphFit::Each, 0, 54, 2, 6, 0},
        {"/usr/share/fonts/opentype/freefont/FreeMono.otf", "fonts-freefont-otf", GlyphFit::Common, 0, 54, 94, 94, 90},
        // A pixel font: at its design size, whatever the hinting, its strokes are as drawn.
        {"/usr/share/fonts/truetype/misaki/misaki_gothic.ttf", "fonts-misaki", GlyphFit::Common, 8, 56, 2, 6, 0},
    };
    for (const StrokeCase& c : cases) {
        SCOPED_TRACE(c.Path);
        const std::string font = ReadFileBytes(c.Path);
        if (font.empty()) {
            std::cout << "skipped " << c.Path << ": install " << c.Package << "\n";
            continue;
        }
        SourceOptions options;
        options.Fit = c.Fit;
        options.Size = c.Size != 0 ? c.Size : NamedSize(font, c.Fit);
        ASSERT_NE(options.Size, 0);
        Sheet sheet;
        std::vector<std::string> warnings;
        std::string error;
        ASSERT_TRUE(SheetFromSourceBytes(font, options, sheet, warnings, error)) << error;
        std::string broken;
        size_t whole = 0;
        for (const char* s = SingleStrokes; *s != '\0'; ++s) {
            if (Pieces(CellInk(sheet, static_cast<unsigned char>(*s))) == 1) {
                ++whole;
            } else {
                broken += *s;
            }
        }
        size_t blank = 0, inked = 0, alike = 0;
        std::set<std::vector<bool>> cells;
        for (int code = '!'; code <= '~'; ++code) {
            const std::vector<bool> ink = CellInk(sheet, code);
            const bool any = std::find(ink.begin(), ink.end(), true) != ink.end();
            blank += !any;
            inked += any;
            if (any && !cells.insert(ink).second) ++alike;
        }
        std::cout << c.Path << " at --size " << options.Size << ": " << whole << " of " << sizeof SingleStrokes - 1 << " whole (broken: " << broken
                  << "), " << blank << " blank, " << alike << " alike\n";
        EXPECT_GE(whole, c.LeastWhole) << "broken: " << broken;
        EXPECT_LE(blank, c.MostBlank);
        EXPECT_LE(alike, c.MostAlike);
        EXPECT_GE(inked, c.LeastInked);
    }
}

// Without --size a pixel font with a strike at its design size takes that
// strike, and no other size is named.
TEST(OutlineStrokes, MisakiGothicIsNamedAtItsDesignSize) {
    const std::string font = ReadFileBytes("/usr/share/fonts/truetype/misaki/misaki_gothic.ttf");
    if (font.empty()) GTEST_SKIP() << "install fonts-misaki";
    for (const int size : {0, 8}) {
        SCOPED_TRACE(size);
        SourceOptions options;
        options.Size = size;
        Sheet sheet;
        std::vector<std::string> warnings;
        std::string error;
        ASSERT_TRUE(SheetFromSourceBytes(font, options, sheet, warnings, error)) << error;
        ASSERT_FALSE(warnings.empty());
        EXPECT_NE(warnings.back().find("drawn from its bitmap strike of 8 pixels"), std::string::npos) << warnings.back();
        EXPECT_EQ(warnings.back().find("--size 9"), std::string::npos) << warnings.back();
    }
    // Drawn from its outlines at 9 it is told to use 8.
    SourceOptions options;
    options.Size = 9;
    Sheet sheet;
    std::vector<std::string> warnings;
    std::string error;
    ASSERT_TRUE(SheetFromSourceBytes(font, options, sheet, warnings, error)) << error;
    EXPECT_NE(warnings.back().find("--size 8 is the largest"), std::string::npos) << warnings.back();
}

// A glyph's ink cut to its own box, with where the box lies from the origin
// and the baseline: the same shape at the same place compares equal.
std::string InkAndPlace(const BdfGlyph& glyph) {
    int left = glyph.Box.Width, right = -1, top = glyph.Box.Height, bottom = -1;
    for (int y = 0; y < glyph.Box.Height; ++y) {
        for (int x = 0; x < glyph.Box.Width; ++x) {
            if (!glyph.Ink[static_cast<size_t>(y * glyph.Box.Width + x)]) continue;
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return "none";
    std::string text = std::to_string(glyph.Box.OffsetX + left) + "," +
                       std::to_string(glyph.Box.OffsetY + glyph.Box.Height - 1 - bottom) + "\n";
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) text += glyph.Ink[static_cast<size_t>(y * glyph.Box.Width + x)] ? '#' : '.';
        text += '\n';
    }
    return text;
}

TEST(OutlineStrokes, TerminusStrikeOf12GivesItsPcfTwinsGlyphs) {
    const std::string otb = ReadFileBytes("/usr/share/fonts/opentype/terminus/terminus-normal.otb");
    const std::string packed = ReadFileBytes("/usr/share/fonts/X11/misc/ter-u12n_iso-8859-1.pcf.gz");
    if (otb.empty() || packed.empty()) GTEST_SKIP() << "install fonts-terminus-otb and xfonts-terminus";
    std::string pcf, error;
    ASSERT_TRUE(Gunzip(packed, pcf, error)) << error;
    BdfFont twin;
    ASSERT_TRUE(ReadPcfFont(pcf, twin, error)) << error;
    OutlineRequest request;
    request.Size = 12;
    for (int32_t c = 0x20; c <= 0xFF; ++c) request.Characters.push_back(c);
    BdfFont strike;
    ASSERT_TRUE(ReadOutlineFont(otb, request, strike, error)) << error;
    size_t compared = 0;
    for (const BdfGlyph& glyph : strike.Glyphs) {
        const auto same = std::find_if(twin.Glyphs.begin(), twin.Glyphs.end(),
                                       [&](const BdfGlyph& g) { return g.Code == glyph.Code; });
        if (same == twin.Glyphs.end()) continue;
        SCOPED_TRACE(glyph.Name);
        EXPECT_EQ(InkAndPlace(glyph), InkAndPlace(*same));
        ++compared;
    }
    EXPECT_GE(compared, 190u);
    // Without a size, the strike nearest 8 rows (its smallest); at a size it lacks, refused.
    request.Size = 0;
    ASSERT_TRUE(ReadOutlineFont(otb, request, strike, error)) << error;
    EXPECT_EQ(strike.OutlineNote.rfind("drawn from its bitmap strike of 12 pixels", 0), 0u) << strike.OutlineNote;
    request.Size = 8;
    EXPECT_FALSE(ReadOutlineFont(otb, request, strike, error));
    EXPECT_EQ(error, "its glyphs are bitmap strikes alone, 12, 14, 16, 18, 20, 22, 24, 28, 32 pixels high: --size "
                     "names one of them");
}

}  // namespace
