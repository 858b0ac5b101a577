// The pictures glyphsheet draws: the sheet enlarged with a faint cell grid for
// editing, and the preview of an include file's glyphs as the display shows them.
#ifndef GLYPHSHEET_DRAWING_H
#define GLYPHSHEET_DRAWING_H

#include <string>
#include <vector>

#include "model/sheet_image.h"

namespace glyphsheet {

const uint32_t DefaultExportScale = 8;
const uint32_t DefaultPreviewScale = 4;
const uint32_t MaxPreviewScale = 16;
const size_t MaxPreviewText = 64;  // codes in the --text line
const uint32_t PreviewMargin = 4;  // in display pixels, round the chart and the text

// RGB, each sheet pixel a scale x scale block of its own grey. From scale 2 on,
// the first pixel row and column of the blocks along each cell's top and left
// edge are tinted blue: that is the grid, and it never reaches a block's centre,
// which is what import reads.
Image DrawSheetExport(const Sheet& sheet, uint32_t scale);

// RGB: the 16 x 16 chart of all codes, glyphs side by side as on the display,
// each display pixel a scale x scale dot; then, when there are lines of text,
// a blank cell row and each line's bytes drawn as codes, a cell row a line.
Image DrawPreview(const ColumnTable& table, const std::vector<std::string>& lines, uint32_t scale);

// Grey: the text alone, as the display's RAM holds it, with nothing round it:
// each lit display pixel a scale x scale block of ink, each unlit one of paper.
// A picture of the device's display must equal it pixel for pixel.
Image DrawPlainText(const ColumnTable& table, const std::string& text, uint32_t scale);
// The same for lines one under the other, as wide as the longest; the rest
// of a shorter line is paper.
Image DrawPlainLines(const ColumnTable& table, const std::vector<std::string>& lines, uint32_t scale);

}  // namespace glyphsheet

#endif
