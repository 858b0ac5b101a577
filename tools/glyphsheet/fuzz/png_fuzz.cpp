// libFuzzer target: any bytes as a PNG sheet image through our chunk check and
// stb_image, then sampled. Each chunk's CRC is made right first, so that the
// mutations reach the decoder instead of stopping at the CRC check.
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "images/png_io.h"
#include "model/byte_reader.h"

namespace {

void FixCrcs(std::string& bytes) {
    using namespace glyphsheet;
    size_t at = 8;
    while (bytes.size() >= at + 12) {
        uint32_t length = 0;
        NumberAt(ReaderOver(bytes, ByteOrder::Big), at, 4, length);
        if (length > bytes.size() - at - 12) return;
        const uint32_t crc = Crc32(bytes, at + 4, 4 + size_t(length));
        for (int i = 0; i < 4; ++i) bytes[at + 8 + length + i] = static_cast<char>(crc >> (24 - 8 * i));
        at += 12 + size_t(length);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    FixCrcs(bytes);
    glyphsheet::Image grey;
    uint32_t scale = 0;
    std::string error;
    if (glyphsheet::ReadPngSheetImage(bytes, grey, scale, error)) {
        glyphsheet::SampleSheet(grey, scale);
    } else if (error.empty()) {
        __builtin_trap();
    }
    return 0;
}
