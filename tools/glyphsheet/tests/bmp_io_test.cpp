/*
 * Builds BMP files byte by byte, reads them back with ReadBmpSheetImage, and compares the scale it
 * reports and every grey pixel with values worked out by hand. MakeBmp writes the headers, palette
 * and padded rows for a BmpLayout. WithMasks adds colour masks to such a file, and MakeRleBmp
 * swaps its rows for run-length codes. Refusals are a table of bytes paired with their exact error
 * text, run through ExpectRefusals. The last test goes the other way: EncodeBmp's output is
 * checked against a header written by hand, then read back to the same pixels.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "images/bmp_io.h"
#include "tests/support/refusals.h"

using namespace glyphsheet;

// Sample BMPs are written here from the format alone: a 14-byte file header,
// an info header of 40 (or 124) bytes, a palette of blue-green-red-zero
// entries, then rows padded to four bytes, bottom row first unless the height
// is negative.
namespace {

// Appends the low size bytes of value, least significant first, as BMP stores every number;
// Put(out, 0x1234, 2) appends 0x34 then 0x12.
void Put(std::string& out, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The header fields the tests vary; Compression is the method number written into the info header,
// used below as 0 plain, 1 RLE8, 2 RLE4, 3 bit masks and 4 for the JPEG case.
struct BmpLayout {
    int BitsPerPixel;
    bool TopDown;
    uint32_t InfoSize;
    std::vector<uint32_t> Palette;  // 0xRRGGBB
    uint32_t Compression;
};

// value(x, y) is the palette index, or 0xRRGGBB for 24-bit, 0xAARRGGBB for
// 32-bit, the 16-bit pixel for 16-bit; y counts from the top.
std::string MakeBmp(const BmpLayout& layout, uint32_t width, uint32_t height,
                    const std::function<uint32_t(uint32_t, uint32_t)>& value) {
    // Each row is rounded up to whole 32-bit words: 96 pixels at 1 bit take (96 + 31) / 32 * 4 =
    // 12 bytes, and at 24 bits (2304 + 31) / 32 * 4 = 288.
    const uint32_t rowBytes = (width * layout.BitsPerPixel + 31) / 32 * 4;
    // Pixels start after the 14-byte file header, the info header and 4 bytes per palette entry;
    // the 8-bit grey palette gives 14 + 40 + 1024 = 1078.
    const uint32_t offset = 14 + layout.InfoSize + 4 * static_cast<uint32_t>(layout.Palette.size());
    std::string out = "BM";
    // File size, then a reserved zero, then the pixel offset at byte 10.
    Put(out, offset + rowBytes * height, 4);
    Put(out, 0, 4);
    Put(out, offset, 4);
    Put(out, layout.InfoSize, 4);
    Put(out, width, 4);
    // A top-down file stores its height negated; 0u - height wraps to the same bit pattern, so 128
    // is written as 0xFFFFFF80.
    Put(out, layout.TopDown ? 0u - height : height, 4);
    Put(out, 1, 2);
    Put(out, static_cast<uint32_t>(layout.BitsPerPixel), 2);
    Put(out, layout.Compression, 4);
    // Image size, the two resolutions in pixels per metre, colours used (the palette's length),
    // then colours important.
    Put(out, rowBytes * height, 4);
    Put(out, 3780, 4);
    Put(out, 3780, 4);
    Put(out, static_cast<uint32_t>(layout.Palette.size()), 4);
    Put(out, 0, 4);
    // For a V4 or V5 size (108, 124) the rest of the header, masks included, is left as zeros; a
    // 40-byte header gets nothing more.
    out.append(layout.InfoSize - 40, '\0');
    // An entry written as 0xRRGGBB lands in the file as blue, green, red, zero.
    for (uint32_t colour : layout.Palette) Put(out, colour, 4);
    for (uint32_t i = 0; i < height; ++i) {
        // File row i holds image row y; bottom-up files start with the last image row, since value
        // counts y from the top.
        const uint32_t y = layout.TopDown ? i : height - 1 - i;
        std::string row(rowBytes, '\0');
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t v = value(x, y);
            // At 16, 24 and 32 bits each pixel takes whole bytes; below that, several pixels share
            // a byte.
            if (layout.BitsPerPixel >= 16) {
                // Little-endian: blue, green, red (and alpha) for 24 and 32 bits.
                const uint32_t bytes = static_cast<uint32_t>(layout.BitsPerPixel) / 8;
                for (uint32_t b = 0; b < bytes; ++b) row[x * bytes + b] = static_cast<char>((v >> (8 * b)) & 0xFF);
            } else {
                // Packed pixels fill each byte from its high bits. At 4 bits, x = 0 shifts by 8 -
                // 4 - 0 = 4 (high nibble) and x = 1 by 8 - 4 - 4 = 0; at 1 bit, x = 0 shifts by 7.
                const uint32_t bit = x * static_cast<uint32_t>(layout.BitsPerPixel);
                row[bit / 8] = static_cast<char>(row[bit / 8] | (v << (8 - layout.BitsPerPixel - bit % 8)));
            }
        }
        // The padding bytes at the row's end stay zero.
        out += row;
    }
    return out;
}

// The colour masks at offset 54: inside a V4/V5 header, or right after a
// plain one (MakeBmp then leaves them out, so they are inserted there).
std::string WithMasks(std::string bmp, std::vector<uint32_t> masks) {
    std::string field;
    for (uint32_t mask : masks) Put(field, mask, 4);
    // Only the low byte of the info size is read, which is enough for 40, 108 and 124.
    const uint32_t infoSize = static_cast<uint8_t>(bmp[14]);
    // V4 and V5 headers already hold zeroed mask slots at offset 54, so the masks overwrite them
    // in place. A 40-byte header gets them inserted after it, and the pixel offset at byte 10
    // moves past them; this sum leaves no room for a palette, and every caller passes none.
    if (infoSize >= 52) {
        bmp.replace(54, field.size(), field);
    } else {
        bmp.insert(54, field);
        std::string offset;
        Put(offset, 54 + static_cast<uint32_t>(field.size()), 4);
        bmp.replace(10, 4, offset);
    }
    return bmp;
}

// A run-length coded 96x128 BMP (RLE8 or RLE4) of the given code bytes.
std::string MakeRleBmp(int bitsPerPixel, const std::vector<uint32_t>& palette, const std::string& codes) {
    // The uncompressed all-zero image is built only for its headers, marked method 1 for 8 bits
    // and 2 for 4 bits; the next steps cut off its rows and append the codes, while the size
    // fields still describe the uncompressed rows.
    std::string bmp = MakeBmp({bitsPerPixel, false, 40, palette, bitsPerPixel == 8 ? 1u : 2u}, 96, 128,
                              [](uint32_t, uint32_t) { return 0u; });
    const size_t offset = 14 + 40 + 4 * palette.size();
    return bmp.substr(0, offset) + codes;
}

// Entry i is grey i, i, i, so an index read through this palette is its own grey level.
const std::vector<uint32_t> GreyPalette = [] {
    std::vector<uint32_t> palette;
    for (uint32_t i = 0; i < 256; ++i) palette.push_back(i * 0x010101u);
    return palette;
}();

}  // namespace

// Each case writes a sheet of 96x128 times scale and expects that scale back with every pixel's
// grey. A short palette may serve a 4-bit file: index 1 is pure green, giving 587 x 255 / 1000 =
// 149.7, rounded to 150.
TEST(BmpIo, ReadsWhatPaintSavesAsGrey) {
    struct ReadCase {
        const char* name;
        BmpLayout layout;
        uint32_t scale;
        std::function<uint32_t(uint32_t, uint32_t)> value;
        std::function<uint8_t(uint32_t, uint32_t)> grey;
    };
    // Gives indices spread over 0 to 255, so a swapped row or column shows up in the grey.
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
        // The top byte of a plain 32-bit pixel is unused, whatever it holds.
        {"32-bit", {32, false, 40, {}, 0}, 1, [](uint32_t x, uint32_t) { return x % 2 ? 0x12FF0000u : 0xAB808080u; },
         [](uint32_t x, uint32_t) { return static_cast<uint8_t>(x % 2 ? 76 : 128); }},
        // 5-5-5: 31 of red is 255; 16 of 31 is 132 (16 x 255 / 31, rounded).
        {"16-bit, plain 5-5-5", {16, false, 40, {}, 0}, 1, [](uint32_t x, uint32_t) { return x % 2 ? 0x7C00u : 0x4210u; },
         [](uint32_t x, uint32_t) { return static_cast<uint8_t>(x % 2 ? 76 : 132); }},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bmp = MakeBmp(c.layout, 96 * c.scale, 128 * c.scale, c.value);
        ASSERT_TRUE(LooksLikeBmp(bmp));
        Image grey;
        uint32_t scale = 0;
        std::string error;
        // Scale starts at 0, so the equality check below proves the reader set it.
        ASSERT_TRUE(ReadBmpSheetImage(bmp, grey, scale, error)) << error;
        EXPECT_EQ(scale, c.scale);
        ASSERT_EQ(grey.Pixels.size(), size_t(96 * c.scale) * 128 * c.scale);
        for (uint32_t y = 0; y < grey.Height; ++y) {
            for (uint32_t x = 0; x < grey.Width; ++x) {
                // The grey image is top row first, whatever order the file stored its rows in.
                ASSERT_EQ(grey.Pixels[y * grey.Width + x], c.grey(x, y)) << x << ", " << y;
            }
        }
    }
}

// Each case sets pixel (0, 0) to one value and every other pixel to another, then checks the grey
// of the top-left pixel, its right neighbour and the bottom-right pixel. For the alpha cases,
// alpha 0x80 over white paper leaves 255 - 128 = 127. In the last case red's mask is 0x000000FF,
// so 0x000000FF is pure red (76) and 0x00FF0000 pure blue (29).
TEST(BmpIo, ReadsColourInBitMasksAndAlpha) {
    struct MaskCase {
        const char* name;
        int bitsPerPixel;
        uint32_t infoSize, compression;
        std::vector<uint32_t> masks;
        uint32_t first, rest;  // pixel (0, 0); every other pixel
        uint8_t firstGrey, restGrey;
    };
    const MaskCase cases[] = {
        // 5-6-5: green 63 of 63 is 255; grey = 587 x 255 / 1000 = 150.
        {"16-bit 5-6-5", 16, 40, 3, {0xF800, 0x07E0, 0x001F}, 0x07E0, 0x0000, 150, 0},
        {"16-bit 5-5-5 in masks", 16, 40, 3, {0x7C00, 0x03E0, 0x001F}, 0x001F, 0x7FFF, 29, 255},
        // As GIMP writes an image with transparency: V5 header, BGRA masks;
        // transparent black is white paper, half-transparent black a mid grey.
        {"32-bit with alpha, V5 header", 32, 124, 3, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, 0x00000000,
         0x80000000, 255, 127},
        {"32-bit with alpha, V4 header, opaque", 32, 108, 3, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
         0xFF0000FF, 0xFF808080, 29, 128},
        {"32-bit, other channel order", 32, 40, 3, {0x000000FF, 0x0000FF00, 0x00FF0000}, 0x000000FF, 0x00FF0000, 76,
         29},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Pixel (0, 0) is the top-left one, which a bottom-up file stores in its last row.
        const std::string bmp = WithMasks(MakeBmp({c.bitsPerPixel, false, c.infoSize, {}, c.compression}, 96, 128,
                                                  [&c](uint32_t x, uint32_t y) { return x + y == 0 ? c.first : c.rest; }),
                                          c.masks);
        Image grey;
        uint32_t scale = 0;
        std::string error;
        ASSERT_TRUE(ReadBmpSheetImage(bmp, grey, scale, error)) << error;
        EXPECT_EQ(grey.Pixels[0], c.firstGrey);
        EXPECT_EQ(grey.Pixels[1], c.restGrey);
        EXPECT_EQ(grey.Pixels[96 * 128 - 1], c.restGrey);
    }
}

TEST(BmpIo, ReadsRunLengthCodedPaletteImages) {
    const std::vector<uint32_t> palette = {0xFFFFFF, 0x000000, 0x808080};
    // Bottom row first: a run of 3 of colour 1, a literal run of 3 (1, 2, 1,
    // padded), end of line; a delta of 5 right, a run of 1 of colour 2; the end.
    const std::string rle8("\x03\x01\x00\x03\x01\x02\x01\x00\x00\x00\x00\x02\x05\x00\x01\x02\x00\x01", 18);
    // Nibbles: a run of 3 alternating 1 and 2, a literal run of 3 (2, 1, 1).
    const std::string rle4("\x03\x12\x00\x03\x21\x10\x00\x01", 8);
    struct RleCase {
        const char* name;
        int bitsPerPixel;
        std::string codes;
        std::vector<uint8_t> bottomRow;  // its first pixels
        std::vector<uint8_t> rowAbove;
    };
    const RleCase cases[] = {
        {"RLE8", 8, rle8, {0, 0, 0, 0, 128, 0, 255}, {255, 255, 255, 255, 255, 128, 255}},
        {"RLE4", 4, rle4, {0, 128, 0, 128, 0, 0, 255}, {255, 255, 255}},
    };
    for (const RleCase& c : cases) {
        SCOPED_TRACE(c.name);
        Image grey;
        uint32_t scale = 0;
        std::string error;
        ASSERT_TRUE(ReadBmpSheetImage(MakeRleBmp(c.bitsPerPixel, palette, c.codes), grey, scale, error)) << error;
        // Row 127 is the image's bottom row, the one the first codes fill; an untouched pixel such
        // as the seventh stays colour 0, white.
        for (size_t x = 0; x < c.bottomRow.size(); ++x) EXPECT_EQ(grey.Pixels[127 * 96 + x], c.bottomRow[x]) << x;
        for (size_t x = 0; x < c.rowAbove.size(); ++x) EXPECT_EQ(grey.Pixels[126 * 96 + x], c.rowAbove[x]) << x;
        EXPECT_EQ(grey.Pixels[0], 255);  // never coded: colour 0
    }
}

// Every case expects ReadBmpSheetImage to fail with exactly the given text.
TEST(BmpIo, RefusesWhatItCannotReadCleanly) {
    const auto zero = [](uint32_t, uint32_t) { return 0u; };
    const std::string good = MakeBmp({8, false, 40, GreyPalette, 0}, 96, 128, zero);
    std::string os2 = good;
    // Byte 14 is the info header's size, and 12 is the size of an OS/2 core header.
    os2[14] = 12;
    // The palette has two entries, so index 2 at (5, 0) lies one past its end.
    std::string bigIndex = MakeBmp({8, false, 40, {0, 0xFFFFFF}, 0}, 96, 128, [](uint32_t x, uint32_t) {
        return x == 5 ? 2u : 0u;
    });
    std::string hugeHeight = good;
    hugeHeight.replace(22, 4, std::string("\x00\x00\x00\x80", 4));  // INT32_MIN
    // Some derivations: the 600-byte cut ends inside the 1024-byte palette that starts at byte 54;
    // 0x61 is a run of 97, one past the 96-pixel width; colour 7 is reported at (0, 127) because
    // the first coded row is the bottom one. INT32_MIN has no positive int32, and the message
    // shows its magnitude, 2147483648, as the height.
    const std::vector<Refusal> cases = {
        {"no signature", "GIF89a", "not a BMP image: it does not begin with BM and a known header"},
        {"OS/2 header", os2, "BMP: an old OS/2 bitmap; save it again as a 24-bit or 256-colour BMP"},
        {"cut in the header", good.substr(0, 30), "BMP: the file ends inside its header"},
        {"cut in the pixels", good.substr(0, good.size() - 1), "BMP: the file ends inside the pixel rows"},
        {"JPEG inside", MakeBmp({24, false, 40, {}, 4}, 96, 128, zero),
         "BMP: compressed (method 4) at 24 bits per pixel; save it uncompressed or run-length coded"},
        {"RLE8 at 4 bits", MakeBmp({4, false, 40, {0, 0xFFFFFF}, 1}, 96, 128, zero),
         "BMP: compressed (method 1) at 4 bits per pixel; save it uncompressed or run-length coded"},
        {"2 bits per pixel", MakeBmp({2, false, 40, {}, 0}, 96, 128, zero),
         "BMP: 2 bits per pixel; glyphsheet reads 1-, 4- and 8-bit palette BMP and 16-, 24- and 32-bit colour"},
        {"masks that are no runs", WithMasks(MakeBmp({32, false, 40, {}, 3}, 96, 128, zero), {0xF0F0, 0xFF0000, 0xFF}),
         "BMP: its colour masks are not runs of bits"},
        {"RLE without its end", MakeRleBmp(8, {0, 0xFFFFFF}, std::string("\x03\x01", 2)),
         "BMP: its compressed pixels end without the end-of-image code"},
        {"RLE past the right edge", MakeRleBmp(8, {0, 0xFFFFFF}, std::string("\x61\x01\x00\x01", 4)),
         "BMP: its compressed pixels run past the image's edge"},
        {"RLE past the palette", MakeRleBmp(8, {0, 0xFFFFFF}, std::string("\x01\x07\x00\x01", 4)),
         "BMP: pixel (0, 127) is colour 7 of a palette of 2"},
        {"RLE top down", MakeBmp({8, true, 40, GreyPalette, 1}, 96, 128, zero),
         "BMP: run-length coded rows must go bottom up; this file says top down"},
        {"index past the palette", bigIndex, "BMP: pixel (5, 0) is colour 2 of a palette of 2"},
        {"palette past the end", good.substr(0, 600), "BMP: the palette of 256 colours does not fit the file"},
        {"other size", MakeBmp({24, false, 40, {}, 0}, 100, 50, zero),
         "image is 100x50 pixels; a sheet image is 96x128 or a whole-number enlargement of it (192x256, 288x384, ... "
         "up to 3072x4096), or with export's labels 104x136 "
         "enlarged the same way (208x272, ... up to 3328x4352)"},
        {"most negative height", hugeHeight,
         "image is 96x2147483648 pixels; a sheet image is 96x128 or a whole-number enlargement of it (192x256, "
         "288x384, ... up to 3072x4096), or with export's labels 104x136 "
         "enlarged the same way (208x272, ... up to 3328x4352)"},
    };
    // Each call gets a fresh image and scale, so one case cannot leave state for the next.
    ExpectRefusals(cases, [](const std::string& bytes, std::string& error) {
        Image grey;
        uint32_t scale = 0;
        return ReadBmpSheetImage(bytes, grey, scale, error);
    });
}

TEST(BmpIo, WritesTheUsualHeaderAndRowsBottomUp) {
    Image rgb;
    rgb.Width = 96;
    rgb.Height = 128;
    // With three channels the pixels run red, green, blue per pixel, top row first.
    rgb.Channels = 3;
    rgb.Pixels.assign(96 * 128 * 3, 0);
    rgb.Pixels[0] = 0x11;  // top left: red 0x11, green 0x22, blue 0x33
    rgb.Pixels[1] = 0x22;
    rgb.Pixels[2] = 0x33;
    const std::string bmp = EncodeBmp(rgb);
    std::string header = "BM";
    // A row of 96 x 3 = 288 bytes is already a multiple of four, so no padding enters the size.
    Put(header, 54 + 96 * 3 * 128, 4);
    Put(header, 0, 4);
    Put(header, 54, 4);
    Put(header, 40, 4);
    Put(header, 96, 4);
    // A positive height marks the rows as bottom up.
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
    // A one-channel image is written as 8 bits with a 256-entry palette: 1024 bytes between the
    // header and the rows.
    const std::string eight = EncodeBmp(grey);
    ASSERT_EQ(eight.size(), 54u + 1024 + 96 * 128);
    // Bits per pixel sit at byte 28.
    EXPECT_EQ(eight.substr(28, 2), std::string("\x08\x00", 2));
    // Entry 0xAB is grey 0xAB in blue, green, red, then zero, so index and grey coincide.
    EXPECT_EQ(eight.substr(54 + 4 * 0xAB, 4), std::string("\xAB\xAB\xAB\x00", 4));
    Image back;
    uint32_t scale = 0;
    std::string error;
    // Reading the written file back has to give the same pixels.
    ASSERT_TRUE(ReadBmpSheetImage(eight, back, scale, error)) << error;
    EXPECT_EQ(back.Pixels, grey.Pixels);
}
