// libFuzzer target: any bytes as a TrueType font at two sizes, the glyphs of
// codes 0 to 255 and of a code page's characters, placed on a sheet.
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "fonts/outline_font.h"
#include "model/codepage.h"
#include "model/glyph_placement.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    glyphsheet::CodeMap page;
    if (!glyphsheet::FindCodePage("cp437", page)) __builtin_trap();
    std::vector<int32_t> latin, cp437;
    for (int32_t code = 0; code < 256; ++code) {
        latin.push_back(code);
        cp437.push_back(page.Characters[static_cast<size_t>(code)]);
    }
    const struct {
        int Size;
        const std::vector<int32_t>* Characters;
        const glyphsheet::CodeMap* Page;
        int ShiftY;
    } runs[] = {{8, &latin, nullptr, 0}, {13, &cp437, &page, -3}};
    for (const auto& run : runs) {
        glyphsheet::BdfFont font;
        std::string error;
        glyphsheet::OutlineRequest request;
        request.Size = run.Size;
        request.Characters = *run.Characters;
        request.ShiftY = run.ShiftY;
        if (!glyphsheet::ReadOutlineFont(bytes, request, font, error)) {
            if (error.empty()) __builtin_trap();  // a refusal always says why
            return 0;
        }
        std::vector<std::string> warnings;
        glyphsheet::Sheet sheet;
        glyphsheet::PlacementOptions options;
        options.Page = run.Page;
        options.ShiftY = run.ShiftY;
        if (!glyphsheet::PlaceFont(font, options, sheet, warnings, error) && error.empty()) __builtin_trap();
    }
    return 0;
}
