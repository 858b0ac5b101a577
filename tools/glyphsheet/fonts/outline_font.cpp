#include "fonts/outline_font.h"

#include "model/byte_reader.h"
#include "model/sheet_image.h"

#include <stdio.h>

#include <stdint.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <memory>
#include <numeric>

#include "fonts/freetype_glyphs.h"

namespace glyphsheet {

namespace {

constexpr uint32_t TagOf(const char (&tag)[5]) {
    return static_cast<uint32_t>(static_cast<uint8_t>(tag[0])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(tag[1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(tag[2])) << 8 | static_cast<uint8_t>(tag[3]);
}

const uint32_t TagTrueType = 0x00010000, TagTrue = TagOf("true"), TagOtto = TagOf("OTTO"), TagCollection = TagOf("ttcf");
const uint32_t TagCff = TagOf("CFF "), TagCff2 = TagOf("CFF2"), TagWoff = TagOf("wOFF"), TagWoff2 = TagOf("wOF2");
const uint64_t DirectoryHeader = 12, DirectoryRecord = 16, CollectionHeader = 12, CollectionOffset = 4;
const uint64_t HeadSize = 54, HheaSize = 36, MaxpSize = 6, CmapHeader = 4, CmapRecord = 8;
const uint64_t HeadLocFormat = 50, HheaAscender = 4, HheaDescender = 6, HheaLongMetrics = 34, MaxpGlyphs = 4;
const uint64_t Os2TypoAscender = 68, Os2TypoDescender = 70, Os2WinAscent = 74, Os2WinDescent = 76;
const uint64_t Format4Header = 14, Format4Segments = 6, Format12Header = 16, Format12Groups = 12, Format12Group = 12;
const uint64_t GlyphHeader = 10;
// FreeType keeps sizes in long, 32 bits on Windows: a font past this is refused.
const size_t MaxFontBytes = size_t(1) << 30;
// Composite glyphs nest, and may nest in a loop.
const int MaxCompositeDepth = 8;
const int MaxCompositeParts = 512;
const int32_t MaxUnicode = 0x10FFFF;
// Without --size, a font with bitmap strikes takes the one nearest the cell's rows.
const int StrikeWanted = static_cast<int>(GlyphHeight);

// Pixels drawn round the cell, so that a glyph larger than it is seen clipped.
const int CellMargin = 8;
// Bounds on the work one font can ask for, checked before FreeType loads a
// glyph. A glyph index is drawn once however many codes take it, but parts
// and glyphs may share their bytes, so the points decoded are counted over
// the whole font. The fonts Debian installs need a fortieth of each at most.
// FreeType counts a glyph's points, and four of its own, in a short, and
// makes room for them in steps of 8.
const int MaxVertices = (1 << 15) - 8 - 4;
const int64_t MaxFontPoints = int64_t(8) * MaxVertices;
// Putting a composite glyph together touches every point so far at each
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
    Table Head, Hhea, Maxp, Cmap, Loca, Glyf, Hmtx, Os2, Cff, Cff2, Eblc;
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
    bool Outlines = false;  // TrueType outlines (glyf), checked glyph by glyph before FreeType loads them
    // The Unicode subtable read, from its start to the end of the cmap table.
    ByteReader Cmap;
    uint32_t CmapFormat = 0;
    uint32_t CmapRanges = 0;  // segments (format 4) or groups (format 12)
    int64_t PointsLeft = MaxFontPoints;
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

// Each glyph's bytes in loca lie in order inside glyf: a glyph ends where the
// next one starts, and the glyph checks below read no further.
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

// Every record must lie in the file and outside the headers. Of each tag the
// first record counts. A font's glyphs are TrueType outlines (glyf and loca),
// CFF or CFF2 outlines, or bitmap strikes alone (EBLC, or Apple's bloc).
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
                             {TagOf("hmtx"), &font.T.Hmtx}, {TagOf("OS/2"), &font.T.Os2},
                             {TagCff, &font.T.Cff},         {TagCff2, &font.T.Cff2},
                             {TagOf("EBLC"), &font.T.Eblc}, {TagOf("bloc"), &font.T.Eblc}};
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t tag = 0, checksum = 0, at = 0, size = 0;
        if (!ReadU32(records, tag) || !ReadU32(records, checksum) || !ReadU32(records, at) || !ReadU32(records, size)) {
            return font.Fail("its table directory is cut short");
        }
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
    // TrueType outlines are checked wherever they are, whichever outlines FreeType takes.
    const bool cff = font.T.Cff.Found || font.T.Cff2.Found;
    // A font of bitmap strikes may carry an empty 'glyf' table (and a 'loca' of one entry).
    font.Outlines = font.T.Glyf.Found ? Size(font.T.Glyf.Bytes) > 0 || !font.T.Eblc.Found : !cff && !font.T.Eblc.Found;
    const bool bitmapsOnly = !font.Outlines && !cff;
    const Needed needed[] = {{"head", font.T.Head, HeadSize},   {"hhea", font.T.Hhea, HheaSize},
                             {"maxp", font.T.Maxp, MaxpSize},   {"cmap", font.T.Cmap, CmapHeader},
                             {"loca", font.T.Loca, 0},          {"glyf", font.T.Glyf, 0},
                             {"hmtx", font.T.Hmtx, 0}};
    for (const Needed& n : needed) {
        // Only TrueType outlines have locations; a font of strikes alone needs no metrics.
        if ((&n.Of == &font.T.Loca || &n.Of == &font.T.Glyf) && !font.Outlines) continue;
        if (&n.Of == &font.T.Hmtx && bitmapsOnly) continue;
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
    if (font.Outlines) {
        if (locFormat > 1) return font.Fail("its glyph locations have format " + std::to_string(locFormat) + " (0 or 1)");
        font.LongLoca = locFormat == 1;
        const uint64_t locaNeed = (static_cast<uint64_t>(font.GlyphCount) + 1) * (font.LongLoca ? 4 : 2);
        if (Size(font.T.Loca.Bytes) < locaNeed) {
            return font.Fail("its 'loca' table is cut short: " + std::to_string(font.GlyphCount) + " glyphs need " +
                             std::to_string(locaNeed) + " bytes, it has " + std::to_string(Size(font.T.Loca.Bytes)));
        }
    }
    if (bitmapsOnly) return true;
    // The horizontal metrics give a glyph's advance by these counts, and the
    // last full metric for the glyphs after them.
    const uint64_t hmtxNeed =
        4 * static_cast<uint64_t>(longMetrics) + 2 * (font.GlyphCount > longMetrics ? font.GlyphCount - longMetrics : 0);
    if (longMetrics == 0) return font.Fail("its 'hhea' table counts no horizontal metrics");
    if (Size(font.T.Hmtx.Bytes) < hmtxNeed) {
        return font.Fail("its 'hmtx' table is cut short: " + std::to_string(longMetrics) + " full metrics and " +
                         std::to_string(font.GlyphCount) + " glyphs need " + std::to_string(hmtxNeed) +
                         " bytes, it has " + std::to_string(Size(font.T.Hmtx.Bytes)));
    }
    if (!font.Outlines) return true;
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

// Checks that the glyph lies within its bytes, with its parts. points counts
// those held at once for the glyph drawn; every point decoded also comes off
// the font's budget.
bool CheckGlyph(Font& font, uint32_t glyph, int depth, int& parts, int64_t& points) {
    const std::string name = "glyph " + std::to_string(glyph);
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
        for (int axis = 0; axis < 2; ++axis) {
            const uint32_t isShort = axis == 0 ? XShort : YShort, isSame = axis == 0 ? XSame : YSame;
            for (uint8_t flag : flags) {
                const uint64_t width = (flag & isShort) ? 1 : (flag & isSame) ? 0 : 2;
                if (!SkipBytes(g, width)) return font.Fail(name + " is cut short in its points");
            }
        }
        return true;
    }
    if (contours == 0) return true;
    // Any negative count is a composite glyph.
    if (depth >= MaxCompositeDepth) return font.Fail(name + ": composite glyphs nest too deep (or in a loop)");
    for (;;) {
        if (++parts > MaxCompositeParts) return font.Fail(name + ": a composite glyph of too many parts");
        uint32_t flags = 0, part = 0;
        if (!ReadU16(g, flags) || !ReadU16(g, part)) return font.Fail(name + " is cut short in its parts");
        if (!(flags & ArgsAreXY)) {
            return font.Fail(name + " places a part by matching points, which glyphsheet does not read");
        }
        const int scales = (flags & HasScale) ? 1 : (flags & HasXYScale) ? 2 : (flags & HasTwoByTwo) ? 4 : 0;
        if (!SkipBytes(g, ((flags & ArgsAreWords) ? 4 : 2) + 2 * scales)) {
            return font.Fail(name + " is cut short in its parts");
        }
        if (!CheckGlyph(font, part, depth + 1, parts, points)) return false;
        font.CopiesLeft -= points;
        if (font.CopiesLeft < 0) {
            return font.Fail(name + ": putting the composite glyphs asked for together copies more than " +
                             std::to_string(MaxCompositeCopies) + " points, more than glyphsheet draws from one font");
        }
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

std::string CharacterText(int32_t character) {
    char text[16];
    snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(character));
    return text;
}

bool IsFontVersion(uint32_t tag) { return tag == TagTrueType || tag == TagTrue || tag == TagOtto; }

// A collection's font `face`: where its directory starts, and the header
// that no table may overlap.
bool FindFace(Font& font, int face, uint32_t& fonts) {
    uint32_t start = 0, version = 0;
    if (!NumberAt(font.File, 8, 4, fonts) || fonts == 0 || !RangeInside(CollectionHeader, CollectionOffset * fonts, Size(font.File))) {
        return font.Fail("its header is cut short");
    }
    if (static_cast<uint32_t>(face) >= fonts) {
        return font.Fail("--face " + std::to_string(face) + " is past its fonts (0 to " + std::to_string(fonts - 1) + ")");
    }
    NumberAt(font.File, CollectionHeader + CollectionOffset * static_cast<uint64_t>(face), 4, start);
    font.HeaderEnd = CollectionHeader + CollectionOffset * fonts;
    font.Start = start;
    if (start < font.HeaderEnd || !NumberAt(font.File, start, 4, version) || !IsFontVersion(version)) {
        return font.Fail("its font " + std::to_string(face) + " does not start where its header says");
    }
    return true;
}

uint32_t FirstTag(const std::string& bytes) {
    uint32_t tag = 0;
    NumberAt(ReaderOver(bytes, ByteOrder::Big), 0, 4, tag);
    return tag;
}

// Whether a lone font's table directory names tag with a table of some
// bytes (a look, not a check).
bool NamesTable(const std::string& bytes, uint32_t wanted) {
    const ByteReader file = ReaderOver(bytes, ByteOrder::Big);
    uint32_t count = 0, tag = 0, size = 0;
    NumberAt(file, 4, 2, count);
    for (uint64_t i = 0; i < count && NumberAt(file, DirectoryHeader + i * DirectoryRecord, 4, tag); ++i) {
        if (tag == wanted) return NumberAt(file, DirectoryHeader + i * DirectoryRecord + 12, 4, size) && size > 0;
    }
    return false;
}

struct FaceCloser {
    void operator()(FreeTypeFace* face) const { CloseFace(face); }
};
typedef std::unique_ptr<FreeTypeFace, FaceCloser> FaceHandle;

// The glyphs asked for, each index once, with its first character.
struct Wanted {
    uint32_t Index;
    int32_t Character;
};

// Draws every glyph asked for at the face's size; inkTop and inkBottom widen
// to the rows their ink takes.
bool DrawAll(Font& font, FreeTypeFace& face, const std::vector<Wanted>& glyphs, const DrawStyle& style,
             const PixelFrame& frame, std::map<uint32_t, BdfGlyph>* drawn, int& inkTop, int& inkBottom) {
    BdfGlyph scratch;
    for (const Wanted& w : glyphs) {
        BdfGlyph& glyph = drawn ? (*drawn)[w.Index] : scratch;
        if (!DrawGlyph(face, w.Index, style, frame, glyph, inkTop, inkBottom, font.Error)) {
            font.Error = CharacterText(w.Character) + ": " + font.Error;
            return false;
        }
    }
    return true;
}

// The outlines of the glyphs asked for in font units: how far they reach up
// and down, and the grid their points lie on (0 when they lie on none: a
// point off the curve, or no points at all).
struct Units {
    int64_t Top = INT64_MIN, Bottom = INT64_MAX, Grid = 0;
};

bool MeasureUnits(FreeTypeFace& face, const std::vector<Wanted>& glyphs, Units& units, std::string& error) {
    bool onGrid = true;
    for (const Wanted& w : glyphs) {
        int64_t grid = 0;
        if (!GlyphUnits(face, w.Index, units.Top, units.Bottom, grid, error)) {
            error = CharacterText(w.Character) + ": " + error;
            return false;
        }
        if (grid < 0) onGrid = false;
        if (grid > 0) units.Grid = std::gcd(units.Grid, grid);
    }
    if (!onGrid) units.Grid = 0;
    return true;
}

// The largest size at which the glyphs' ink fits the cell's rows: by their
// outlines' reach in font units first, then drawn, a size smaller while
// hinting and rounding make the drawn ink taller. A pixel font (every point
// on a grid that divides the ascent and the height) is named only at its
// design size or a multiple of it, where its pixels stay as drawn, unless
// even the design size does not fit.
int FittingSize(Font& font, FreeTypeFace& face, const std::vector<Wanted>& glyphs, DrawStyle style,
                const PixelFrame& frame, const Units& units, int64_t ascent, int64_t height, int drawnSize,
                int drawnRows) {
    if (units.Top < units.Bottom) return 0;
    int size = 0;
    for (int64_t n = MaxOutlineSize; n >= MinOutlineSize; --n) {
        if (CeilDiv(units.Top * n, height) - FloorDiv(units.Bottom * n, height) <= static_cast<int64_t>(GlyphHeight)) {
            size = static_cast<int>(n);
            break;
        }
    }
    const int64_t grid = units.Grid;
    if (grid > 0 && height % grid == 0 && ascent % grid == 0 && size >= height / grid) {
        const int design = static_cast<int>(height / grid);
        size -= size % design;
    }
    std::string ignored;
    for (; size >= MinOutlineSize; --size) {
        int inkTop = INT_MIN, inkBottom = INT_MAX;
        if (size == drawnSize) {
            if (drawnRows <= static_cast<int>(GlyphHeight)) break;
            continue;
        }
        style.Unhinted = grid > 0 && grid * size % height == 0;
        if (!SetScale(face, size, height, ignored) || !DrawAll(font, face, glyphs, style, frame, nullptr, inkTop, inkBottom)) {
            return 0;
        }
        if (inkTop - inkBottom <= static_cast<int>(GlyphHeight)) break;
    }
    return size;
}

std::string SizesText(const std::vector<int>& sizes) {
    std::string text;
    for (size_t i = 0; i < sizes.size(); ++i) text += (i == 0 ? "" : ", ") + std::to_string(sizes[i]);
    return text;
}

std::string PerEmText(double perEm) {
    char text[32];
    snprintf(text, sizeof text, "%.1f", perEm);
    std::string shown = text;
    if (shown.size() > 2 && shown.compare(shown.size() - 2, 2, ".0") == 0) shown.resize(shown.size() - 2);
    return shown;
}

}  // namespace

bool IsOutlineFont(const std::string& bytes) {
    const uint32_t tag = FirstTag(bytes);
    return IsFontVersion(tag) || tag == TagCollection || tag == TagWoff || tag == TagWoff2;
}

const char* OutlineFontKind(const std::string& bytes) {
    const uint32_t tag = FirstTag(bytes);
    if (tag == TagWoff || tag == TagWoff2) return tag == TagWoff ? "a WOFF font" : "a WOFF2 font";
    if (tag == TagCollection) return "a TrueType collection";
    if (tag == TagOtto) return "an OpenType font";
    const bool bitmapsOnly = !NamesTable(bytes, TagOf("glyf")) &&
                             (NamesTable(bytes, TagOf("EBLC")) || NamesTable(bytes, TagOf("bloc")));
    return bitmapsOnly ? "an OpenType bitmap font" : "a TrueType font";
}

std::vector<int> OutlineStrikes(const std::string& bytes, int faceIndex) {
    std::string ignored;
    const FaceHandle face(IsOutlineFont(bytes) && bytes.size() <= MaxFontBytes ? OpenFace(bytes, faceIndex, ignored) : nullptr);
    return face ? StrikeHeights(*face) : std::vector<int>();
}

bool ReadOutlineFont(const std::string& bytes, const OutlineRequest& request, BdfFont& result, std::string& error) {
    result = BdfFont();
    const int size = request.Size;
    Font font(error, ReaderOver(bytes, ByteOrder::Big));
    if (bytes.size() > MaxFontBytes) return font.Fail("it is larger than glyphsheet reads (1 GiB)");
    if (bytes.size() < 4) return font.Fail("it is cut short");
    const uint32_t tag = FirstTag(bytes);
    if (tag == TagWoff || tag == TagWoff2) {
        return font.Fail("it is compressed for the web, which glyphsheet does not read (its FreeType is built "
                         "without zlib and brotli); decompress it to .ttf or .otf first, e.g. with FontForge");
    }
    if (size < 0 || size > MaxOutlineSize) {
        return font.Fail("--size " + std::to_string(size) + " is outside 1 to " + std::to_string(MaxOutlineSize));
    }
    if (tag == TagCollection) {
        uint32_t fonts = 0;
        if (!FindFace(font, request.Face, fonts)) return false;
        if (fonts > 1) {
            result.Warnings.push_back("a collection of " + std::to_string(fonts) + " fonts: font " +
                                      std::to_string(request.Face) + " is read (--face N chooses another)");
        }
    } else if (request.Face != 0) {
        return font.Fail("--face " + std::to_string(request.Face) + " names a font of a collection, and this is one font");
    }
    if (!ReadDirectory(font) || !FindCmap(font)) return false;

    const FaceHandle face(OpenFace(bytes, request.Face, error));
    if (!face) {
        // A font with CFF outlines goes to FreeType's CFF reader, which takes no damaged ones.
        if ((font.T.Cff.Found || font.T.Cff2.Found) && !font.T.Glyf.Found) {
            error = "its CFF outlines are damaged, or of a kind FreeType does not read";
        }
        return false;
    }
    const std::vector<int> strikes = StrikeHeights(*face);
    int strike = -1;
    for (size_t i = 0; i < strikes.size(); ++i) {
        const int distance = std::abs(strikes[i] - (size == 0 ? StrikeWanted : size));
        if ((size == 0 || distance == 0) &&
            (strike < 0 || distance < std::abs(strikes[static_cast<size_t>(strike)] - (size == 0 ? StrikeWanted : size)))) {
            strike = static_cast<int>(i);
        }
    }
    if (strike < 0 && size == 0) return font.Fail("it has no bitmap strikes, so --size must give the size to draw it at");
    if (strike < 0 && !IsScalable(*face)) {
        if (strikes.empty()) return font.Fail("it has no outlines and no bitmap strikes, so no glyph can be drawn");
        return font.Fail("its glyphs are bitmap strikes alone, " + SizesText(strikes) +
                         " pixels high: --size names one of them");
    }

    int64_t ascent = 0, descent = 0, height = 0;
    DrawStyle style;
    style.Threshold = request.Threshold;
    int pixels = size;
    if (strike >= 0) {
        if (!SelectStrike(*face, strike, error)) return false;
        pixels = strikes[static_cast<size_t>(strike)];
        style.Strike = true;
        result.Ascent = std::min(std::max(StrikeAscent(*face), 0), pixels);
        result.OutlineNote = "drawn from its bitmap strike of " + std::to_string(pixels) + " pixels (" +
                             PerEmText(PixelsPerEm(*face)) + " pixels per em)" +
                             (strikes.size() > 1 ? ", of its strikes " + SizesText(strikes) : "");
    } else {
        if (!VerticalMetrics(font, ascent, descent)) return false;
        height = ascent + descent;  // font units in --size pixels
        if (!SetScale(*face, size, height, error)) return false;
        style.AutoHint = !HasOwnHints(*face);
        result.Ascent = static_cast<int>(FloorDiv(2 * ascent * size + height, 2 * height));
        result.OutlineNote = "drawn at " + PerEmText(PixelsPerEm(*face)) + " pixels per em, " +
                             (style.Threshold != 0 ? "unhinted, ink over " + std::to_string(style.Threshold) + "% covered"
                              : style.AutoHint     ? "monochrome, auto-hinted"
                                                   : "monochrome, hinted by the font");
    }
    result.CharsetRegistry = "ISO10646";
    result.CharsetEncoding = "1";
    result.HasAscent = true;
    result.FontBox = BdfBox{pixels, pixels, 0, result.Ascent - pixels};
    // The pixels that can land in the cell, as placement puts them (column x
    // at x + ShiftX, the pixel row y above the baseline at row Ascent - 1 - y
    // + ShiftY), and the margin.
    const PixelFrame frame{-request.ShiftX - CellMargin, static_cast<int>(GlyphWidth) - request.ShiftX + CellMargin,
                           result.Ascent + request.ShiftY - static_cast<int>(GlyphHeight) - CellMargin,
                           result.Ascent + request.ShiftY + CellMargin};

    std::vector<int32_t> characters(request.Characters);
    std::sort(characters.begin(), characters.end());
    characters.erase(std::unique(characters.begin(), characters.end()), characters.end());
    const std::vector<uint32_t> indices = GlyphsOf(font, characters);
    const uint32_t glyphCount = std::min<uint32_t>(font.GlyphCount, static_cast<uint32_t>(GlyphCountOf(*face)));
    // Each glyph index is drawn once, however many characters take it;
    // glyph 0 draws the font's missing character, so its codes stay empty.
    std::vector<Wanted> glyphs;
    std::map<uint32_t, BdfGlyph> drawn;
    for (size_t i = 0; i < characters.size(); ++i) {
        const uint32_t index = indices[i];
        if (index == 0 || index >= glyphCount || drawn.count(index) != 0) continue;
        drawn[index];
        glyphs.push_back(Wanted{index, characters[i]});
        if (font.Outlines) {
            int parts = 0;
            int64_t points = 0;
            if (!CheckGlyph(font, index, 0, parts, points)) {
                error = CharacterText(characters[i]) + ": " + error;
                return false;
            }
        }
    }
    Units units;
    if (strike < 0) {
        if (!MeasureUnits(*face, glyphs, units, error)) return false;
        style.Unhinted = units.Grid > 0 && units.Grid * size % height == 0;
        if (style.Unhinted && style.Threshold == 0) result.OutlineNote = "drawn at " + PerEmText(PixelsPerEm(*face)) +
                                                    " pixels per em, monochrome, on its own pixel grid";
    }
    int inkTop = INT_MIN, inkBottom = INT_MAX;
    if (!DrawAll(font, *face, glyphs, style, frame, &drawn, inkTop, inkBottom)) return false;
    size_t found = 0;
    for (size_t i = 0; i < characters.size(); ++i) {
        const auto at = indices[i] == 0 ? drawn.end() : drawn.find(indices[i]);
        if (at == drawn.end()) continue;
        ++found;
        result.Glyphs.push_back(at->second);
        result.Glyphs.back().Code = characters[i];
        result.Glyphs.back().Name = CharacterText(characters[i]);
    }
    if (strike < 0) {
        const int rows = inkTop >= inkBottom ? inkTop - inkBottom : 0;
        result.FittingSize = FittingSize(font, *face, glyphs, style, frame, units, ascent, height, size, rows);
    }
    const size_t mapped = MappedCharacters(font);
    result.SkippedGlyphs = mapped > found ? mapped - found : 0;
    return true;
}

}  // namespace glyphsheet
