/*
 * Draws aids for finding a glyph by its code onto RGB pictures. AddCodeLabels widens a picture by
 * a label band and inks the hex digits that LabelInkAt marks, while the two grid functions blend
 * lines toward a blue tint in place. Pixels are read and written at three bytes each, so every
 * image here must have three channels.
 */
#include "outputs/chart_labels.h"

#include "model/label_digits.h"

namespace glyphsheet {

namespace {

const LabelColour GridTint = {0, 96, 255};

void Put(Image& image, uint32_t x, uint32_t y, LabelColour colour) {
    uint8_t* pixel = &image.Pixels[(static_cast<size_t>(y) * image.Width + x) * 3];
    pixel[0] = colour.Red;
    pixel[1] = colour.Green;
    pixel[2] = colour.Blue;
}

// Moves the pixel weight eighths of the way to the tint: weight 4 turns a red channel of 255 into
// (4*255 + 4*0)/8 = 127, and weight 1 moves it one eighth.
void Tint(Image& image, uint32_t x, uint32_t y, uint32_t weight) {
    uint8_t* pixel = &image.Pixels[(static_cast<size_t>(y) * image.Width + x) * 3];
    const uint8_t tint[3] = {GridTint.Red, GridTint.Green, GridTint.Blue};
    for (int i = 0; i < 3; ++i) pixel[i] = static_cast<uint8_t>(((8 - weight) * pixel[i] + weight * tint[i]) / 8);
}

}  // namespace

Image AddCodeLabels(const Image& picture, uint32_t chartLeft, uint32_t chartTop, uint32_t unit, LabelColour ground,
                    LabelColour ink) {
    const uint32_t band = LabelBand * unit;
    Image labelled;
    labelled.Width = picture.Width + band;
    labelled.Height = picture.Height + band;
    labelled.Channels = 3;
    labelled.Pixels.resize(static_cast<size_t>(labelled.Width) * labelled.Height * 3);
    for (uint32_t y = 0; y < labelled.Height; ++y) {
        for (uint32_t x = 0; x < labelled.Width; ++x) {
            if (x < band || y < band) {
                Put(labelled, x, y, ground);
                continue;
            }
            // Past the band, each pixel copies the picture pixel band pixels up and to the left,
            // so the picture sits in the lower right of the larger image.
            const uint8_t* from = &picture.Pixels[(static_cast<size_t>(y - band) * picture.Width + (x - band)) * 3];
            Put(labelled, x, y, LabelColour{from[0], from[1], from[2]});
        }
    }
    // The band shifts the chart by LabelBand units, so LabelInkAt gets the chart's position in the
    // labelled image.
    const uint32_t left = chartLeft + LabelBand, top = chartTop + LabelBand;
    for (uint32_t y = 0; y < labelled.Height / unit; ++y) {
        for (uint32_t x = 0; x < labelled.Width / unit; ++x) {
            if (!LabelInkAt(x, y, left, top)) continue;
            for (uint32_t dy = 0; dy < unit; ++dy) {
                for (uint32_t dx = 0; dx < unit; ++dx) Put(labelled, x * unit + dx, y * unit + dy, ink);
            }
        }
    }
    return labelled;
}

void DrawPixelGrid(Image& exportImage, uint32_t left, uint32_t top, uint32_t scale) {
    if (scale < 3) return;
    for (uint32_t y = 0; y < SheetHeight * scale; ++y) {
        for (uint32_t x = 0; x < SheetWidth * scale; ++x) {
            if (x % scale == 0 || y % scale == 0) Tint(exportImage, left + x, top + y, 1);
        }
    }
}

void DrawCellGrid(Image& preview, uint32_t chartLeft, uint32_t chartTop, uint32_t scale) {
    const uint32_t left = chartLeft * scale, top = chartTop * scale;
    const uint32_t width = SheetWidth * scale, height = SheetHeight * scale;
    for (uint32_t y = top > 0 ? top - 1 : 0; y < top + height; ++y) {
        for (uint32_t x = left > 0 ? left - 1 : 0; x < left + width; ++x) {
            // A line falls one pixel left of the chart and on the last pixel of each cell, where
            // from scale 3 DrawDot leaves ground. For example, scale 4 and chartLeft 2 put lines
            // at x = 7, 31, 55 and so on up to 391.
            const bool onColumnLine = (x + 1 - left) % (GlyphWidth * scale) == 0;
            const bool onRowLine = (y + 1 - top) % (GlyphHeight * scale) == 0;
            if (onColumnLine || onRowLine) Tint(preview, x, y, 4);
        }
    }
}

}  // namespace glyphsheet
