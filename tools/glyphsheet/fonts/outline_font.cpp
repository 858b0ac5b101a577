#include "fonts/outline_font.h"

#include "model/sheet_image.h"

#include <stdio.h>

#include <stdint.h>

#include <algorithm>
#include <cmath>

#include <stb_truetype.h>

namespace glyphsheet {

namespace {

const uint32_t TagTrueType = 0x00010000, TagTrue = 0x74727565, TagOtto = 0x4F54544F, TagCollection = 0x74746366;
const size_t DirectoryHeader = 12, DirectoryRecord = 16, CollectionHeader = 12;
const size_t HeadSize = 54, HheaSize = 36, MaxpSize = 6;
const size_t HeadLocFormat = 50, HheaAscender = 4, HheaDescender = 6;
const size_t Os2TypoAscender = 68, Os2TypoDescender = 70, Os2WinAscent = 74, Os2WinDescent = 76;
const size_t GlyphHeader = 10;
// stb keeps offsets in int: a font past this is refused rather than misread.
const size_t MaxFontBytes = size_t(1) << 30;
// Composite glyphs nest; stb follows them without a limit of its own.
const int MaxCompositeDepth = 8;
const int MaxCompositeParts = 512;
// stb keeps each point in 16 bits; a composite's transform must stay inside.
const double MaxCoordinate = 32000.0;
const int32_t MaxUnicode = 0x10FFFF;

// Samples per pixel side: even, so that an edge through a pixel's middle
// (or quarter) leaves exactly half (or a quarter) of the samples each side.
const int64_t Samples = 16;
const int64_t CurveSteps = 16;
// Pixels drawn round the cell, so that a glyph larger than it is seen clipped.
const int64_t CellMargin = 8;
// Bounds on the work one font can ask for: points in a glyph, and the edges
// met along all the sample rows of all its glyphs.
const int MaxVertices = 1 << 15;
// stb makes at most three pieces of outline of each point (a point, and the
// closing pieces of its contour).
const int MaxShapeVertices = 3 * MaxVertices;
const int64_t MaxCrossings = int64_t(1) << 22;

// Glyph flags of a simple glyph and of a composite's parts.
const uint8_t PointOnCurve = 0x01, XShort = 0x02, YShort = 0x04, Repeat = 0x08, XSame = 0x10, YSame = 0x20;
const uint16_t ArgsAreWords = 0x0001, ArgsAreXY = 0x0002, HasScale = 0x0008, MoreParts = 0x0020,
               HasXYScale = 0x0040, HasTwoByTwo = 0x0080;

uint32_t Be16(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) << 8 | static_cast<uint8_t>(b[at + 1]);
}
int32_t BeSigned16(const std::string& b, size_t at) { return static_cast<int16_t>(static_cast<uint16_t>(Be16(b, at))); }
uint32_t Be32(const std::string& b, size_t at) { return Be16(b, at) << 16 | Be16(b, at + 2); }

// floor(a / b) and ceil(a / b) for b > 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

struct Table {
    size_t At = 0, Size = 0;
    bool Found = false;
};

struct Tables {
    Table Head, Hhea, Maxp, Cmap, Loca, Glyf, Hmtx, Os2, Cff;
};

struct Font {
    const std::string& Bytes;
    size_t Start = 0;
    Tables T;
    uint32_t GlyphCount = 0;
    bool LongLoca = false;
    size_t CmapAt = 0, CmapEnd = 0;
    uint32_t CmapFormat = 0;
    std::string& Error;

    bool Fail(const std::string& what) {
        Error = what;
        return false;
    }
};

std::string TagText(uint32_t tag) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>(tag >> shift);
        text += c >= ' ' && c <= '~' ? c : '?';
    }
    return text;
}

