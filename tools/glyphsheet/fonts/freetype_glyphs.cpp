/*
 * Wraps FreeType so glyphsheet can draw outline and sfnt fonts. OpenFace makes a library and a
 * face over bytes the caller holds, and SetScale or SelectStrike sets the size. DrawGlyph then
 * loads, renders and thresholds one glyph into a BdfGlyph clipped to a pixel frame. GlyphUnits
 * reads an unscaled outline's vertical reach and the grid its points lie on. Every FreeType error
 * goes through ErrorText, which gives the common ones glyphsheet's own wording and any other
 * FreeType's name. PixelsPerEm, StrikeAscent and DrawGlyph work at whatever size was last set, and
 * CloseFace releases what OpenFace made.
 */
#include "fonts/freetype_glyphs.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

namespace glyphsheet {

// Each face gets a FreeType library of its own, so CloseFace frees both, the face first; after a
// failed open either pointer may still be null.
struct FreeTypeFace {
    FT_Library Library = nullptr;
    FT_Face Face = nullptr;
};

namespace {

// FreeType's own words for its errors, for those the table below does not put in ours.
const char* FreeTypeWords(FT_Error code) {
#undef FTERRORS_H_
// FT_ERRORS_H, included again with its guard undefined, expands each FT_ERRORDEF into a case that
// returns FreeType's message, between the switch's opening and closing brace.
#define FT_ERROR_START_LIST switch (code) {
#define FT_ERRORDEF(e, v, s) \
    case v:                  \
        return s;
#define FT_ERROR_END_LIST }
#include FT_ERRORS_H
    // Reached only for a code that no FT_ERRORDEF lists.
    return "an error FreeType does not name";
}

// The errors a damaged or foreign font gives, as glyphsheet says them.
std::string ErrorText(FT_Error code, const std::string& what) {
    // FT_ERROR_BASE drops the module part of the code, so the same error from any FreeType module
    // lands on one case. The two format errors concern the whole file and leave `what` out; the
    // others begin with it, as in "glyph 7: its outline is damaged".
    switch (FT_ERROR_BASE(code)) {
    case FT_Err_Unknown_File_Format:
        return "it is in no format FreeType reads (unknown format)";
    case FT_Err_Invalid_File_Format:
        return "it is no font FreeType reads: its header or a table it needs is not as the format says";
    case FT_Err_Invalid_Table:
        return what + ": a table is damaged (its numbers disagree with its size)";
    case FT_Err_Table_Missing:
        return what + ": a table it needs is missing";
    case FT_Err_Invalid_Stream_Operation:
    case FT_Err_Invalid_Stream_Read:
    case FT_Err_Invalid_Stream_Seek:
    case FT_Err_Invalid_Offset:
        return what + ": a table is cut short, or lies past the end of the file";
    case FT_Err_Invalid_Glyph_Index:
        return what + ": a glyph index past the font's glyphs";
    case FT_Err_Invalid_Outline:
    case FT_Err_Invalid_Composite:
    case FT_Err_Invalid_Glyph_Format:
        return what + ": its outline is damaged";
    case FT_Err_Out_Of_Memory:
        return what + ": it asks for more memory than glyphsheet gives a font";
    default:
        return what + ": " + FreeTypeWords(code) + " (FreeType)";
    }
}

// Magnitudes are taken first, so a negative coordinate counts as its absolute value; std::gcd(0,
// n) is n, which lets a fold over coordinates start from 0.
int Gcd(int64_t a, int64_t b) { return static_cast<int>(std::gcd(a < 0 ? -a : a, b < 0 ? -b : b)); }

}  // namespace

// The bytes are handed to FreeType in place. On any failure CloseFace frees the half-built face,
// so the caller gets either a face ready for use or null with error set.
FreeTypeFace* OpenFace(const std::string& bytes, int index, std::string& error) {
    FreeTypeFace* face = new FreeTypeFace;
    FT_Error code = FT_Init_FreeType(&face->Library);
    if (code == 0) {
        code = FT_New_Memory_Face(face->Library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                                  static_cast<FT_Long>(bytes.size()), index, &face->Face);
    }
    if (code != 0) {
        error = ErrorText(code, "its tables");
        CloseFace(face);
        return nullptr;
    }
    return face;
}

// Safe to call with null, or with a face whose library or face pointer never got set.
void CloseFace(FreeTypeFace* face) {
    if (face == nullptr) return;
    if (face->Face != nullptr) FT_Done_Face(face->Face);
    if (face->Library != nullptr) FT_Done_FreeType(face->Library);
    delete face;
}

int GlyphCountOf(const FreeTypeFace& face) { return static_cast<int>(face.Face->num_glyphs); }

bool IsScalable(const FreeTypeFace& face) { return FT_IS_SCALABLE(face.Face); }

std::vector<int> StrikeHeights(const FreeTypeFace& face) {
    std::vector<int> heights;
    for (FT_Int i = 0; i < face.Face->num_fixed_sizes; ++i) heights.push_back(face.Face->available_sizes[i].height);
    return heights;
}

// A face that is not sfnt answers true, and so does an sfnt face with no 'glyf' table. A TrueType
// face answers true only when 'fpgm' or 'prep' is present and not empty; a null buffer asks
// FreeType only for the table's length.
bool HasOwnHints(const FreeTypeFace& face) {
    if (!FT_IS_SFNT(face.Face)) return true;
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(face.Face, TTAG_glyf, 0, nullptr, &length) != 0) return true;  // CFF: its own hints
    for (const FT_ULong tag : {TTAG_fpgm, TTAG_prep}) {
        length = 0;
        if (FT_Load_Sfnt_Table(face.Face, tag, 0, nullptr, &length) == 0 && length > 0) return true;
    }
    return false;
}

