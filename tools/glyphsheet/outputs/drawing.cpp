/*
 * Renders a font as pictures. DrawSheetExport enlarges the grey sheet and tints a cell grid on it,
 * and DrawPreview draws all 256 glyphs as LCD dots, with optional text lines under them.
 * DrawPlainText and DrawPlainLines draw text as one-channel ink and paper. The colour pictures are
 * built with BlankRgb and Put at three bytes a pixel, and glyph pixels come from the ColumnTable,
 * where row r of a glyph column is bit r of its byte. Each sheet or glyph pixel becomes a block of
 * scale by scale image pixels.
 */
#include "outputs/drawing.h"

#include <algorithm>

namespace glyphsheet {

namespace {

struct Rgb {
    uint8_t Red, Green, Blue;
};

const Rgb GridTint = {0, 96, 255};
// A reflective LCD: unlit dots show faintly on the ground, lit ones dark.
const Rgb DisplayGround = {200, 212, 170};
const Rgb UnlitDot = {186, 198, 156};
const Rgb LitDot = {34, 42, 30};
// From this scale on, a dot leaves one pixel of ground to its right and below.
const uint32_t DotGapFromScale = 3;

void Put(Image& image, uint32_t x, uint32_t y, Rgb colour) {
    uint8_t* pixel = &image.Pixels[(static_cast<size_t>(y) * image.Width + x) * 3];
    pixel[0] = colour.Red;
    pixel[1] = colour.Green;
    pixel[2] = colour.Blue;
}

Image BlankRgb(uint32_t width, uint32_t height, Rgb colour) {
    Image image;
    image.Width = width;
    image.Height = height;
    image.Channels = 3;
    image.Pixels.resize(static_cast<size_t>(width) * height * 3);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) Put(image, x, y, colour);
    }
    return image;
}

bool GlyphPixelLit(const ColumnTable& table, uint8_t code, uint32_t column, uint32_t row) {
    return (table.Columns[column][code] >> row) & 1;
}

// dotX and dotY count display pixels from the image's top left.
void DrawDot(Image& image, uint32_t dotX, uint32_t dotY, uint32_t scale, bool lit) {
    // Scale 4 gives 3 x 3 dots with one pixel of ground between neighbours; at scale 1 and 2, dots
    // fill their whole block and touch.
    const uint32_t size = scale >= DotGapFromScale ? scale - 1 : scale;
    for (uint32_t y = 0; y < size; ++y) {
        for (uint32_t x = 0; x < size; ++x) Put(image, dotX * scale + x, dotY * scale + y, lit ? LitDot : UnlitDot);
    }
}

void DrawGlyph(Image& image, const ColumnTable& table, uint8_t code, uint32_t dotX, uint32_t dotY, uint32_t scale) {
    for (uint32_t row = 0; row < GlyphHeight; ++row) {
        for (uint32_t column = 0; column < GlyphWidth; ++column) {
            DrawDot(image, dotX + column, dotY + row, scale, GlyphPixelLit(table, code, column, row));
        }
    }
}

}  // namespace

Image DrawSheetExport(const Sheet& sheet, uint32_t scale) {
    Image image = BlankRgb(SheetWidth * scale, SheetHeight * scale, Rgb{0, 0, 0});
    for (uint32_t y = 0; y < image.Height; ++y) {
        // Only the first image row of a cell's first dot row counts, so one image line marks the
        // top of each glyph row; at scale 1 no line is drawn.
        const bool onRowLine = scale > 1 && y % scale == 0 && (y / scale) % GlyphHeight == 0;
        for (uint32_t x = 0; x < image.Width; ++x) {
            const bool onColumnLine = scale > 1 && x % scale == 0 && (x / scale) % GlyphWidth == 0;
            const uint8_t grey = sheet[(y / scale) * SheetWidth + x / scale];
            Rgb colour = {grey, grey, grey};
            if (onRowLine || onColumnLine) {
                // Blends a quarter of the way to the tint: grey 255 gives (765 + 0)/4 = 191, (765
                // + 96)/4 = 215 and (765 + 255)/4 = 255.
                colour.Red = static_cast<uint8_t>((3 * grey + GridTint.Red) / 4);
                colour.Green = static_cast<uint8_t>((3 * grey + GridTint.Green) / 4);
                colour.Blue = static_cast<uint8_t>((3 * grey + GridTint.Blue) / 4);
            }
            Put(image, x, y, colour);
        }
    }
    return image;
}

