// Reading an include file back: the ".org" line and six ".db" lines of 256
// "$XX" values into the 6 x 256 column bytes. What editors and version control
// leave and the assembler accepts is read too (LF ends, blank and ';' comment
// lines, lower-case hex, a byte-order mark, a final Ctrl-Z); anything whose
// values are not exactly the 6 x 256 bytes is refused with the line and
// column of the first fault.
#ifndef GLYPHSHEET_INCLUDE_DECODE_H
#define GLYPHSHEET_INCLUDE_DECODE_H

#include <string>

#include "model/sheet_image.h"

namespace glyphsheet {

// On failure: "line L, column C: expected ..., found ...", both counted from 1;
// a byte-order mark takes no column.
bool DecodeIncludeFile(const std::string& text, ColumnTable& table, std::string& error);

}  // namespace glyphsheet

#endif
