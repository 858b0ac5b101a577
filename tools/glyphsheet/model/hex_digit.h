// Hexadecimal digits read and written: the value of one digit, for the readers
// of glyphsheet's text (BDF bitmaps, --map tables, include files, codes and
// --text escapes), and a code as every message and picture label writes it.
#ifndef GLYPHSHEET_HEX_DIGIT_H
#define GLYPHSHEET_HEX_DIGIT_H

#include <stdint.h>
#include <stdio.h>

#include <string>

namespace glyphsheet {

// 0 to 15 for 0-9, A-F and a-f; -1 for any other character.
inline int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// "0x41": upper-case digits, at least two; a font's larger codes take more.
inline std::string CodeText(uint32_t code) {
    char text[16];
    snprintf(text, sizeof text, "0x%02X", code);
    return text;
}

}  // namespace glyphsheet

#endif
