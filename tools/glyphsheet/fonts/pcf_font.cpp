#include "fonts/pcf_font.h"

#include <algorithm>

namespace glyphsheet {

namespace {

const char PcfMagic[] = "\1fcp";
const size_t PcfMagicSize = 4;
const uint32_t MaxTables = 64;

// Table types.
const uint32_t PcfProperties = 1 << 0;
const uint32_t PcfMetrics = 1 << 2;
const uint32_t PcfBitmaps = 1 << 3;
const uint32_t PcfEncodings = 1 << 5;

// Format word: its upper bits say what the table holds, the low ones how.
const uint32_t FormatMask = 0xFFFFFF00;
const uint32_t DefaultFormat = 0x00000000;
const uint32_t CompressedMetrics = 0x00000100;
const uint32_t ByteOrderMsb = 1 << 2;
const uint32_t BitOrderMsb = 1 << 3;
const uint32_t GlyphPadMask = 3;
const uint32_t ScanUnitShift = 4;
const uint32_t ScanUnitMask = 3 << ScanUnitShift;

const uint32_t MaxGlyphs = 1u << 20;
const uint32_t NoGlyph = 0xFFFF;
const int CompressedBias = 0x80;

struct Table {
    uint32_t Type = 0, Format = 0, Size = 0, Offset = 0;
    bool Found = false;
};

// A bounded reader over one table; every read checks the table's end.
struct Cursor {
    const std::string& Bytes;
    size_t At, End;
    bool Msb;

