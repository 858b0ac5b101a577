/*
 * Bounds-checked reads over a byte window. Every offset a caller gives is counted from the
 * window's Start, and each read first proves with RangeInside that its range lies inside [Start,
 * End) before touching Data. Slices copy the reader with a narrower window, numbers are built byte
 * by byte in the reader's order, and Crc32 runs a table built on first use.
 */
#include "model/byte_reader.h"

namespace glyphsheet {

ByteReader ReaderOver(const uint8_t* data, size_t size, ByteOrder order) {
    ByteReader reader;
    reader.Data = data;
    reader.End = size;
    reader.Order = order;
    return reader;
}

ByteReader ReaderOver(const std::string& bytes, ByteOrder order) {
    return ReaderOver(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), order);
}

// Subtracting rather than adding keeps huge stated values from wrapping: at 10, size 5 and total
// 12 give 5 <= 2, which is false.
bool RangeInside(uint64_t at, uint64_t size, uint64_t total) { return at <= total && size <= total - at; }

bool SliceOf(const ByteReader& reader, uint64_t offset, uint64_t size, ByteReader& part) {
    if (!RangeInside(offset, size, reader.End - reader.Start)) return false;
    part = reader;
    part.Start = reader.Start + static_cast<size_t>(offset);
    part.At = part.Start;
    part.End = part.Start + static_cast<size_t>(size);
    return true;
}

size_t Remaining(const ByteReader& reader) { return reader.End - reader.At; }

bool HasBytes(const ByteReader& reader, uint64_t count) { return count <= Remaining(reader); }

bool SkipBytes(ByteReader& reader, uint64_t count) {
    if (!HasBytes(reader, count)) return false;
    reader.At += static_cast<size_t>(count);
    return true;
}

bool SeekTo(ByteReader& reader, uint64_t offset) {
    // An offset equal to the window's length is allowed and leaves At at End, with nothing left to
    // read.
    if (offset > reader.End - reader.Start) return false;
    reader.At = reader.Start + static_cast<size_t>(offset);
    return true;
}

namespace {

uint32_t Assemble(const uint8_t* bytes, unsigned width, ByteOrder order) {
    uint32_t value = 0;
    for (unsigned i = 0; i < width; ++i) {
        // Big takes the first byte as the most significant, and Little starts from the last, so
        // bytes 34 12 read as 0x1234 at width 2.
        const uint32_t byte = bytes[order == ByteOrder::Big ? i : width - 1 - i];
        value = value << 8 | byte;
    }
    return value;
}

}  // namespace

bool NumberAt(const ByteReader& reader, uint64_t offset, unsigned width, uint32_t& value) {
    if (width < 1 || width > 4 || !RangeInside(offset, width, reader.End - reader.Start)) return false;
    value = Assemble(reader.Data + reader.Start + offset, width, reader.Order);
    return true;
}

bool ReadNumber(ByteReader& reader, unsigned width, uint32_t& value) {
    // NumberAt counts from Start, so At is turned into an offset first, and At moves only after
    // the range check passes.
    if (!NumberAt(reader, reader.At - reader.Start, width, value)) return false;
    reader.At += width;
    return true;
}

bool ReadU8(ByteReader& reader, uint32_t& value) { return ReadNumber(reader, 1, value); }
bool ReadU16(ByteReader& reader, uint32_t& value) { return ReadNumber(reader, 2, value); }
bool ReadU32(ByteReader& reader, uint32_t& value) { return ReadNumber(reader, 4, value); }

bool ReadI16(ByteReader& reader, int32_t& value) {
    uint32_t raw = 0;
    if (!ReadU16(reader, raw)) return false;
    // Going through int16_t sign-extends, so 0xFFFE becomes -2.
    value = static_cast<int16_t>(static_cast<uint16_t>(raw));
    return true;
}

bool ReadI32(ByteReader& reader, int32_t& value) {
    uint32_t raw = 0;
    if (!ReadU32(reader, raw)) return false;
    value = static_cast<int32_t>(raw);
    return true;
}

namespace {

struct CrcTable {
    uint32_t Entries[256];
};

CrcTable MakeCrcTable() {
    CrcTable table;
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table.Entries[n] = c;
    }
    return table;
}

}  // namespace

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t previous) {
    static const CrcTable table = MakeCrcTable();
    // Inverting on the way in and on the way out lets results chain: passing the CRC of a first
    // part as previous for the second part gives the CRC of both together.
    uint32_t crc = previous ^ 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) crc = table.Entries[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// at + size must lie within bytes, which this overload takes as given.
uint32_t Crc32(const std::string& bytes, size_t at, size_t size, uint32_t previous) {
    return Crc32(reinterpret_cast<const uint8_t*>(bytes.data()) + at, size, previous);
}

}  // namespace glyphsheet
