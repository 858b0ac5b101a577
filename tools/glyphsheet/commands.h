// The three things glyphsheet does, each from input file to output file:
// import (font or image to sheet), export (sheet to image), preview (include
// file to picture). Warnings are collected; failures leave no output file.
#ifndef GLYPHSHEET_COMMANDS_H
#define GLYPHSHEET_COMMANDS_H

#include <string>
#include <vector>

#include "sheet_image.h"

namespace glyphsheet {

const uint32_t MaxPreviewScale = 16;

typedef std::vector<std::string> Warnings;

bool ImportSheet(const std::string& source, const std::string& output, Warnings& warnings, std::string& error);
bool ExportSheet(const std::string& sheetPath, const std::string& output, uint32_t scale, Warnings& warnings,
                 std::string& error);
// plain: the text alone, ink on paper (DrawPlainText); else the styled chart.
bool PreviewInclude(const std::string& includePath, const std::string& output, const std::string& text,
                    uint32_t scale, bool plain, std::string& error);

// The image format follows the output name: ".png" or ".pgm", in any case.
bool CheckImageName(const std::string& output, std::string& error);

}  // namespace glyphsheet

#endif
