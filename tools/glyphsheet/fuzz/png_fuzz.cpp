// libFuzzer target: any bytes as a PNG sheet image through our chunk check and
// stb_image, then sampled. Each chunk's CRC is made right first, so that the
// mutations reach the decoder instead of stopping at the CRC check.
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "images/png_io.h"

namespace {

uint32_t Crc32(const std::string& bytes, size_t at, size_t length) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = at; i < at + length; ++i) {
        crc ^= static_cast<uint8_t>(bytes[i]);
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return crc ^ 0xFFFFFFFFu;
}

void FixCrcs(std::string& bytes) {
    size_t at = 8;
    while (bytes.size() >= at + 12) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
        const uint32_t length = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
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
