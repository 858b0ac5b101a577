// The include file: "Chars.inc", an origin line and six ".db" lines of column
// bytes written through IncludeStream, each value formatted by FormatHexByte
// into ValueText just before it is written.
#ifndef CHARS_SHEET_INCLUDE_FILE_H
#define CHARS_SHEET_INCLUDE_FILE_H

#include <stdint.h>

const uint32_t IncludeFileSize = 6185;

// A text on the heap, owned by whoever holds it: the run's one dynamic value.
struct TextValue {
    char* Bytes;
    uint32_t Length;
};

extern TextValue ValueText;

// Puts "$" and the two upper-case hex digits of value into text, releasing the
// text it held. Ends the run with error 203 if no memory can be had.
void FormatHexByte(uint8_t value, TextValue& text);
void ReleaseText(TextValue& text);

// Stage 2: creates "Chars.inc", writes it whole and closes it; checks each step.
void WriteIncludeFile(void);

#endif