// Worked example: 16 pixels for 2048 units gives 16 * 64 * 65536 / 2048 = 32768, that is 0.5 in
// 16.16. Then 2048 units scale to 1024 in 26.6, which is 16 pixels; the added unitsHigh / 2 rounds
// to nearest.
bool SetScale(FreeTypeFace& face, int pixels, int64_t unitsHigh, std::string& error) {
    // 16.16 fixed point from font units to 26.6 pixels.
    const FT_Long scale = static_cast<FT_Long>((static_cast<int64_t>(pixels) * 64 * 65536 + unitsHigh / 2) / unitsHigh);
    // The SCALES request takes this 16.16 factor as it is, the same both ways, instead of a size
    // in points.
    FT_Size_RequestRec request = {FT_SIZE_REQUEST_TYPE_SCALES, scale, scale, 0, 0};
    const FT_Error code = FT_Request_Size(face.Face, &request);
    if (code != 0) error = ErrorText(code, "at this size");
    return code == 0;
}

bool SelectStrike(FreeTypeFace& face, int strike, std::string& error) {
    const FT_Error code = FT_Select_Size(face.Face, strike);
    if (code != 0) error = ErrorText(code, "its bitmap strike");
    return code == 0;
}

double PixelsPerEm(const FreeTypeFace& face) {
    // Bitmap-only faces, or a zero units per em, give FreeType's whole y_ppem. Otherwise y_scale
    // times units per em is undone to pixels: 32768 * 2048 / 65536 / 64 = 16.
    if (!FT_IS_SCALABLE(face.Face) || face.Face->units_per_EM == 0) return face.Face->size->metrics.y_ppem;
    return static_cast<double>(face.Face->size->metrics.y_scale) * face.Face->units_per_EM / 65536.0 / 64.0;
}

int StrikeAscent(const FreeTypeFace& face) {
    // Ascender is in 26.6; adding 32 before the shift rounds to the nearest pixel, so 800 (12.5
    // px) gives 832 >> 6 = 13.
    return static_cast<int>((face.Face->size->metrics.ascender + 32) >> 6);
}

