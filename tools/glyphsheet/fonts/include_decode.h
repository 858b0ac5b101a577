// Reading a font table back from source text: an include file for avra (the
// converter's and its other spellings: "$2A", "0x2A", "0b101010" or decimal
// values, ".db" or ".DB", any number of values a line, labels, comments), a
// GNU as file of ".byte" lines, or a C table NAME[256][6] = {...}: all that
// export writes. Its values become the column bytes by the layout and bit
// order the file says (the C table's bounds, or export's comment words) or
// the caller gives; anything else is refused with the line and column of the
// first fault. A table of a part of the codes (export --codes, the Arduino
// library) holds NAME_COUNT codes from NAME_FIRST, as the file's own #define
// or .equ lines (or, for C, a header it includes) give them, and its bounds
// may be written with those names ([FONT6X8_COUNT][6]). A set with gaps puts
// its rows at codes by its runs (C's NAME_runs or NAME_index table beside
// it, or the assembler's NAME_RUNS and NAME_RUNn_FIRST, _COUNT and _ROW),
// never by its comments; a page's NAME_characters and NAME_codes are passed
// over, as are the bodies of functions.
#ifndef GLYPHSHEET_INCLUDE_DECODE_H
#define GLYPHSHEET_INCLUDE_DECODE_H

#include <string>
#include <vector>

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

// A table read back: the column bytes of the codes it holds (all 256 for a
// whole table); every other code's are 0. FirstCode is the lowest of Codes,
// CodeCount how many; without gaps they are FirstCode to FirstCode +
// CodeCount - 1.
struct DecodedTable {
    ColumnTable Columns = {};
    uint32_t FirstCode = 0;
    uint32_t CodeCount = CharacterCount;
    std::vector<uint8_t> Codes;  // in order
};

// The same for a table of any codes. included: the text of the headers a C
// table includes in quotes (QuotedIncludes), read by the caller, whose
// #defines and comments count as the table's own; or empty.
bool DecodeFontTable(const std::string& text, const TableForm& given, const std::string& included,
                     DecodedTable& table, std::string& error);

// The names a C text #includes in quotes ("font6x8.h"), as written.
std::vector<std::string> QuotedIncludes(const std::string& text);

// Whether the text is C that declares a table without defining one: a header
// such as an Arduino library's, whose table is in the .c beside it.
bool DeclaresTableOnly(const std::string& text);

// The whole table with nothing given.
bool DecodeIncludeFile(const std::string& text, ColumnTable& table, std::string& error);

}  // namespace glyphsheet

#endif
