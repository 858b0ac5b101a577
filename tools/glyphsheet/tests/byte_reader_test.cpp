/*
 * Checks the byte-reading helpers against small literal strings. Crc32 is tested whole and
 * continued from an earlier result. ReadNumber is tested in both byte orders. A read or seek that
 * would pass the end fails and leaves At where it was. A slice keeps At in the outer string's
 * positions while its seeks count from the slice's start. RangeInside refuses ranges whose end
 * wraps.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/byte_reader.h"

using namespace glyphsheet;

namespace {

TEST(Crc32, CheckValueOfTheStandardWholeAndInPieces) {
    const std::string digits = "123456789";
    // 0xCBF43926 is the published CRC-32 check value for "123456789".
    EXPECT_EQ(0xCBF43926u, Crc32(digits, 0, digits.size()));
    // The last argument carries on from the CRC of the first four bytes, so two pieces give the
    // same value as the whole.
    EXPECT_EQ(0xCBF43926u, Crc32(digits, 4, 5, Crc32(digits, 0, 4)));
    EXPECT_EQ(0u, Crc32(digits, 0, 0));
}

TEST(ByteReader, NumbersInEitherOrder) {
    const std::string bytes("\x12\x34\x56\x78\xFF\xFE", 6);
    struct Case {
        ByteOrder order;
        unsigned width;
        uint32_t value;
    };
    const Case cases[] = {
        {ByteOrder::Little, 1, 0x12}, {ByteOrder::Little, 2, 0x3412}, {ByteOrder::Little, 3, 0x563412},
        {ByteOrder::Little, 4, 0x78563412}, {ByteOrder::Big, 2, 0x1234}, {ByteOrder::Big, 4, 0x12345678},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + (c.order == ByteOrder::Big ? " big" : " little"));
        ByteReader reader = ReaderOver(bytes, c.order);
        uint32_t value = 0;
        ASSERT_TRUE(ReadNumber(reader, c.width, value));
        EXPECT_EQ(c.value, value);
        // A read moves At forward by exactly its width.
        EXPECT_EQ(c.width, reader.At);
    }
    ByteReader reader = ReaderOver(bytes, ByteOrder::Big);
    int32_t signedValue = 0;
    ASSERT_TRUE(SkipBytes(reader, 4));
    // Bytes FF FE, read big-endian, are 0xFFFE, which ReadI16 gives as -2.
    ASSERT_TRUE(ReadI16(reader, signedValue));
    EXPECT_EQ(-2, signedValue);
}

TEST(ByteReader, ReadsStopAtTheEndAndLeaveTheReaderWhereItWas) {
    const std::string bytes("\x01\x02\x03\x04\x05", 5);
    ByteReader reader = ReaderOver(bytes, ByteOrder::Little);
    uint32_t value = 0;
    ASSERT_TRUE(SkipBytes(reader, 1));
    // From offset 1, bytes 2 to 5 fit exactly.
    ASSERT_TRUE(ReadU32(reader, value));  // the last four bytes: taken
    EXPECT_EQ(5u, reader.At);
    EXPECT_FALSE(ReadU8(reader, value));  // one past the end: refused
    EXPECT_EQ(5u, reader.At);
    ASSERT_TRUE(SeekTo(reader, 2));
    EXPECT_FALSE(ReadU32(reader, value));
    EXPECT_EQ(2u, reader.At);
    EXPECT_TRUE(SeekTo(reader, 5));
    EXPECT_FALSE(SeekTo(reader, 6));
    EXPECT_FALSE(SkipBytes(reader, 1));
    // NumberAt reads at a given offset: 4 + 2 passes the 5 bytes, while 3 + 2 ends on the last
    // one, giving 04 05 little-endian as 0x0504. A width of 0, or 5 even where five bytes exist,
    // is refused.
    EXPECT_FALSE(NumberAt(reader, 4, 2, value));
    EXPECT_TRUE(NumberAt(reader, 3, 2, value));
    EXPECT_EQ(0x0504u, value);
    EXPECT_FALSE(NumberAt(reader, 0, 0, value));
    EXPECT_FALSE(NumberAt(reader, 0, 5, value));
}

TEST(ByteReader, SlicesMustLieInsideTheirWindow) {
    const std::string bytes("ABCDEFGH", 8);
    const ByteReader whole = ReaderOver(bytes, ByteOrder::Big);
    ByteReader part;
    ASSERT_TRUE(SliceOf(whole, 2, 4, part));  // CDEF
    uint32_t value = 0;
    ASSERT_TRUE(ReadU32(part, value));
    EXPECT_EQ(0x43444546u, value);
    EXPECT_FALSE(ReadU8(part, value));  // G lies outside the slice
    ByteReader inner;
    EXPECT_TRUE(SliceOf(part, 0, 4, inner));
    EXPECT_FALSE(SliceOf(part, 1, 4, inner));    // one past the slice's end
    EXPECT_TRUE(SliceOf(whole, 8, 0, inner));    // empty, at the end
    EXPECT_FALSE(SliceOf(whole, 9, 0, inner));
    EXPECT_FALSE(SliceOf(whole, 4, UINT64_MAX - 2, inner));  // offset + size wraps
    EXPECT_FALSE(SliceOf(whole, UINT64_MAX, 2, inner));
    ASSERT_TRUE(SliceOf(whole, 6, 2, inner));
    ASSERT_TRUE(NumberAt(inner, 0, 2, value));
    EXPECT_EQ(0x4748u, value);
    // A seek within a slice counts from the slice's start and stops at its end.
    ASSERT_TRUE(SliceOf(whole, 2, 4, part));  // CDEF
    ASSERT_TRUE(SeekTo(part, 1));
    ASSERT_TRUE(ReadU8(part, value));
    EXPECT_EQ(static_cast<uint32_t>('D'), value);
    EXPECT_TRUE(SeekTo(part, 4));
    // SeekTo counts from the slice's start, but At holds the position in the whole string: 2 + 4 =
    // 6.
    EXPECT_EQ(part.At, 6u);
    EXPECT_EQ(Remaining(part), 0u);
    EXPECT_FALSE(ReadU8(part, value));
    EXPECT_FALSE(SeekTo(part, 5));
    EXPECT_EQ(part.At, 6u);
}

TEST(RangeInside, EdgesAndWrapping) {
    // RangeInside(offset, size, limit) holds when offset + size reaches no further than limit; in
    // the last case 1 + UINT64_MAX wraps to 0, and it is still refused.
    EXPECT_TRUE(RangeInside(0, 10, 10));
    EXPECT_TRUE(RangeInside(10, 0, 10));
    EXPECT_FALSE(RangeInside(10, 1, 10));
    EXPECT_FALSE(RangeInside(11, 0, 10));
    EXPECT_FALSE(RangeInside(1, UINT64_MAX, 10));
}

}  // namespace
