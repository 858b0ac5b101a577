// Font sources for the assemblers and compilers of small controllers, by
// format name: "h" (C header), "c" (the same without include guard), "s" (GNU
// as), "inc" (avra). Takes the sheet's bytes; files stay with the caller.
#ifndef GLYPHSHEET_FONT_SOURCE_H
#define GLYPHSHEET_FONT_SOURCE_H

#include <string>

#include "outputs/font_source_options.h"

namespace glyphsheet {

// For messages: "h, c, s or inc".
extern const char FontSourceFormatNames[];

bool IsFontSourceFormat(const std::string& format);
// The format an output file's name ending gives (case does not matter), or false.
bool FontSourceFormatOfName(const std::string& name, std::string& format);

// The text of format for the sheet, after checking every option that format
// uses; an option it does not use is refused (--label and --org are avra's,
// --name is C's and GNU as's).
bool FontSourceOfSheet(const std::string& format, const Sheet& sheet, const FontSourceOptions& options,
                       std::string& bytes, std::string& error);

}  // namespace glyphsheet

#endif
