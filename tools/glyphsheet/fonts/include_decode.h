// Reading a font table back from source text: an include file for avra (the
// converter's and its other spellings: "$2A", "0x2A", "0b101010" or decimal
// values, ".db" or ".DB", any number of values a line, labels, comments), a
// GNU as file of ".byte" lines, or a C table NAME[256][6] = {...}: all that
// export writes. Its 1,536 values become the 6 x 256 column bytes by the
// layout and bit order the file says (the C table's bounds, or export's
// comment words) or the caller gives; anything else is refused with the line
// and column of the first fault. A table of a part of the codes (NAME_COUNT
// other than 256, as export --codes writes) is refused as such.
#ifndef GLYPHSHEET_INCLUDE_DECODE_H
#define GLYPHSHEET_INCLUDE_DECODE_H

#include <string>

#include "model/font_table_form.h"
#include "model/sheet_image.h"

namespace glyphsheet {

// What the command line says of a table's form (import --layout, --bits).
// What it does not say, the file says, or else the format's default: planes
// for an include file, glyphs for GNU as and C; lsb-top for all.
struct TableForm {
    bool LayoutGiven = false;
    FontLayout Layout = FontLayout::Planes;
    bool BitsGiven = false;
    FontBits Bits = FontBits::LsbTop;
};

// "an include file", "a GNU as file" or "a C table", told by the first word
// past comments and blank lines; null for any other text or bytes.
const char* FontTableKind(const std::string& text);

// On failure: "line L, column C: expected ..., found ...", both counted from 1
// (a byte-order mark takes no column); or how the form given differs from the
// form the file says.
bool DecodeFontTable(const std::string& text, const TableForm& given, ColumnTable& table, std::string& error);

// The same with nothing given.
bool DecodeIncludeFile(const std::string& text, ColumnTable& table, std::string& error);

}  // namespace glyphsheet

#endif
