/*
 * Tests ReadPgmSheetImage on binary P5 and plain P2 greymaps. It checks the refusal message for
 * each kind of bad header, size or raster, that eight-bit grey is kept byte for byte at scale 1,
 * and that samples of other maxvals are scaled to 0-255 with rounding. EncodePgm is checked
 * writing a colour image as binary grey. The helpers build rasters of a set sample count, so a
 * case can stop short by exactly one pixel.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "images/pgm_io.h"
#include "tests/support/refusals.h"

using namespace glyphsheet;

namespace {

std::string Bytes(size_t count, char value) { return std::string(count, value); }

// A plain P2 raster of count samples, all of them value.
std::string PlainSamples(size_t count, const char* value) {
    std::string text;
    // Samples are separated by a space, with a newline after every sixteenth, so the text always
    // ends in whitespace.
    for (size_t i = 0; i < count; ++i) text += std::string(value) + (i % 16 == 15 ? "\n" : " ");
    return text;
}

}  // namespace

// A sheet is 96x128, or 12288 pixels. 192x384 enlarges the width twice but the height three times,
// and 3168x4224 is 33 times, past the 32 of 3072x4096.
TEST(PgmIo, RefusesMalformedImagesCleanly) {
    // With maxval 65535 each sample takes two bytes, so 12288 bytes hold 6144 samples. Byte 97 of
    // "sample above maxval" is pixel (1, 1): column 97 - 96 of row 1. Its 16-bit twin stores
    // 0x03E9, 1001, high byte first, and fills out 24576 bytes. Plain pixels count from 0, so in
    // "1 2 x" the word is pixel 2.
    const std::vector<Refusal> cases = {
        {"empty", "", "not a PGM image: it does not begin with P5 or P2 and whitespace"},
        {"colour ppm", "P6 96 128 255\n", "not a PGM image: it does not begin with P5 or P2 and whitespace"},
        {"magic only", "P5\n", "PGM header: the width should be a whole number from 1 to 65535"},
        {"no height", "P5 96", "PGM header: the height should be a whole number from 1 to 65535"},
        {"no maxval", "P5 96 128", "PGM header: the maxval should be a whole number from 1 to 65535"},
        {"zero width", "P5 0 128 255\n", "PGM header: the width should be a whole number from 1 to 65535"},
        {"width overflow", "P5 99999999999999999999 128 255\n",
         "PGM header: the width should be a whole number from 1 to 65535"},
        {"negative height", "P5 96 -128 255\n", "PGM header: the height should be a whole number from 1 to 65535"},
        {"glued fields", "P5 96x128 255\n", "PGM header: the width is followed by 'x'"},
        {"a control byte after a field", "P5 96\x1B" "128 255\n", "PGM header: the width is followed by '<U+001B>'"},
        {"zero maxval", "P5 96 128 0\n", "PGM header: the maxval should be a whole number from 1 to 65535"},
        {"maxval too big", "P5 96 128 65536\n", "PGM header: the maxval should be a whole number from 1 to 65535"},
        {"not a sheet size", "P5 95 128 255\n",
         "image is 95x128 pixels; a sheet image is 96x128 or a whole-number enlargement of it "
         "(192x256, 288x384, ... up to 3072x4096), or with export's labels 104x136 "
         "enlarged the same way (208x272, ... up to 3328x4352)"},
        {"uneven enlargement", "P5 192 384 255\n",
         "image is 192x384 pixels; a sheet image is 96x128 or a whole-number enlargement of it "
         "(192x256, 288x384, ... up to 3072x4096), or with export's labels 104x136 "
         "enlarged the same way (208x272, ... up to 3328x4352)"},
        {"beyond the largest", "P5 3168 4224 255\n",
         "image is 3168x4224 pixels; a sheet image is 96x128 or a whole-number enlargement of it "
         "(192x256, 288x384, ... up to 3072x4096), or with export's labels 104x136 "
         "enlarged the same way (208x272, ... up to 3328x4352)"},
        {"no space after maxval", "P5 96 128 255", "PGM header: no whitespace after the maxval"},
        {"short raster", "P5 96 128 255\n" + Bytes(100, '\0'), "PGM data ends after 100 of 12288 pixels"},
        {"one byte short", "P5 96 128 255\n" + Bytes(12287, '\0'), "PGM data ends after 12287 of 12288 pixels"},
        {"16-bit raster short", "P5 96 128 65535\n" + Bytes(12288, '\0'), "PGM data ends after 6144 of 12288 pixels"},
        {"sample above maxval", "P5 96 128 15\n" + Bytes(97, '\x0F') + '\x10' + Bytes(12190, '\0'),
         "PGM data: pixel (1, 1) is 16, above the maxval 15"},
        {"16-bit sample above maxval", "P5 96 128 1000\n" + std::string("\x03\xE9", 2) + Bytes(24574, '\0'),
         "PGM data: pixel (0, 0) is 1001, above the maxval 1000"},
        {"plain word", "P2 96 128 255\n1 2 x", "PGM data: pixel 2 is not a whole number from 0 to 65535"},
        {"plain glued", "P2 96 128 255\n1 2x", "PGM data: pixel 1 is not a whole number from 0 to 65535"},
        {"plain short", "P2 96 128 255\n" + PlainSamples(12287, "7"), "PGM data ends after 12287 of 12288 pixels"},
        {"plain above maxval", "P2 96 128 255\n256", "PGM data: pixel (0, 0) is 256, above the maxval 255"},
    };
    ExpectRefusals(cases, [](const std::string& bytes, std::string& error) {
        Image grey;
        uint32_t scale = 0;
        return ReadPgmSheetImage(bytes, grey, scale, error);
    });
}

TEST(PgmIo, KeepsEightBitGreyAsItIs) {
    std::string raster;
    // Each sample is 7 times its index plus its row number, modulo 256. Neighbouring pixels and
    // rows therefore differ, and any reordered or dropped byte changes the compared string.
    for (uint32_t i = 0; i < SheetSize; ++i) raster += static_cast<char>((i * 7 + i / 96) & 0xFF);
    // Comments may stand between any two header fields.
    const std::string bytes = "P5\n# made by hand\n96 # width\n128\n255\n" + raster;
    Image grey;
    uint32_t scale = 0;
    std::string error;
    ASSERT_TRUE(ReadPgmSheetImage(bytes, grey, scale, error)) << error;
    // Scale 1 means the image is the unenlarged 96x128 sheet.
    EXPECT_EQ(scale, 1u);
    EXPECT_EQ(std::string(grey.Pixels.begin(), grey.Pixels.end()), raster);
}

struct ScaledSampleCase {
    const char* name;
    std::string header;
    std::string sample;  // the first sample as stored
    uint8_t grey;        // what it reads as
};

TEST(PgmIo, ScalesOtherMaxvalsToTheFullRange) {
    // Samples are scaled as sample x 255 / maxval, rounded to nearest. A 16-bit value of 257n
    // reads as exactly n, so 0x8080 gives 128 and 0x7F7F gives 127.
    const ScaledSampleCase cases[] = {
        {"4-bit top", "P5 96 128 15\n", "\x0F", 255},
        {"4-bit middle", "P5 96 128 15\n", "\x07", 119},  // 7 x 17
        {"maxval 1, ink", "P5 96 128 1\n", std::string(1, '\0'), 0},
        {"maxval 1, paper", "P5 96 128 1\n", "\x01", 255},
        {"16-bit top", "P5 96 128 65535\n", "\xFF\xFF", 255},
        {"16-bit rounds", "P5 96 128 65535\n", "\x80\x80", 128},  // 32896 x 255 / 65535 = 128.0
        {"16-bit just below half", "P5 96 128 65535\n", "\x7F\x7F", 127},
        {"plain", "P2 96 128 100\n", "50 ", 128},  // 50 x 255 / 100 = 127.5, rounded up
    };
    for (const ScaledSampleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The magic tells the two apart: P2 samples are text, and P5 ones are as wide as the
        // case's stored sample.
        const bool plain = c.header[1] == '2';
        const size_t sampleBytes = c.sample.size();
        std::string bytes = c.header + c.sample;
        // The other 12287 samples are zero in the same form, so the raster is whole and the case's
        // sample is pixel 0.
        bytes += plain ? PlainSamples(SheetSize - 1, "0") : std::string((SheetSize - 1) * sampleBytes, '\0');
        Image grey;
        uint32_t scale = 0;
        std::string error;
        ASSERT_TRUE(ReadPgmSheetImage(bytes, grey, scale, error)) << error;
        EXPECT_EQ(grey.Pixels[0], c.grey);
        // Pixel 1 reading 0 shows the reader took exactly the stored width for pixel 0 and did not
        // run into the next sample.
        EXPECT_EQ(grey.Pixels[1], 0);
    }
}

TEST(PgmIo, WritesBinaryGreyAndTurnsColourIntoGrey) {
    Image image;
    image.Width = 2;
    image.Height = 1;
    image.Channels = 3;
    // The first pixel is grey already and stays 10; the second is pure red. The expected 13 bytes
    // are the 11-byte header and one byte per pixel.
    image.Pixels = {10, 10, 10, 255, 0, 0};
    // Pure red is 299/1000 of full: 76.245, rounded to 76.
    EXPECT_EQ(EncodePgm(image), std::string("P5\n2 1\n255\n\x0A\x4C", 13));
}
