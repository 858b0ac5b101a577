// The values the command-line options take, each read with its own checks:
// a scale, a shift, preview's --text. The messages are the user's own lines.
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

// The --text argument: each byte is a code, "\xHH" any code, "\\" a backslash;
// at most MaxPreviewText codes.
bool UnescapeText(const std::string& argument, std::string& text, std::string& error);

// The --text argument with --codepage: UTF-8 text to codes of that page, at
// most MaxPreviewText.
bool EncodePreviewText(const std::string& argument, const CodeMap& page, std::string& codes, std::string& error);

// --codes: the syntax of show's codes ("0x20-0x7E,0xA0", decimal or 0x hex),
// each code named once and each range running upwards. codes gets
// CharacterCount entries, true where the code is named.
bool ParseCodeSet(const std::string& value, std::vector<bool>& codes, std::string& error);

// The one range without gaps that codes names, or false.
bool CodeRangeOf(const std::vector<bool>& codes, uint32_t& first, uint32_t& count);

}  // namespace glyphsheet

#endif
