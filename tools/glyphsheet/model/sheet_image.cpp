/*
 * Converts between sheet images and the sheet. SheetImageScale finds the whole-number enlargement
 * that an image size stands for, with or without the label band. SheetImageBand tells where the
 * sheet starts at that scale, and SampleSheet reads one grey byte per sheet pixel from there.
 * GreyFromRgb gives the grey of an RGB pixel, and ColumnTableOfSheet encodes every cell of a sheet
 * into column bytes.
 */
#include "model/sheet_image.h"

#include "sheet/column_encoding.h"

namespace glyphsheet {

bool SheetImageScale(uint32_t width, uint32_t height, uint32_t& scale, std::string& error) {
    // The plain size is tried first, and both axes must give the same factor: 192x256 gives 2,
    // while 192x128 is refused.
    if (width % SheetWidth == 0 && height % SheetHeight == 0) {
        const uint32_t candidate = width / SheetWidth;
        if (candidate >= 1 && candidate <= MaxScale && height / SheetHeight == candidate) {
            scale = candidate;
            return true;
        }
    }
    // Next comes the sheet with the label band on both sides: 104x136 gives 1 and 208x272 gives 2.
    const uint32_t labelledWidth = SheetWidth + LabelBand, labelledHeight = SheetHeight + LabelBand;
    if (width % labelledWidth == 0 && height % labelledHeight == 0) {
        const uint32_t candidate = width / labelledWidth;
        if (candidate >= 1 && candidate <= MaxScale && height / labelledHeight == candidate) {
            scale = candidate;
            return true;
        }
    }
    error = "image is " + std::to_string(width) + "x" + std::to_string(height) +
            " pixels; a sheet image is 96x128 or a whole-number enlargement of it (192x256, 288x384, ... up to " +
            std::to_string(SheetWidth * MaxScale) + "x" + std::to_string(SheetHeight * MaxScale) +
            "), or with export's labels " + std::to_string(labelledWidth) + "x" + std::to_string(labelledHeight) +
            " enlarged the same way (" + std::to_string(2 * labelledWidth) + "x" + std::to_string(2 * labelledHeight) +
            ", ... up to " + std::to_string(labelledWidth * MaxScale) + "x" + std::to_string(labelledHeight * MaxScale) +
            ")";
    return false;
}

Sheet SampleSheet(const Image& grey, uint32_t scale) {
    Sheet sheet{};
    // For sheet pixel (1, 0) at scale 4 with no band, the sample is image pixel (1*4+2, 0*4+2) =
    // (6, 2).
    const uint32_t centre = scale / 2, band = SheetImageBand(grey, scale);
    for (uint32_t y = 0; y < SheetHeight; ++y) {
        for (uint32_t x = 0; x < SheetWidth; ++x) {
            const size_t at = static_cast<size_t>(band + y * scale + centre) * grey.Width + (band + x * scale + centre);
            sheet[y * SheetWidth + x] = grey.Pixels[at];
        }
    }
    return sheet;
}

uint32_t SheetImageBand(const Image& image, uint32_t scale) {
    // Any width other than the plain sheet's is taken as labelled, so the scale must come from
    // SheetImageScale for this image.
    return image.Width == SheetWidth * scale ? 0 : LabelBand * scale;
}

uint8_t GreyFromRgb(uint8_t red, uint8_t green, uint8_t blue) {
    // Adding 500 rounds to the nearest value. For three equal channels v the weights sum to 1000,
    // and (1000v + 500) / 1000 gives v back.
    return static_cast<uint8_t>((299u * red + 587u * green + 114u * blue + 500u) / 1000u);
}

ColumnTable ColumnTableOfSheet(const Sheet& sheet) {
    ColumnTable table = {};
    for (uint32_t code = 0; code < CharacterCount; ++code) {
        for (uint32_t column = 0; column < GlyphWidth; ++column) {
            // Columns[column][code] holds, for each code, that pixel column as EncodeSheetColumn
            // makes it from the whole sheet.
            table.Columns[column][code] = EncodeSheetColumn(sheet.data(), column, code);
        }
    }
    return table;
}

}  // namespace glyphsheet
