// libFuzzer target: any bytes as a PSF font, then placed on a sheet as it is
// and through a code page.
#include "fonts/psf_font.h"
#include "fuzz/font_reader_fuzz.h"

namespace {

bool ReadPsf(const std::string& bytes, glyphsheet::BdfFont& font, std::string& error) {
    bool hasTable = false;
    return glyphsheet::ReadPsfFont(bytes, font, hasTable, error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzFontReader(data, size, ReadPsf);
}
