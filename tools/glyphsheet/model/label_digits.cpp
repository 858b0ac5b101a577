/*
 * Draws and checks the 3x5 hex digit labels around the 16 x 16 chart. LabelDigitInk reads a
 * digit's shape from its row strings, LabelInkAt asks every column and row digit whether a unit is
 * its ink, and HasExportLabels samples a grey image's label band against LabelInkAt.
 */
#include "model/label_digits.h"

namespace glyphsheet {

namespace {

// One row a string, '#' ink.
const char* const DigitRows[16][LabelDigitHeight] = {
    {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"}, {"###", "..#", "###", "#..", "###"},
    {"###", "..#", ".##", "..#", "###"}, {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
    {"###", "#..", "###", "#.#", "###"}, {"###", "..#", ".#.", ".#.", ".#."}, {"###", "#.#", "###", "#.#", "###"},
    {"###", "#.#", "###", "..#", "###"}, {".#.", "#.#", "###", "#.#", "#.#"}, {"##.", "#.#", "##.", "#.#", "##."},
    {".##", "#..", "#..", "#..", ".##"}, {"##.", "#.#", "#.#", "#.#", "##."}, {"###", "#..", "##.", "#..", "###"},
    {"###", "#..", "##.", "#..", "#.."},
};
const uint8_t InkBelow = 128;

bool InDigit(uint32_t x, uint32_t y, uint32_t left, uint32_t top, uint32_t digit) {
    return x >= left && x < left + LabelDigitWidth && y >= top && y < top + LabelDigitHeight &&
           LabelDigitInk(digit, x - left, y - top);
}

}  // namespace

// Callers keep digit below 16, column below 3 and row below 5.
bool LabelDigitInk(uint32_t digit, uint32_t column, uint32_t row) { return DigitRows[digit][row][column] == '#'; }

bool LabelInkAt(uint32_t x, uint32_t y, uint32_t chartLeft, uint32_t chartTop) {
    for (uint32_t digit = 0; digit < GlyphsPerRow; ++digit) {
        // With GlyphWidth 6 and GlyphHeight 8 the margins are (6-3)/2 = 1 and (8-5)/2 = 1, so
        // column 2's digit starts at chartLeft + 13.
        const uint32_t columnLeft = chartLeft + digit * GlyphWidth + (GlyphWidth - LabelDigitWidth) / 2;
        const uint32_t rowTop = chartTop + digit * GlyphHeight + (GlyphHeight - LabelDigitHeight) / 2;
        // Column digits occupy chartTop-6 to chartTop-2; row digits occupy chartLeft-5 to
        // chartLeft-3.
        if (InDigit(x, y, columnLeft, chartTop - LabelDigitHeight - 1, digit) ||
            InDigit(x, y, chartLeft - LabelDigitWidth - 2, rowTop, digit)) {
            return true;
        }
    }
    return false;
}

bool HasExportLabels(const Image& grey, uint32_t scale) {
    const uint32_t width = SheetWidth + LabelBand, height = SheetHeight + LabelBand;
    if (grey.Width != width * scale || grey.Height != height * scale) return false;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            if (x >= LabelBand && y >= LabelBand) continue;
            // Reads the centre pixel of each scale-by-scale unit.
            const size_t at = static_cast<size_t>(y * scale + scale / 2) * grey.Width + (x * scale + scale / 2);
            // Ink where no digit is, or paper where one is, rejects the image.
            if ((grey.Pixels[at] < InkBelow) != LabelInkAt(x, y, LabelBand, LabelBand)) return false;
        }
    }
    return true;
}

}  // namespace glyphsheet
