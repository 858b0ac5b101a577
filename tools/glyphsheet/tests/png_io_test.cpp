#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "images/png_io.h"
#include "tests/support/refusals.h"

using namespace glyphsheet;

// Sample PNGs are written here from the format alone (chunks, CRC-32, a zlib
// stream of stored blocks, Adam7), with no PNG library, so that the reader
// meets every colour type, bit depth and interlacing on both targets.
namespace {

const int GreyType = 0, RgbType = 2, PaletteType = 3, GreyAlphaType = 4, RgbAlphaType = 6;

struct Rgb {
    uint8_t Red, Green, Blue;
};

// The samples of pixel i of a 96x128 image, in the file's own colour type and
// bit depth (16-bit samples high byte first, low depths one sample per pixel).
typedef std::function<std::vector<uint16_t>(uint32_t)> PixelSamples;

struct PngLayout {
    int ColourType;
    int BitDepth;
    bool Interlaced;
    std::vector<Rgb> Palette;
    std::vector<uint8_t> PaletteAlpha;
};

void PutBig32(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

uint32_t Crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        crc ^= static_cast<uint8_t>(c);
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return crc ^ 0xFFFFFFFFu;
}

std::string Chunk(const char* type, const std::string& data) {
    std::string chunk;
    PutBig32(chunk, static_cast<uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    chunk += body;
    PutBig32(chunk, Crc32(body));
    return chunk;
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::string StoredZlib(const std::string& data) {
    std::string out("\x78\x01", 2);
    size_t at = 0;
    do {
        const size_t length = std::min<size_t>(data.size() - at, 65535);
        const bool last = at + length == data.size();
        out += static_cast<char>(last ? 1 : 0);
        out += static_cast<char>(length & 0xFF);
        out += static_cast<char>(length >> 8);
        out += static_cast<char>(~length & 0xFF);
        out += static_cast<char>((~length >> 8) & 0xFF);
        out += data.substr(at, length);
        at += length;
    } while (at < data.size());
    uint32_t a = 1, b = 0;
    for (char c : data) {
        a = (a + static_cast<uint8_t>(c)) % 65521;
        b = (b + a) % 65521;
    }
    PutBig32(out, (b << 16) | a);
    return out;
}

std::string Signature() { return std::string("\x89PNG\r\n\x1a\n", 8); }

std::string Header(uint32_t width, uint32_t height, int bitDepth, int colourType, bool interlaced) {
    std::string ihdr;
    PutBig32(ihdr, width);
    PutBig32(ihdr, height);
    ihdr += static_cast<char>(bitDepth);
    ihdr += static_cast<char>(colourType);
    ihdr += std::string("\x00\x00", 2);  // deflate, adaptive filtering
    ihdr += static_cast<char>(interlaced ? 1 : 0);
    return Chunk("IHDR", ihdr);
}

// One scanline of the given pixels, filter type 0.
std::string Scanline(const PngLayout& layout, const PixelSamples& samples, const std::vector<uint32_t>& pixels) {
    std::string row(1, '\0');
    uint32_t bit = 0;
    for (uint32_t i : pixels) {
        for (uint16_t sample : samples(i)) {
            if (layout.BitDepth == 16) {
                row += static_cast<char>(sample >> 8);
                row += static_cast<char>(sample & 0xFF);
            } else if (layout.BitDepth == 8) {
                row += static_cast<char>(sample);
            } else {
                if (bit % 8 == 0) row += '\0';
                row.back() = static_cast<char>(row.back() | (sample << (8 - layout.BitDepth - bit % 8)));
                bit += static_cast<uint32_t>(layout.BitDepth);
            }
        }
    }
    return row;
}

std::string MakePng(const PngLayout& layout, const PixelSamples& samples) {
    const uint32_t width = 96, height = 128;
    std::string png = Signature() + Header(width, height, layout.BitDepth, layout.ColourType, layout.Interlaced);
    if (!layout.Palette.empty()) {
        std::string plte;
        for (const Rgb& colour : layout.Palette) {
            plte += static_cast<char>(colour.Red);
            plte += static_cast<char>(colour.Green);
            plte += static_cast<char>(colour.Blue);
        }
        png += Chunk("PLTE", plte);
    }
    if (!layout.PaletteAlpha.empty()) {
        png += Chunk("tRNS", std::string(layout.PaletteAlpha.begin(), layout.PaletteAlpha.end()));
    }
    // Adam7: seven passes over sub-grids; the plain layout is one pass of all.
    struct Pass {
        uint32_t X0, Y0, DX, DY;
    };
    const std::vector<Pass> passes = layout.Interlaced ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8},
                                                                           {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2},
                                                                           {0, 1, 1, 2}}
                                                       : std::vector<Pass>{{0, 0, 1, 1}};
    std::string raw;
    for (const Pass& pass : passes) {
        for (uint32_t y = pass.Y0; y < height; y += pass.DY) {
            std::vector<uint32_t> pixels;
            for (uint32_t x = pass.X0; x < width; x += pass.DX) pixels.push_back(y * width + x);
            raw += Scanline(layout, samples, pixels);
        }
    }
    return png + Chunk("IDAT", StoredZlib(raw)) + Chunk("IEND", "");
}

// A PNG that claims width x height, with an empty IDAT and no pixel data.
std::string HeaderOnlyPng(uint32_t width, uint32_t height) {
    return Signature() + Header(width, height, 8, GreyType, false) + Chunk("IDAT", "") + Chunk("IEND", "");
}

struct ColourCase {
    const char* name;
    PngLayout layout;
    std::vector<uint16_t> first;  // pixel 0
    std::vector<uint16_t> rest;   // every other pixel
    uint8_t firstGrey, restGrey;
};

// The reader as the refusal tables call it.
bool ReadPng(const std::string& bytes, std::string& error) {
    Image grey;
    uint32_t scale = 0;
    return ReadPngSheetImage(bytes, grey, scale, error);
}

}  // namespace

