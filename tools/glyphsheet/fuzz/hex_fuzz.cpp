// libFuzzer target: any bytes as a unifont .hex font, then placed on a sheet
// as it is and through a code page.
#include "fonts/hex_font.h"
#include "fuzz/font_reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzFontReader(data, size, glyphsheet::ReadHexFont);
}