// The first record of each tag, as stb finds them; every record must lie in the file.
bool ReadDirectory(Font& font) {
    const std::string& b = font.Bytes;
    if (font.Start > b.size() || b.size() - font.Start < DirectoryHeader) return font.Fail("its table directory is cut short");
    const size_t count = Be16(b, font.Start + 4);
    if (count > (b.size() - font.Start - DirectoryHeader) / DirectoryRecord) {
        return font.Fail("its table directory names " + std::to_string(count) + " tables, more than the file holds");
    }
    struct Wanted {
        const char* Tag;
        Table* Into;
    };
    const Wanted wanted[] = {{"head", &font.T.Head}, {"hhea", &font.T.Hhea}, {"maxp", &font.T.Maxp},
                             {"cmap", &font.T.Cmap}, {"loca", &font.T.Loca}, {"glyf", &font.T.Glyf},
                             {"hmtx", &font.T.Hmtx}, {"OS/2", &font.T.Os2},  {"CFF ", &font.T.Cff}};
    for (size_t i = 0; i < count; ++i) {
        const size_t record = font.Start + DirectoryHeader + i * DirectoryRecord;
        const uint32_t tag = Be32(b, record);
        const size_t at = Be32(b, record + 8), size = Be32(b, record + 12);
        if (at > b.size() || size > b.size() - at) {
            return font.Fail("its '" + TagText(tag) + "' table (" + std::to_string(size) + " bytes at " +
                             std::to_string(at) + ") lies past the end of the file (" + std::to_string(b.size()) +
                             " bytes)");
        }
        for (const Wanted& w : wanted) {
            if (TagText(tag) == w.Tag && !w.Into->Found) {
                w.Into->At = at;
                w.Into->Size = size;
                w.Into->Found = true;
            }
        }
    }
    if (font.T.Cff.Found && !font.T.Glyf.Found) {
        return font.Fail("its outlines are CFF (PostScript), which glyphsheet does not read; convert the font to "
                         "TrueType outlines (glyf), e.g. with FontForge");
    }
    struct Needed {
        const char* Tag;
        const Table& Of;
        size_t Least;
    };
    const Needed needed[] = {{"head", font.T.Head, HeadSize}, {"hhea", font.T.Hhea, HheaSize},
                             {"maxp", font.T.Maxp, MaxpSize}, {"cmap", font.T.Cmap, 4},
                             {"loca", font.T.Loca, 0},        {"glyf", font.T.Glyf, 0},
                             {"hmtx", font.T.Hmtx, 0}};
    for (const Needed& n : needed) {
        if (!n.Of.Found) return font.Fail(std::string("it has no '") + n.Tag + "' table");
        if (n.Of.Size < n.Least) {
            return font.Fail(std::string("its '") + n.Tag + "' table is cut short: " + std::to_string(n.Of.Size) +
                             " bytes, at least " + std::to_string(n.Least) + " needed");
        }
    }
    font.GlyphCount = Be16(b, font.T.Maxp.At + 4);
    const uint32_t locFormat = Be16(b, font.T.Head.At + HeadLocFormat);
    if (locFormat > 1) return font.Fail("its glyph locations have format " + std::to_string(locFormat) + " (0 or 1)");
    font.LongLoca = locFormat == 1;
    const size_t locaNeed = (static_cast<size_t>(font.GlyphCount) + 1) * (font.LongLoca ? 4 : 2);
    if (font.T.Loca.Size < locaNeed) {
        return font.Fail("its 'loca' table is cut short: " + std::to_string(font.GlyphCount) + " glyphs need " +
                         std::to_string(locaNeed) + " bytes, it has " + std::to_string(font.T.Loca.Size));
    }
    return true;
}

// The Unicode subtable glyphsheet reads: format 12 (all planes) before format 4.
bool FindCmap(Font& font) {
    const std::string& b = font.Bytes;
    const Table& cmap = font.T.Cmap;
    const size_t count = Be16(b, cmap.At + 2);
    if (count > (cmap.Size - 4) / 8) return font.Fail("its 'cmap' table is cut short");
    uint32_t otherFormat = 0;
    for (int pass = 0; pass < 2 && font.CmapFormat == 0; ++pass) {
        const uint32_t format = pass == 0 ? 12 : 4;
        for (size_t i = 0; i < count && font.CmapFormat == 0; ++i) {
            const size_t record = cmap.At + 4 + i * 8;
            const uint32_t platform = Be16(b, record), encoding = Be16(b, record + 2);
            const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
            if (!unicode) continue;
            const size_t offset = Be32(b, record + 4);
            if (offset > cmap.Size - 2) return font.Fail("a 'cmap' subtable lies past the end of its table");
            const uint32_t found = Be16(b, cmap.At + offset);
            if (found != format) {
                otherFormat = found;
                continue;
            }
            font.CmapAt = cmap.At + offset;
            font.CmapEnd = cmap.At + cmap.Size;
            font.CmapFormat = format;
        }
    }
    if (font.CmapFormat == 0) {
        if (otherFormat != 0) {
            return font.Fail("its Unicode 'cmap' is of format " + std::to_string(otherFormat) +
                             "; glyphsheet reads formats 4 and 12");
        }
        return font.Fail("it has no Unicode 'cmap', so no character can be found");
    }
    const size_t room = font.CmapEnd - font.CmapAt;
    if (font.CmapFormat == 4) {
        if (room < 14 || Be16(font.Bytes, font.CmapAt + 6) / 2 * 8 + 16 > room) {
            return font.Fail("its 'cmap' subtable of format 4 is cut short");
        }
    } else if (room < 16 || Be32(font.Bytes, font.CmapAt + 12) > (room - 16) / 12) {
        return font.Fail("its 'cmap' subtable of format 12 is cut short");
    }
    return true;
}

