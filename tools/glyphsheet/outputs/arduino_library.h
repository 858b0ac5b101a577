// The font as an Arduino library folder: library.properties, src/NAME.h
// declaring the table, src/NAME.c defining it in flash, and an example sketch
// that writes a line on an SSD1306 over I2C. Takes the sheet's columns and a
// contiguous range of codes; returns the files, which the caller writes.
#ifndef GLYPHSHEET_ARDUINO_LIBRARY_H
#define GLYPHSHEET_ARDUINO_LIBRARY_H

#include <stdint.h>

#include <string>
#include <vector>

#include "outputs/font_source_options.h"

namespace glyphsheet {

// The first line of library.properties: how glyphsheet knows a folder it
// wrote, which it may replace.
extern const char ArduinoLibraryMark[];
const char ArduinoPropertiesName[] = "library.properties";

struct LibraryFile {
    std::string Path;  // inside the folder, parts joined by '/'
    std::string Bytes;
};

// A name for the library, its files and its table: a C identifier
// (CheckSourceName) that no sketch and not the example already uses.
bool CheckArduinoLibraryName(const std::string& name, std::string& error);

// Every file and folder inside the library folder that ArduinoLibraryFiles
// writes for name, as its paths give them, folders before what they hold.
std::vector<std::string> ArduinoLibraryPaths(const std::string& name);

// The name of a library written to folder without --name: the folder's own
// name, made a C identifier that CheckArduinoLibraryName takes where it is
// none (each other character becomes _, "font_" goes before a leading digit,
// "_font" after a name taken). how says what was changed, or is empty.
std::string LibraryNameOfFolder(const std::string& folder, std::string& how);

// The library's files for codes first to first + count - 1 (at least one,
// none past 255). Refuses a name that is no C identifier, and the avra options.
bool ArduinoLibraryFiles(const ColumnTable& table, const FontSourceOptions& options, uint32_t first,
                         uint32_t count, std::vector<LibraryFile>& files, std::string& error);

}  // namespace glyphsheet

#endif
