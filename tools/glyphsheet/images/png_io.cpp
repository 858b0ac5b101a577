#include "images/png_io.h"

#include <stdlib.h>

#include <algorithm>
#include <vector>

#include "images/png_palette.h"
#include "images/stb_library.h"
#include "model/byte_reader.h"

namespace glyphsheet {

namespace {

const char PngSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
const size_t SignatureSize = sizeof PngSignature;
const uint32_t MaxChunkLength = 0x7FFFFFFFu;  // the format's own limit
const uint32_t IhdrLength = 13;
// stb_image_write's defaults, stated so that a change of them shows here.
const int PngCompressionLevel = 8;
const int PngFilterChoice = -1;  // per row, the filter that compresses best

// Every chunk whole, with its CRC right, up to IEND: stb itself skips CRCs.
bool CheckChunks(const std::string& bytes, std::string& error) {
    ByteReader reader = ReaderOver(bytes, ByteOrder::Big);
    SkipBytes(reader, SignatureSize);
    for (;;) {
        uint32_t length = 0;
        const size_t typeAt = reader.At + 4;
        if (!ReadU32(reader, length) || !SkipBytes(reader, 4)) {
            error = "PNG: the file ends before its IEND chunk";
            return false;
        }
        uint32_t storedCrc = 0;
        if (length > MaxChunkLength || !SkipBytes(reader, length) || !ReadU32(reader, storedCrc)) {
            error = "PNG: the file ends inside a chunk";
            return false;
        }
        if (Crc32(bytes, typeAt, 4 + static_cast<size_t>(length)) != storedCrc) {
            error = "PNG: a chunk's CRC is wrong; the file is damaged";
            return false;
        }
        if (bytes.compare(typeAt, 4, "IEND") == 0) return true;
    }
}

std::string StbFailure() {
    const char* reason = stbi_failure_reason();
    return std::string("PNG: ") + (reason ? reason : "stb_image could not read it");
}

void AppendToString(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

}  // namespace

bool LooksLikePng(const std::string& bytes) {
    return bytes.size() >= SignatureSize && bytes.compare(0, SignatureSize, PngSignature, SignatureSize) == 0;
}

bool ReadPngSheetImage(const std::string& bytes, Image& grey, uint32_t& scale, std::string& error) {
    if (!LooksLikePng(bytes)) {
        error = "not a PNG image: the PNG signature is missing";
        return false;
    }
    if (!CheckChunks(bytes, error)) return false;
    // The size from IHDR, which must come first, before stb sets anything aside.
    const ByteReader whole = ReaderOver(bytes, ByteOrder::Big);
    uint32_t ihdrLength = 0, headerWidth = 0, headerHeight = 0;
    if (bytes.compare(SignatureSize + 4, 4, "IHDR") != 0 || !NumberAt(whole, SignatureSize, 4, ihdrLength) ||
        ihdrLength != IhdrLength) {
        error = "PNG: the file does not begin with its IHDR chunk";
        return false;
    }
    NumberAt(whole, SignatureSize + 8, 4, headerWidth);
    NumberAt(whole, SignatureSize + 12, 4, headerHeight);
    if (!SheetImageScale(headerWidth, headerHeight, scale, error)) return false;
    const stbi_uc* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int size = static_cast<int>(bytes.size());  // at most MaxInputBytes
    const int width = static_cast<int>(headerWidth), height = static_cast<int>(headerHeight);
    int channels = 0;

    // Eight bits of each RGBA sample; 16-bit samples are rounded, not cut.
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<uint8_t> rgba(count * 4);
    int gotWidth = 0, gotHeight = 0;
    if (stbi_is_16_bit_from_memory(data, size)) {
        stbi_us* wide = stbi_load_16_from_memory(data, size, &gotWidth, &gotHeight, &channels, 4);
        if (wide && (gotWidth != width || gotHeight != height)) {
            stbi_image_free(wide);
            wide = nullptr;
        }
        if (!wide) {
            error = StbFailure();
            return false;
        }
        for (size_t i = 0; i < count * 4; ++i) rgba[i] = static_cast<uint8_t>((wide[i] * 255u + 32767u) / 65535u);
        stbi_image_free(wide);
    } else {
        stbi_uc* narrow = stbi_load_from_memory(data, size, &gotWidth, &gotHeight, &channels, 4);
        if (narrow && (gotWidth != width || gotHeight != height)) {
            stbi_image_free(narrow);
            narrow = nullptr;
        }
        if (!narrow) {
            error = StbFailure();
            return false;
        }
        std::copy(narrow, narrow + count * 4, rgba.begin());
        stbi_image_free(narrow);
    }
    // Only now: a file stb cannot read gets stb's reason.
    if (!PngPixelsWithinPalette(bytes, error)) return false;

    grey = Image();
    grey.Width = static_cast<uint32_t>(width);
    grey.Height = static_cast<uint32_t>(height);
    grey.Channels = 1;
    grey.Pixels.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* pixel = &rgba[i * 4];
        const uint32_t value = GreyFromRgb(pixel[0], pixel[1], pixel[2]);
        const uint32_t alpha = pixel[3];
        grey.Pixels[i] = static_cast<uint8_t>((value * alpha + PaperByte * (255 - alpha) + 127) / 255);
    }
    return true;
}

bool EncodePng(const Image& image, std::string& out, std::string& error) {
    stbi_write_png_compression_level = PngCompressionLevel;
    stbi_write_force_png_filter = PngFilterChoice;
    out.clear();
    const int stride = static_cast<int>(image.Width * image.Channels);
    if (!stbi_write_png_to_func(AppendToString, &out, static_cast<int>(image.Width), static_cast<int>(image.Height),
                                static_cast<int>(image.Channels), image.Pixels.data(), stride)) {
        error = "PNG: stb_image_write could not encode the image";
        return false;
    }
    return true;
}

}  // namespace glyphsheet
