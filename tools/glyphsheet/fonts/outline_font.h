// Our reader for TrueType outline fonts (and collections of them): the outlines
// come from stb_truetype, each pixel is inked where the outline covers more than
// a threshold (half by default) of it, so a pixel font drawn on its grid comes
// back exactly as designed.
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
// percentage of it.
const uint32_t MinCoverageThreshold = 1;
const uint32_t MaxCoverageThreshold = 99;
const int DefaultCoverageThreshold = 50;

// By the first four bytes: TrueType (0x00010000 or 'true'), OpenType with
// CFF outlines ('OTTO', refused by the reader) or a collection ('ttcf').
bool IsOutlineFont(const std::string& bytes);
// "a TrueType font", "an OpenType font", "a TrueType collection".
const char* OutlineFontKind(const std::string& bytes);

struct OutlineRequest {
    int Size = 0;                     // --size
    std::vector<int32_t> Characters;  // Unicode; the font's others are counted in SkippedGlyphs
    // Where placement will move the glyphs (--shift): only the pixels that
    // can reach the 6x8 cell, and a margin round it so that glyphs larger
    // than the cell are still seen clipped, are drawn.
    int ShiftX = 0, ShiftY = 0;
    int Threshold = DefaultCoverageThreshold;  // percent, MinCoverageThreshold to MaxCoverageThreshold
};

// Rasterises the glyphs asked for. Every table and glyph stb would read is
// checked first; a fault is refused, error saying which.
bool ReadOutlineFont(const std::string& bytes, const OutlineRequest& request, BdfFont& font, std::string& error);

}  // namespace glyphsheet

#endif
