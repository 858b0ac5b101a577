#include "cli/commands.h"

#include <algorithm>

#include "outputs/chart_labels.h"
#include "model/codepage.h"
#include "outputs/drawing.h"
#include "files/file_io.h"
#include "images/image_formats.h"
#include "fonts/source_formats.h"
#include "fonts/include_decode.h"
#include "outputs/font_source.h"
#include "outputs/terminal_show.h"

namespace glyphsheet {

namespace {

// As cp refuses to copy a file onto itself, an output that is one of the
// inputs is refused; as compressors do, binary data is not sent to a terminal.
bool OutputAllowed(const std::string& output, const std::vector<std::string>& inputs, std::string& error) {
    if (output == StandardOutputName && StandardOutputIsTerminal()) {
        error = "standard output is a terminal: binary data is not written there; redirect it to a file or a program";
        return false;
    }
    for (const std::string& input : inputs) {
        if (input.empty() || !IsSameFile(input, output)) continue;
        error = output + ": the same file as the input " + input + "; name another output";
        return false;
    }
    return true;
}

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

bool ReadFromFile(void* file, char* into, size_t capacity, size_t& got, std::string& error) {
    return ReadFilePiece(*static_cast<FileReading*>(file), into, capacity, got, error);
}

// What import would put on the sheet for the file at path, its warnings
// prefixed with the path.
bool ReadSource(const std::string& path, const SourceOptions& options, Sheet& sheet, Warnings& warnings,
                std::string& error) {
    FileReading file;
    if (!OpenFileReading(path, file, error)) {
        error = path + ": " + error;
        return false;
    }
    ByteSource source{ReadFromFile, &file};
    Warnings found;
    const bool read = SheetFromSource(source, options, sheet, found, error);
    CloseFileReading(file);
    if (!read) {
        error = path + ": " + error;
        return false;
    }
    for (const std::string& warning : found) warnings.push_back(path + ": " + warning);
    return true;
}

}  // namespace

bool ImportSheet(const std::string& source, const std::string& output, const ImportOptions& options,
                 Warnings& warnings, std::string& error) {
    if (output != StandardOutputName && HasImageExtension(output)) {
        error = output + ": import writes a raw sheet (96x128 grey bytes, no header), not an image; name it .raw, "
                         "or make an image of a sheet with glyphsheet export";
        return false;
    }
    if (!OutputAllowed(output, {source, options.MapFile}, error)) return false;
    // A page alone, a map alone, or the page with the map's lines in place of its own.
    CodeMap mapped;
    const CodeMap* page = options.CodePage;
    if (!options.MapFile.empty()) {
        std::string text;
        if (!ReadInput(options.MapFile, text, error)) return false;
        if (page != nullptr) mapped = *page;
        const bool ok = page == nullptr ? ParseCodeMapFile(text, mapped, error) : ApplyCodeMapFile(text, mapped, error);
        if (!ok) {
            error = options.MapFile + ": " + error;
            return false;
        }
        if (page != nullptr) mapped.Name += " with --map";
        page = &mapped;
    }
    SourceOptions read;
    read.Page = page;
    read.ShiftX = options.ShiftX;
    read.ShiftY = options.ShiftY;
    read.JoinLines = options.JoinLines;
    read.Size = options.Size;
    read.Form = options.Form;
    read.Verbose = options.Verbose;
    Sheet sheet;
    if (!ReadSource(source, read, sheet, warnings, error)) return false;
    return WriteOutput(output, std::string(sheet.begin(), sheet.end()), error);
}

bool ExportSheet(const std::string& sheetPath, const std::string& output, uint32_t scale,
                 const PictureOptions& picture, Warnings& warnings, std::string& error) {
    ImageFormat format;
    if (!OutputImageFormat(output, format, error)) return false;
    return ExportImage(sheetPath, output, format, scale, picture, warnings, error);
}

bool ExportImage(const std::string& sheetPath, const std::string& output, ImageFormat format, uint32_t scale,
                 const PictureOptions& picture, Warnings& warnings, std::string& error) {
    if (!OutputAllowed(output, {sheetPath}, error)) return false;
    Sheet sheet;
    if (!ReadSource(sheetPath, SourceOptions(), sheet, warnings, error)) return false;
    Image image = DrawSheetExport(sheet, scale);
    if (picture.Grid) DrawPixelGrid(image, 0, 0, scale);
    if (picture.Labels) image = AddCodeLabels(image, 0, 0, scale, ExportLabelGround, ExportLabelInk);
    return WriteImage(output, format, image, error);
}

bool ExportFontSource(const std::string& sheetPath, const std::string& output, const std::string& format,
                      const FontSourceOptions& options, Warnings& warnings, std::string& error) {
    if (!OutputAllowed(output, {sheetPath}, error)) return false;
    Sheet sheet;
    if (!ReadSource(sheetPath, SourceOptions(), sheet, warnings, error)) return false;
    std::string bytes;
    if (!FontSourceOfSheet(format, sheet, options, bytes, error)) return false;
    return WriteOutput(output, bytes, error);
}

bool PreviewInclude(const std::string& includePath, const std::string& output, const std::string& text,
                    uint32_t scale, const PictureOptions& picture, std::string& error) {
    ImageFormat format;
    if (!OutputImageFormat(output, format, error)) return false;
    if (!OutputAllowed(output, {includePath}, error)) return false;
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
