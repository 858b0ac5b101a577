// What a firmware's source files print, for export --codes-from: the
// characters of the string literals and character constants of C, C++,
// Arduino and assembler sources (comments and code left out), or every
// character of any other text; then the codes of a page those characters
// take. Takes bytes; files stay with the caller.
#ifndef GLYPHSHEET_PRINTED_TEXT_H
#define GLYPHSHEET_PRINTED_TEXT_H

#include <stdint.h>

#include <string>
#include <vector>

#include "model/codepage.h"

namespace glyphsheet {

// Sources whose literals count (C, C++, .ino; assembler, where ';' also
// begins a comment), and text, all of whose characters do.
enum class PrintedTextKind { CSource, AssemblerSource, Text };
// By the name's ending, case aside: .c .h .cpp .cc .cxx .hpp .hh .ino are C;
// .S .s .asm .inc assembler; anything else text.
PrintedTextKind PrintedTextKindOfName(const std::string& name);

// One thing a file prints: a Unicode character (UTF-8 text, \u, \U and the
// simple escapes such as \n), or a code itself (\xHH and octal escapes, the
// byte the firmware sends).
struct PrintedItem {
    bool IsCode;
    uint32_t Value;
};

// The items of a file, in order. A NUL byte or bytes that are not UTF-8 are
// refused, naming the line ("line 3 ..."), with no items.
bool PrintedItems(const std::string& bytes, PrintedTextKind kind, std::vector<PrintedItem>& items,
                  std::string& error);

// The codes the items take on page (CharacterCount flags, added to codes);
// control characters and codes (below 0x20, 0x7F to 0x9F) are left out;
// characters the page lacks go to missing, each once, in order.
void CodesOfPrintedItems(const std::vector<PrintedItem>& items, const CodeMap& page, std::vector<bool>& codes,
                         std::vector<int32_t>& missing);

}  // namespace glyphsheet

#endif
