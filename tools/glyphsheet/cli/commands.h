// The three things glyphsheet does, each from input file to output file:
// import (font or image to sheet), export (sheet to image), preview (include
// file to picture). Warnings are collected; a failure leaves the output as it was.
#ifndef GLYPHSHEET_COMMANDS_H
#define GLYPHSHEET_COMMANDS_H

#include <string>
#include <vector>

#include "model/sheet_image.h"

namespace glyphsheet {

const uint32_t MaxPreviewScale = 16;

typedef std::vector<std::string> Warnings;

bool ImportSheet(const std::string& source, const std::string& output, Warnings& warnings, std::string& error);
bool ExportSheet(const std::string& sheetPath, const std::string& output, uint32_t scale, Warnings& warnings,
                 std::string& error);
bool PreviewInclude(const std::string& includePath, const std::string& output, const std::string& text,
                    uint32_t scale, std::string& error);

// What the options of import change. A page or map applies to fonts only.
struct ImportOptions {
    std::string CodePage;  // a name FindCodePage knows, or empty
    std::string MapFile;   // a --map file, or empty
    int ShiftX = 0, ShiftY = 0;
    int Size = 0;          // --size for outline fonts; 0 when not given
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

// glyphsheet show: the glyphs of codes (all when empty) of a sheet or an
// include file, as terminal text.
bool ShowGlyphFile(const std::string& path, const std::vector<uint8_t>& codes, std::string& text,
                   Warnings& warnings, std::string& error);

}  // namespace glyphsheet

#endif
