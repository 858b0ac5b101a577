// The font as GNU assembler source for avr-as and avr-gcc: the table as a
// global object NAME of 6 bytes a code in .progmem.data, laid out as asked,
// and its first code and count as the symbols NAME_FIRST and NAME_COUNT (upper case).
#ifndef GLYPHSHEET_GNU_AS_H
#define GLYPHSHEET_GNU_AS_H

#include <string>

#include "outputs/font_source_options.h"

namespace glyphsheet {

// LF line ends on every target; options must have passed CheckSourceName.
std::string GnuAsText(const ColumnTable& table, const FontSourceOptions& options);

}  // namespace glyphsheet

#endif
