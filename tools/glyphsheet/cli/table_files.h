// Where the table of a font source given by a file name is, and the headers
// it includes: an Arduino library folder stands for its src/NAME.c, a header
// that only declares the table for the .c beside it, and a C table's quoted
// includes are read for the names its bounds are written with.
#ifndef GLYPHSHEET_TABLE_FILES_H
#define GLYPHSHEET_TABLE_FILES_H

#include <string>

namespace glyphsheet {

// table: the file to read for path (path itself, unless it is one of the
// above); included: the text of the headers that file includes in quotes,
// found beside it, or empty. On failure error says why, naming path.
bool FindTableFiles(const std::string& path, std::string& table, std::string& included, std::string& error);

}  // namespace glyphsheet

#endif
