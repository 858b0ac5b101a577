/*
 * Reads a PCF bitmap font into a BdfFont. ReadPcfFont checks the magic, reads the little-endian
 * table of contents and keeps the first properties, metrics, bitmaps and encodings table it finds.
 * It then reads them in a fixed order. The properties give the charset and FONT_ASCENT. The
 * metrics give each glyph's box, bounded by MaxGlyphSide. The bitmaps give each glyph's offset and
 * the row layout, and their count must equal the metrics count. The encodings come last: they map
 * codes to glyph indexes and decode each wanted glyph. OpenTable opens every table, checking its
 * format word against the table of contents and taking its byte order from it.
 */
#include "fonts/pcf_font.h"

#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <map>

#include "model/byte_reader.h"

namespace glyphsheet {

namespace {

// The array also holds a trailing NUL, so comparisons use PcfMagicSize rather than sizeof.
const char PcfMagic[] = "\1fcp";
const size_t PcfMagicSize = 4;
// A table count above this is refused before any entry is read.
const uint32_t MaxTables = 64;

// Table types.
const uint32_t PcfProperties = 1 << 0;
const uint32_t PcfMetrics = 1 << 2;
const uint32_t PcfBitmaps = 1 << 3;
const uint32_t PcfEncodings = 1 << 5;

// Format word: its upper bits say what the table holds, the low ones how.
const uint32_t FormatMask = 0xFFFFFF00;
// Values of the format word's upper bits (FormatMask); only the metrics table accepts
// CompressedMetrics.
const uint32_t DefaultFormat = 0x00000000;
const uint32_t CompressedMetrics = 0x00000100;
const uint32_t ByteOrderMsb = 1 << 2;
const uint32_t BitOrderMsb = 1 << 3;
// Row padding is 1 << (format & 3) bytes, so 2 pads each row to 4 bytes; the same two bits choose
// which of the bitmaps table's four sizes applies.
const uint32_t GlyphPadMask = 3;
// The scan unit is 1 << ((format & ScanUnitMask) >> 4) bytes, the group within which the byte
// order swaps.
const uint32_t ScanUnitShift = 4;
const uint32_t ScanUnitMask = 3 << ScanUnitShift;

// Caps the metrics count before the vector is resized to it.
const uint32_t MaxGlyphs = 1u << 20;
// An encodings entry with this index means the code has no glyph.
const uint32_t NoGlyph = 0xFFFF;
// Compressed metrics store each value as one byte biased by this, so byte 0x7E reads as -2.
const int CompressedBias = 0x80;

// One table-of-contents entry; Found tells OpenTable whether the font had a table of this type at
// all.
struct Table {
    uint32_t Type = 0, Format = 0, Size = 0, Offset = 0;
    bool Found = false;
};

// Box width is Right - Left and height Ascent + Descent; Width is read but unused here.
struct Metrics {
    int32_t Left = 0, Right = 0, Width = 0, Ascent = 0, Descent = 0;
};

// Sets the message and returns false so a caller can return it in one line.
bool Fail(std::string& error, const std::string& what) {
    error = what;
    return false;
}

// The table's own format word (always least significant byte first) opens
// it and must match the table of contents; it then says the byte order.
bool OpenTable(const ByteReader& file, const Table& table, const char* name, ByteReader& reader, std::string& error) {
    if (!table.Found) return Fail(error, std::string("the font has no ") + name + " table");
    // A reader limited to the table's Size bytes at Offset, failing when that range leaves the
    // file.
    if (!SliceOf(file, table.Offset, table.Size, reader)) {
        return Fail(error, std::string("the ") + name + " table runs past the end of the file");
    }
    // The opening format word is read least significant byte first whatever the table says.
    reader.Order = ByteOrder::Little;
    uint32_t format = 0;
    if (!ReadU32(reader, format) || format != table.Format) {
        return Fail(error, std::string("the ") + name + " table's format does not match the table of contents");
    }
    // Every later read in the table uses the order its own format word gives.
    reader.Order = (format & ByteOrderMsb) ? ByteOrder::Big : ByteOrder::Little;
    return true;
}

std::string CutShort(const char* name) { return std::string("the ") + name + " table is cut short"; }

// The strings of the properties table: a name or value at an offset must end
// with a NUL inside them, which the last NUL tells for every offset at once.
struct Strings {
    const uint8_t* Data = nullptr;
    size_t Size = 0;
    size_t EndsBefore = 0;  // one past the last NUL; 0 when there is none
};

// An offset below EndsBefore has a NUL at or after it, so strlen from there stops inside the
// strings.
bool Terminated(const Strings& strings, uint32_t offset) { return offset < strings.EndsBefore; }

bool StringIs(const Strings& strings, uint32_t offset, const char* name) {
    const size_t length = strlen(name) + 1;  // with its NUL
    // Comparing the NUL too keeps a longer name with the same prefix from matching.
    return RangeInside(offset, length, strings.Size) && memcmp(strings.Data + offset, name, length) == 0;
}

std::string StringAt(const Strings& strings, uint32_t offset) {
    const char* start = reinterpret_cast<const char*>(strings.Data) + offset;
    // Only called for offsets already passed through Terminated, so strlen ends inside the data.
    return std::string(start, strlen(start));
}

bool ReadProperties(const ByteReader& file, const Table& table, BdfFont& font, std::string& error) {
    ByteReader reader;
    if (!OpenTable(file, table, "properties", reader, error)) return false;
    if ((table.Format & FormatMask) != DefaultFormat) return Fail(error, "the properties table has an unknown format");
    uint32_t count = 0;
    if (!ReadU32(reader, count)) return Fail(error, CutShort("properties"));
    // Each entry is a 32-bit name offset, one isString byte and a 32-bit value.
    const size_t entrySize = 9;
    ByteReader entries;
    // A separate reader over the entries lets them be read while the main reader skips on to the
    // strings; the 64-bit product keeps count * 9 from wrapping.
    if (!SliceOf(reader, reader.At - reader.Start, uint64_t(count) * entrySize, entries)) {
        return Fail(error, "the properties table claims " + std::to_string(count) + " properties, more than it holds");
    }
    // The entries are padded to four bytes: 5 entries take 45 bytes, 5 & 3 is 1, so 3 bytes
    // follow.
    const size_t padding = (count & 3) ? 4 - (count & 3) : 0;
    uint32_t stringSize = 0;
    if (!SkipBytes(reader, uint64_t(count) * entrySize + padding) || !ReadU32(reader, stringSize) ||
        !HasBytes(reader, stringSize)) {
        return Fail(error, CutShort("properties"));
    }
    Strings strings;
    strings.Data = reader.Data + reader.At;
    strings.Size = stringSize;
    // Scans back from the end and stops at the first NUL met, which is the last one.
    for (size_t at = stringSize; at > 0 && strings.EndsBefore == 0; --at) {
        if (strings.Data[at - 1] == '\0') strings.EndsBefore = at;
    }
    // Each property is checked as it comes; of a name given twice the last
    // counts, and only its value is copied, so the work stays with the count.
    const uint32_t none = UINT32_MAX;
    uint32_t registry = none, encoding = none;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t name = 0, isString = 0, value = 0;
        // Unchecked reads are sound here because the entries slice was shown to hold count
        // entries.
        ReadU32(entries, name), ReadU8(entries, isString), ReadU32(entries, value);
        // A value is an offset only for string properties; integer values are not checked as
        // offsets.
        if (!Terminated(strings, name) || (isString != 0 && !Terminated(strings, value))) {
            return Fail(error, "a property's name or value lies outside the properties table's strings");
        }
        if (isString != 0 && StringIs(strings, name, "CHARSET_REGISTRY")) registry = value;
        if (isString != 0 && StringIs(strings, name, "CHARSET_ENCODING")) encoding = value;
        if (isString == 0 && StringIs(strings, name, "FONT_ASCENT")) {
            // The unsigned value is taken as a signed 32-bit number before its range is checked.
            const int32_t ascent = static_cast<int32_t>(value);
            if (ascent < -MaxGlyphSide || ascent > MaxGlyphSide) {
                return Fail(error, "FONT_ASCENT " + std::to_string(ascent) + " is out of range");
            }
            font.HasAscent = true;
            font.Ascent = ascent;
        }
    }
    // Copied once after the loop, so a repeated name costs one copy of its last value.
    if (registry != none) font.CharsetRegistry = StringAt(strings, registry);
    if (encoding != none) font.CharsetEncoding = StringAt(strings, encoding);
    return true;
}

bool ReadMetrics(const ByteReader& file, const Table& table, std::vector<Metrics>& metrics, std::string& error) {
    ByteReader reader;
    if (!OpenTable(file, table, "metrics", reader, error)) return false;
    const uint32_t kind = table.Format & FormatMask;
    if (kind != DefaultFormat && kind != CompressedMetrics) return Fail(error, "the metrics table has an unknown format");
    const bool compressed = kind == CompressedMetrics;
    uint32_t count = 0;
    // The compressed format counts glyphs in 16 bits, the default format in 32.
    if (compressed ? !ReadU16(reader, count) : !ReadU32(reader, count)) return Fail(error, CutShort("metrics"));
    // A compressed entry is five biased bytes; a default entry is six 16-bit fields.
    const size_t entrySize = compressed ? 5 : 12;
    if (count > MaxGlyphs || !HasBytes(reader, uint64_t(count) * entrySize)) {
        return Fail(error, "the metrics table claims " + std::to_string(count) + " glyphs, more than it holds");
    }
    metrics.resize(count);
    for (Metrics& m : metrics) {
        if (compressed) {
            uint32_t v[5] = {};
            for (uint32_t& value : v) ReadU8(reader, value);
            // Byte order is left, right, width, ascent, descent, matching the fields of Metrics.
            m = Metrics{static_cast<int>(v[0]) - CompressedBias, static_cast<int>(v[1]) - CompressedBias,
                        static_cast<int>(v[2]) - CompressedBias, static_cast<int>(v[3]) - CompressedBias,
                        static_cast<int>(v[4]) - CompressedBias};
        } else {
            // The attributes field is read only to step past it.
            int32_t attributes = 0;
            ReadI16(reader, m.Left), ReadI16(reader, m.Right), ReadI16(reader, m.Width), ReadI16(reader, m.Ascent),
                ReadI16(reader, m.Descent), ReadI16(reader, attributes);
        }
        // Left 1, Right 7, Ascent 7, Descent 1 give a 6 by 8 box; bounding height and Descent also
        // bounds Ascent.
        const int width = m.Right - m.Left, height = m.Ascent + m.Descent;
        if (width < 0 || height < 0 || width > MaxGlyphSide || height > MaxGlyphSide || m.Left < -MaxGlyphSide ||
            m.Left > MaxGlyphSide || m.Descent < -MaxGlyphSide || m.Descent > MaxGlyphSide) {
            return Fail(error, "a glyph's metrics give a box beyond " + std::to_string(MaxGlyphSide) + " pixels");
        }
    }
    return true;
}

// The glyph bitmaps: where each glyph's rows begin, and how they are laid out.
struct Bitmaps {
    ByteReader Data;  // the bitmap data of the table's row padding
    // Each glyph's start within Data, indexed by glyph index.
    std::vector<uint32_t> Offsets;
    // Row padding and scan unit in bytes, both powers of two from 1 to 8.
    uint32_t Pad = 1, Unit = 1;
    bool MsbBits = false, MsbBytes = false;
};

bool ReadBitmaps(const ByteReader& file, const Table& table, size_t glyphCount, Bitmaps& bitmaps, std::string& error) {
    ByteReader reader;
    if (!OpenTable(file, table, "bitmaps", reader, error)) return false;
    if ((table.Format & FormatMask) != DefaultFormat) return Fail(error, "the bitmaps table has an unknown format");
    uint32_t count = 0;
    if (!ReadU32(reader, count)) return Fail(error, CutShort("bitmaps"));
    // Equal counts mean every glyph index checked against the metrics also has an offset here.
    if (count != glyphCount) {
        return Fail(error, "the bitmaps table has " + std::to_string(count) + " glyphs, the metrics table " +
                               std::to_string(glyphCount));
    }
    // The four data sizes are for paddings of 1, 2, 4 and 8 bytes, in that order.
    const size_t sizeCount = 4;
    if (!HasBytes(reader, uint64_t(count) * 4 + sizeCount * 4)) return Fail(error, CutShort("bitmaps"));
    bitmaps.Offsets.resize(count);
    for (uint32_t& offset : bitmaps.Offsets) ReadU32(reader, offset);
    uint32_t sizes[sizeCount];
    for (uint32_t& size : sizes) ReadU32(reader, size);
    bitmaps.Pad = 1u << (table.Format & GlyphPadMask);
    bitmaps.Unit = 1u << ((table.Format & ScanUnitMask) >> ScanUnitShift);
    // A unit is never split across a row's padding, so it may not be wider than it.
    if (bitmaps.Unit > bitmaps.Pad) return Fail(error, "the bitmaps table's scan unit is wider than its row padding");
    // Offsets are not checked here; DecodeGlyph bounds each glyph's rows against this slice.
    if (!SliceOf(reader, reader.At - reader.Start, sizes[table.Format & GlyphPadMask], bitmaps.Data)) {
        return Fail(error, "the bitmaps table's data runs past its end");
    }
    bitmaps.MsbBits = (table.Format & BitOrderMsb) != 0;
    bitmaps.MsbBytes = (table.Format & ByteOrderMsb) != 0;
    return true;
}

// Glyph index's ink in the box its metrics give; false when its rows run
// past the bitmap data.
bool DecodeGlyph(const Bitmaps& bitmaps, uint32_t index, BdfGlyph& glyph, std::string& error) {
    const uint32_t pad = bitmaps.Pad, unit = bitmaps.Unit;
    // Width rounded up to whole paddings: width 10 with 4-byte padding gives (10 + 31) / 32 * 4 =
    // 4 bytes a row.
    const size_t rowBytes = (static_cast<size_t>(glyph.Box.Width) + pad * 8 - 1) / (pad * 8) * pad;
    ByteReader rows;
    if (!SliceOf(bitmaps.Data, bitmaps.Offsets[index], uint64_t(rowBytes) * glyph.Box.Height, rows)) {
        return Fail(error, "the bitmap of glyph " + std::to_string(index) + " runs past the bitmap data");
    }
    const uint8_t* start = rows.Data + rows.Start;
    // One byte per pixel, row by row, each 0 or 1.
    glyph.Ink.assign(static_cast<size_t>(glyph.Box.Width) * glyph.Box.Height, 0);
    for (int y = 0; y < glyph.Box.Height; ++y) {
        for (int x = 0; x < glyph.Box.Width; ++x) {
            // Pixel x is bit k of its scan unit; the byte and bit orders
            // together tell which byte of the unit and which bit of it.
            const size_t k = static_cast<size_t>(x) % (unit * 8);
            // With a 2-byte unit, MSB bit order and LSB byte order, x = 3 gives k = 3, byte 1 of
            // the unit and bit 4.
            const size_t byte = static_cast<size_t>(x) / (unit * 8) * unit +
                                (bitmaps.MsbBits == bitmaps.MsbBytes ? k / 8 : unit - 1 - k / 8);
            const uint32_t bit = bitmaps.MsbBits ? 7 - k % 8 : k % 8;
            const uint8_t value = start[static_cast<size_t>(y) * rowBytes + byte];
            glyph.Ink[static_cast<size_t>(y) * glyph.Box.Width + x] = static_cast<uint8_t>((value >> bit) & 1);
        }
    }
    return true;
}

// The glyphs of the codes the encodings table names and the caller wants:
// each glyph decoded once, then copied to its other codes, all within the
// ink budget before anything is held.
bool ReadEncodings(const ByteReader& file, const Table& table, const std::vector<Metrics>& boxes,
                   const Bitmaps& bitmaps, GlyphWanted wanted, void* context, BdfFont& font, std::string& error) {
    ByteReader reader;
    if (!OpenTable(file, table, "encodings", reader, error)) return false;
    if ((table.Format & FormatMask) != DefaultFormat) return Fail(error, "the encodings table has an unknown format");
    // Byte2 runs across each row of codes, byte1 down the rows.
    int32_t minByte2 = 0, maxByte2 = 0, minByte1 = 0, maxByte1 = 0, defaultChar = 0;
    if (!ReadI16(reader, minByte2) || !ReadI16(reader, maxByte2) || !ReadI16(reader, minByte1) ||
        !ReadI16(reader, maxByte1) || !ReadI16(reader, defaultChar)) {
        return Fail(error, CutShort("encodings"));
    }
    if (minByte2 < 0 || maxByte2 > 255 || minByte2 > maxByte2 || minByte1 < 0 || maxByte1 > 255 ||
        minByte1 > maxByte1) {
        return Fail(error, "the encodings table's code ranges are not byte ranges");
    }
    const size_t columns = static_cast<size_t>(maxByte2 - minByte2 + 1);
    const size_t rows = static_cast<size_t>(maxByte1 - minByte1 + 1);
    // One 16-bit glyph index for every code in the ranges.
    if (!HasBytes(reader, columns * rows * 2)) return Fail(error, CutShort("encodings"));
    std::map<uint32_t, size_t> keptAt;  // glyph index -> its first place in font.Glyphs
    size_t ink = 0;
    for (size_t row = 0; row < rows; ++row) {
        for (size_t column = 0; column < columns; ++column) {
            uint32_t index = 0;
            ReadU16(reader, index);
            if (index == NoGlyph) continue;
            // Byte1 is the high byte: with minByte1 0 and minByte2 32, row 0, column 1 is code 33.
            const int code = static_cast<int>((minByte1 + row) * 256 + minByte2 + column);
            if (index >= boxes.size()) {
                return Fail(error, "code " + std::to_string(code) + " names glyph " + std::to_string(index) +
                                       ", but the font has " + std::to_string(boxes.size()));
            }
            // Without a filter every code is kept; skipped codes are counted, not checked against
            // the budget.
            if (wanted && !wanted(font, code, context)) {
                ++font.SkippedGlyphs;
                continue;
            }
            const Metrics& m = boxes[index];
            const size_t size = static_cast<size_t>(m.Right - m.Left) * static_cast<size_t>(m.Ascent + m.Descent);
            // Subtracting from the budget rather than adding to ink keeps the sum from
            // overflowing; copies count against it as well.
            if (size > KeptInkBudget - ink) {
                return Fail(error, "its glyphs come to more than " + std::to_string(KeptInkBudget) +
                                       " pixels, as many as glyphsheet holds");
            }
            ink += size;
            const auto kept = keptAt.find(index);
            if (kept != keptAt.end()) {
                // A glyph named by several codes is decoded only once; later codes get a copy of
                // its box and ink under their own code.
                BdfGlyph copy = font.Glyphs[kept->second];
                copy.Code = code;
                font.Glyphs.push_back(std::move(copy));
                continue;
            }
            BdfGlyph glyph;
            glyph.Code = code;
            glyph.Name = "glyph " + std::to_string(index);
            // Descent negated puts the box's bottom that far below the baseline, the same form as
            // FontBox.
            glyph.Box = BdfBox{m.Right - m.Left, m.Ascent + m.Descent, m.Left, -m.Descent};
            if (!DecodeGlyph(bitmaps, index, glyph, error)) return false;
            // Records the glyph's first place so later codes naming it can copy it.
            keptAt.emplace(index, font.Glyphs.size());
            font.Glyphs.push_back(std::move(glyph));
        }
    }
    return true;
}

}  // namespace

