#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <functional>
#include <string>
#include <vector>

#include "png_io.h"

using namespace glyphsheet;

namespace {

void AppendToString(png_structp png, png_bytep data, size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void NoFlush(png_structp) {}

// The samples of pixel i of a 96x128 image, in the file's own colour type and
// bit depth (16-bit samples high byte first, low depths one sample per pixel).
typedef std::function<std::vector<uint16_t>(uint32_t)> PixelSamples;

struct PngLayout {
    int ColourType;
    int BitDepth;
    bool Interlaced;
    std::vector<png_color> Palette;
    std::vector<png_byte> PaletteAlpha;
};

// Written with libpng directly, so that the reader meets every colour type.
std::string MakePng(const PngLayout& layout, const PixelSamples& samples) {
    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &bytes, AppendToString, NoFlush);
    png_set_IHDR(png, info, 96, 128, layout.BitDepth, layout.ColourType,
                 layout.Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!layout.Palette.empty()) {
        png_set_PLTE(png, info, layout.Palette.data(), static_cast<int>(layout.Palette.size()));
    }
    if (!layout.PaletteAlpha.empty()) {
        png_set_tRNS(png, info, layout.PaletteAlpha.data(), static_cast<int>(layout.PaletteAlpha.size()), nullptr);
    }
    png_write_info(png, info);
    std::vector<std::vector<png_byte>> rows(128);
    std::vector<png_bytep> pointers(128);
    for (uint32_t y = 0; y < 128; ++y) {
        std::vector<png_byte>& row = rows[y];
        uint32_t bit = 0;
        for (uint32_t x = 0; x < 96; ++x) {
            for (uint16_t sample : samples(y * 96 + x)) {
                if (layout.BitDepth == 16) {
                    row.push_back(static_cast<png_byte>(sample >> 8));
                    row.push_back(static_cast<png_byte>(sample & 0xFF));
                } else if (layout.BitDepth == 8) {
                    row.push_back(static_cast<png_byte>(sample));
                } else {
                    if (bit % 8 == 0) row.push_back(0);
                    row.back() = static_cast<png_byte>(row.back() | (sample << (8 - layout.BitDepth - bit % 8)));
                    bit += static_cast<uint32_t>(layout.BitDepth);
                }
            }
        }
        pointers[y] = row.data();
    }
    if (layout.Interlaced) png_set_interlace_handling(png);
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

std::string Chunk(const char* type, const std::string& data) {
    std::string chunk;
    const uint32_t length = static_cast<uint32_t>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8) chunk += static_cast<char>((length >> shift) & 0xFF);
    const std::string body = std::string(type, 4) + data;
    chunk += body;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    for (int shift = 24; shift >= 0; shift -= 8) chunk += static_cast<char>((crc >> shift) & 0xFF);
    return chunk;
}

// A PNG that claims width x height, with an empty IDAT and no pixel data.
std::string HeaderOnlyPng(uint32_t width, uint32_t height) {
    std::string ihdr;
    for (uint32_t value : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) ihdr += static_cast<char>((value >> shift) & 0xFF);
    }
    ihdr += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey, no interlace
    return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) + Chunk("IDAT", "") + Chunk("IEND", "");
}

struct ColourCase {
    const char* name;
    PngLayout layout;
    std::vector<uint16_t> first;  // pixel 0
    std::vector<uint16_t> rest;   // every other pixel
    uint8_t firstGrey, restGrey;
};

}  // namespace

TEST(PngIo, KeepsEightBitGreyExactly) {
    for (bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced ? "interlaced" : "plain");
        const std::string png = MakePng({PNG_COLOR_TYPE_GRAY, 8, interlaced, {}, {}}, [](uint32_t i) {
            return std::vector<uint16_t>{static_cast<uint16_t>((i * 7 + i / 96) & 0xFF)};
        });
        Image grey;
        uint32_t scale = 0;
        std::string error;
        ASSERT_TRUE(ReadPngSheetImage(png, grey, scale, error)) << error;
        EXPECT_EQ(scale, 1u);
        for (uint32_t i = 0; i < 96 * 128; ++i) ASSERT_EQ(grey.Pixels[i], (i * 7 + i / 96) & 0xFF) << i;
    }
}

