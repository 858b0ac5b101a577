// The value of one hexadecimal digit, for the readers of glyphsheet's text:
// BDF bitmaps, --map tables, include files, codes and --text escapes.
#ifndef GLYPHSHEET_HEX_DIGIT_H
#define GLYPHSHEET_HEX_DIGIT_H

namespace glyphsheet {

// 0 to 15 for 0-9, A-F and a-f; -1 for any other character.
inline int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace glyphsheet

#endif
