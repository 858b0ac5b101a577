// Text that came from a file, made fit for a message: every byte shows as
// what it is, no control character reaches the terminal, and a long text is
// cut short. Also the one UTF-8 decoder for glyphsheet's text readers.
#ifndef GLYPHSHEET_VISIBLE_TEXT_H
#define GLYPHSHEET_VISIBLE_TEXT_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <string_view>

namespace glyphsheet {

// A text is cut once what it shows reaches this many characters (the last
// one shown may be an escape of up to 11), so a message stays one short line.
const size_t MaxVisibleCharacters = 40;
// What stands after a text that was cut short.
const char VisibleTextCut[] = "<...>";

// Printable ASCII but the space as it is, any other character as <U+0020>,
// a byte that is no UTF-8 as <byte 0xFF>; a text cut short ends in
// VisibleTextCut.
std::string VisibleText(std::string_view text);

// A message as it goes to the error stream, file names and all: every
// character as it is but a control character (C0, DEL, C1) or a byte that is
// no UTF-8, which show as VisibleText shows them; never cut short.
std::string VisibleMessage(std::string_view text);

// The UTF-8 character at text[at]: its length, or 0 when the bytes there are
// no UTF-8 (overlong forms, surrogates and values past U+10FFFF are not).
size_t Utf8Character(std::string_view text, size_t at, int32_t& character);

}  // namespace glyphsheet

#endif
