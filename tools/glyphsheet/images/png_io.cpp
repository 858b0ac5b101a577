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

// The bytes of the image's rows once unpacked, each with its filter byte, in
// its seven passes when interlaced; at most 8 bytes a pixel.
size_t UnpackedSize(uint32_t width, uint32_t height, uint32_t depth, uint32_t colourType, bool interlaced) {
    const uint32_t channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    const uint64_t bits = static_cast<uint64_t>(channels) * std::min<uint32_t>(depth, 16);
    const auto rows = [&](uint64_t across, uint64_t down) {
        return across == 0 || down == 0 ? 0 : down * ((across * bits + 7) / 8 + 1);
    };
    if (!interlaced) return static_cast<size_t>(rows(width, height));
    // Adam7: each pass's first column and row, and its steps across and down.
    const uint32_t passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                   {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    uint64_t total = 0;
    for (const auto& pass : passes) {
        const uint64_t across = width > pass[0] ? (width - pass[0] + pass[2] - 1) / pass[2] : 0;
        const uint64_t down = height > pass[1] ? (height - pass[1] + pass[3] - 1) / pass[3] : 0;
        total += rows(across, down);
    }
    return static_cast<size_t>(total);
}

bool DecodeWithStb(const std::string& bytes, uint32_t headerWidth, uint32_t headerHeight, Image& grey,
                   std::string& error);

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
    // The most any of stb's blocks for this image may take: twice its
    // unpacked rows (stb guesses their size as if not interlaced, and doubles
    // its room when they need more), or its pixels as 16-bit RGBA. Image data
    // that unpacks to more is refused there, not inflated on to its end.
    uint32_t depth = 0, colourType = 0, interlace = 0;
    NumberAt(whole, SignatureSize + 16, 1, depth);
    NumberAt(whole, SignatureSize + 17, 1, colourType);
    NumberAt(whole, SignatureSize + 20, 1, interlace);
    const size_t needed = std::max(2 * UnpackedSize(headerWidth, headerHeight, depth, colourType, interlace != 0),
                                   static_cast<size_t>(headerWidth) * headerHeight * 8);
    LimitImageBlock(needed);
    const bool read = DecodeWithStb(bytes, headerWidth, headerHeight, grey, error);
    LimitImageBlock(0);
    if (!read && error == "PNG: outofmem") {
        error = "PNG: its image data unpacks to more than a " + std::to_string(headerWidth) + "x" +
                std::to_string(headerHeight) + " image holds";
    }
    return read;
}

namespace {

// A pixel of eight bits a sample on the paper, as much as its alpha lets it show.
uint8_t GreyOnPaper(const uint8_t* pixel) {
    const uint32_t value = GreyFromRgb(pixel[0], pixel[1], pixel[2]);
    const uint32_t alpha = pixel[3];
    return static_cast<uint8_t>((value * alpha + PaperByte * (255 - alpha) + 127) / 255);
}

bool DecodeWithStb(const std::string& bytes, uint32_t headerWidth, uint32_t headerHeight, Image& grey,
                   std::string& error) {
    const stbi_uc* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int size = static_cast<int>(bytes.size());  // at most MaxInputBytes
    const int width = static_cast<int>(headerWidth), height = static_cast<int>(headerHeight);
    int channels = 0;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Each pixel goes straight from stb's RGBA into the grey image: no copy
    // of the whole image between them.
    Image made;
    made.Width = headerWidth;
    made.Height = headerHeight;
    made.Channels = 1;
    made.Pixels.resize(count);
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
        // Eight bits of each sample, rounded, not cut.
        for (size_t i = 0; i < count; ++i) {
            uint8_t pixel[4];
            for (size_t k = 0; k < 4; ++k) pixel[k] = static_cast<uint8_t>((wide[i * 4 + k] * 255u + 32767u) / 65535u);
            made.Pixels[i] = GreyOnPaper(pixel);
        }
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
        for (size_t i = 0; i < count; ++i) made.Pixels[i] = GreyOnPaper(narrow + i * 4);
        stbi_image_free(narrow);
    }
    // Only now: a file stb cannot read gets stb's reason.
    if (!PngPixelsWithinPalette(bytes, error)) return false;
    grey = std::move(made);
    return true;
}

}  // namespace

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
