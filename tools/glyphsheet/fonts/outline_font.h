// Our reader for outline and sfnt fonts: TrueType (.ttf), OpenType with CFF
// or CFF2 outlines (.otf), collections of them (.ttc) and bitmap-only
// OpenType (.otb). The tables glyphsheet looks up itself (the directory, the
// Unicode cmap, TrueType's locations and glyphs) are checked first; FreeType
// then draws each glyph: monochrome and hinted by default, or as a cut over
// its grey coverage with a threshold. A font's bitmap strikes are used when
// the size asked for names one.
#ifndef GLYPHSHEET_OUTLINE_FONT_H
#define GLYPHSHEET_OUTLINE_FONT_H

#include <stdint.h>

#include <string>
#include <vector>

#include "fonts/bdf_font.h"

namespace glyphsheet {

// --size: pixels from the font's ascent to its descent.
const int MinOutlineSize = 1;
const int MaxOutlineSize = 64;
// --threshold: a pixel is ink where the outline covers more than this
// percentage of it (unhinted); without it, FreeType's hinted monochrome
// drawing decides.
const uint32_t MinCoverageThreshold = 1;
const uint32_t MaxCoverageThreshold = 99;
// --face: which font of a collection.
const int MaxFace = 65535;

// By the first four bytes: TrueType (0x00010000 or 'true'), OpenType with
// CFF outlines ('OTTO'), a collection ('ttcf') or WOFF ('wOFF', 'wOF2',
// refused by the reader).
bool IsOutlineFont(const std::string& bytes);
// "a TrueType font", "an OpenType font", "an OpenType bitmap font",
// "a TrueType collection", "a WOFF font".
const char* OutlineFontKind(const std::string& bytes);

// The heights in pixels of the font's bitmap strikes; none for a font FreeType cannot open.
std::vector<int> OutlineStrikes(const std::string& bytes, int face);

struct OutlineRequest {
    // --size; 0: the bitmap strike nearest the cell's 8 rows (refused for a
    // font without strikes). A size that names a strike draws from it.
    int Size = 0;
    int Face = 0;                     // --face: the font of a collection
    std::vector<int32_t> Characters;  // Unicode; the font's others are counted in SkippedGlyphs
    // Where placement will move the glyphs (--shift): only the pixels that
    // can reach the 6x8 cell, and a margin round it so that glyphs larger
    // than the cell are still seen clipped, are kept.
    int ShiftX = 0, ShiftY = 0;
    int Threshold = 0;  // percent, MinCoverageThreshold to MaxCoverageThreshold; 0: hinted monochrome
};

// Draws the glyphs asked for. A fault is refused, error saying which.
bool ReadOutlineFont(const std::string& bytes, const OutlineRequest& request, BdfFont& font, std::string& error);

}  // namespace glyphsheet

#endif
