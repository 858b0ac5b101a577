#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "images/bmp_io.h"

using namespace glyphsheet;

// Sample BMPs are written here from the format alone: a 14-byte file header,
// an info header of 40 (or 124) bytes, a palette of blue-green-red-zero
// entries, then rows padded to four bytes, bottom row first unless the height
// is negative.
namespace {

void Put(std::string& out, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

struct BmpLayout {
    int BitsPerPixel;
    bool TopDown;
    uint32_t InfoSize;
    std::vector<uint32_t> Palette;  // 0xRRGGBB
    uint32_t Compression;
};

// value(x, y) is the palette index, or 0xRRGGBB for 24- and 32-bit; y counts from the top.
std::string MakeBmp(const BmpLayout& layout, uint32_t width, uint32_t height,
                    const std::function<uint32_t(uint32_t, uint32_t)>& value) {
    const uint32_t rowBytes = (width * layout.BitsPerPixel + 31) / 32 * 4;
    const uint32_t offset = 14 + layout.InfoSize + 4 * static_cast<uint32_t>(layout.Palette.size());
    std::string out = "BM";
    Put(out, offset + rowBytes * height, 4);
    Put(out, 0, 4);
    Put(out, offset, 4);
    Put(out, layout.InfoSize, 4);
    Put(out, width, 4);
    Put(out, layout.TopDown ? 0u - height : height, 4);
    Put(out, 1, 2);
    Put(out, static_cast<uint32_t>(layout.BitsPerPixel), 2);
    Put(out, layout.Compression, 4);
    Put(out, rowBytes * height, 4);
    Put(out, 3780, 4);
    Put(out, 3780, 4);
    Put(out, static_cast<uint32_t>(layout.Palette.size()), 4);
    Put(out, 0, 4);
    out.append(layout.InfoSize - 40, '\0');
    for (uint32_t colour : layout.Palette) Put(out, colour, 4);
    for (uint32_t i = 0; i < height; ++i) {
        const uint32_t y = layout.TopDown ? i : height - 1 - i;
        std::string row(rowBytes, '\0');
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t v = value(x, y);
            if (layout.BitsPerPixel >= 24) {
                const uint32_t bytes = static_cast<uint32_t>(layout.BitsPerPixel) / 8;
                row[x * bytes] = static_cast<char>(v & 0xFF);
                row[x * bytes + 1] = static_cast<char>((v >> 8) & 0xFF);
                row[x * bytes + 2] = static_cast<char>(v >> 16);
            } else {
                const uint32_t bit = x * static_cast<uint32_t>(layout.BitsPerPixel);
                row[bit / 8] = static_cast<char>(row[bit / 8] | (v << (8 - layout.BitsPerPixel - bit % 8)));
            }
        }
        out += row;
    }
    return out;
}

const std::vector<uint32_t> GreyPalette = [] {
    std::vector<uint32_t> palette;
    for (uint32_t i = 0; i < 256; ++i) palette.push_back(i * 0x010101u);
    return palette;
}();

}  // namespace

TEST(BmpIo, ReadsWhatPaintSavesAsGrey) {
    struct ReadCase {
        const char* name;
        BmpLayout layout;
        uint32_t scale;
        std::function<uint32_t(uint32_t, uint32_t)> value;
        std::function<uint8_t(uint32_t, uint32_t)> grey;
    };
    const auto pattern = [](uint32_t x, uint32_t y) { return (x * 7 + y * 3) & 0xFF; };
    const ReadCase cases[] = {
        {"8-bit grey palette", {8, false, 40, GreyPalette, 0}, 1, pattern,
         [&](uint32_t x, uint32_t y) { return static_cast<uint8_t>(pattern(x, y)); }},
        {"8-bit top down, V5 header", {8, true, 124, GreyPalette, 0}, 2, pattern,
         [&](uint32_t x, uint32_t y) { return static_cast<uint8_t>(pattern(x, y)); }},
        // Grey = (299 R + 587 G + 114 B) / 1000, rounded.
        {"24-bit colour", {24, false, 40, {}, 0}, 1, [](uint32_t x, uint32_t) { return x % 2 ? 0xFF0000u : 0x808080u; },
         [](uint32_t x, uint32_t) { return static_cast<uint8_t>(x % 2 ? 76 : 128); }},
        {"24-bit top down", {24, true, 40, {}, 0}, 3, [](uint32_t, uint32_t y) { return y < 5 ? 0x0000FFu : 0u; },
         [](uint32_t, uint32_t y) { return static_cast<uint8_t>(y < 5 ? 29 : 0); }},
        {"1-bit, two colours", {1, false, 40, {0x000000, 0xFFFFFF}, 0}, 1,
         [](uint32_t x, uint32_t y) { return (x + y) % 2; },
         [](uint32_t x, uint32_t y) { return static_cast<uint8_t>((x + y) % 2 ? 255 : 0); }},
        {"4-bit, short palette", {4, false, 40, {0xFFFFFF, 0x00FF00, 0x000000}, 0}, 1,
         [](uint32_t x, uint32_t) { return x % 3; },
         [](uint32_t x, uint32_t) { return static_cast<uint8_t>(x % 3 == 0 ? 255 : x % 3 == 1 ? 150 : 0); }},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bmp = MakeBmp(c.layout, 96 * c.scale, 128 * c.scale, c.value);
        ASSERT_TRUE(LooksLikeBmp(bmp));
        Image grey;
        uint32_t scale = 0;
        std::string error;
        ASSERT_TRUE(ReadBmpSheetImage(bmp, grey, scale, error)) << error;
        EXPECT_EQ(scale, c.scale);
        ASSERT_EQ(grey.Pixels.size(), size_t(96 * c.scale) * 128 * c.scale);
        for (uint32_t y = 0; y < grey.Height; ++y) {
            for (uint32_t x = 0; x < grey.Width; ++x) {
                ASSERT_EQ(grey.Pixels[y * grey.Width + x], c.grey(x, y)) << x << ", " << y;
            }
        }
    }
}

