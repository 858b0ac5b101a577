/*
 * Builds the fixtures the font reader tests share. CellPicture reads each pixel of a sheet cell
 * through SheetIndex and draws it as '#' or '.'. Picture lays out hand-drawn rows in the same
 * form. The Le and Be helpers pack integers into bytes. GzipStored wraps contents in stored
 * deflate blocks and takes its CRC from a bitwise loop, not a table.
 */
#include "font_fixtures.h"

#include <algorithm>

namespace glyphsheet_test {

using namespace glyphsheet;

namespace {

// Bit by bit from the definition (reflected polynomial 0xEDB88320), so that
// the table-driven CRC of the reader is not checked against itself.
uint32_t SlowCrc32(const std::string& bytes) {
    // The register starts at all ones and is inverted on return, so empty input gives 0. Each byte
    // is XORed into the low end and shifted out one bit at a time.
    uint32_t crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        crc ^= static_cast<uint8_t>(c);
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

}  // namespace

std::string CellPicture(const Sheet& sheet, int code) {
    std::string picture;
    for (uint32_t row = 0; row < GlyphHeight; ++row) {
        for (uint32_t column = 0; column < GlyphWidth; ++column) {
            // Any byte other than InkByte is drawn as paper.
            picture += sheet[SheetIndex(static_cast<uint32_t>(code), column, row)] == InkByte ? '#' : '.';
        }
        picture += '\n';
    }
    return picture;
}

std::string Picture(const char* const rows[8]) {
    std::string picture;
    for (int row = 0; row < 8; ++row) picture += std::string(rows[row]) + "\n";
    return picture;
}

std::string Le16(uint32_t value) {
    return std::string{static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}
// Low half first, so Le32(0x12345678) gives the bytes 78 56 34 12.
std::string Le32(uint32_t value) { return Le16(value & 0xFFFF) + Le16(value >> 16); }
std::string Be16(uint32_t value) {
    return std::string{static_cast<char>((value >> 8) & 0xFF), static_cast<char>(value & 0xFF)};
}
std::string Be32(uint32_t value) { return Be16(value >> 16) + Be16(value & 0xFFFF); }

std::string GzipStored(const std::string& contents, uint8_t flags) {
    // ID1 ID2, deflate, flags, no time, no extra flags, OS 3 (Unix).
    std::string gz = std::string("\x1F\x8B\x08", 3) + static_cast<char>(flags) + std::string(5, '\0') + '\x03';
    if (flags & 0x08) gz += std::string("font.psf") + '\0';
    // A stored block's length field is 16 bits, so 70000 bytes become a block of 65535 and a final
    // block of 4465.
    const size_t maxBlock = 65535;
    size_t at = 0;
    // do/while, so that empty contents still get one final block of length 0.
    do {
        const size_t length = std::min(maxBlock, contents.size() - at);
        const bool last = at + length == contents.size();
        gz += static_cast<char>(last ? 1 : 0);  // BFINAL, BTYPE 00: stored
        // LEN, then NLEN, its ones' complement, both little-endian.
        gz += Le16(static_cast<uint32_t>(length)) + Le16(static_cast<uint32_t>(~length & 0xFFFF));
        gz += contents.substr(at, length);
        at += length;
    } while (at < contents.size());
    // The trailer holds the CRC of the uncompressed contents, then their size cut to 32 bits.
    return gz + Le32(SlowCrc32(contents)) + Le32(static_cast<uint32_t>(contents.size()));
}

}  // namespace glyphsheet_test