// The glyph of character c in segment i of a format 4 subtable; a look-up
// past the subtable's table counts as none.
uint32_t SegmentGlyph(const Font& font, size_t i, uint32_t c) {
    const std::string& b = font.Bytes;
    const size_t segments = Be16(b, font.CmapAt + 6) / 2;
    const size_t starts = font.CmapAt + 16 + 2 * segments, deltas = starts + 2 * segments,
                 ranges = deltas + 2 * segments;
    const uint32_t delta = Be16(b, deltas + 2 * i), range = Be16(b, ranges + 2 * i);
    if (range == 0) return (c + delta) & 0xFFFF;
    const size_t at = ranges + 2 * i + range + 2 * (c - Be16(b, starts + 2 * i));
    if (at + 2 > font.CmapEnd) return 0;
    const uint32_t glyph = Be16(b, at);
    return glyph == 0 ? 0 : (glyph + delta) & 0xFFFF;
}

// Glyph index of character, 0 when the font has none. Out-of-range lookups
// into the glyph array count as none.
uint32_t GlyphOf(const Font& font, int32_t character) {
    const std::string& b = font.Bytes;
    if (font.CmapFormat == 12) {
        const size_t groups = Be32(b, font.CmapAt + 12);
        for (size_t i = 0; i < groups; ++i) {
            const size_t at = font.CmapAt + 16 + i * 12;
            const uint32_t first = Be32(b, at), last = Be32(b, at + 4);
            const uint32_t c = static_cast<uint32_t>(character);
            if (c >= first && c <= last) return Be32(b, at + 8) + (c - first);
        }
        return 0;
    }
    if (character > 0xFFFF) return 0;
    const size_t segments = Be16(b, font.CmapAt + 6) / 2, ends = font.CmapAt + 14, starts = ends + 2 * segments + 2;
    for (size_t i = 0; i < segments; ++i) {
        const uint32_t c = static_cast<uint32_t>(character);
        if (c <= Be16(b, ends + 2 * i) && c >= Be16(b, starts + 2 * i)) return SegmentGlyph(font, i, c);
    }
    return 0;
}

// How many characters the cmap gives a glyph, each counted once.
size_t MappedCharacters(const Font& font) {
    const std::string& b = font.Bytes;
    size_t count = 0;
    int64_t next = 0;  // characters below this are counted already
    if (font.CmapFormat == 12) {
        const size_t groups = Be32(b, font.CmapAt + 12);
        for (size_t i = 0; i < groups; ++i) {
            const size_t at = font.CmapAt + 16 + i * 12;
            const int64_t first = std::max<int64_t>(Be32(b, at), next),
                          last = std::min<int64_t>(Be32(b, at + 4), MaxUnicode);
            if (last < first) continue;
            count += static_cast<size_t>(last - first + 1) - (first <= 0 && Be32(b, at + 8) == 0 ? 1 : 0);
            next = last + 1;
        }
        return count;
    }
    const size_t segments = Be16(b, font.CmapAt + 6) / 2;
    const size_t ends = font.CmapAt + 14, starts = ends + 2 * segments + 2;
    for (size_t i = 0; i < segments; ++i) {
        const int64_t first = std::max<int64_t>(Be16(b, starts + 2 * i), next);
        const int64_t last = std::min<int64_t>(Be16(b, ends + 2 * i), 0xFFFE);
        for (int64_t c = first; c <= last; ++c) count += SegmentGlyph(font, i, static_cast<uint32_t>(c)) != 0;
        if (last >= first) next = last + 1;
    }
    return count;
}

bool GlyphBytes(const Font& font, uint32_t glyph, size_t& at, size_t& size) {
    const std::string& b = font.Bytes;
    size_t start, end;
    if (font.LongLoca) {
        start = Be32(b, font.T.Loca.At + 4 * glyph), end = Be32(b, font.T.Loca.At + 4 * glyph + 4);
    } else {
        start = 2 * static_cast<size_t>(Be16(b, font.T.Loca.At + 2 * glyph));
        end = 2 * static_cast<size_t>(Be16(b, font.T.Loca.At + 2 * glyph + 2));
    }
    if (start > end || end > font.T.Glyf.Size) return false;
    at = font.T.Glyf.At + start;
    size = end - start;
    return true;
}

