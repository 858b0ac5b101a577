// libFuzzer target: any bytes as a BDF font, then placed on a sheet.
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "bdf_font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    glyphsheet::BdfFont font;
    std::string error;
    if (glyphsheet::ReadBdfFont(text, font, error)) {
        std::vector<std::string> warnings;
        glyphsheet::PlaceFontOnSheet(font, warnings);
    } else if (error.empty()) {
        __builtin_trap();  // a refusal always says why
    }
    return 0;
}
