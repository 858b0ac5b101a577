/*
 * Writes Chars.inc through a buffered text stream: an origin line, then for each of the six glyph
 * pixel columns a .db line holding that column's byte for all 256 codes. Each value is formatted
 * into the heap text ValueText, which FormatHexByte replaces every time, and each write is checked
 * at once, so a failure ends the run at its own site.
 */
#include "sheet/include_file.h"

#include <stdlib.h>

#include "runtime/io_check.h"
#include "runtime/text_stream.h"
#include "sheet/glyph_sheet.h"

TextValue ValueText = {nullptr, 0};

static const char HexDigits[] = "0123456789ABCDEF";
const uint32_t HexByteLength = 3;  // "$" and two digits

static const char IncludeFileName[] = "Chars.inc";
static TextStream IncludeStream;
static const char OriginLine[] = ".org\t0x80";
static const char DataLineStart[] = ".db\t";
static const char ValuePrefix = '$';
static const uint8_t ValueSeparator = ',';

void ReleaseText(TextValue& text) {
    free(text.Bytes);
    text.Bytes = nullptr;
    text.Length = 0;
}

void FormatHexByte(uint8_t value, TextValue& text) {
    char digits[HexByteLength];
    digits[0] = ValuePrefix;
    // For 183 the digits are HexDigits[11] and HexDigits[7], giving $B7.
    digits[1] = HexDigits[value / 16];
    digits[2] = HexDigits[value % 16];
    char* bytes = static_cast<char*>(malloc(HexByteLength));
    if (!bytes) ReportRuntimeError(ErrorOutOfMemory, SiteValueTextMemory);
    for (uint32_t i = 0; i < HexByteLength; ++i) bytes[i] = digits[i];
    ReleaseText(text);
    text.Bytes = bytes;
    text.Length = HexByteLength;
}

void WriteIncludeFile(void) {
    BindStream(IncludeStream, IncludeFileName);
    OpenForWriting(IncludeStream);
    CheckIo(SiteIncludeOpen);
    WriteText(IncludeStream, OriginLine, sizeof OriginLine - 1);
    WriteLineEnd(IncludeStream);
    CheckIo(SiteOriginLine);
    for (uint32_t column = 0; column < GlyphWidth; ++column) {
        WriteStatement(IncludeStream, DataLineStart, sizeof DataLineStart - 1, SiteDataLineStart);
        for (uint32_t code = 0; code < CharacterCount; ++code) {
            ColumnByte value = EncodeColumnByte(column, code);
            // Commas go only between values, so each data line is 4 + 4 × 256 − 1 = 1027 bytes
            // before its CR LF.
            if (code > 0) WriteCharStatement(IncludeStream, ValueSeparator, SiteValueSeparator);
            FormatHexByte(value, ValueText);
            WriteStatement(IncludeStream, ValueText.Bytes, ValueText.Length, SiteValueText);
        }
        WriteLineEnd(IncludeStream);
        CheckIo(SiteDataLineEnd);
    }
    CloseStream(IncludeStream);
    CheckIo(SiteIncludeClose);
}
