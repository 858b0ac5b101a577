// libFuzzer target: any bytes as a --map file, and as UTF-8 --text on its table.
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "model/codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    glyphsheet::CodeMap map;
    std::string error, codes;
    if (!glyphsheet::ParseCodeMapFile(text, map, error)) {
        if (error.empty()) __builtin_trap();
        // A refused map falls back to cp437, so the range check and the UTF-8 encoding below still
        // run over a real table.
        if (!glyphsheet::FindCodePage("cp437", map)) __builtin_trap();
    }
    // Each entry must be NoCharacter or lie from 0 to LastCharacter, however the table was made.
    for (int32_t character : map.Characters) {
        if (character != glyphsheet::NoCharacter && (character < 0 || character > glyphsheet::LastCharacter)) {
            __builtin_trap();
        }
    }
    if (!glyphsheet::EncodeUtf8Text(text, map, codes, error) && error.empty()) __builtin_trap();
    return 0;
}
