// libFuzzer target: any bytes as a BDF font, then placed on a sheet as it is
// and through a code page, shifted, with lines joined; and read again passing
// over the glyphs of odd codes.
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "fonts/bdf_font.h"
#include "model/glyph_placement.h"

namespace {

// Every other code passed over: the reader's search for an ENDCHAR line.
bool EvenCodes(const glyphsheet::BdfFont&, int code, void*) {
    return code % 2 == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    glyphsheet::BdfFont font;
    std::string error;
    if (!glyphsheet::ReadBdfFont(text, font, EvenCodes, nullptr, error) && error.empty()) __builtin_trap();
    error.clear();
    if (glyphsheet::ReadBdfFont(text, font, error)) {
        std::vector<std::string> warnings;
        glyphsheet::Sheet sheet;
        glyphsheet::PlacementOptions options;
        options.Verbose = true;
        if (!glyphsheet::PlaceFont(font, options, sheet, warnings, error)) __builtin_trap();
        glyphsheet::CodeMap page;
        if (!glyphsheet::FindCodePage("cp437", page)) __builtin_trap();
        options.Page = &page;
        options.ShiftX = -3;
        options.ShiftY = 2;
        options.JoinLines = true;
        if (!glyphsheet::PlaceFont(font, options, sheet, warnings, error) && error.empty()) __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();  // a refusal always says why
    }
    return 0;
}
