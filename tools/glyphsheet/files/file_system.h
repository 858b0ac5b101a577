// What file_io needs from the system, one file per platform:
// file_system_posix.cpp and file_system_win32.cpp (wide-character calls, so
// that a UTF-8 name in any script reaches the file).
#ifndef GLYPHSHEET_FILE_SYSTEM_H
#define GLYPHSHEET_FILE_SYSTEM_H

#include <stdio.h>

#include <string>

namespace glyphsheet {

// fopen(path, "rb"); on failure null with errno set.
FILE* OpenForReading(const std::string& path);

}  // namespace glyphsheet

#endif
