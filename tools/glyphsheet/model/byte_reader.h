// Reading numbers out of bytes that come from strangers: a reader over a
// range of them that refuses to go past its end, numbers of either byte
// order, sub-ranges that must lie inside, and the CRC-32 of gzip and PNG.
// Every read says whether it fitted; nothing is read that was not checked.
#ifndef GLYPHSHEET_MODEL_BYTE_READER_H
#define GLYPHSHEET_MODEL_BYTE_READER_H

#include <stddef.h>
#include <stdint.h>

#include <string>

namespace glyphsheet {

enum class ByteOrder { Little, Big };

// A window [Start, End) of bytes, read from At onwards.
struct ByteReader {
    const uint8_t* Data = nullptr;
    size_t Start = 0, At = 0, End = 0;
    ByteOrder Order = ByteOrder::Little;
};

// A reader over all of bytes, which must outlive it.
ByteReader ReaderOver(const std::string& bytes, ByteOrder order);
ByteReader ReaderOver(const uint8_t* data, size_t size, ByteOrder order);

// Whether size bytes from at lie within total, without overflow for any
// numbers a file can state.
bool RangeInside(uint64_t at, uint64_t size, uint64_t total);

// The part of reader's window from offset (counted from its Start) for size
// bytes, in the same byte order; false, part untouched, if it runs past End.
bool SliceOf(const ByteReader& reader, uint64_t offset, uint64_t size, ByteReader& part);

size_t Remaining(const ByteReader& reader);
bool HasBytes(const ByteReader& reader, uint64_t count);
bool SkipBytes(ByteReader& reader, uint64_t count);
// Moves At to offset from Start; false past End.
bool SeekTo(ByteReader& reader, uint64_t offset);

// Unsigned numbers of 1 to 4 bytes in the reader's order; the reader moves
// past them only when they fit.
bool ReadNumber(ByteReader& reader, unsigned width, uint32_t& value);
bool ReadU8(ByteReader& reader, uint32_t& value);
bool ReadU16(ByteReader& reader, uint32_t& value);
bool ReadU32(ByteReader& reader, uint32_t& value);
bool ReadI16(ByteReader& reader, int32_t& value);
bool ReadI32(ByteReader& reader, int32_t& value);
// The same at offset from Start, without moving.
bool NumberAt(const ByteReader& reader, uint64_t offset, unsigned width, uint32_t& value);

// The CRC-32 (reflected, polynomial 0xEDB88320) of size bytes, going on from
// an earlier one's result (0 to start).
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t previous = 0);
uint32_t Crc32(const std::string& bytes, size_t at, size_t size, uint32_t previous = 0);

}  // namespace glyphsheet

#endif
