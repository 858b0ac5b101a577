#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/block_check.h"

using namespace glyphsheet;

namespace {

// A blank sheet enlarged scale times, with room for a band of that many pixels.
Image PaperImage(uint32_t scale, uint32_t band) {
    Image image;
    image.Width = 96 * scale + band;
    image.Height = 128 * scale + band;
    image.Pixels.assign(static_cast<size_t>(image.Width) * image.Height, PaperByte);
    return image;
}

void Set(Image& image, uint32_t x, uint32_t y, uint8_t grey) {
    image.Pixels[static_cast<size_t>(y) * image.Width + x] = grey;
}

}  // namespace

TEST(BlockCheck, NamesTheCodeAndGlyphPixelOfAMixedBlock) {
    struct MixCase {
        const char* name;
        uint32_t dx, dy;  // in the block of code 0x41, column 2, row 3
        uint8_t grey;
        bool warned;
    };
    const MixCase cases[] = {
        {"ink off the centre", 3, 3, 0x00, true},
        {"ink at the block's right edge", 3, 1, 0x40, true},
        {"ink on the grid row", 1, 0, 0x00, false},
        {"ink on the grid column", 0, 2, 0x00, false},
        {"a lighter paper", 3, 3, 0x80, false},
    };
    for (const MixCase& c : cases) {
        SCOPED_TRACE(c.name);
        Image image = PaperImage(4, 0);
        Set(image, 32 + c.dx, 140 + c.dy, c.grey);
        std::vector<std::string> warnings;
        WarnMixedBlocks(image, 4, 0, 0, false, warnings);
        if (c.warned) {
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_EQ(warnings[0],
                      "code 0x41, glyph pixel column 2 row 3: its block (image x 32-35, y 140-143) mixes ink and "
                      "paper; only its centre (34,142) is read, as paper");
        } else {
            EXPECT_TRUE(warnings.empty()) << warnings[0];
        }
    }
}

TEST(BlockCheck, NamesAFewAndCountsTheRestUnlessVerbose) {
    // Ten blocks along the top row of code 0x00 and 0x01, each with paper
    // beside an inked centre; export's label band in front of the sheet.
    const uint32_t scale = 3, band = 8 * scale;
    Image image = PaperImage(scale, band);
    for (uint32_t x = 0; x < 10; ++x) Set(image, band + x * scale + 1, band + 1, 0x00);
    std::vector<std::string> warnings;
    WarnMixedBlocks(image, scale, band, band, false, warnings);
    ASSERT_EQ(warnings.size(), MaxMixedBlocksNamed + 1);
    EXPECT_EQ(warnings[0],
              "code 0x00, glyph pixel column 0 row 0: its block (image x 24-26, y 24-26) mixes ink and paper; only "
              "its centre (25,25) is read, as ink");
    EXPECT_EQ(warnings[7].substr(0, 40), "code 0x01, glyph pixel column 1 row 0: i");
    EXPECT_EQ(warnings.back(), "2 more blocks mix ink and paper; --verbose names them all");
    warnings.clear();
    WarnMixedBlocks(image, scale, band, band, true, warnings);
    EXPECT_EQ(warnings.size(), 10u);
    // At scale 1 a pixel is its own block.
    warnings.clear();
    WarnMixedBlocks(PaperImage(1, 0), 1, 0, 0, true, warnings);
    EXPECT_TRUE(warnings.empty());
}
