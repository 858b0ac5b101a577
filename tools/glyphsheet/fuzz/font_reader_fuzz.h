// One body for the fuzzers of the bitmap font readers: any bytes through the
// reader, then whatever it accepts placed on a sheet as it is and through a
// code page. A refusal must say why; an accepted font must place.
#ifndef GLYPHSHEET_FUZZ_FONT_READER_FUZZ_H
#define GLYPHSHEET_FUZZ_FONT_READER_FUZZ_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "model/bitmap_font.h"
#include "model/codepage.h"
#include "model/glyph_placement.h"

typedef bool (*FontReader)(const std::string& bytes, glyphsheet::BdfFont& font, std::string& error);

inline int FuzzFontReader(const uint8_t* data, size_t size, FontReader read) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    glyphsheet::BdfFont font;
    std::string error;
    if (!read(bytes, font, error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    std::vector<std::string> warnings;
    glyphsheet::Sheet sheet;
    glyphsheet::PlacementOptions options;
    if (!glyphsheet::PlaceFont(font, options, sheet, warnings, error) && error.empty()) __builtin_trap();
    glyphsheet::CodeMap page;
    if (!glyphsheet::FindCodePage("cp437", page)) __builtin_trap();
    options.Page = &page;
    glyphsheet::PlaceFont(font, options, sheet, warnings, error);
    return 0;
}

#endif
