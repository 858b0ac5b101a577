// The three things glyphsheet does, each from input file to output file:
// import (font or image to sheet), export (sheet to image), preview (include
// file to picture). Warnings are collected; a failure leaves the output as it was.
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
bool PreviewInclude(const std::string& includePath, const std::string& output, const std::string& text,
                    uint32_t scale, std::string& error);

}  // namespace glyphsheet

#endif
