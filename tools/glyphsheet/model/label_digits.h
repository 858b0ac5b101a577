// The hex digits export and preview draw beside the 16 x 16 chart (--labels):
// their 3x5 shapes and where each stands. outputs/chart_labels draws them;
// the image readers check that a labelled sheet image has them where export
// draws them, so that no other picture of that size is taken for a sheet.
#ifndef GLYPHSHEET_LABEL_DIGITS_H
#define GLYPHSHEET_LABEL_DIGITS_H

#include <stdint.h>

#include "model/sheet_image.h"

namespace glyphsheet {

const uint32_t LabelDigitWidth = 3, LabelDigitHeight = 5;

// Whether pixel (column, row) of the digit's shape is ink.
bool LabelDigitInk(uint32_t digit, uint32_t column, uint32_t row);

// Whether unit (x, y) of a labelled picture is digit ink, its chart's top left
// cell at (chartLeft, chartTop) units: each column's digit stands centred over
// the column, one unit above the chart; each row's ends two units left of it.
bool LabelInkAt(uint32_t x, uint32_t y, uint32_t chartLeft, uint32_t chartTop);

// Whether the band of a grey sheet image of that scale with the label band is
// export's: ink (below 128) at the centre of every digit unit, and paper
// elsewhere in the band.
bool HasExportLabels(const Image& grey, uint32_t scale);

}  // namespace glyphsheet

#endif
