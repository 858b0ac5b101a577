// The C beside a font table that finds things in it: NAME_glyph(code), the
// row of a code in a table of a set with gaps (a short search over its runs
// of codes, or a 256-byte index where that is smaller), and NAME_code(
// codepoint), the font's code for a Unicode character on its code page. The
// C header, the .c file and the Arduino library share these words.
#ifndef GLYPHSHEET_C_LOOKUP_H
#define GLYPHSHEET_C_LOOKUP_H

#include <string>

#include "outputs/font_source_options.h"

namespace glyphsheet {

// Whether a table of options has any lookup beside it (gaps or a page).
bool HasCLookup(const FontSourceOptions& options);

// The #ifdef __AVR__ block that defines NAME_FLASH; with a lookup, the
// macros that read a byte, a word and a double word of flash too.
std::string CFlashBlock(const FontSourceOptions& options);

// "code" indexing the whole table, "code - NAME_FIRST" a range, or
// "NAME_glyph(code)" a set with gaps.
std::string CRowOfCode(const FontSourceOptions& options);

// Lines for the table's first comment ("   ..." each, ending in a line end)
// saying how the lookups work; empty without one.
std::string CLookupComment(const FontSourceOptions& options);

// #define lines: NAME_RUNS with gaps, NAME_CODEPAGE with a page.
std::string CLookupDefines(const FontSourceOptions& options);

// How the lookup's tables are written: static in a header, defined in a unit
// of its own with an extern declaration first, declared extern only (a
// library's header), or defined only (the library's .c, after its header).
enum class CTableStorage { Static, ExternAndDefine, ExternOnly, DefineOnly };
std::string CLookupTables(const FontSourceOptions& options, CTableStorage storage);

// The functions: static inline in a header, or a unit's own (with their
// prototypes first, which other units copy).
std::string CLookupFunctions(const FontSourceOptions& options, bool staticInline);
// The prototypes another unit declares to call the .c file's functions.
std::string CLookupPrototypes(const FontSourceOptions& options);

}  // namespace glyphsheet

#endif