// Checks that stb can read the glyph within its bytes, and how far from the
// origin its points reach (for the transforms of composites).
bool CheckGlyph(Font& font, uint32_t glyph, int depth, int& parts, size_t& points, double& reach) {
    const std::string name = "glyph " + std::to_string(glyph);
    reach = 0;
    if (glyph >= font.GlyphCount) return font.Fail("a composite glyph uses " + name + ", past the font's glyphs");
    size_t at = 0, size = 0;
    if (!GlyphBytes(font, glyph, at, size)) return font.Fail(name + " lies past the end of the 'glyf' table");
    if (size == 0) return true;
    if (size < GlyphHeader) return font.Fail(name + " is cut short");
    const std::string& b = font.Bytes;
    const size_t end = at + size;
    const int32_t contours = BeSigned16(b, at);
    if (contours > 0) {
        size_t p = at + GlyphHeader;
        if (2 * static_cast<size_t>(contours) + 2 > end - p) return font.Fail(name + " is cut short");
        int64_t previous = -1;
        std::vector<uint32_t> contourEnds;
        for (int32_t i = 0; i < contours; ++i) {
            const int64_t last = Be16(b, p + 2 * static_cast<size_t>(i));
            if (last <= previous) return font.Fail(name + "'s contours do not follow each other");
            contourEnds.push_back(static_cast<uint32_t>(last));
            previous = last;
        }
        p += 2 * static_cast<size_t>(contours);
        const size_t instructions = Be16(b, p);
        p += 2;
        if (instructions > end - p) return font.Fail(name + " is cut short");
        p += instructions;
        const size_t count = static_cast<size_t>(previous) + 1;
        // stb holds every point of a glyph and its parts at once.
        points += count;
        if (points > static_cast<size_t>(MaxVertices)) {
            return font.Fail(name + " has more points than glyphsheet draws (" + std::to_string(MaxVertices) + ")");
        }
        std::vector<uint8_t> flags;
        flags.reserve(count);
        while (flags.size() < count) {
            if (p >= end) return font.Fail(name + " is cut short in its flags");
            const uint8_t flag = static_cast<uint8_t>(b[p++]);
            size_t times = 1;
            if (flag & Repeat) {
                if (p >= end) return font.Fail(name + " is cut short in its flags");
                times += static_cast<uint8_t>(b[p++]);
            }
            for (size_t i = 0; i < times && flags.size() < count; ++i) flags.push_back(flag);
        }
        // A contour that starts off the curve takes its next point as well.
        size_t first = 0;
        for (uint32_t last : contourEnds) {
            if (!(flags[first] & PointOnCurve) && last == first) {
                return font.Fail(name + " has a contour of one point off the curve");
            }
            first = last + 1;
        }
        int64_t x = 0, y = 0;
        double far = 0;
        for (int axis = 0; axis < 2; ++axis) {
            const uint8_t isShort = axis == 0 ? XShort : YShort, isSame = axis == 0 ? XSame : YSame;
            int64_t& value = axis == 0 ? x : y;
            for (uint8_t flag : flags) {
                if (flag & isShort) {
                    if (p >= end) return font.Fail(name + " is cut short in its points");
                    const int64_t d = static_cast<uint8_t>(b[p++]);
                    value += (flag & isSame) ? d : -d;
                } else if (!(flag & isSame)) {
                    if (end - p < 2) return font.Fail(name + " is cut short in its points");
                    value += BeSigned16(b, p);
                    p += 2;
                }
                // stb keeps the point in 16 bits, as it goes.
                value = static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF));
                far = std::max(far, std::fabs(static_cast<double>(value)));
            }
        }
        reach = far;
        return true;
    }
    if (contours == 0) return true;
    // Any negative count is a composite glyph, to stb.
    if (depth >= MaxCompositeDepth) return font.Fail(name + ": composite glyphs nest too deep (or in a loop)");
    size_t p = at + GlyphHeader;
    for (;;) {
        if (++parts > MaxCompositeParts) return font.Fail(name + ": a composite glyph of too many parts");
        if (end - p < 4) return font.Fail(name + " is cut short in its parts");
        const uint32_t flags = Be16(b, p), part = Be16(b, p + 2);
        p += 4;
        if (!(flags & ArgsAreXY)) {
            return font.Fail(name + " places a part by matching points, which glyphsheet does not read");
        }
        const size_t argBytes = (flags & ArgsAreWords) ? 4 : 2;
        const size_t scaleBytes = (flags & HasScale) ? 2 : (flags & HasXYScale) ? 4 : (flags & HasTwoByTwo) ? 8 : 0;
        if (end - p < argBytes + scaleBytes) return font.Fail(name + " is cut short in its parts");
        const double dx = (flags & ArgsAreWords) ? BeSigned16(b, p) : static_cast<int8_t>(b[p]);
        const double dy = (flags & ArgsAreWords) ? BeSigned16(b, p + 2) : static_cast<int8_t>(b[p + 1]);
        p += argBytes;
        double m[4] = {1, 0, 0, 1};
        if (flags & HasScale) {
            m[0] = m[3] = BeSigned16(b, p) / 16384.0;
        } else if (flags & HasXYScale) {
            m[0] = BeSigned16(b, p) / 16384.0, m[3] = BeSigned16(b, p + 2) / 16384.0;
        } else if (flags & HasTwoByTwo) {
            for (size_t i = 0; i < 4; ++i) m[i] = BeSigned16(b, p + 2 * i) / 16384.0;
        }
        p += scaleBytes;
        double partReach = 0;
        if (!CheckGlyph(font, part, depth + 1, parts, points, partReach)) return false;
        // As stb transforms: the matrix's column lengths scale once more.
        const double sx = std::sqrt(m[0] * m[0] + m[1] * m[1]), sy = std::sqrt(m[2] * m[2] + m[3] * m[3]);
        const double rx = sx * ((std::fabs(m[0]) + std::fabs(m[2])) * partReach + std::fabs(dx));
        const double ry = sy * ((std::fabs(m[1]) + std::fabs(m[3])) * partReach + std::fabs(dy));
        if (rx > MaxCoordinate || ry > MaxCoordinate) {
            return font.Fail(name + ": a part is moved or scaled past the font's coordinates");
        }
        reach = std::max(reach, std::max(rx, ry));
        if (!(flags & MoreParts)) return true;
    }
}

