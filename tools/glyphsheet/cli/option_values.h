// The values the command-line options take, each read with its own checks:
// a scale, a shift, the --text of preview and show. The messages are the user's own lines.
#ifndef GLYPHSHEET_OPTION_VALUES_H
#define GLYPHSHEET_OPTION_VALUES_H

#include <stdint.h>

#include <string>
#include <vector>

#include "model/codepage.h"

namespace glyphsheet {

// A shift beyond this moves every glyph out of its cell.
const long MaxShift = 64;

// A whole number from 1 to high, in decimal digits only.
bool ParseScale(const std::string& word, uint32_t high, uint32_t& scale);

// "X,Y", each a whole number from -MaxShift to MaxShift.
bool ParseShift(const std::string& value, int& x, int& y);

// Lines of text to draw (--text) beyond this are more than a chart's height.
const size_t MaxTextLines = 16;

// The --text argument as lines of codes. A line feed, or "\n", ends a line;
// "\xHH" gives any code and "\\" a backslash; the rest is one code a byte,
// or with a page, UTF-8 with each character at its code on the page. At most
// MaxTextLines lines of MaxPreviewText codes; empty text gives no line.
bool ParseTextLines(const std::string& argument, const CodeMap* page, std::vector<std::string>& lines,
                    std::string& error);

// --codes: the syntax of show's codes ("0x20-0x7E,0xA0", decimal or 0x hex),
// each code named once and each range running upwards. codes gets
// CharacterCount entries, true where the code is named.
bool ParseCodeSet(const std::string& value, std::vector<bool>& codes, std::string& error);

// The one range without gaps that codes names, or false.
bool CodeRangeOf(const std::vector<bool>& codes, uint32_t& first, uint32_t& count);

}  // namespace glyphsheet

#endif
