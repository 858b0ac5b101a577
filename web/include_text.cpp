/*
 * Writes a column table as include text: an origin line, then one ".db" line per glyph column
 * listing each code's byte in that column.
 */
#include "include_text.h"

namespace glyphsheet {

namespace {

const char OriginLine[] = ".org\t0x80";
const char DataLineStart[] = ".db\t";
const char ValuePrefix = '$';
const char ValueSeparator = ',';
const char LineEnd[] = "\r\n";  // the converter's lines end as DOS text files do
const char UpperHexDigits[] = "0123456789ABCDEF";

}  // namespace

std::string IncludeFileText(const ColumnTable& table) {
    std::string text = std::string(OriginLine) + LineEnd;
    for (uint32_t column = 0; column < GlyphWidth; ++column) {
        text += DataLineStart;
        for (uint32_t code = 0; code < CharacterCount; ++code) {
            // A comma precedes every value but the first, so no line ends in a comma.
            if (code > 0) text += ValueSeparator;
            const uint8_t value = table.Columns[column][code];
            text += ValuePrefix;
            // High nibble, then low: 0xA5 (165) gives 165/16 = 10 → 'A' and 165%16 = 5 → '5', so
            // "$A5".
            text += UpperHexDigits[value / 16];
            text += UpperHexDigits[value % 16];
        }
        text += LineEnd;
    }
    return text;
}

}  // namespace glyphsheet
