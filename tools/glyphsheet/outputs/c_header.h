// The font as C source: a header with the table `static const uint8_t
// NAME[COUNT][6]` (planes: [6][COUNT]), a copy in each unit that includes it,
// or a .c file, its own unit, that defines the table for others to declare
// extern; in flash on AVR (PROGMEM) and plain const elsewhere, its sizes,
// first code and count as #defines.
#ifndef GLYPHSHEET_C_HEADER_H
#define GLYPHSHEET_C_HEADER_H

#include <string>

#include "outputs/font_source_options.h"

namespace glyphsheet {

// LF line ends on every target; options must have passed CheckSourceName.
std::string CHeaderText(const ColumnTable& table, const FontSourceOptions& options, bool includeGuard);

}  // namespace glyphsheet

#endif
