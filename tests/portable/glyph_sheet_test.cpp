#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "sheet/glyph_sheet.h"

namespace {

const uint8_t Clear = 0xFF;
const uint8_t Set = 0x00;

// The whole table, glyph column by glyph column, codes in order.
std::vector<uint8_t> AllColumnBytes() {
    std::vector<uint8_t> table;
    for (uint32_t column = 0; column < 6; ++column)
        for (uint32_t code = 0; code < 256; ++code) table.push_back(EncodeColumnByte(column, code));
    return table;
}

class ColumnEncoding : public testing::Test {
protected:
    void SetUp() override { Fill(Clear); }
    static void Fill(uint8_t value) {
        for (uint8_t& byte : SheetBuffer) byte = value;
    }
    // Draws a cell from eight rows of six characters, 'X' set, '.' clear.
    static void DrawCell(uint32_t code, const char* const rows[8]) {
        for (uint32_t r = 0; r < 8; ++r)
            for (uint32_t c = 0; c < 6; ++c)
                SheetBuffer[((code / 16) * 8 + r) * 96 + (code % 16) * 6 + c] = rows[r][c] == 'X' ? Set : Clear;
    }
};

struct BitPlace {
    uint32_t fileByte;
    uint32_t column;
    uint32_t code;
    uint32_t bit;
};

const BitPlace kBitPlaces[] = {
    {0, 0, 0, 0},        // top left pixel of the first glyph
    {6, 0, 1, 0},        // the next cell to the right
    {96, 0, 0, 1},       // one image row down
    {768, 0, 16, 0},     // eight rows down: the next row of cells
    {12287, 5, 255, 7},  // the last byte read
};

TEST_F(ColumnEncoding, EachFileByteIsOneBitOfOneColumnByte) {
    for (const BitPlace& p : kBitPlaces) {
        SCOPED_TRACE(p.fileByte);
        Fill(Clear);
        SheetBuffer[p.fileByte] = Set;
        std::vector<uint8_t> table = AllColumnBytes();
        for (uint32_t i = 0; i < table.size(); ++i) {
            uint8_t expected = i == p.column * 256 + p.code ? static_cast<uint8_t>(1u << p.bit) : 0;
            ASSERT_EQ(table[i], expected) << "column " << i / 256 << ", code " << i % 256;
        }
    }
}

struct Threshold {
    uint8_t pixel;
    bool set;
};

const Threshold kThresholds[] = {{127, true}, {128, false}, {0, true}, {255, false}};

TEST_F(ColumnEncoding, PixelIsSetBelow128) {
    for (const Threshold& t : kThresholds) {
        SCOPED_TRACE(static_cast<int>(t.pixel));
        SheetBuffer[0] = t.pixel;
        EXPECT_EQ(EncodeColumnByte(0, 0), t.set ? 0x01 : 0x00);
    }
}

struct CellPattern {
    const char* name;
    const char* rows[8];
    uint8_t columns[6];
};

const CellPattern kCellPatterns[] = {
    {"top row alone", {"XXXXXX", "......", "......", "......", "......", "......", "......", "......"},
     {0x01, 0x01, 0x01, 0x01, 0x01, 0x01}},
    {"bottom row alone", {"......", "......", "......", "......", "......", "......", "......", "XXXXXX"},
     {0x80, 0x80, 0x80, 0x80, 0x80, 0x80}},
    {"leftmost column alone", {"X.....", "X.....", "X.....", "X.....", "X.....", "X.....", "X.....", "X....."},
     {0xFF, 0x00, 0x00, 0x00, 0x00, 0x00}},
    // The letter A as the file format's own example draws it.
    {"the letter A", {".XXX..", "X...X.", "X...X.", "XXXXX.", "X...X.", "X...X.", "X...X.", "......"},
     {0x7E, 0x09, 0x09, 0x09, 0x7E, 0x00}},
};

TEST_F(ColumnEncoding, CellDrawingGivesItsSixColumnBytes) {
    const uint32_t codes[] = {0x00, 0x41, 0x8F, 0xF0, 0xFF};
    for (const CellPattern& p : kCellPatterns) {
        for (uint32_t code : codes) {
            SCOPED_TRACE(std::string(p.name) + ", code " + std::to_string(code));
            Fill(Clear);
            DrawCell(code, p.rows);
            for (uint32_t column = 0; column < 6; ++column) EXPECT_EQ(EncodeColumnByte(column, code), p.columns[column]);
            // The neighbours see nothing of it.
            if (code > 0) {
                EXPECT_EQ(EncodeColumnByte(5, code - 1), 0);
            }
            if (code < 255) {
                EXPECT_EQ(EncodeColumnByte(0, code + 1), 0);
            }
        }
    }
}

// Flipping one pixel across the threshold changes one bit of one value, the
// one the image geometry names.
TEST_F(ColumnEncoding, CrossingTheThresholdFlipsExactlyOneBit) {
    std::mt19937 generator(5);
    for (uint8_t& byte : SheetBuffer) byte = static_cast<uint8_t>(generator());
    std::vector<uint8_t> before = AllColumnBytes();
    for (uint32_t index = 0; index < 96 * 128; index += 37) {
        SCOPED_TRACE(index);
        uint32_t y = index / 96, x = index % 96;
        uint32_t code = (y / 8) * 16 + x / 6;
        uint32_t changed = (x % 6) * 256 + code;
        uint8_t bit = static_cast<uint8_t>(1u << (y % 8));
        SheetBuffer[index] ^= 0x80;
        std::vector<uint8_t> after = AllColumnBytes();
        SheetBuffer[index] ^= 0x80;
        for (uint32_t i = 0; i < after.size(); ++i)
            ASSERT_EQ(after[i], i == changed ? before[i] ^ bit : before[i]) << "value " << i;
    }
}

}  // namespace