bool VerticalMetrics(Font& font, int64_t& ascent, int64_t& descent) {
    const std::string& b = font.Bytes;
    ascent = BeSigned16(b, font.T.Hhea.At + HheaAscender);
    descent = -static_cast<int64_t>(BeSigned16(b, font.T.Hhea.At + HheaDescender));
    if (ascent + descent > 0) return true;
    const Table& os2 = font.T.Os2;
    if (os2.Found && os2.Size >= Os2TypoDescender + 2) {
        ascent = BeSigned16(b, os2.At + Os2TypoAscender);
        descent = -static_cast<int64_t>(BeSigned16(b, os2.At + Os2TypoDescender));
        if (ascent + descent > 0) return true;
    }
    if (os2.Found && os2.Size >= Os2WinDescent + 2) {
        ascent = Be16(b, os2.At + Os2WinAscent);
        descent = Be16(b, os2.At + Os2WinDescent);
        if (ascent + descent > 0) return true;
    }
    return font.Fail("neither its 'hhea' nor its 'OS/2' table gives a height (ascent plus descent)");
}

struct Edge {
    int64_t X0, Y0, X1, Y1;
};

// The outline in sample space: a font unit is size * 2 * Samples, a pixel
// height * 2 * Samples, so every sample sits on a whole number. Curves wholly
// above or below the rows drawn (low to high) cross none of them and are
// taken as their chords.
std::vector<Edge> OutlineEdges(const stbtt_vertex* vertices, int count, int64_t unit, int64_t low, int64_t high) {
    std::vector<Edge> edges;
    int64_t startX = 0, startY = 0, x = 0, y = 0;
    bool open = false;
    const auto close = [&]() {
        if (open && (x != startX || y != startY)) edges.push_back(Edge{x, y, startX, startY});
    };
    const auto lineTo = [&](int64_t toX, int64_t toY) {
        edges.push_back(Edge{x, y, toX, toY});
        x = toX, y = toY;
    };
    for (int i = 0; i < count; ++i) {
        const stbtt_vertex& v = vertices[i];
        const int64_t vx = v.x * unit, vy = v.y * unit;
        const bool cubic = v.type == STBTT_vcubic;
        const int64_t cx = v.cx * unit, cy = v.cy * unit, cx1 = cubic ? v.cx1 * unit : cx,
                      cy1 = cubic ? v.cy1 * unit : cy;
        if (v.type == STBTT_vmove) {
            close();
            startX = x = vx, startY = y = vy;
            open = true;
        } else if (v.type == STBTT_vline || std::max({y, vy, cy, cy1}) < low || std::min({y, vy, cy, cy1}) > high) {
            lineTo(vx, vy);
        } else {
            // Quadratic (TrueType) or cubic curves, in equal steps of the
            // parameter, each point rounded to the nearest whole sample unit.
            const int64_t x0 = x, y0 = y;
            const int64_t n = CurveSteps, whole = cubic ? n * n * n : n * n;
            for (int64_t k = 1; k <= n; ++k) {
                const int64_t a = n - k;
                int64_t px, py;
                if (cubic) {
                    px = a * a * a * x0 + 3 * a * a * k * cx + 3 * a * k * k * cx1 + k * k * k * vx;
                    py = a * a * a * y0 + 3 * a * a * k * cy + 3 * a * k * k * cy1 + k * k * k * vy;
                } else {
                    px = a * a * x0 + 2 * a * k * cx + k * k * vx;
                    py = a * a * y0 + 2 * a * k * cy + k * k * vy;
                }
                lineTo(FloorDiv(2 * px + whole, 2 * whole), FloorDiv(2 * py + whole, 2 * whole));
            }
        }
    }
    close();
    return edges;
}

