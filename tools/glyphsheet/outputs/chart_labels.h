// Marks that help find a glyph by its code in glyphsheet's pictures: the hex
// digit of every cell row and column beside the 16 x 16 chart, and grids.
#ifndef GLYPHSHEET_CHART_LABELS_H
#define GLYPHSHEET_CHART_LABELS_H

#include "model/sheet_image.h"

namespace glyphsheet {

struct LabelColour {
    uint8_t Red, Green, Blue;
};

// Sheet pixels of the export's label band (LabelBand wide) in RGB.
const LabelColour ExportLabelGround = {255, 255, 255};
const LabelColour ExportLabelInk = {0, 64, 200};
const LabelColour PreviewLabelInk = {34, 42, 30};

// A copy of the RGB picture with a band of LabelBand units added above and to
// the left, filled with ground; in it, drawn in ink, the digit (0 to F) of each
// cell column above that column and of each cell row left of that row. A unit
// is unit x unit image pixels; the chart's top left cell starts at
// (chartLeft, chartTop) units in the picture as given.
Image AddCodeLabels(const Image& picture, uint32_t chartLeft, uint32_t chartTop, uint32_t unit, LabelColour ground,
                    LabelColour ink);

// Export's pixel grid: the first pixel row and column of every block tinted,
// the lines import never reads. Nothing from scale 2 down.
void DrawPixelGrid(Image& exportImage, uint32_t left, uint32_t top, uint32_t scale);

// Preview's cell grid: one image pixel wide lines at the left and top edge of
// every cell of the chart, on the gap the dots leave from scale 3 on.
void DrawCellGrid(Image& preview, uint32_t chartLeft, uint32_t chartTop, uint32_t scale);

}  // namespace glyphsheet

#endif