Image DrawPreview(const ColumnTable& table, const std::vector<std::string>& lines, uint32_t scale) {
    size_t longest = 0;
    for (const std::string& line : lines) longest = std::max(longest, line.size());
    const uint32_t textDots = static_cast<uint32_t>(longest) * GlyphWidth;
    // With three text lines, the picture gets four rows of glyph height below the chart, and the
    // first of them stays blank.
    const uint32_t textRows = lines.empty() ? 0 : static_cast<uint32_t>(lines.size()) + 1;  // a blank row first
    const uint32_t widthDots = std::max(SheetWidth, textDots) + 2 * PreviewMargin;
    const uint32_t heightDots = SheetHeight + textRows * GlyphHeight + 2 * PreviewMargin;
    Image image = BlankRgb(widthDots * scale, heightDots * scale, DisplayGround);
    for (uint32_t code = 0; code < CharacterCount; ++code) {
        // Codes run left to right, then top to bottom, GlyphsPerRow to a row, inside the margin.
        DrawGlyph(image, table, static_cast<uint8_t>(code), PreviewMargin + (code % GlyphsPerRow) * GlyphWidth,
                  PreviewMargin + (code / GlyphsPerRow) * GlyphHeight, scale);
    }
    for (size_t line = 0; line < lines.size(); ++line) {
        const uint32_t top = PreviewMargin + SheetHeight + GlyphHeight + static_cast<uint32_t>(line) * GlyphHeight;
        for (size_t i = 0; i < lines[line].size(); ++i) {
            // The char goes through uint8_t, so bytes from 0x80 up draw glyphs from the upper half
            // of the chart instead of becoming negative.
            DrawGlyph(image, table, static_cast<uint8_t>(lines[line][i]),
                      PreviewMargin + static_cast<uint32_t>(i) * GlyphWidth, top, scale);
        }
    }
    return image;
}

Image DrawPlainText(const ColumnTable& table, const std::string& text, uint32_t scale) {
    Image image;
    image.Width = static_cast<uint32_t>(text.size()) * GlyphWidth * scale;
    image.Height = GlyphHeight * scale;
    image.Channels = 1;
    image.Pixels.resize(static_cast<size_t>(image.Width) * image.Height);
    for (uint32_t y = 0; y < image.Height; ++y) {
        for (uint32_t x = 0; x < image.Width; ++x) {
            // x / scale is the dot column across the text, and dividing by GlyphWidth again picks
            // the character; an empty text gives a 0-wide image with no pixels.
            const uint8_t code = static_cast<uint8_t>(text[x / scale / GlyphWidth]);
            const bool lit = GlyphPixelLit(table, code, (x / scale) % GlyphWidth, y / scale);
            image.Pixels[static_cast<size_t>(y) * image.Width + x] = lit ? InkByte : PaperByte;
        }
    }
    return image;
}

Image DrawPlainLines(const ColumnTable& table, const std::vector<std::string>& lines, uint32_t scale) {
    size_t longest = 0;
    for (const std::string& line : lines) longest = std::max(longest, line.size());
    Image image;
    image.Width = static_cast<uint32_t>(longest) * GlyphWidth * scale;
    image.Height = static_cast<uint32_t>(lines.size()) * GlyphHeight * scale;
    image.Channels = 1;
    // Filling with paper first leaves shorter lines padded on the right and empty lines blank.
    image.Pixels.assign(static_cast<size_t>(image.Width) * image.Height, PaperByte);
    const uint32_t lineHeight = GlyphHeight * scale;
    for (size_t line = 0; line < lines.size(); ++line) {
        const Image drawn = DrawPlainText(table, lines[line], scale);
        // An empty line draws 0 pixels wide, and the Width test skips it, so no row of its empty
        // pixel vector is indexed.
        for (uint32_t y = 0; y < drawn.Height && drawn.Width > 0; ++y) {
            std::copy_n(&drawn.Pixels[static_cast<size_t>(y) * drawn.Width], drawn.Width,
                        &image.Pixels[(static_cast<size_t>(line) * lineHeight + y) * image.Width]);
        }
    }
    return image;
}

}  // namespace glyphsheet