// A file shorter than four bytes compares unequal and is not PCF.
bool IsPcfFont(const std::string& bytes) { return bytes.compare(0, PcfMagicSize, PcfMagic, PcfMagicSize) == 0; }

bool ReadPcfFont(const std::string& bytes, BdfFont& font, std::string& error) {
    // No filter: every encoded code is kept.
    return ReadPcfFont(bytes, font, nullptr, nullptr, error);
}

bool ReadPcfFont(const std::string& bytes, BdfFont& font, GlyphWanted wanted, void* context, std::string& error) {
    // Starts from an empty font, so nothing from an earlier read remains.
    font = BdfFont();
    if (!IsPcfFont(bytes)) return Fail(error, "not a PCF font");
    // The table of contents is always least significant byte first.
    const ByteReader file = ReaderOver(bytes, ByteOrder::Little);
    ByteReader header = file;
    SkipBytes(header, PcfMagicSize);
    uint32_t tableCount = 0;
    if (!ReadU32(header, tableCount)) return Fail(error, "the table of contents is cut short");
    if (tableCount > MaxTables) {
        return Fail(error, "the font claims " + std::to_string(tableCount) + " tables; a PCF font has at most " +
                               std::to_string(MaxTables));
    }
    Table properties, metrics, bitmaps, encodings;
    for (uint32_t i = 0; i < tableCount; ++i) {
        Table table;
        if (!ReadU32(header, table.Type) || !ReadU32(header, table.Format) || !ReadU32(header, table.Size) ||
            !ReadU32(header, table.Offset)) {
            return Fail(error, "the table of contents is cut short");
        }
        table.Found = true;
        Table* slot = table.Type == PcfProperties ? &properties
                      : table.Type == PcfMetrics  ? &metrics
                      : table.Type == PcfBitmaps  ? &bitmaps
                      : table.Type == PcfEncodings ? &encodings
                                                  : nullptr;
        // The first table of a type counts; later ones and unused types are ignored.
        if (slot && !slot->Found) *slot = table;
    }
    // Metrics must come before bitmaps, whose count is checked against them, and both before
    // encodings, which decode glyphs with them.
    if (!ReadProperties(file, properties, font, error)) return false;
    std::vector<Metrics> boxes;
    if (!ReadMetrics(file, metrics, boxes, error)) return false;
    Bitmaps glyphBitmaps;
    if (!ReadBitmaps(file, bitmaps, boxes.size(), glyphBitmaps, error)) return false;

    // The union of all glyph boxes; with no glyphs every value stays 0.
    int left = 0, right = 0, ascent = 0, descent = 0;
    bool any = false;
    for (const Metrics& m : boxes) {
        left = any ? std::min(left, m.Left) : m.Left;
        right = any ? std::max(right, m.Right) : m.Right;
        ascent = any ? std::max(ascent, m.Ascent) : m.Ascent;
        descent = any ? std::max(descent, m.Descent) : m.Descent;
        any = true;
    }
    // Clamped to MaxGlyphSide: left -1 and right 9 give width 10, kept as it is.
    font.FontBox = BdfBox{std::min(right - left, MaxGlyphSide), std::min(ascent + descent, MaxGlyphSide), left,
                          -descent};
    return ReadEncodings(file, encodings, boxes, glyphBitmaps, wanted, context, font, error);
}

}  // namespace glyphsheet
