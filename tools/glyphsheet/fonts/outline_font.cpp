#include "fonts/outline_font.h"

#include "model/byte_reader.h"
#include "model/sheet_image.h"

#include <stdio.h>

#include <stdint.h>

#include <algorithm>
#include <cmath>
#include <map>

#include <stb_truetype.h>

namespace glyphsheet {

namespace {

constexpr uint32_t TagOf(const char (&tag)[5]) {
    return static_cast<uint32_t>(static_cast<uint8_t>(tag[0])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(tag[1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(tag[2])) << 8 | static_cast<uint8_t>(tag[3]);
}

const uint32_t TagTrueType = 0x00010000, TagTrue = TagOf("true"), TagOtto = TagOf("OTTO"), TagCollection = TagOf("ttcf");
const uint32_t TagCff = TagOf("CFF "), TagCff2 = TagOf("CFF2");
const uint64_t DirectoryHeader = 12, DirectoryRecord = 16, CollectionHeader = 12, CollectionOffset = 4;
const uint64_t HeadSize = 54, HheaSize = 36, MaxpSize = 6, CmapHeader = 4, CmapRecord = 8;
const uint64_t HeadLocFormat = 50, HheaAscender = 4, HheaDescender = 6, HheaLongMetrics = 34, MaxpGlyphs = 4;
const uint64_t Os2TypoAscender = 68, Os2TypoDescender = 70, Os2WinAscent = 74, Os2WinDescent = 76;
const uint64_t Format4Header = 14, Format4Segments = 6, Format12Header = 16, Format12Groups = 12, Format12Group = 12;
const uint64_t GlyphHeader = 10;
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
// Bounds on the work one font can ask for. stb holds every point of a glyph
// and its parts at once; a glyph index is drawn once however many codes take
// it, but parts and glyphs may share their bytes, so the points decoded, the
// edges they flatten into and the edges met along the sample rows are
// counted over the whole font. The fonts Debian installs need a fortieth of
// each at most, at any size.
const int MaxVertices = 1 << 15;
// stb makes at most three pieces of outline of each point (a point, and the
// closing pieces of its contour).
const int MaxShapeVertices = 3 * MaxVertices;
const int64_t MaxFontPoints = int64_t(1) << 18;
const int64_t MaxFontEdges = int64_t(1) << 20;
const int64_t MaxCrossings = int64_t(1) << 22;
// stb puts a composite glyph together by copying every point so far at each
// part, so its work grows with parts times points.
const int64_t MaxCompositeCopies = int64_t(1) << 21;

// Glyph flags of a simple glyph and of a composite's parts.
const uint32_t PointOnCurve = 0x01, XShort = 0x02, YShort = 0x04, Repeat = 0x08, XSame = 0x10, YSame = 0x20;
const uint32_t ArgsAreWords = 0x0001, ArgsAreXY = 0x0002, HasScale = 0x0008, MoreParts = 0x0020,
               HasXYScale = 0x0040, HasTwoByTwo = 0x0080;

// floor(a / b) and ceil(a / b) for b > 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

struct Table {
    ByteReader Bytes;
    bool Found = false;
};

struct Tables {
    Table Head, Hhea, Maxp, Cmap, Loca, Glyf, Hmtx, Os2;
};

struct Font {
    Font(std::string& error, const ByteReader& file) : Error(error), File(file) {}

    std::string& Error;
    ByteReader File;
    uint64_t Start = 0;      // of the font's table directory
    uint64_t HeaderEnd = 0;  // of a collection's header, which no table may overlap
    Tables T;
    uint32_t GlyphCount = 0;
    bool LongLoca = false;
    // The Unicode subtable read, from its start to the end of the cmap table.
    ByteReader Cmap;
    uint32_t CmapFormat = 0;
    uint32_t CmapRanges = 0;  // segments (format 4) or groups (format 12)
    int64_t PointsLeft = MaxFontPoints, EdgesLeft = MaxFontEdges, CrossingsLeft = MaxCrossings;
    int64_t CopiesLeft = MaxCompositeCopies;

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

uint64_t Size(const ByteReader& reader) { return reader.End - reader.Start; }

// The number at offset in reader, 0 where it does not fit: for look-ups whose
// ranges were checked whole, where a miss can only mean "no glyph".
uint32_t NumberOr0(const ByteReader& reader, uint64_t offset, unsigned width) {
    uint32_t value = 0;
    return NumberAt(reader, offset, width, value) ? value : 0;
}

int32_t Signed16(uint32_t raw) { return static_cast<int16_t>(static_cast<uint16_t>(raw)); }

const char* const CffRefusal =
    "its outlines are CFF (PostScript), which glyphsheet does not read; convert the font to TrueType outlines "
    "(glyf), e.g. with FontForge";

// Each glyph's bytes in loca lie in order inside glyf: stb finds a glyph's
// end by the next glyph's start.
bool CheckLocations(Font& font) {
    const ByteReader& loca = font.T.Loca.Bytes;
    const unsigned width = font.LongLoca ? 4 : 2;
    const uint64_t scale = font.LongLoca ? 1 : 2;
    uint64_t previous = 0;
    for (uint64_t glyph = 0; glyph <= font.GlyphCount; ++glyph) {
        uint32_t raw = 0;
        if (!NumberAt(loca, glyph * width, width, raw)) return font.Fail("its 'loca' table is cut short");
        const uint64_t at = raw * scale;
        if (at < previous) {
            return font.Fail("its glyph locations run backwards at glyph " + std::to_string(glyph) + " (" +
                             std::to_string(at) + " after " + std::to_string(previous) + ")");
        }
        if (at > Size(font.T.Glyf.Bytes)) {
            return font.Fail("glyph " + std::to_string(glyph == 0 ? 0 : glyph - 1) +
                             " lies past the end of the 'glyf' table (" + std::to_string(at) + " of " +
                             std::to_string(Size(font.T.Glyf.Bytes)) + " bytes)");
        }
        previous = at;
    }
    return true;
}

// Every record must lie in the file and outside the headers: stb takes a
// table at offset 0 for a missing one (a missing glyf sends it to the CFF
// reader). Of each tag the first record counts, as stb finds them.
bool ReadDirectory(Font& font) {
    ByteReader header;
    uint32_t count = 0;
    if (!SliceOf(font.File, font.Start, DirectoryHeader, header) || !NumberAt(header, 4, 2, count)) {
        return font.Fail("its table directory is cut short");
    }
    ByteReader records;
    if (!SliceOf(font.File, font.Start + DirectoryHeader, count * DirectoryRecord, records)) {
        return font.Fail("its table directory names " + std::to_string(count) + " tables, more than the file holds");
    }
    const uint64_t directoryEnd = records.End;
    struct Wanted {
        uint32_t Tag;
        Table* Into;
    };
    const Wanted wanted[] = {{TagOf("head"), &font.T.Head}, {TagOf("hhea"), &font.T.Hhea},
                             {TagOf("maxp"), &font.T.Maxp}, {TagOf("cmap"), &font.T.Cmap},
                             {TagOf("loca"), &font.T.Loca}, {TagOf("glyf"), &font.T.Glyf},
                             {TagOf("hmtx"), &font.T.Hmtx}, {TagOf("OS/2"), &font.T.Os2}};
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t tag = 0, checksum = 0, at = 0, size = 0;
        if (!ReadU32(records, tag) || !ReadU32(records, checksum) || !ReadU32(records, at) || !ReadU32(records, size)) {
            return font.Fail("its table directory is cut short");
        }
        if (tag == TagCff || tag == TagCff2) return font.Fail(CffRefusal);
        const std::string table = "its '" + TagText(tag) + "' table (" + std::to_string(size) + " bytes at " +
                                  std::to_string(at) + ")";
        if (at < font.HeaderEnd || (at >= font.Start && at < directoryEnd)) {
            return font.Fail(table + " starts inside the file's header or table directory");
        }
        ByteReader bytes;
        if (!SliceOf(font.File, at, size, bytes)) {
            return font.Fail(table + " lies past the end of the file (" + std::to_string(Size(font.File)) + " bytes)");
        }
        for (const Wanted& w : wanted) {
            if (tag == w.Tag && !w.Into->Found) {
                w.Into->Bytes = bytes;
                w.Into->Found = true;
            }
        }
    }
    struct Needed {
        const char* Tag;
        const Table& Of;
        uint64_t Least;
    };
    const Needed needed[] = {{"head", font.T.Head, HeadSize},   {"hhea", font.T.Hhea, HheaSize},
                             {"maxp", font.T.Maxp, MaxpSize},   {"cmap", font.T.Cmap, CmapHeader},
                             {"loca", font.T.Loca, 0},          {"glyf", font.T.Glyf, 0},
                             {"hmtx", font.T.Hmtx, 0}};
    for (const Needed& n : needed) {
        if (!n.Of.Found) return font.Fail(std::string("it has no '") + n.Tag + "' table");
        if (Size(n.Of.Bytes) < n.Least) {
            return font.Fail(std::string("its '") + n.Tag + "' table is cut short: " +
                             std::to_string(Size(n.Of.Bytes)) + " bytes, at least " + std::to_string(n.Least) +
                             " needed");
        }
    }
    uint32_t locFormat = 0, longMetrics = 0;
    if (!NumberAt(font.T.Maxp.Bytes, MaxpGlyphs, 2, font.GlyphCount) ||
        !NumberAt(font.T.Head.Bytes, HeadLocFormat, 2, locFormat) ||
        !NumberAt(font.T.Hhea.Bytes, HheaLongMetrics, 2, longMetrics)) {
        return font.Fail("its 'head', 'hhea' or 'maxp' table is cut short");
    }
    if (locFormat > 1) return font.Fail("its glyph locations have format " + std::to_string(locFormat) + " (0 or 1)");
    font.LongLoca = locFormat == 1;
    const uint64_t locaNeed = (static_cast<uint64_t>(font.GlyphCount) + 1) * (font.LongLoca ? 4 : 2);
    if (Size(font.T.Loca.Bytes) < locaNeed) {
        return font.Fail("its 'loca' table is cut short: " + std::to_string(font.GlyphCount) + " glyphs need " +
                         std::to_string(locaNeed) + " bytes, it has " + std::to_string(Size(font.T.Loca.Bytes)));
    }
    // stb reads a glyph's advance from hmtx by these counts, and the last
    // full metric for the glyphs after them.
    const uint64_t hmtxNeed =
        4 * static_cast<uint64_t>(longMetrics) + 2 * (font.GlyphCount > longMetrics ? font.GlyphCount - longMetrics : 0);
    if (longMetrics == 0) return font.Fail("its 'hhea' table counts no horizontal metrics");
    if (Size(font.T.Hmtx.Bytes) < hmtxNeed) {
        return font.Fail("its 'hmtx' table is cut short: " + std::to_string(longMetrics) + " full metrics and " +
                         std::to_string(font.GlyphCount) + " glyphs need " + std::to_string(hmtxNeed) +
                         " bytes, it has " + std::to_string(Size(font.T.Hmtx.Bytes)));
    }
    return CheckLocations(font);
}

// The Unicode subtable glyphsheet reads: format 12 (all planes) before format 4.
bool FindCmap(Font& font) {
    const ByteReader& cmap = font.T.Cmap.Bytes;
    uint32_t count = 0;
    ByteReader records;
    if (!NumberAt(cmap, 2, 2, count) || !SliceOf(cmap, CmapHeader, count * CmapRecord, records)) {
        return font.Fail("its 'cmap' table is cut short");
    }
    uint32_t otherFormat = 0;
    for (int pass = 0; pass < 2 && font.CmapFormat == 0; ++pass) {
        const uint32_t format = pass == 0 ? 12 : 4;
        for (uint32_t i = 0; i < count && font.CmapFormat == 0; ++i) {
            uint32_t platform = 0, encoding = 0, offset = 0;
            if (!NumberAt(records, i * CmapRecord, 2, platform) || !NumberAt(records, i * CmapRecord + 2, 2, encoding) ||
                !NumberAt(records, i * CmapRecord + 4, 4, offset)) {
                return font.Fail("its 'cmap' table is cut short");
            }
            const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
            if (!unicode) continue;
            ByteReader subtable;
            uint32_t found = 0;
            if (!SliceOf(cmap, offset, Size(cmap) - std::min<uint64_t>(offset, Size(cmap)), subtable) ||
                !NumberAt(subtable, 0, 2, found)) {
                return font.Fail("a 'cmap' subtable lies past the end of its table");
            }
            if (found != format) {
                otherFormat = found;
                continue;
            }
            font.Cmap = subtable;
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
    const uint64_t room = Size(font.Cmap);
    uint32_t ranges = 0;
    if (font.CmapFormat == 4) {
        // The header, then four arrays of a number per segment (and a pad).
        if (!NumberAt(font.Cmap, Format4Segments, 2, ranges) ||
            Format4Header + 2 + 8 * static_cast<uint64_t>(ranges / 2) > room) {
            return font.Fail("its 'cmap' subtable of format 4 is cut short");
        }
        font.CmapRanges = ranges / 2;
    } else {
        if (!NumberAt(font.Cmap, Format12Groups, 4, ranges) ||
            Format12Header + Format12Group * static_cast<uint64_t>(ranges) > room) {
            return font.Fail("its 'cmap' subtable of format 12 is cut short");
        }
        font.CmapRanges = ranges;
    }
    return true;
}

// The glyph of character c in segment i of a format 4 subtable; a look-up
// past the subtable's table counts as none.
uint32_t SegmentGlyph(const Font& font, uint64_t i, uint32_t c) {
    const uint64_t segments = font.CmapRanges;
    const uint64_t starts = Format4Header + 2 + 2 * segments, deltas = starts + 2 * segments,
                   ranges = deltas + 2 * segments;
    const uint32_t delta = NumberOr0(font.Cmap, deltas + 2 * i, 2), range = NumberOr0(font.Cmap, ranges + 2 * i, 2);
    if (range == 0) return (c + delta) & 0xFFFF;
    const uint32_t start = NumberOr0(font.Cmap, starts + 2 * i, 2);
    if (c < start) return 0;
    const uint32_t glyph = NumberOr0(font.Cmap, ranges + 2 * i + range + 2 * static_cast<uint64_t>(c - start), 2);
    return glyph == 0 ? 0 : (glyph + delta) & 0xFFFF;
}

// The glyph index of each character of wanted, 0 where the font has none.
// A character takes the first segment or group that holds it, found in one
// pass over them with the characters still open: the work grows with the
// table, not with the table times the characters.
std::vector<uint32_t> GlyphsOf(const Font& font, const std::vector<int32_t>& wanted) {
    std::vector<uint32_t> glyphs(wanted.size(), 0);
    const int64_t highest = font.CmapFormat == 12 ? MaxUnicode : 0xFFFF;
    std::map<uint32_t, size_t> open;  // character, its place in wanted
    for (size_t i = 0; i < wanted.size(); ++i) {
        if (wanted[i] >= 0 && wanted[i] <= highest) open.emplace(static_cast<uint32_t>(wanted[i]), i);
    }
    const uint64_t segments = font.CmapRanges, ends = Format4Header, starts = ends + 2 * segments + 2;
    for (uint64_t i = 0; i < font.CmapRanges && !open.empty(); ++i) {
        const uint64_t group = Format12Header + i * Format12Group;
        const uint32_t first = font.CmapFormat == 12 ? NumberOr0(font.Cmap, group, 4) : NumberOr0(font.Cmap, starts + 2 * i, 2);
        const uint32_t last = font.CmapFormat == 12 ? NumberOr0(font.Cmap, group + 4, 4) : NumberOr0(font.Cmap, ends + 2 * i, 2);
        for (auto at = open.lower_bound(first); at != open.end() && at->first <= last; at = open.erase(at)) {
            const uint32_t c = at->first;
            glyphs[at->second] =
                font.CmapFormat == 12 ? NumberOr0(font.Cmap, group + 8, 4) + (c - first) : SegmentGlyph(font, i, c);
        }
    }
    return glyphs;
}

// How many characters the cmap gives a glyph, each counted once.
size_t MappedCharacters(const Font& font) {
    size_t count = 0;
    int64_t next = 0;  // characters below this are counted already
    if (font.CmapFormat == 12) {
        for (uint64_t i = 0; i < font.CmapRanges; ++i) {
            const uint64_t at = Format12Header + i * Format12Group;
            const int64_t first = std::max<int64_t>(NumberOr0(font.Cmap, at, 4), next),
                          last = std::min<int64_t>(NumberOr0(font.Cmap, at + 4, 4), MaxUnicode);
            if (last < first) continue;
            count += static_cast<size_t>(last - first + 1) - (first <= 0 && NumberOr0(font.Cmap, at + 8, 4) == 0 ? 1 : 0);
            next = last + 1;
        }
        return count;
    }
    // Each character is looked at once at most: the segments' ranges only go up.
    const uint64_t segments = font.CmapRanges, ends = Format4Header, starts = ends + 2 * segments + 2;
    for (uint64_t i = 0; i < segments; ++i) {
        const int64_t first = std::max<int64_t>(NumberOr0(font.Cmap, starts + 2 * i, 2), next);
        const int64_t last = std::min<int64_t>(NumberOr0(font.Cmap, ends + 2 * i, 2), 0xFFFE);
        for (int64_t c = first; c <= last; ++c) count += SegmentGlyph(font, i, static_cast<uint32_t>(c)) != 0;
        if (last >= first) next = last + 1;
    }
    return count;
}

// The glyph's bytes, as loca places them (checked whole in CheckLocations).
bool GlyphBytes(const Font& font, uint32_t glyph, ByteReader& bytes) {
    const unsigned width = font.LongLoca ? 4 : 2;
    const uint64_t scale = font.LongLoca ? 1 : 2;
    uint32_t start = 0, end = 0;
    if (!NumberAt(font.T.Loca.Bytes, uint64_t(glyph) * width, width, start) ||
        !NumberAt(font.T.Loca.Bytes, (uint64_t(glyph) + 1) * width, width, end) || start > end) {
        return false;
    }
    return SliceOf(font.T.Glyf.Bytes, start * scale, (end - start) * scale, bytes);
}

// Checks that stb can read the glyph within its bytes, and how far from the
// origin its points reach (for the transforms of composites). points counts
// those stb holds at once for the glyph drawn; every point decoded also
// comes off the font's budget.
bool CheckGlyph(Font& font, uint32_t glyph, int depth, int& parts, int64_t& points, double& reach) {
    const std::string name = "glyph " + std::to_string(glyph);
    reach = 0;
    if (glyph >= font.GlyphCount) return font.Fail("a composite glyph uses " + name + ", past the font's glyphs");
    ByteReader g;
    if (!GlyphBytes(font, glyph, g)) return font.Fail(name + " lies past the end of the 'glyf' table");
    if (Size(g) == 0) return true;
    int32_t contours = 0;
    if (!ReadI16(g, contours) || !SkipBytes(g, GlyphHeader - 2)) return font.Fail(name + " is cut short");
    if (contours > 0) {
        int64_t previous = -1;
        std::vector<uint32_t> contourEnds;
        for (int32_t i = 0; i < contours; ++i) {
            uint32_t last = 0;
            if (!ReadU16(g, last)) return font.Fail(name + " is cut short");
            if (last <= previous) return font.Fail(name + "'s contours do not follow each other");
            contourEnds.push_back(last);
            previous = last;
        }
        uint32_t instructions = 0;
        if (!ReadU16(g, instructions) || !SkipBytes(g, instructions)) return font.Fail(name + " is cut short");
        const size_t count = static_cast<size_t>(previous) + 1;
        points += static_cast<int64_t>(count);
        if (points > MaxVertices) {
            return font.Fail(name + " has more points than glyphsheet draws (" + std::to_string(MaxVertices) + ")");
        }
        font.PointsLeft -= static_cast<int64_t>(count);
        if (font.PointsLeft < 0) {
            return font.Fail(name + ": the glyphs asked for hold more than " + std::to_string(MaxFontPoints) +
                             " points in all, more than glyphsheet draws from one font");
        }
        std::vector<uint8_t> flags;
        flags.reserve(count);
        while (flags.size() < count) {
            uint32_t flag = 0, repeats = 0;
            if (!ReadU8(g, flag) || ((flag & Repeat) && !ReadU8(g, repeats))) {
                return font.Fail(name + " is cut short in its flags");
            }
            for (size_t i = 0; i <= repeats && flags.size() < count; ++i) flags.push_back(static_cast<uint8_t>(flag));
        }
        // A contour that starts off the curve takes its next point as well.
        size_t first = 0;
        for (uint32_t last : contourEnds) {
            if (!(flags[first] & PointOnCurve) && last == first) {
                return font.Fail(name + " has a contour of one point off the curve");
            }
            first = last + 1;
        }
        double far = 0;
        for (int axis = 0; axis < 2; ++axis) {
            const uint32_t isShort = axis == 0 ? XShort : YShort, isSame = axis == 0 ? XSame : YSame;
            int64_t value = 0;
            for (uint8_t flag : flags) {
                if (flag & isShort) {
                    uint32_t d = 0;
                    if (!ReadU8(g, d)) return font.Fail(name + " is cut short in its points");
                    value += (flag & isSame) ? d : -static_cast<int64_t>(d);
                } else if (!(flag & isSame)) {
                    int32_t d = 0;
                    if (!ReadI16(g, d)) return font.Fail(name + " is cut short in its points");
                    value += d;
                }
                // stb keeps the point in 16 bits, as it goes.
                value = Signed16(static_cast<uint32_t>(value & 0xFFFF));
                far = std::max(far, std::fabs(static_cast<double>(value)));
            }
        }
        reach = far;
        return true;
    }
    if (contours == 0) return true;
    // Any negative count is a composite glyph, to stb.
    if (depth >= MaxCompositeDepth) return font.Fail(name + ": composite glyphs nest too deep (or in a loop)");
    for (;;) {
        if (++parts > MaxCompositeParts) return font.Fail(name + ": a composite glyph of too many parts");
        uint32_t flags = 0, part = 0;
        if (!ReadU16(g, flags) || !ReadU16(g, part)) return font.Fail(name + " is cut short in its parts");
        if (!(flags & ArgsAreXY)) {
            return font.Fail(name + " places a part by matching points, which glyphsheet does not read");
        }
        int32_t dx = 0, dy = 0;
        if (flags & ArgsAreWords) {
            if (!ReadI16(g, dx) || !ReadI16(g, dy)) return font.Fail(name + " is cut short in its parts");
        } else {
            uint32_t x = 0, y = 0;
            if (!ReadU8(g, x) || !ReadU8(g, y)) return font.Fail(name + " is cut short in its parts");
            dx = static_cast<int8_t>(x), dy = static_cast<int8_t>(y);
        }
        const int scales = (flags & HasScale) ? 1 : (flags & HasXYScale) ? 2 : (flags & HasTwoByTwo) ? 4 : 0;
        int32_t scale[4] = {0, 0, 0, 0};
        for (int i = 0; i < scales; ++i) {
            if (!ReadI16(g, scale[i])) return font.Fail(name + " is cut short in its parts");
        }
        double m[4] = {1, 0, 0, 1};
        if (scales == 1) {
            m[0] = m[3] = scale[0] / 16384.0;
        } else if (scales == 2) {
            m[0] = scale[0] / 16384.0, m[3] = scale[1] / 16384.0;
        } else if (scales == 4) {
            for (int i = 0; i < 4; ++i) m[i] = scale[i] / 16384.0;
        }
        double partReach = 0;
        if (!CheckGlyph(font, part, depth + 1, parts, points, partReach)) return false;
        font.CopiesLeft -= points;
        if (font.CopiesLeft < 0) {
            return font.Fail(name + ": putting the composite glyphs asked for together copies more than " +
                             std::to_string(MaxCompositeCopies) + " points, more than glyphsheet draws from one font");
        }
        // As stb transforms: the matrix's column lengths scale once more.
        const double sx = std::sqrt(m[0] * m[0] + m[1] * m[1]), sy = std::sqrt(m[2] * m[2] + m[3] * m[3]);
        const double rx = sx * ((std::fabs(m[0]) + std::fabs(m[2])) * partReach + std::abs(dx));
        const double ry = sy * ((std::fabs(m[1]) + std::fabs(m[3])) * partReach + std::abs(dy));
        if (rx > MaxCoordinate || ry > MaxCoordinate) {
            return font.Fail(name + ": a part is moved or scaled past the font's coordinates");
        }
        reach = std::max(reach, std::max(rx, ry));
        if (!(flags & MoreParts)) return true;
    }
}

bool VerticalMetrics(Font& font, int64_t& ascent, int64_t& descent) {
    ascent = Signed16(NumberOr0(font.T.Hhea.Bytes, HheaAscender, 2));
    descent = -static_cast<int64_t>(Signed16(NumberOr0(font.T.Hhea.Bytes, HheaDescender, 2)));
    if (ascent + descent > 0) return true;
    const Table& os2 = font.T.Os2;
    if (os2.Found && Size(os2.Bytes) >= Os2TypoDescender + 2) {
        ascent = Signed16(NumberOr0(os2.Bytes, Os2TypoAscender, 2));
        descent = -static_cast<int64_t>(Signed16(NumberOr0(os2.Bytes, Os2TypoDescender, 2)));
        if (ascent + descent > 0) return true;
    }
    if (os2.Found && Size(os2.Bytes) >= Os2WinDescent + 2) {
        ascent = NumberOr0(os2.Bytes, Os2WinAscent, 2);
        descent = NumberOr0(os2.Bytes, Os2WinDescent, 2);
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
// Each edge comes off budget; false, edges half made, once it runs out.
bool OutlineEdges(const stbtt_vertex* vertices, int count, int64_t unit, int64_t low, int64_t high, int64_t& budget,
                  std::vector<Edge>& edges) {
    int64_t startX = 0, startY = 0, x = 0, y = 0;
    bool open = false;
    const auto close = [&]() {
        if (open && (x != startX || y != startY)) {
            edges.push_back(Edge{x, y, startX, startY});
            --budget;
        }
    };
    const auto lineTo = [&](int64_t toX, int64_t toY) {
        edges.push_back(Edge{x, y, toX, toY});
        --budget;
        x = toX, y = toY;
    };
    for (int i = 0; i < count; ++i) {
        if (budget < 0) return false;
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
    return budget >= 0;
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

// Where glyphs are drawn, in pixels from the origin, and the scales of the
// sample space: Unit per font unit, Pixel per pixel.
struct Frame {
    int64_t Left = 0, Right = 0, Top = 0, Bottom = 0;
    int64_t Unit = 0, Pixel = 0, Height = 0;
    int Threshold = 0;  // percent of a pixel's samples inside the outline to ink it
};

// Whether any of the outline can reach the pixels drawn: it lies within the
// box of its points and control points. An outline that cannot (one of no
// width, say) is not flattened.
bool Reaches(const stbtt_vertex* vertices, int count, const Frame& frame) {
    if (count == 0) return false;
    int64_t left = vertices[0].x, right = left, bottom = vertices[0].y, top = bottom;
    for (int i = 0; i < count; ++i) {
        const stbtt_vertex& v = vertices[i];
        const bool cubic = v.type == STBTT_vcubic, curve = cubic || v.type == STBTT_vcurve;
        for (int k = 0; k < (cubic ? 3 : curve ? 2 : 1); ++k) {
            const int64_t x = k == 0 ? v.x : k == 1 ? v.cx : v.cx1, y = k == 0 ? v.y : k == 1 ? v.cy : v.cy1;
            left = std::min(left, x), right = std::max(right, x), bottom = std::min(bottom, y), top = std::max(top, y);
        }
    }
    const int64_t x0 = std::max(frame.Left, FloorDiv(left * frame.Unit, frame.Pixel)),
                  x1 = std::min(frame.Right, CeilDiv(right * frame.Unit, frame.Pixel));
    const int64_t y0 = std::max(frame.Bottom, FloorDiv(bottom * frame.Unit, frame.Pixel)),
                  y1 = std::min(frame.Top, CeilDiv(top * frame.Unit, frame.Pixel));
    return x1 > x0 && y1 > y0;
}

// Draws one glyph index, checked first, into glyph's box and ink; edges is
// room for its outline, kept from glyph to glyph. inkTop and inkBottom (font
// units) widen to the outline's reach up and down.
bool DrawIndex(Font& font, const stbtt_fontinfo& info, uint32_t index, const Frame& frame, std::vector<Edge>& edges,
               BdfGlyph& glyph, int64_t& inkTop, int64_t& inkBottom) {
    int parts = 0;
    int64_t points = 0;
    double reach = 0;
    if (!CheckGlyph(font, index, 0, parts, points, reach)) return false;
    stbtt_vertex* vertices = nullptr;
    const int count = stbtt_GetGlyphShape(&info, static_cast<int>(index), &vertices);
    edges.clear();
    const bool fits = count <= MaxShapeVertices;
    // Control points included: a curve stays within them.
    for (int i = 0; fits && i < count; ++i) {
        const stbtt_vertex& v = vertices[i];
        const int64_t control = v.type == STBTT_vcurve || v.type == STBTT_vcubic ? v.cy : v.y;
        const int64_t control1 = v.type == STBTT_vcubic ? v.cy1 : v.y;
        inkTop = std::max({inkTop, static_cast<int64_t>(v.y), control, control1});
        inkBottom = std::min({inkBottom, static_cast<int64_t>(v.y), control, control1});
    }
    const bool flattened = !fits || !Reaches(vertices, count, frame) || OutlineEdges(vertices, count, frame.Unit, frame.Bottom * frame.Pixel,
                                                frame.Top * frame.Pixel, font.EdgesLeft, edges);
    stbtt_FreeShape(&info, vertices);
    if (!fits) {
        return font.Fail("a glyph of " + std::to_string(count) + " outline pieces, more than glyphsheet draws (" +
                         std::to_string(MaxShapeVertices) + ")");
    }
    if (!flattened) {
        return font.Fail("the glyphs asked for make more than " + std::to_string(MaxFontEdges) +
                         " edges at this size, more than glyphsheet draws from one font");
    }
    if (edges.empty()) return true;
    // The edges run end to end round closed contours: their starts hold every point.
    int64_t left = edges[0].X0, right = left, bottom = edges[0].Y0, top = bottom;
    for (const Edge& e : edges) {
        if (e.X0 < left) left = e.X0;
        if (e.X0 > right) right = e.X0;
        if (e.Y0 < bottom) bottom = e.Y0;
        if (e.Y0 > top) top = e.Y0;
    }
    const int64_t x0 = std::max(frame.Left, FloorDiv(left, frame.Pixel)),
                  x1 = std::min(frame.Right, CeilDiv(right, frame.Pixel));
    const int64_t y0 = std::max(frame.Bottom, FloorDiv(bottom, frame.Pixel)),
                  y1 = std::min(frame.Top, CeilDiv(top, frame.Pixel));
    if (x1 <= x0 || y1 <= y0) return true;
    glyph.Box = BdfBox{static_cast<int>(x1 - x0), static_cast<int>(y1 - y0), static_cast<int>(x0), static_cast<int>(y0)};
    if (!Rasterise(edges, frame.Height, frame.Threshold, glyph, font.CrossingsLeft)) {
        return font.Fail("its outlines are more intricate than glyphsheet draws at this size");
    }
    return true;
}

bool IsFontVersion(uint32_t tag) { return tag == TagTrueType || tag == TagTrue || tag == TagOtto; }

// A collection's first font: where its directory starts, and the header that
// no table may overlap.
bool FindFirstFont(Font& font) {
    uint32_t fonts = 0, start = 0, version = 0;
    if (!NumberAt(font.File, 8, 4, fonts) || fonts == 0 || !RangeInside(CollectionHeader, CollectionOffset * fonts, Size(font.File)) ||
        !NumberAt(font.File, CollectionHeader, 4, start)) {
        return font.Fail("its header is cut short");
    }
    font.HeaderEnd = CollectionHeader + CollectionOffset * fonts;
    font.Start = start;
    if (start < font.HeaderEnd || !NumberAt(font.File, start, 4, version) || !IsFontVersion(version)) {
        return font.Fail("its first font does not start where its header says");
    }
    return true;
}

uint32_t FirstTag(const std::string& bytes) {
    uint32_t tag = 0;
    NumberAt(ReaderOver(bytes, ByteOrder::Big), 0, 4, tag);
    return tag;
}

}  // namespace

bool IsOutlineFont(const std::string& bytes) {
    const uint32_t tag = FirstTag(bytes);
    return IsFontVersion(tag) || tag == TagCollection;
}

const char* OutlineFontKind(const std::string& bytes) {
    const uint32_t tag = FirstTag(bytes);
    return tag == TagOtto ? "an OpenType font" : tag == TagCollection ? "a TrueType collection" : "a TrueType font";
}

bool ReadOutlineFont(const std::string& bytes, const OutlineRequest& request, BdfFont& result, std::string& error) {
    result = BdfFont();
    const int size = request.Size;
    Font font(error, ReaderOver(bytes, ByteOrder::Big));
    if (bytes.size() > MaxFontBytes) return font.Fail("it is larger than glyphsheet reads (1 GiB)");
    if (bytes.size() < 4) return font.Fail("it is cut short");
    if (size < MinOutlineSize || size > MaxOutlineSize) {
        return font.Fail("--size " + std::to_string(size) + " is outside 1 to " + std::to_string(MaxOutlineSize));
    }
    if (FirstTag(bytes) == TagCollection) {
        if (!FindFirstFont(font)) return false;
        uint32_t fonts = 0;
        NumberAt(font.File, 8, 4, fonts);
        if (fonts > 1) {
            result.Warnings.push_back("a collection of " + std::to_string(fonts) + " fonts: the first is read");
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
    Frame frame;
    frame.Left = -request.ShiftX - CellMargin, frame.Right = GlyphWidth - request.ShiftX + CellMargin;
    frame.Top = result.Ascent + request.ShiftY + CellMargin;
    frame.Bottom = result.Ascent + request.ShiftY - static_cast<int64_t>(GlyphHeight) - CellMargin;
    frame.Unit = static_cast<int64_t>(size) * 2 * Samples;  // sample-space units per font unit
    frame.Pixel = height * 2 * Samples;                    // sample-space units per pixel
    frame.Height = height;
    frame.Threshold = request.Threshold;

    std::vector<int32_t> wanted(request.Characters);
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    // Each glyph index is drawn once, however many characters take it.
    std::map<uint32_t, BdfGlyph> drawn;
    std::vector<Edge> edges;
    const std::vector<uint32_t> indices = GlyphsOf(font, wanted);
    size_t found = 0;
    int64_t inkTop = INT64_MIN, inkBottom = INT64_MAX;  // font units
    for (size_t i = 0; i < wanted.size(); ++i) {
        const int32_t character = wanted[i];
        const uint32_t index = indices[i];
        // Glyph 0 draws the font's missing character: the code stays empty.
        if (index == 0 || index >= font.GlyphCount) continue;
        auto at = drawn.find(index);
        if (at == drawn.end()) {
            BdfGlyph glyph;
            if (!DrawIndex(font, info, index, frame, edges, glyph, inkTop, inkBottom)) {
                error = CharacterText(character) + ": " + error;
                return false;
            }
            at = drawn.emplace(index, std::move(glyph)).first;
        }
        ++found;
        result.Glyphs.push_back(at->second);
        result.Glyphs.back().Code = character;
        result.Glyphs.back().Name = CharacterText(character);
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
