// libFuzzer target: any bytes as a BMP sheet image (our own reader), then sampled.
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "images/bmp_io.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    glyphsheet::Image grey;
    uint32_t scale = 0;
    std::string error;
    if (glyphsheet::ReadBmpSheetImage(bytes, grey, scale, error)) {
        glyphsheet::SampleSheet(grey, scale);
    } else if (error.empty()) {
        __builtin_trap();
    }
    return 0;
}
