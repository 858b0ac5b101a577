// libFuzzer target: any bytes as a unifont .hex font, then placed on a sheet as it is
// and through a code page.
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "fonts/hex_font.h"
#include "model/glyph_placement.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    glyphsheet::BdfFont font;
    std::string error;
    if (!glyphsheet::ReadHexFont(bytes, font, error)) {
        if (error.empty()) __builtin_trap();  // a refusal always says why
        return 0;
    }
    std::vector<std::string> warnings;
    glyphsheet::Sheet sheet;
    glyphsheet::PlacementOptions options;
    if (!glyphsheet::PlaceFont(font, options, sheet, warnings, error)) __builtin_trap();
    glyphsheet::CodeMap page;
    if (!glyphsheet::FindCodePage("cp437", page)) __builtin_trap();
    options.Page = &page;
    glyphsheet::PlaceFont(font, options, sheet, warnings, error);
    return 0;
}
