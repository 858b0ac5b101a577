#include "cli/commands.h"

#include <algorithm>

#include "outputs/chart_labels.h"
#include "model/codepage.h"
#include "outputs/drawing.h"
#include "files/file_io.h"
#include "images/image_formats.h"
#include "fonts/font_source.h"
#include "fonts/include_decode.h"
#include "outputs/terminal_show.h"

namespace glyphsheet {

namespace {

bool ReadInput(const std::string& path, std::string& bytes, std::string& error) {
    if (ReadWholeFile(path, bytes, error)) return true;
    error = path + ": " + error;
    return false;
}

// Standard output has no name to tell the format: it gets PNG.
bool OutputImageFormat(const std::string& output, ImageFormat& format, std::string& error) {
    if (output == StandardOutputName) {
        format = ImageFormat::Png;
        return true;
    }
    if (ImageFormatOfName(output, format)) return true;
    error = output + ": name the image " + ImageNameChoices + "; its name chooses the format";
    return false;
}

bool WriteImage(const std::string& output, ImageFormat format, const Image& image, std::string& error) {
    std::string bytes;
    if (!EncodeImage(format, image, bytes, error)) {
        error = output + ": " + error;
        return false;
    }
    return WriteOutput(output, bytes, error);
}

// What import would put on the sheet for the file at path, its warnings
// prefixed with the path.
bool ReadSource(const std::string& path, const SourceOptions& options, Sheet& sheet, Warnings& warnings,
                std::string& error) {
    std::string bytes;
    if (!ReadInput(path, bytes, error)) return false;
    Warnings found;
    if (!SheetFromSourceBytes(bytes, options, sheet, found, error)) {
        error = path + ": " + error;
        return false;
    }
    for (const std::string& warning : found) warnings.push_back(path + ": " + warning);
    return true;
}

}  // namespace

bool ImportSheet(const std::string& source, const std::string& output, Warnings& warnings, std::string& error) {
    return ImportSheet(source, output, ImportOptions(), warnings, error);
}

bool ImportSheet(const std::string& source, const std::string& output, const ImportOptions& options,
                 Warnings& warnings, std::string& error) {
    if (output != StandardOutputName && HasImageExtension(output)) {
        error = output + ": import writes a raw sheet (96x128 grey bytes, no header), not an image; name it .raw, "
                         "or make an image of a sheet with glyphsheet export";
        return false;
    }
    CodeMap page;
    if (!options.MapFile.empty()) {
        std::string text;
        if (!ReadInput(options.MapFile, text, error)) return false;
        if (!ParseCodeMapFile(text, page, error)) {
            error = options.MapFile + ": " + error;
            return false;
        }
    } else if (!options.CodePage.empty() && !FindCodePage(options.CodePage, page)) {
        error = "no code page '" + options.CodePage + "'; glyphsheet knows " + CodePageNames();
        return false;
    }
    const bool hasPage = !options.MapFile.empty() || !options.CodePage.empty();
    SourceOptions read;
    read.Page = hasPage ? &page : nullptr;
    read.ShiftX = options.ShiftX;
    read.ShiftY = options.ShiftY;
    read.Size = options.Size;
    read.Verbose = options.Verbose;
    Sheet sheet;
    if (!ReadSource(source, read, sheet, warnings, error)) return false;
    return WriteOutput(output, std::string(sheet.begin(), sheet.end()), error);
}

bool ExportSheet(const std::string& sheetPath, const std::string& output, uint32_t scale, Warnings& warnings,
                 std::string& error) {
    return ExportSheet(sheetPath, output, scale, PictureOptions(), warnings, error);
}

bool ExportSheet(const std::string& sheetPath, const std::string& output, uint32_t scale,
                 const PictureOptions& picture, Warnings& warnings, std::string& error) {
    ImageFormat format;
    if (!OutputImageFormat(output, format, error)) return false;
    Sheet sheet;
    if (!ReadSource(sheetPath, SourceOptions(), sheet, warnings, error)) return false;
    Image image = DrawSheetExport(sheet, scale);
    if (picture.Grid) DrawPixelGrid(image, 0, 0, scale);
    if (picture.Labels) image = AddCodeLabels(image, 0, 0, scale, ExportLabelGround, ExportLabelInk);
    return WriteImage(output, format, image, error);
}

bool PreviewInclude(const std::string& includePath, const std::string& output, const std::string& text,
                    uint32_t scale, std::string& error) {
    return PreviewInclude(includePath, output, text, scale, PictureOptions(), error);
}

bool PreviewInclude(const std::string& includePath, const std::string& output, const std::string& text,
                    uint32_t scale, const PictureOptions& picture, std::string& error) {
    ImageFormat format;
    if (!OutputImageFormat(output, format, error)) return false;
    std::string bytes;
    if (!ReadInput(includePath, bytes, error)) return false;
    ColumnTable table;
    if (!DecodeIncludeFile(bytes, table, error)) {
        error = includePath + ": " + error;
        return false;
    }
    if (picture.Plain) return WriteImage(output, format, DrawPlainText(table, text, scale), error);
    Image image = DrawPreview(table, text, scale);
    if (picture.Grid) DrawCellGrid(image, PreviewMargin, PreviewMargin, scale);
    if (picture.Labels) {
        const uint8_t* ground = &image.Pixels[0];  // the margin's colour
        image = AddCodeLabels(image, PreviewMargin, PreviewMargin, scale,
                              LabelColour{ground[0], ground[1], ground[2]}, PreviewLabelInk);
    }
    return WriteImage(output, format, image, error);
}

bool ShowGlyphFile(const std::string& path, const std::vector<uint8_t>& codes, std::string& text,
                   Warnings& warnings, std::string& error) {
    Sheet sheet;
    if (!ReadSource(path, SourceOptions(), sheet, warnings, error)) return false;
    const ColumnTable table = ColumnTableOfSheet(sheet);
    std::vector<uint8_t> all;
    if (codes.empty()) {
        for (uint32_t code = 0; code < CharacterCount; ++code) all.push_back(static_cast<uint8_t>(code));
    }
    text = ShowGlyphs(table, codes.empty() ? all : codes);
    return true;
}

}  // namespace glyphsheet
