// The three things glyphsheet does, each from input file to output file:
// import (font or image to sheet), export (sheet to image), preview (include
// file to picture). Warnings are collected; a failure leaves the output as it was.
#ifndef GLYPHSHEET_COMMANDS_H
#define GLYPHSHEET_COMMANDS_H

#include <string>
#include <vector>

#include "fonts/include_decode.h"
#include "images/image_formats.h"
#include "model/sheet_image.h"
#include "outputs/font_source_options.h"

namespace glyphsheet {

typedef std::vector<std::string> Warnings;

struct CodeMap;

// What the options of import change. A page or map applies to fonts only.
struct ImportOptions {
    const CodeMap* CodePage = nullptr;  // --codepage, already found; or none
    std::string MapFile;                // a --map file, or empty
    int ShiftX = 0, ShiftY = 0;
    bool JoinLines = false;  // box-drawing and block characters reach the cell's edges
    int Size = 0;            // --size for outline fonts; 0 when not given
    TableForm Form;          // --layout and --bits for font tables
    bool Verbose = false;  // list each code left empty, glyph clipped, block mixed
};
bool ImportSheet(const std::string& source, const std::string& output, const ImportOptions& options,
                 Warnings& warnings, std::string& error);

// Labels and grids on the pictures of export and preview; Plain (preview
// only): the text alone, ink on paper (DrawPlainText), instead of the chart.
struct PictureOptions {
    bool Labels = false;
    bool Grid = false;
    bool Plain = false;
};
bool ExportSheet(const std::string& sheetPath, const std::string& output, uint32_t scale,
                 const PictureOptions& picture, Warnings& warnings, std::string& error);
bool PreviewInclude(const std::string& includePath, const std::string& output, const std::string& text,
                    uint32_t scale, const PictureOptions& picture, std::string& error);

// export in a format chosen by the caller: an image, or a font source
// ("h", "c", "s", "inc"; see outputs/font_source.h).
bool ExportImage(const std::string& sheetPath, const std::string& output, ImageFormat format, uint32_t scale,
                 const PictureOptions& picture, Warnings& warnings, std::string& error);
bool ExportFontSource(const std::string& sheetPath, const std::string& output, const std::string& format,
                      const FontSourceOptions& options, Warnings& warnings, std::string& error);

// glyphsheet show: the glyphs of codes (all when empty) of a sheet or an
// include file, as terminal text.
bool ShowGlyphFile(const std::string& path, const std::vector<uint8_t>& codes, std::string& text,
                   Warnings& warnings, std::string& error);

}  // namespace glyphsheet

#endif
