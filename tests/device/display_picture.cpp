/*
 * Turns the display RAM into a one-channel grey picture, row by row from the top, each display
 * pixel repeated as a scale by scale block.
 */
#include "display_picture.h"

glyphsheet::Image DisplayPicture(const DisplayRam& ram, int left, int width, int top, int height, uint32_t scale) {
    glyphsheet::Image image;
    image.Width = static_cast<uint32_t>(width) * scale;
    image.Height = static_cast<uint32_t>(height) * scale;
    image.Channels = 1;
    for (uint32_t y = 0; y < image.Height; ++y) {
        for (uint32_t x = 0; x < image.Width; ++x) {
            const int row = top + static_cast<int>(y / scale), column = left + static_cast<int>(x / scale);
            // A page holds eight rows, so row 13 is bit 5 of page 1's byte in that column.
            const bool lit = (ram.Bytes[row / 8][column] >> (row % 8)) & 1;
            image.Pixels.push_back(lit ? glyphsheet::InkByte : glyphsheet::PaperByte);
        }
    }
    return image;
}
