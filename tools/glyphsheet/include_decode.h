// Reading an include file back: the exact text the converter writes (".org"
// line, six ".db" lines of 256 "$XX" values, CR LF ends) into the 6 x 256
// column bytes. Anything else is refused with the line and column of the first fault.
#ifndef GLYPHSHEET_INCLUDE_DECODE_H
#define GLYPHSHEET_INCLUDE_DECODE_H

#include <string>

#include "sheet_image.h"

namespace glyphsheet {

// On failure: "line L, column C: expected ..., found ...", both counted from 1.
bool DecodeIncludeFile(const std::string& text, ColumnTable& table, std::string& error);

}  // namespace glyphsheet

#endif