TEST(BmpIo, RefusesWhatItCannotReadCleanly) {
    const auto zero = [](uint32_t, uint32_t) { return 0u; };
    const std::string good = MakeBmp({8, false, 40, GreyPalette, 0}, 96, 128, zero);
    std::string os2 = good;
    os2[14] = 12;
    std::string bigIndex = MakeBmp({8, false, 40, {0, 0xFFFFFF}, 0}, 96, 128, [](uint32_t x, uint32_t) {
        return x == 5 ? 2u : 0u;
    });
    std::string hugeHeight = good;
    hugeHeight.replace(22, 4, std::string("\x00\x00\x00\x80", 4));  // INT32_MIN
    struct BrokenCase {
        const char* name;
        std::string bytes;
        const char* error;
    };
    const BrokenCase cases[] = {
        {"no signature", "GIF89a", "not a BMP image: it does not begin with BM and a known header"},
        {"OS/2 header", os2, "BMP: an old OS/2 bitmap; save it again as a 24-bit or 256-colour BMP"},
        {"cut in the header", good.substr(0, 30), "BMP: the file ends inside its header"},
        {"cut in the pixels", good.substr(0, good.size() - 1), "BMP: the file ends inside the pixel rows"},
        {"run-length coded", MakeBmp({8, false, 40, GreyPalette, 1}, 96, 128, zero),
         "BMP: compressed (method 1); save it uncompressed"},
        {"32-bit", MakeBmp({32, false, 40, {}, 0}, 96, 128, zero),
         "BMP: 32 bits per pixel; glyphsheet reads 24-bit and 1-, 4- and 8-bit palette BMP"},
        {"index past the palette", bigIndex, "BMP: pixel (5, 0) is colour 2 of a palette of 2"},
        {"palette past the end", good.substr(0, 600), "BMP: the palette of 256 colours does not fit the file"},
        {"other size", MakeBmp({24, false, 40, {}, 0}, 100, 50, zero),
         "image is 100x50 pixels; a sheet image is 96x128 or a whole-number enlargement of it (192x256, 288x384, ... "
         "up to 3072x4096)"},
        {"most negative height", hugeHeight,
         "image is 96x2147483648 pixels; a sheet image is 96x128 or a whole-number enlargement of it (192x256, "
         "288x384, ... up to 3072x4096)"},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        Image grey;
        uint32_t scale = 0;
        std::string error;
        EXPECT_FALSE(ReadBmpSheetImage(c.bytes, grey, scale, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(BmpIo, WritesTheUsualHeaderAndRowsBottomUp) {
    Image rgb;
    rgb.Width = 96;
    rgb.Height = 128;
    rgb.Channels = 3;
    rgb.Pixels.assign(96 * 128 * 3, 0);
    rgb.Pixels[0] = 0x11;  // top left: red 0x11, green 0x22, blue 0x33
    rgb.Pixels[1] = 0x22;
    rgb.Pixels[2] = 0x33;
    const std::string bmp = EncodeBmp(rgb);
    std::string header = "BM";
    Put(header, 54 + 96 * 3 * 128, 4);
    Put(header, 0, 4);
    Put(header, 54, 4);
    Put(header, 40, 4);
    Put(header, 96, 4);
    Put(header, 128, 4);
    Put(header, 1, 2);
    Put(header, 24, 2);
    Put(header, 0, 4);
    Put(header, 96 * 3 * 128, 4);
    Put(header, 2835, 4);
    Put(header, 2835, 4);
    Put(header, 0, 4);
    Put(header, 0, 4);
    ASSERT_EQ(bmp.size(), 54u + 96 * 3 * 128);
    EXPECT_EQ(bmp.substr(0, 54), header);
    // The top row is stored last, blue first.
    EXPECT_EQ(bmp.substr(54 + 127 * 96 * 3, 3), "\x33\x22\x11");

    Image grey;
    grey.Width = 96;
    grey.Height = 128;
    grey.Pixels.assign(96 * 128, 0xAB);
    const std::string eight = EncodeBmp(grey);
    ASSERT_EQ(eight.size(), 54u + 1024 + 96 * 128);
    EXPECT_EQ(eight.substr(28, 2), std::string("\x08\x00", 2));
    EXPECT_EQ(eight.substr(54 + 4 * 0xAB, 4), std::string("\xAB\xAB\xAB\x00", 4));
    Image back;
    uint32_t scale = 0;
    std::string error;
    ASSERT_TRUE(ReadBmpSheetImage(eight, back, scale, error)) << error;
    EXPECT_EQ(back.Pixels, grey.Pixels);
}
