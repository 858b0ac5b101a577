// The font as an avra include: by default byte for byte what the converter
// writes (".org 0x80", six ".db" lines of "$XX" values, CR LF); a label before
// The font as an avra include: by default byte for byte what the converter
// writes (".org 0x80", six ".db" lines of "$XX" values, CR LF); a label before
// the data, another origin, the glyphs layout, the other bit order or a part
// of the codes (named LABEL_FIRST and LABEL_COUNT by .equ) on request. A
// layout or bit order of its own is said in a comment line before ".org",
// in the words import reads back.
#ifndef GLYPHSHEET_AVRA_INCLUDE_H
#define GLYPHSHEET_AVRA_INCLUDE_H

#include <string>

#include "outputs/font_source_options.h"

namespace glyphsheet {

// options.Label must be empty or have passed CheckAvraLabel, and
// options.OriginWord ParseOriginWord; a part of the codes needs the label.
std::string AvraIncludeText(const ColumnTable& table, const FontSourceOptions& options);

}  // namespace glyphsheet

#endif
