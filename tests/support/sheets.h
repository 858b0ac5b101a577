// The sheet's layout as the tests state it, apart from the code under test:
// where a glyph's pixel lies in the 96x128 bytes, whether it is ink, a column
// byte in the other bit order, and a hash to tell two files apart.
#ifndef CHARS_TESTS_SUPPORT_SHEETS_H
#define CHARS_TESTS_SUPPORT_SHEETS_H

#include <stddef.h>
#include <stdint.h>

#include <string>

// 16 cells of 6x8 to a row of 96 pixels, one byte each.
inline size_t SheetPixelIndex(int code, int column, int row) {
    return static_cast<size_t>((code / 16 * 8 + row) * 96 + code % 16 * 6 + column);
}

// Dark: below 128.
inline bool SheetInk(const std::string& sheet, int code, int column, int row) {
    return static_cast<uint8_t>(sheet[SheetPixelIndex(code, column, row)]) < 128;
}

// A column byte with its bit order turned round: bit 0 becomes bit 7.
inline uint8_t MirroredBits(uint8_t value) {
    uint8_t mirrored = 0;
    for (int bit = 0; bit < 8; ++bit)
        if ((value >> bit) & 1) mirrored = static_cast<uint8_t>(mirrored | (1 << (7 - bit)));
    return mirrored;
}

// FNV-1a, 64 bits.
inline uint64_t Fnv1a64(const std::string& bytes) {
    uint64_t hash = 14695981039346656037ull;
    for (char c : bytes) hash = (hash ^ static_cast<uint8_t>(c)) * 1099511628211ull;
    return hash;
}

#endif
