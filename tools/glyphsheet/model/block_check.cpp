/*
 * For each of the sheet's pixel positions, compares the pixels of its enlarged block in the image
 * with the block's centre pixel, the only one import reads. It warns about blocks that disagree:
 * the first MaxMixedBlocksNamed are named with their code and image coordinates, and unless
 * verbose the rest are only counted.
 */
#include "model/block_check.h"

#include <stdio.h>

#include "model/hex_digit.h"

namespace glyphsheet {

void WarnMixedBlocks(const Image& grey, uint32_t scale, uint32_t left, uint32_t top, bool verbose,
                     std::vector<std::string>& warnings) {
    // At scale 1 a block is its one pixel, so nothing in it can disagree.
    if (scale < 2) return;
    // For scale 3, centre is 1, so the block at (blockX, blockY) is read at (blockX + 1, blockY +
    // 1).
    const uint32_t centre = scale / 2;
    size_t mixed = 0;
    for (uint32_t y = 0; y < SheetHeight; ++y) {
        for (uint32_t x = 0; x < SheetWidth; ++x) {
            const uint32_t blockX = left + x * scale, blockY = top + y * scale;
            const auto ink = [&](uint32_t dx, uint32_t dy) {
                return grey.Pixels[static_cast<size_t>(blockY + dy) * grey.Width + blockX + dx] < PixelSetBelow;
            };
            const bool centreInk = ink(centre, centre);
            bool agree = true;
            for (uint32_t dy = 1; dy < scale && agree; ++dy) {
                for (uint32_t dx = 1; dx < scale && agree; ++dx) agree = ink(dx, dy) == centreInk;
            }
            if (agree) continue;
            // mixed counts every mixed block, named or not, so the closing line can say how many
            // went unnamed.
            if (++mixed > MaxMixedBlocksNamed && !verbose) continue;
            const uint32_t code = (y / GlyphHeight) * GlyphsPerRow + x / GlyphWidth;
            char text[200];
            snprintf(text, sizeof text,
                     "code %s, glyph pixel column %u row %u: its block (image x %u-%u, y %u-%u) mixes ink and "
                     "paper; only its centre (%u,%u) is read, as %s",
                     CodeText(code).c_str(), x % GlyphWidth, y % GlyphHeight, blockX, blockX + scale - 1, blockY, blockY + scale - 1,
                     blockX + centre, blockY + centre, centreInk ? "ink" : "paper");
            warnings.push_back(text);
        }
    }
    if (mixed > MaxMixedBlocksNamed && !verbose) {
        warnings.push_back(std::to_string(mixed - MaxMixedBlocksNamed) +
                           " more blocks mix ink and paper; --verbose names them all");
    }
}

}  // namespace glyphsheet
