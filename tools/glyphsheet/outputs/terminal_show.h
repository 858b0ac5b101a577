// glyphsheet show: glyphs as UTF-8 text for a terminal, two pixel rows to a
// line in Unicode half blocks, each glyph under its code.
#ifndef GLYPHSHEET_TERMINAL_SHOW_H
#define GLYPHSHEET_TERMINAL_SHOW_H

#include <string>
#include <vector>

#include "model/sheet_image.h"

namespace glyphsheet {

const size_t GlyphsPerShowRow = 8;  // 8 x 7 characters fit an 80-column terminal

// "0x41-0x5A,0x61,97": hex (0x) or decimal codes and ranges, comma-separated.
bool ParseCodeList(const std::string& text, std::vector<uint8_t>& codes, std::string& error);

// Rows of GlyphsPerShowRow glyphs: a line of codes ("0x41"), then four lines of
// half blocks, each glyph 6 characters wide with one space between glyphs.
std::string ShowGlyphs(const ColumnTable& table, const std::vector<uint8_t>& codes);

// Lines of codes drawn as the display shows them, glyph beside glyph and line
// under line with no gap, four terminal lines to a line of text.
std::string ShowText(const ColumnTable& table, const std::vector<std::string>& lines);

}  // namespace glyphsheet

#endif