bool DrawGlyph(FreeTypeFace& face, uint32_t index, const DrawStyle& style, const PixelFrame& frame, BdfGlyph& glyph,
               int& inkTop, int& inkBottom, std::string& error) {
    const std::string what = "glyph " + std::to_string(index);
    // Bitmaps are loaded only when a strike is selected. A grey cut or an Unhinted style loads
    // without hinting, and the monochrome path asks for mono-targeted hinting, forced through the
    // auto-hinter when AutoHint is set.
    FT_Int32 flags = FT_LOAD_DEFAULT;
    if (!style.Strike) flags |= FT_LOAD_NO_BITMAP;
    if (style.Threshold != 0 || style.Unhinted) flags |= FT_LOAD_NO_HINTING;
    if (style.Threshold != 0) {
    } else {
        flags |= FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME;
        if (style.AutoHint) flags |= FT_LOAD_FORCE_AUTOHINT;
    }
    FT_Error code = FT_Load_Glyph(face.Face, index, flags);
    FT_GlyphSlot slot = face.Face->glyph;
    // A strike glyph already comes as a bitmap, while an outline is rendered mono or grey as the
    // style says. If the monochrome renderer runs out of raster memory, the glyph is rendered
    // again in grey, and inked() cuts it at 50.
    if (code == 0 && slot->format != FT_GLYPH_FORMAT_BITMAP) {
        code = FT_Render_Glyph(slot, style.Threshold != 0 ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO);
        if (FT_ERROR_BASE(code) == FT_Err_Raster_Overflow) code = FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL);
    }
    if (code != 0) {
        error = ErrorText(code, what);
        return false;
    }
    const FT_Bitmap& bitmap = slot->bitmap;
    const int width = static_cast<int>(bitmap.width), rows = static_cast<int>(bitmap.rows);
    // MONO rows hold eight pixels a byte, highest bit leftmost, so x = 9 reads bit 6 of byte 1. A
    // pixel mode other than MONO or GRAY counts as no ink.
    const auto inked = [&](int x, int row) {
        const unsigned char* line = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        switch (bitmap.pixel_mode) {
        case FT_PIXEL_MODE_MONO:
            return (line[x >> 3] >> (7 - (x & 7)) & 1) != 0;
        case FT_PIXEL_MODE_GRAY: {
            // Grey 255 is a pixel wholly covered, 128 one half covered.
            const int cut = style.Threshold != 0 ? style.Threshold : 50;
            // With the cut at 50, grey 128 gives 12800, which is not more than 12800, so it is not
            // ink; 129 gives 12900 and is ink.
            return line[x] * 100 > cut * 256;
        }
        default:
            return false;
        }
    };
    // The rows holding ink, unclipped, for the size hint.
    int firstInk = rows, lastInk = -1;
    // Each row stops at its first inked pixel. firstInk ends as the topmost row with ink and
    // lastInk as the lowest, both counted down from the bitmap's top.
    for (int row = 0; row < rows; ++row) {
        for (int x = 0; x < width; ++x) {
            if (inked(x, row)) {
                firstInk = std::min(firstInk, row);
                lastInk = row;
                break;
            }
        }
    }
    const int top = slot->bitmap_top, left = slot->bitmap_left;  // top: one past the highest row, above the baseline
    // Row r lies at height top - 1 - r. With top 10, firstInk 1 and lastInk 8, inkTop becomes at
    // least 9 and inkBottom at most 1; a glyph with no ink leaves both as they were.
    if (lastInk >= 0) {
        inkTop = std::max(inkTop, top - firstInk);
        inkBottom = std::min(inkBottom, top - 1 - lastInk);
    }
    // The bitmap covers x from left to left + width and y from top - rows to top; intersecting
    // each span with the frame gives the box, whose offsets x0 and y0 count from the origin and
    // the baseline.
    const int x0 = std::max(frame.Left, left), x1 = std::min(frame.Right, left + width);
    const int y0 = std::max(frame.Bottom, top - rows), y1 = std::min(frame.Top, top);
    glyph.Box = BdfBox();
    glyph.Ink.clear();
    // An empty clip or an inkless glyph still succeeds, with a zero box and no ink.
    if (x1 <= x0 || y1 <= y0 || lastInk < 0) return true;
    glyph.Box = BdfBox{x1 - x0, y1 - y0, x0, y0};
    glyph.Ink.assign(static_cast<size_t>(x1 - x0) * (y1 - y0), 0);
    // Ink is stored top row first: y1 - 1 goes to index 0 and y0 to the last row. Each pixel reads
    // back into the unclipped bitmap at column x - left and row top - 1 - y.
    for (int y = y1 - 1; y >= y0; --y) {
        const int row = top - 1 - y;
        for (int x = x0; x < x1; ++x) {
            glyph.Ink[static_cast<size_t>(y1 - 1 - y) * (x1 - x0) + (x - x0)] = inked(x - left, row);
        }
    }
    return true;
}

bool GlyphUnits(FreeTypeFace& face, uint32_t index, int64_t& top, int64_t& bottom, int64_t& grid, std::string& error) {
    // Unscaled and without bitmaps, so coordinates stay in font units. top and bottom are only
    // ever widened, which lets a caller fold them over many glyphs.
    const FT_Error code = FT_Load_Glyph(face.Face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP);
    if (code != 0) {
        error = ErrorText(code, "glyph " + std::to_string(index));
        return false;
    }
    const FT_Outline& outline = face.Face->glyph->outline;
    grid = 0;
    // A bitmap glyph or an outline with no points returns true with grid 0 and leaves top and
    // bottom as they were.
    if (face.Face->glyph->format != FT_GLYPH_FORMAT_OUTLINE || outline.n_points == 0) return true;
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);
    top = std::max<int64_t>(top, box.yMax);
    bottom = std::min<int64_t>(bottom, box.yMin);
    int divisor = 0;
    // The first off-curve point sets grid to -1 and returns. Otherwise the divisor folds every x
    // and y, so points (0,0), (128,256) and (384,128) give 128.
    for (short i = 0; i < outline.n_points; ++i) {
        if (FT_CURVE_TAG(outline.tags[i]) != FT_CURVE_TAG_ON) {
            grid = -1;
            return true;
        }
        divisor = Gcd(Gcd(divisor, outline.points[i].x), outline.points[i].y);
    }
    grid = divisor;
    return true;
}

}  // namespace glyphsheet
