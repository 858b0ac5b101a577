// What the font reader tests share: a sheet cell as a picture to compare with
// one drawn in the test, and gzip made by hand (stored blocks, the CRC-32 of
// the format's definition) so that the unwrapping is checked independently.
#ifndef GLYPHSHEET_TESTS_FONT_FIXTURES_H
#define GLYPHSHEET_TESTS_FONT_FIXTURES_H

#include <stdint.h>

#include <string>

#include "model/sheet_image.h"

namespace glyphsheet_test {

// The 6x8 cell of code, rows top first, '#' ink and '.' paper, one '\n' after each row.
std::string CellPicture(const glyphsheet::Sheet& sheet, int code);
// Eight rows of six characters, as CellPicture gives them.
std::string Picture(const char* const rows[8]);

// A gzip member of stored deflate blocks holding contents, with the header
// flags given (a file name is added for 0x08).
std::string GzipStored(const std::string& contents, uint8_t flags = 0);

// Little-endian and big-endian integers, for building binary fixtures.
std::string Le16(uint32_t value);
std::string Le32(uint32_t value);
std::string Be16(uint32_t value);
std::string Be32(uint32_t value);

}  // namespace glyphsheet_test

#endif