TEST(PngIo, TurnsEveryColourTypeIntoGrey) {
    // Grey = (299 R + 587 G + 114 B) / 1000 rounded; alpha lays the pixel over
    // white paper: (grey x alpha + 255 x (255 - alpha)) / 255 rounded.
    const std::vector<png_color> palette = {{255, 0, 0}, {0, 0, 0}, {0, 0, 255}};
    const ColourCase cases[] = {
        {"grey 16-bit", {PNG_COLOR_TYPE_GRAY, 16, false, {}, {}}, {0x8080}, {0xFFFF}, 128, 255},
        {"grey 1-bit", {PNG_COLOR_TYPE_GRAY, 1, false, {}, {}}, {0}, {1}, 0, 255},
        {"grey 4-bit", {PNG_COLOR_TYPE_GRAY, 4, false, {}, {}}, {7}, {15}, 119, 255},
        {"red", {PNG_COLOR_TYPE_RGB, 8, false, {}, {}}, {255, 0, 0}, {0, 255, 0}, 76, 150},
        {"blue and grey", {PNG_COLOR_TYPE_RGB, 8, false, {}, {}}, {0, 0, 255}, {77, 77, 77}, 29, 77},
        {"red 16-bit", {PNG_COLOR_TYPE_RGB, 16, false, {}, {}}, {0xFFFF, 0, 0}, {0x1212, 0x1212, 0x1212}, 76, 0x12},
        {"transparent black", {PNG_COLOR_TYPE_RGB_ALPHA, 8, false, {}, {}}, {0, 0, 0, 0}, {0, 0, 0, 255}, 255, 0},
        {"half transparent", {PNG_COLOR_TYPE_RGB_ALPHA, 8, false, {}, {}}, {0, 0, 0, 128}, {40, 40, 40, 255}, 127,
         40},
        {"grey and alpha", {PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {}, {}}, {0, 0}, {200, 255}, 255, 200},
        {"palette", {PNG_COLOR_TYPE_PALETTE, 8, false, palette, {}}, {0}, {1}, 76, 0},
        {"palette with transparency", {PNG_COLOR_TYPE_PALETTE, 2, false, palette, {255, 0}}, {1}, {2}, 255, 29},
        {"interlaced colour", {PNG_COLOR_TYPE_RGB, 8, true, {}, {}}, {255, 0, 0}, {9, 9, 9}, 76, 9},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string png = MakePng(c.layout, [&c](uint32_t i) { return i == 0 ? c.first : c.rest; });
        Image grey;
        uint32_t scale = 0;
        std::string error;
        ASSERT_TRUE(ReadPngSheetImage(png, grey, scale, error)) << error;
        ASSERT_EQ(grey.Channels, 1u);
        EXPECT_EQ(grey.Pixels[0], c.firstGrey);
        EXPECT_EQ(grey.Pixels[1], c.restGrey);
        EXPECT_EQ(grey.Pixels[96 * 128 - 1], c.restGrey);
    }
}

TEST(PngIo, RefusesBrokenFilesAndOtherSizesCleanly) {
    const std::string good = MakePng({PNG_COLOR_TYPE_GRAY, 8, false, {}, {}},
                                     [](uint32_t i) { return std::vector<uint16_t>{static_cast<uint16_t>(i & 0xFF)}; });
    std::string badCrc = good;
    badCrc[29] = static_cast<char>(badCrc[29] ^ 0x01);  // the IHDR's CRC
    struct BrokenCase {
        const char* name;
        std::string bytes;
        const char* error;  // the whole message, or nullptr for libpng's own words after "PNG: "
    };
    const BrokenCase cases[] = {
        {"no signature", "GIF89a", "not a PNG image: the PNG signature is missing"},
        {"signature only", good.substr(0, 8), "PNG: the file ends inside the image"},
        {"cut in the header", good.substr(0, 20), "PNG: the file ends inside the image"},
        {"cut in the pixels", good.substr(0, good.size() / 2), "PNG: the file ends inside the image"},
        {"header CRC", badCrc, nullptr},
        {"other size", HeaderOnlyPng(100, 50),
         "image is 100x50 pixels; a sheet image is 96x128 or a whole-number enlargement of it (192x256, 288x384, ... "
         "up to 3072x4096)"},
        // Refused from its header alone, before any memory is set aside for it.
        {"far too big", HeaderOnlyPng(96000, 128000),
         "image is 96000x128000 pixels; a sheet image is 96x128 or a whole-number enlargement of it (192x256, "
         "288x384, ... up to 3072x4096)"},
        {"no pixel data", HeaderOnlyPng(96, 128), nullptr},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        Image grey;
        uint32_t scale = 0;
        std::string error;
        EXPECT_FALSE(ReadPngSheetImage(c.bytes, grey, scale, error));
        if (c.error) {
            EXPECT_EQ(error, c.error);
        } else {
            EXPECT_EQ(error.rfind("PNG: ", 0), 0u) << error;
            EXPECT_GT(error.size(), 5u);
        }
    }
}

TEST(PngIo, WritesGreyAndRgbThatLibpngReadsBack) {
    Image rgb;
    rgb.Width = 96;
    rgb.Height = 128;
    rgb.Channels = 3;
    rgb.Pixels.assign(96 * 128 * 3, 0);
    rgb.Pixels[0] = 255;  // pixel 0 pure red
    std::string png, error;
    ASSERT_TRUE(EncodePng(rgb, png, error)) << error;
    Image grey;
    uint32_t scale = 0;
    ASSERT_TRUE(ReadPngSheetImage(png, grey, scale, error)) << error;
    EXPECT_EQ(grey.Pixels[0], 76);
    EXPECT_EQ(grey.Pixels[1], 0);
}