TEST(PngIo, KeepsEightBitGreyExactly) {
    for (bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced ? "interlaced" : "plain");
        const std::string png = MakePng({GreyType, 8, interlaced, {}, {}}, [](uint32_t i) {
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
    const std::vector<Rgb> palette = {{255, 0, 0}, {0, 0, 0}, {0, 0, 255}};
    const ColourCase cases[] = {
        {"grey 16-bit", {GreyType, 16, false, {}, {}}, {0x8080}, {0xFFFF}, 128, 255},
        {"grey 1-bit", {GreyType, 1, false, {}, {}}, {0}, {1}, 0, 255},
        {"grey 4-bit", {GreyType, 4, false, {}, {}}, {7}, {15}, 119, 255},
        {"red", {RgbType, 8, false, {}, {}}, {255, 0, 0}, {0, 255, 0}, 76, 150},
        {"blue and grey", {RgbType, 8, false, {}, {}}, {0, 0, 255}, {77, 77, 77}, 29, 77},
        {"red 16-bit", {RgbType, 16, false, {}, {}}, {0xFFFF, 0, 0}, {0x1212, 0x1212, 0x1212}, 76, 0x12},
        {"transparent black", {RgbAlphaType, 8, false, {}, {}}, {0, 0, 0, 0}, {0, 0, 0, 255}, 255, 0},
        {"half transparent", {RgbAlphaType, 8, false, {}, {}}, {0, 0, 0, 128}, {40, 40, 40, 255}, 127,
         40},
        {"grey and alpha", {GreyAlphaType, 8, false, {}, {}}, {0, 0}, {200, 255}, 255, 200},
        {"palette", {PaletteType, 8, false, palette, {}}, {0}, {1}, 76, 0},
        {"palette with transparency", {PaletteType, 2, false, palette, {255, 0}}, {1}, {2}, 255, 29},
        {"interlaced colour", {RgbType, 8, true, {}, {}}, {255, 0, 0}, {9, 9, 9}, 76, 9},
        // The most bytes a pixel has, in more rows than stb first makes room
        // for: read within the room its size gives.
        {"interlaced 16-bit RGBA", {RgbAlphaType, 16, true, {}, {}}, {0xFFFF, 0, 0, 0xFFFF},
         {0x1212, 0x1212, 0x1212, 0xFFFF}, 76, 0x12},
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
    const std::string good = MakePng({GreyType, 8, false, {}, {}},
                                     [](uint32_t i) { return std::vector<uint16_t>{static_cast<uint16_t>(i & 0xFF)}; });
    std::string badCrc = good;
    badCrc[29] = static_cast<char>(badCrc[29] ^ 0x01);  // the IHDR's CRC
    std::string noEnd = good.substr(0, good.size() - 12);
    // No message given: stb_image's own words, after "PNG: ".
    const std::vector<Refusal> cases = {
        {"no signature", "GIF89a", "not a PNG image: the PNG signature is missing"},
        {"signature only", good.substr(0, 8), "PNG: the file ends before its IEND chunk"},
        {"cut in the header", good.substr(0, 20), "PNG: the file ends inside a chunk"},
        {"cut in the pixels", good.substr(0, good.size() / 2), "PNG: the file ends inside a chunk"},
        {"no IEND", noEnd, "PNG: the file ends before its IEND chunk"},
        {"header CRC", badCrc, "PNG: a chunk's CRC is wrong; the file is damaged"},
        {"other size", HeaderOnlyPng(100, 50),
         "image is 100x50 pixels; a sheet image is 96x128 or a whole-number enlargement of it (192x256, 288x384, ... "
         "up to 3072x4096), or with export's labels 104x136 "
         "enlarged the same way (208x272, ... up to 3328x4352)"},
        // Refused from its header alone, before any memory is set aside for it.
        {"far too big", HeaderOnlyPng(96000, 128000),
         "image is 96000x128000 pixels; a sheet image is 96x128 or a whole-number enlargement of it (192x256, "
         "288x384, ... up to 3072x4096), or with export's labels 104x136 "
         "enlarged the same way (208x272, ... up to 3328x4352)"},
        {"no pixel data", HeaderOnlyPng(96, 128), nullptr},
        // 12,416 bytes of rows in a stream that unpacks to 120,000: stopped
        // once it passes the most a 96x128 image needs, not inflated to its end.
        {"image data past the image's size", Signature() + Header(96, 128, 8, GreyType, false) +
                                                 Chunk("IDAT", StoredZlib(std::string(120000, '\0'))) +
                                                 Chunk("IEND", ""),
         "PNG: its image data unpacks to more than a 96x128 image holds"},
        {"not a zlib stream", Signature() + Header(96, 128, 8, GreyType, false) + Chunk("IDAT", "garbage") +
                                  Chunk("IEND", ""),
         nullptr},
    };
    ExpectRefusals(cases, ReadPng, "PNG: ");
}

TEST(PngIo, RefusesPixelsPastThePalette) {
    // The image library leaves such entries undefined: two runs could make
    // two sheets of one file.
    const std::vector<Rgb> two = {{0, 0, 0}, {255, 255, 255}};
    // The one pixel past the palette is colour index; every other is colour
    // 1, or 0 where the palette has one colour.
    const auto pastThePalette = [](const PngLayout& layout, uint32_t pixel, uint16_t index) {
        const uint16_t inside = layout.Palette.size() > 1 ? 1 : 0;
        return MakePng(layout, [=](uint32_t i) { return std::vector<uint16_t>{i == pixel ? index : inside}; });
    };
    const std::vector<Refusal> cases = {
        {"8-bit", pastThePalette({PaletteType, 8, false, two, {}}, 2 * 96 + 8, 255),
         "PNG: pixel (8, 2) is colour 255 of a palette of 2"},
        {"4-bit interlaced", pastThePalette({PaletteType, 4, true, two, {}}, 5 * 96 + 3, 2),
         "PNG: pixel (3, 5) is colour 2 of a palette of 2"},
        {"1-bit, one colour", pastThePalette({PaletteType, 1, false, {{9, 9, 9}}, {}}, 96 * 128 - 1, 1),
         "PNG: pixel (95, 127) is colour 1 of a palette of 1"},
    };
    ExpectRefusals(cases, ReadPng);
}

TEST(PngIo, ReadsFilteredPaletteRowsAsTheirIndices) {
    // Sub and Up rows whose stored bytes lie far past a two-colour palette
    // while the pixels they stand for are colours 0 and 1.
    std::string raw;
    for (uint32_t y = 0; y < 128; ++y) {
        if (y == 0) {
            raw += '\x01';  // Sub: 1, 0, 1, 0, ...
            for (uint32_t x = 0; x < 96; ++x) raw += static_cast<char>(x == 0 ? 1 : x % 2 ? 0xFF : 1);
        } else {
            raw += '\x02';  // Up: the row above, unchanged
            raw.append(96, '\0');
        }
    }
    std::string plte("\x00\x00\x00\xFF\xFF\xFF", 6);
    const std::string png = Signature() + Header(96, 128, 8, PaletteType, false) + Chunk("PLTE", plte) +
                            Chunk("IDAT", StoredZlib(raw)) + Chunk("IEND", "");
    Image grey;
    uint32_t scale = 0;
    std::string error;
    ASSERT_TRUE(ReadPngSheetImage(png, grey, scale, error)) << error;
    EXPECT_EQ(grey.Pixels[0], 255);
    EXPECT_EQ(grey.Pixels[1], 0);
    EXPECT_EQ(grey.Pixels[96 * 127 + 94], 255);
}

TEST(PngIo, WritesRgbThatReadsBack) {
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