    bool Has(size_t count) const { return count <= End - At; }
    uint32_t Byte(size_t at) const { return static_cast<uint8_t>(Bytes[at]); }
    bool U32(uint32_t& value) {
        if (!Has(4)) return false;
        value = Msb ? Byte(At) << 24 | Byte(At + 1) << 16 | Byte(At + 2) << 8 | Byte(At + 3)
                    : Byte(At + 3) << 24 | Byte(At + 2) << 16 | Byte(At + 1) << 8 | Byte(At);
        At += 4;
        return true;
    }
    bool I32(int32_t& value) {
        uint32_t raw = 0;
        if (!U32(raw)) return false;
        value = static_cast<int32_t>(raw);
        return true;
    }
    bool U16(uint32_t& value) {
        if (!Has(2)) return false;
        value = Msb ? Byte(At) << 8 | Byte(At + 1) : Byte(At + 1) << 8 | Byte(At);
        At += 2;
        return true;
    }
    bool I16(int& value) {
        uint32_t raw = 0;
        if (!U16(raw)) return false;
        value = static_cast<int16_t>(static_cast<uint16_t>(raw));
        return true;
    }
    bool U8(uint32_t& value) {
        if (!Has(1)) return false;
        value = Byte(At++);
        return true;
    }
};

struct Metrics {
    int Left = 0, Right = 0, Width = 0, Ascent = 0, Descent = 0;
};

bool Fail(std::string& error, const std::string& what) {
    error = what;
    return false;
}

// The table's own format word (always least significant byte first) opens
// it and must match the table of contents.
bool OpenTable(const std::string& bytes, const Table& table, const char* name, Cursor& cursor, std::string& error) {
    if (!table.Found) return Fail(error, std::string("the font has no ") + name + " table");
    if (table.Offset > bytes.size() || table.Size > bytes.size() - table.Offset) {
        return Fail(error, std::string("the ") + name + " table runs past the end of the file");
    }
    cursor.At = table.Offset;
    cursor.End = static_cast<size_t>(table.Offset) + table.Size;
    cursor.Msb = false;
    uint32_t format = 0;
    if (!cursor.U32(format) || format != table.Format) {
        return Fail(error, std::string("the ") + name + " table's format does not match the table of contents");
    }
    cursor.Msb = (format & ByteOrderMsb) != 0;
    return true;
}

std::string CutShort(const char* name) { return std::string("the ") + name + " table is cut short"; }

bool ReadProperties(const std::string& bytes, const Table& table, BdfFont& font, std::string& error) {
    Cursor cursor{bytes, 0, 0, false};
    if (!OpenTable(bytes, table, "properties", cursor, error)) return false;
    if ((table.Format & FormatMask) != DefaultFormat) return Fail(error, "the properties table has an unknown format");
    uint32_t count = 0;
    if (!cursor.U32(count)) return Fail(error, CutShort("properties"));
    const size_t entrySize = 9;
    if (count > cursor.End - cursor.At || !cursor.Has(static_cast<size_t>(count) * entrySize)) {
        return Fail(error, "the properties table claims " + std::to_string(count) + " properties, more than it holds");
    }
    struct Property {
        uint32_t Name;
        bool IsString;
        int32_t Value;
    };
    std::vector<Property> properties(count);
    for (Property& property : properties) {
        uint32_t isString = 0;
        cursor.U32(property.Name);
        cursor.U8(isString);
        cursor.I32(property.Value);
        property.IsString = isString != 0;
    }
    const size_t padding = (count & 3) ? 4 - (count & 3) : 0;
    uint32_t stringSize = 0;
    if (!cursor.Has(padding)) return Fail(error, CutShort("properties"));
    cursor.At += padding;
    if (!cursor.U32(stringSize) || !cursor.Has(stringSize)) return Fail(error, CutShort("properties"));
    const size_t strings = cursor.At;
    auto text = [&](uint32_t offset, std::string& value) {
        if (offset >= stringSize) return false;
        const size_t start = strings + offset, limit = strings + stringSize;
        size_t end = start;
        while (end < limit && bytes[end] != '\0') ++end;
        if (end == limit) return false;
        value.assign(bytes, start, end - start);
        return true;
    };
    for (const Property& property : properties) {
        std::string name, value;
        if (!text(property.Name, name) ||
            (property.IsString && !text(static_cast<uint32_t>(property.Value), value))) {
            return Fail(error, "a property's name or value lies outside the properties table's strings");
        }
        if (name == "CHARSET_REGISTRY" && property.IsString) font.CharsetRegistry = value;
        if (name == "CHARSET_ENCODING" && property.IsString) font.CharsetEncoding = value;
        if (name == "FONT_ASCENT" && !property.IsString) {
            if (property.Value < -MaxGlyphSide || property.Value > MaxGlyphSide) {
                return Fail(error, "FONT_ASCENT " + std::to_string(property.Value) + " is out of range");
            }
            font.HasAscent = true;
            font.Ascent = property.Value;
        }
    }
    return true;
}

bool ReadMetrics(const std::string& bytes, const Table& table, std::vector<Metrics>& metrics, std::string& error) {
    Cursor cursor{bytes, 0, 0, false};
    if (!OpenTable(bytes, table, "metrics", cursor, error)) return false;
    const uint32_t kind = table.Format & FormatMask;
    if (kind != DefaultFormat && kind != CompressedMetrics) return Fail(error, "the metrics table has an unknown format");
    const bool compressed = kind == CompressedMetrics;
    uint32_t count = 0;
    if (compressed ? !cursor.U16(count) : !cursor.U32(count)) return Fail(error, CutShort("metrics"));
    const size_t entrySize = compressed ? 5 : 12;
    if (count > MaxGlyphs || !cursor.Has(static_cast<size_t>(count) * entrySize)) {
        return Fail(error, "the metrics table claims " + std::to_string(count) + " glyphs, more than it holds");
    }
    metrics.resize(count);
    for (Metrics& m : metrics) {
        if (compressed) {
            uint32_t v[5] = {};
            for (uint32_t& value : v) cursor.U8(value);
            m = Metrics{static_cast<int>(v[0]) - CompressedBias, static_cast<int>(v[1]) - CompressedBias,
                        static_cast<int>(v[2]) - CompressedBias, static_cast<int>(v[3]) - CompressedBias,
                        static_cast<int>(v[4]) - CompressedBias};
        } else {
            int attributes = 0;
            cursor.I16(m.Left), cursor.I16(m.Right), cursor.I16(m.Width), cursor.I16(m.Ascent),
                cursor.I16(m.Descent), cursor.I16(attributes);
        }
        const int width = m.Right - m.Left, height = m.Ascent + m.Descent;
        if (width < 0 || height < 0 || width > MaxGlyphSide || height > MaxGlyphSide || m.Left < -MaxGlyphSide ||
            m.Left > MaxGlyphSide || m.Descent < -MaxGlyphSide || m.Descent > MaxGlyphSide) {
            return Fail(error, "a glyph's metrics give a box beyond " + std::to_string(MaxGlyphSide) + " pixels");
        }
    }
    return true;
}

// code -> glyph index, for the codes the encodings table gives a glyph.
bool ReadEncodings(const std::string& bytes, const Table& table, std::vector<std::pair<int, uint32_t>>& codes,
                   std::string& error) {
    Cursor cursor{bytes, 0, 0, false};
    if (!OpenTable(bytes, table, "encodings", cursor, error)) return false;
    if ((table.Format & FormatMask) != DefaultFormat) return Fail(error, "the encodings table has an unknown format");
    int minByte2 = 0, maxByte2 = 0, minByte1 = 0, maxByte1 = 0, defaultChar = 0;
    if (!cursor.I16(minByte2) || !cursor.I16(maxByte2) || !cursor.I16(minByte1) || !cursor.I16(maxByte1) ||
        !cursor.I16(defaultChar)) {
        return Fail(error, CutShort("encodings"));
    }
    if (minByte2 < 0 || maxByte2 > 255 || minByte2 > maxByte2 || minByte1 < 0 || maxByte1 > 255 ||
        minByte1 > maxByte1) {
        return Fail(error, "the encodings table's code ranges are not byte ranges");
    }
    const size_t columns = static_cast<size_t>(maxByte2 - minByte2 + 1);
    const size_t rows = static_cast<size_t>(maxByte1 - minByte1 + 1);
    if (!cursor.Has(columns * rows * 2)) return Fail(error, CutShort("encodings"));
    for (size_t row = 0; row < rows; ++row) {
        for (size_t column = 0; column < columns; ++column) {
            uint32_t index = 0;
            cursor.U16(index);
            if (index == NoGlyph) continue;
            codes.emplace_back(static_cast<int>((minByte1 + row) * 256 + minByte2 + column), index);
        }
    }
    return true;
}

}  // namespace

bool IsPcfFont(const std::string& bytes) { return bytes.compare(0, PcfMagicSize, PcfMagic, PcfMagicSize) == 0; }

bool ReadPcfFont(const std::string& bytes, BdfFont& font, std::string& error) {
    font = BdfFont();
    if (!IsPcfFont(bytes)) return Fail(error, "not a PCF font");
    Cursor header{bytes, PcfMagicSize, bytes.size(), false};
    uint32_t tableCount = 0;
    if (!header.U32(tableCount)) return Fail(error, "the table of contents is cut short");
    if (tableCount > MaxTables) {
        return Fail(error, "the font claims " + std::to_string(tableCount) + " tables; a PCF font has at most " +
                               std::to_string(MaxTables));
    }
    Table properties, metrics, bitmaps, encodings;
    for (uint32_t i = 0; i < tableCount; ++i) {
        Table table;
        if (!header.U32(table.Type) || !header.U32(table.Format) || !header.U32(table.Size) ||
            !header.U32(table.Offset)) {
            return Fail(error, "the table of contents is cut short");
        }
        table.Found = true;
        Table* slot = table.Type == PcfProperties ? &properties
                      : table.Type == PcfMetrics  ? &metrics
                      : table.Type == PcfBitmaps  ? &bitmaps
                      : table.Type == PcfEncodings ? &encodings
                                                  : nullptr;
        if (slot && !slot->Found) *slot = table;
    }
    if (!ReadProperties(bytes, properties, font, error)) return false;
    std::vector<Metrics> boxes;
    if (!ReadMetrics(bytes, metrics, boxes, error)) return false;

    Cursor cursor{bytes, 0, 0, false};
    if (!OpenTable(bytes, bitmaps, "bitmaps", cursor, error)) return false;
    if ((bitmaps.Format & FormatMask) != DefaultFormat) return Fail(error, "the bitmaps table has an unknown format");
    uint32_t glyphCount = 0;
    if (!cursor.U32(glyphCount)) return Fail(error, CutShort("bitmaps"));
    if (glyphCount != boxes.size()) {
        return Fail(error, "the bitmaps table has " + std::to_string(glyphCount) + " glyphs, the metrics table " +
                               std::to_string(boxes.size()));
    }
    if (!cursor.Has(static_cast<size_t>(glyphCount) * 4 + 16)) return Fail(error, CutShort("bitmaps"));
    std::vector<uint32_t> offsets(glyphCount);
    for (uint32_t& offset : offsets) cursor.U32(offset);
    uint32_t sizes[4];
    for (uint32_t& size : sizes) cursor.U32(size);
    const uint32_t pad = 1u << (bitmaps.Format & GlyphPadMask);
    const uint32_t unit = 1u << ((bitmaps.Format & ScanUnitMask) >> ScanUnitShift);
    if (unit > pad) return Fail(error, "the bitmaps table's scan unit is wider than its row padding");
    const uint32_t dataSize = sizes[bitmaps.Format & GlyphPadMask];
    if (!cursor.Has(dataSize)) return Fail(error, "the bitmaps table's data runs past its end");
    const size_t data = cursor.At;
    const bool msbBits = (bitmaps.Format & BitOrderMsb) != 0, msbBytes = (bitmaps.Format & ByteOrderMsb) != 0;

    std::vector<std::pair<int, uint32_t>> codes;
    if (!ReadEncodings(bytes, encodings, codes, error)) return false;

    int left = 0, right = 0, ascent = 0, descent = 0;
    bool any = false;
    for (const Metrics& m : boxes) {
        left = any ? std::min(left, m.Left) : m.Left;
        right = any ? std::max(right, m.Right) : m.Right;
        ascent = any ? std::max(ascent, m.Ascent) : m.Ascent;
        descent = any ? std::max(descent, m.Descent) : m.Descent;
        any = true;
    }
    font.FontBox = BdfBox{std::min(right - left, MaxGlyphSide), std::min(ascent + descent, MaxGlyphSide), left,
                          -descent};

    for (const auto& entry : codes) {
        const uint32_t index = entry.second;
        if (index >= glyphCount) {
            return Fail(error, "code " + std::to_string(entry.first) + " names glyph " + std::to_string(index) +
                                   ", but the font has " + std::to_string(glyphCount));
        }
        const Metrics& m = boxes[index];
        BdfGlyph glyph;
        glyph.Code = entry.first;
        glyph.Name = "glyph " + std::to_string(index);
        glyph.Box = BdfBox{m.Right - m.Left, m.Ascent + m.Descent, m.Left, -m.Descent};
        const size_t rowBytes = (static_cast<size_t>(glyph.Box.Width) + pad * 8 - 1) / (pad * 8) * pad;
        const size_t need = rowBytes * static_cast<size_t>(glyph.Box.Height);
        if (offsets[index] > dataSize || need > dataSize - offsets[index]) {
            return Fail(error, "the bitmap of glyph " + std::to_string(index) + " runs past the bitmap data");
        }
        const size_t start = data + offsets[index];
        glyph.Ink.assign(static_cast<size_t>(glyph.Box.Width) * glyph.Box.Height, 0);
        for (int y = 0; y < glyph.Box.Height; ++y) {
            for (int x = 0; x < glyph.Box.Width; ++x) {
                // Pixel x is bit k of its scan unit; the byte and bit orders
                // together tell which byte of the unit and which bit of it.
                const size_t k = static_cast<size_t>(x) % (unit * 8);
                size_t byte = static_cast<size_t>(x) / (unit * 8) * unit + (msbBits == msbBytes ? k / 8 : unit - 1 - k / 8);
                const uint32_t bit = msbBits ? 7 - k % 8 : k % 8;
                const uint8_t value = static_cast<uint8_t>(bytes[start + static_cast<size_t>(y) * rowBytes + byte]);
                glyph.Ink[static_cast<size_t>(y) * glyph.Box.Width + x] = static_cast<uint8_t>((value >> bit) & 1);
            }
        }
        font.Glyphs.push_back(glyph);
    }
    return true;
}

}  // namespace glyphsheet