// Where an edge meets a row of samples: the winding changes from Column on,
// or (OnEdge) the samples from Column to End lie on the outline itself.
struct Crossing {
    int32_t Column, End;
    int8_t Winding;
};

// Inks each pixel of the box where more than threshold percent of its
// samples lie inside the outline (non-zero winding); a sample on the outline
// itself counts as outside, so a pixel covered exactly half is paper at 50. Sample k of a row lies
// at (first + 2k + 1) * height, first being the box's edge in half samples.
// Fails when the glyph crosses its rows more often than budget allows.
bool Rasterise(const std::vector<Edge>& edges, int64_t height, int threshold, BdfGlyph& glyph, int64_t& budget) {
    const BdfBox& box = glyph.Box;
    const int64_t columns = static_cast<int64_t>(box.Width) * Samples, rows = static_cast<int64_t>(box.Height) * Samples;
    const int64_t leftT = 2 * Samples * box.OffsetX, bottomT = 2 * Samples * box.OffsetY;
    // The first sample at or after t * height, counted from first.
    const auto index = [](int64_t t, int64_t first, int64_t count) {
        return std::min(count, std::max<int64_t>(0, CeilDiv(t - 1 - first, 2)));
    };
    std::vector<std::vector<Crossing>> crossings(static_cast<size_t>(rows));
    for (const Edge& e : edges) {
        if (e.Y0 == e.Y1) {
            // Samples on a level edge lie on the outline.
            if (e.Y0 % height != 0 || ((e.Y0 / height - bottomT) & 1) == 0) continue;
            const int64_t row = (e.Y0 / height - 1 - bottomT) / 2;
            if (row < 0 || row >= rows) continue;
            const int64_t from = index(CeilDiv(std::min(e.X0, e.X1), height), leftT, columns);
            const int64_t to = index(FloorDiv(std::max(e.X0, e.X1), height) + 1, leftT, columns);
            if (from < to) crossings[static_cast<size_t>(row)].push_back(Crossing{static_cast<int32_t>(from), static_cast<int32_t>(to), 0});
            continue;
        }
        const bool up = e.Y0 < e.Y1;
        const int64_t low = std::min(e.Y0, e.Y1), high = std::max(e.Y0, e.Y1);
        // Half-open: a sample row at the edge's lower end is crossed, at its upper end not.
        const int64_t first = index(CeilDiv(low, height), bottomT, rows), last = index(CeilDiv(high, height), bottomT, rows);
        budget -= last - first;
        if (budget < 0) return false;
        int64_t den = e.Y1 - e.Y0, dx = e.X1 - e.X0;
        if (den < 0) den = -den;
        const int64_t scaled = den * height;
        for (int64_t row = first; row < last; ++row) {
            const int64_t sampleY = (bottomT + 2 * row + 1) * height;
            // The crossing lies at num / scaled sample steps.
            int64_t num = e.X0 * (e.Y1 - e.Y0) + dx * (sampleY - e.Y0);
            if (e.Y1 < e.Y0) num = -num;
            std::vector<Crossing>& list = crossings[static_cast<size_t>(row)];
            list.push_back(Crossing{static_cast<int32_t>(index(FloorDiv(num, scaled) + 1, leftT, columns)), 0,
                                    static_cast<int8_t>(up ? 1 : -1)});
            if (num % scaled == 0 && ((num / scaled - leftT) & 1) != 0) {
                const int64_t k = (num / scaled - 1 - leftT) / 2;
                if (k >= 0 && k < columns) list.push_back(Crossing{static_cast<int32_t>(k), static_cast<int32_t>(k + 1), 0});
            }
        }
    }
    glyph.Ink.assign(static_cast<size_t>(box.Width) * box.Height, 0);
    std::vector<int> winding(static_cast<size_t>(columns) + 1), onEdge(static_cast<size_t>(columns) + 1);
    std::vector<int> inside(static_cast<size_t>(box.Width));
    for (int64_t row = 0; row < rows; ++row) {
        std::fill(winding.begin(), winding.end(), 0);
        std::fill(onEdge.begin(), onEdge.end(), 0);
        for (const Crossing& c : crossings[static_cast<size_t>(row)]) {
            if (c.Winding != 0) {
                winding[static_cast<size_t>(c.Column)] += c.Winding;
            } else {
                onEdge[static_cast<size_t>(c.Column)] += 1;
                onEdge[static_cast<size_t>(c.End)] -= 1;
            }
        }
        int wind = 0, edge = 0;
        for (int64_t k = 0; k < columns; ++k) {
            wind += winding[static_cast<size_t>(k)];
            edge += onEdge[static_cast<size_t>(k)];
            if (wind != 0 && edge == 0) ++inside[static_cast<size_t>(k / Samples)];
        }
        if (row % Samples == Samples - 1) {
            const int64_t pixelRow = box.Height - 1 - row / Samples;  // the box's rows run top first
            for (int x = 0; x < box.Width; ++x) {
                glyph.Ink[static_cast<size_t>(pixelRow) * box.Width + x] = inside[static_cast<size_t>(x)] * 100 > threshold * Samples * Samples;
            }
            std::fill(inside.begin(), inside.end(), 0);
        }
    }
    return true;
}

