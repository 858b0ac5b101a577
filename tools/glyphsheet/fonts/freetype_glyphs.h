// FreeType, as glyphsheet draws outline and sfnt fonts with it: a face opened
// over bytes the caller holds (never copied), set to a scale or to one of its
// bitmap strikes, and glyphs drawn from it into a BdfGlyph's box, either
// monochrome and hinted or as a cut over FreeType's grey coverage.
// FreeType's errors come back in the project's words.
#ifndef GLYPHSHEET_FREETYPE_GLYPHS_H
#define GLYPHSHEET_FREETYPE_GLYPHS_H

#include <stdint.h>

#include <string>
#include <vector>

#include "model/bitmap_font.h"

namespace glyphsheet {

struct FreeTypeFace;  // the library and the face, owned; see OpenFace

// Opens face `index` of the font in bytes, which must outlive the face.
// Null, error saying why, when FreeType cannot.
FreeTypeFace* OpenFace(const std::string& bytes, int index, std::string& error);
void CloseFace(FreeTypeFace* face);

int GlyphCountOf(const FreeTypeFace& face);
bool IsScalable(const FreeTypeFace& face);
// The heights in pixels of the font's bitmap strikes, in the font's order.
std::vector<int> StrikeHeights(const FreeTypeFace& face);
// TrueType fonts without instructions ('fpgm' or 'prep') are hinted by
// FreeType's auto-hinter, the others by their own hints.
bool HasOwnHints(const FreeTypeFace& face);

// Scales the outlines so that unitsHigh font units are `pixels` high.
bool SetScale(FreeTypeFace& face, int pixels, int64_t unitsHigh, std::string& error);
bool SelectStrike(FreeTypeFace& face, int strike, std::string& error);
// Pixels per em as the face is set, and the ascent of a selected strike.
double PixelsPerEm(const FreeTypeFace& face);
int StrikeAscent(const FreeTypeFace& face);

// How a glyph is drawn. Threshold 0: FreeType's monochrome renderer, hinted
// (ink where the pixel's centre is inside, with the font's dropout control);
// 1 to 99: unhinted, ink where more than that percent of the pixel is covered.
// An outline too intricate for the monochrome renderer's memory is drawn by
// the grey one, cut at half.
struct DrawStyle {
    int Threshold = 0;
    bool AutoHint = false;
    // Outlines whose points all land on whole pixels (a pixel font at its
    // design size) are drawn as they are: hinting could only move them.
    bool Unhinted = false;
    bool Strike = false;  // a bitmap strike is selected: its bitmaps are taken as they are
};

// The pixels a glyph may be drawn into, from the origin and the baseline up.
struct PixelFrame {
    int Left, Right, Bottom, Top;
};

// Draws glyph `index` into glyph's box and ink, clipped to the frame; the
// glyph's ink rows before clipping widen inkTop and inkBottom (rows above the
// baseline: the top is one past the highest).
bool DrawGlyph(FreeTypeFace& face, uint32_t index, const DrawStyle& style, const PixelFrame& frame, BdfGlyph& glyph,
               int& inkTop, int& inkBottom, std::string& error);

// The glyph's outline in font units: how far it reaches up and down, and
// the grid its points lie on (the greatest common divisor of their
// coordinates; 0 for a glyph of no points, -1 for one with a point off the curve).
bool GlyphUnits(FreeTypeFace& face, uint32_t index, int64_t& top, int64_t& bottom, int64_t& grid, std::string& error);

}  // namespace glyphsheet

#endif
