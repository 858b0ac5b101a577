// libFuzzer target: any bytes as a firmware's C source, assembler source and
// text for --codes-from, and what they print on cp437.
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "model/printed_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    glyphsheet::CodeMap page;
    if (!glyphsheet::FindCodePage("cp437", page)) __builtin_trap();
    for (const char* name : {"main.c", "font.asm", "notes.txt"}) {
        std::vector<glyphsheet::PrintedItem> items;
        std::string error;
        if (!glyphsheet::PrintedItems(bytes, glyphsheet::PrintedTextKindOfName(name), items, error)) {
            if (error.empty() || !items.empty()) __builtin_trap();
            continue;
        }
        // Every character of the text or of a literal, at most one item a byte.
        if (items.size() > bytes.size()) __builtin_trap();
        std::vector<bool> codes;
        std::vector<int32_t> missing;
        glyphsheet::CodesOfPrintedItems(items, page, codes, missing);
        if (codes.size() != glyphsheet::CharacterCount || missing.size() > items.size()) __builtin_trap();
    }
    return 0;
}