std::string CharacterText(int32_t character) {
    char text[16];
    snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(character));
    return text;
}

}  // namespace

bool IsOutlineFont(const std::string& bytes) {
    if (bytes.size() < 4) return false;
    const uint32_t tag = Be32(bytes, 0);
    return tag == TagTrueType || tag == TagTrue || tag == TagOtto || tag == TagCollection;
}

const char* OutlineFontKind(const std::string& bytes) {
    const uint32_t tag = bytes.size() >= 4 ? Be32(bytes, 0) : 0;
    return tag == TagOtto ? "an OpenType font" : tag == TagCollection ? "a TrueType collection" : "a TrueType font";
}

bool ReadOutlineFont(const std::string& bytes, const OutlineRequest& request, BdfFont& result, std::string& error) {
    result = BdfFont();
    const int size = request.Size;
    Font font{bytes, 0, Tables(), 0, false, 0, 0, 0, error};
    if (bytes.size() > MaxFontBytes) return font.Fail("it is larger than glyphsheet reads (1 GiB)");
    if (bytes.size() < 4) return font.Fail("it is cut short");
    if (size < MinOutlineSize || size > MaxOutlineSize) {
        return font.Fail("--size " + std::to_string(size) + " is outside 1 to " + std::to_string(MaxOutlineSize));
    }
    if (Be32(bytes, 0) == TagCollection) {
        // The first font of the collection.
        if (bytes.size() < CollectionHeader + 4 || Be32(bytes, 8) == 0) return font.Fail("its header is cut short");
        font.Start = Be32(bytes, CollectionHeader);
        const uint32_t fonts = Be32(bytes, 8);
        if (fonts > 1) {
            result.Warnings.push_back("a collection of " + std::to_string(fonts) + " fonts: the first is read");
        }
        if (font.Start > bytes.size() - 4 ||
            (Be32(bytes, font.Start) != TagTrueType && Be32(bytes, font.Start) != TagTrue &&
             Be32(bytes, font.Start) != TagOtto)) {
            return font.Fail("its first font does not start where its header says");
        }
    }
    if (!ReadDirectory(font) || !FindCmap(font)) return false;
    int64_t ascent = 0, descent = 0;
    if (!VerticalMetrics(font, ascent, descent)) return false;
    const int64_t height = ascent + descent;  // font units in --size pixels

    stbtt_fontinfo info;
    unsigned char* data = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data()));
    if (!stbtt_InitFont(&info, data, static_cast<int>(font.Start))) return font.Fail("stb_truetype cannot read it");

    result.CharsetRegistry = "ISO10646";
    result.CharsetEncoding = "1";
    result.HasAscent = true;
    result.Ascent = static_cast<int>(FloorDiv(2 * ascent * size + height, 2 * height));
    result.FontBox = BdfBox{size, size, 0, result.Ascent - size};
    // The pixels that can land in the cell, as placement puts them (column x
    // at x + ShiftX, the pixel row y above the baseline at row Ascent - 1 - y
    // + ShiftY), and the margin.
    const int64_t windowLeft = -request.ShiftX - CellMargin, windowRight = GlyphWidth - request.ShiftX + CellMargin;
    const int64_t windowTop = result.Ascent + request.ShiftY + CellMargin,
                  windowBottom = result.Ascent + request.ShiftY - static_cast<int64_t>(GlyphHeight) - CellMargin;

    std::vector<int32_t> wanted(request.Characters);
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    const int64_t unit = static_cast<int64_t>(size) * 2 * Samples;  // sample-space units per font unit
    const int64_t pixel = height * 2 * Samples;                    // sample-space units per pixel
    int64_t budget = MaxCrossings;
    size_t found = 0;
    int64_t inkTop = INT64_MIN, inkBottom = INT64_MAX;  // font units
    for (int32_t character : wanted) {
        if (character < 0 || character > MaxUnicode) continue;
        const uint32_t index = GlyphOf(font, character);
        if (index == 0 || index >= font.GlyphCount) continue;
        int parts = 0;
        size_t points = 0;
        double reach = 0;
        if (!CheckGlyph(font, index, 0, parts, points, reach)) {
            error = CharacterText(character) + ": " + error;
            return false;
        }
        ++found;
        stbtt_vertex* vertices = nullptr;
        const int count = stbtt_GetGlyphShape(&info, static_cast<int>(index), &vertices);
        // The ink's reach up and down, control points included (a curve stays within them).
        for (int i = 0; i < count && count <= MaxShapeVertices; ++i) {
            const stbtt_vertex& v = vertices[i];
            const int64_t control = v.type == STBTT_vcurve ? v.cy : v.y;
            inkTop = std::max({inkTop, static_cast<int64_t>(v.y), control});
            inkBottom = std::min({inkBottom, static_cast<int64_t>(v.y), control});
        }
        const std::vector<Edge> edges =
            count > MaxShapeVertices ? std::vector<Edge>() : OutlineEdges(vertices, count, unit, windowBottom * pixel, windowTop * pixel);
        stbtt_FreeShape(&info, vertices);
        if (count > MaxShapeVertices) {
            return font.Fail(CharacterText(character) + ": a glyph of " + std::to_string(count) +
                             " outline pieces, more than glyphsheet draws (" + std::to_string(MaxShapeVertices) + ")");
        }

        BdfGlyph glyph;
        glyph.Code = character;
        glyph.Name = CharacterText(character);
        if (!edges.empty()) {
            int64_t left = edges[0].X0, right = left, bottom = edges[0].Y0, top = bottom;
            for (const Edge& e : edges) {
                left = std::min({left, e.X0, e.X1}), right = std::max({right, e.X0, e.X1});
                bottom = std::min({bottom, e.Y0, e.Y1}), top = std::max({top, e.Y0, e.Y1});
            }
            const int64_t x0 = std::max(windowLeft, FloorDiv(left, pixel)), x1 = std::min(windowRight, CeilDiv(right, pixel));
            const int64_t y0 = std::max(windowBottom, FloorDiv(bottom, pixel)), y1 = std::min(windowTop, CeilDiv(top, pixel));
            if (x1 > x0 && y1 > y0) {
                glyph.Box = BdfBox{static_cast<int>(x1 - x0), static_cast<int>(y1 - y0), static_cast<int>(x0),
                                   static_cast<int>(y0)};
                if (!Rasterise(edges, height, request.Threshold, glyph, budget)) {
                    return font.Fail(CharacterText(character) + ": its outlines are more intricate than glyphsheet "
                                     "draws at this size");
                }
            }
        }
        result.Glyphs.push_back(glyph);
    }
    // Pixel rows lie on the baseline; at size n the ink spans the rows from
    // the one holding its lowest point to the one holding its highest.
    for (int64_t n = MaxOutlineSize; n >= MinOutlineSize && inkTop >= inkBottom; --n) {
        if (CeilDiv(inkTop * n, height) - FloorDiv(inkBottom * n, height) <= static_cast<int64_t>(GlyphHeight)) {
            result.FittingSize = static_cast<int>(n);
            break;
        }
    }
    const size_t mapped = MappedCharacters(font);
    result.SkippedGlyphs = mapped > found ? mapped - found : 0;
    return true;
}

}  // namespace glyphsheet
