#include "cli/commands.h"

#include <algorithm>

#include "fonts/bdf_font.h"
#include "model/block_check.h"
#include "outputs/chart_labels.h"
#include "model/codepage.h"
#include "outputs/drawing.h"
#include "files/file_io.h"
#include "model/glyph_placement.h"
#include "images/image_formats.h"
#include "fonts/include_decode.h"
#include "outputs/font_source.h"
#include "outputs/terminal_show.h"

namespace glyphsheet {

namespace {

const char BdfMagic[] = "STARTFONT";
const char IncludeMagic[] = ".org";

bool StartsWith(const std::string& bytes, const char* prefix) {
    return bytes.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// Printable ASCII in lines: what no drawn sheet looks like.
bool IsText(const std::string& bytes) {
    bool lineBreak = false;
    for (char c : bytes) {
        if (c == '\n') {
            lineBreak = true;
        } else if ((c < ' ' || c > '~') && c != '\t' && c != '\r') {
            return false;
        }
    }
    return lineBreak;
}

// A file given as a raw sheet that is plainly something else, with the
// command that takes it.
bool IsPlainlyNotASheet(const std::string& bytes, std::string& what) {
    if (const char* kind = ImageKind(bytes)) {
        what = std::string(kind) + ", not a raw glyph sheet; to make a sheet of it use glyphsheet import";
    } else if (StartsWith(bytes, BdfMagic)) {
        what = "a BDF font, not a raw glyph sheet; to make a sheet of it use glyphsheet import";
    } else if (StartsWith(bytes, IncludeMagic)) {
        what = "an include file, not a raw glyph sheet; to draw it use glyphsheet preview";
    } else if (IsText(bytes)) {
        what = "text, not a raw glyph sheet (96x128 grey bytes, no header)";
    } else {
        return false;
    }
    return true;
}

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

// The sheet in a file of at least a sheet's size: its first bytes, as the
// converter reads them; a longer file is worth a warning.
Sheet LeadingSheet(const std::string& path, const std::string& bytes, Warnings& warnings) {
    if (bytes.size() > SheetSize) {
        warnings.push_back(path + ": only the first " + std::to_string(SheetSize) +
                           " bytes are the sheet; the rest is left out, as the converter does");
    }
    Sheet sheet;
    std::copy(bytes.begin(), bytes.begin() + SheetSize, sheet.begin());
    return sheet;
}

// A raw sheet file, refused with the reason when it is plainly something else
// or too short.
bool ReadSheetFile(const std::string& sheetPath, Sheet& sheet, Warnings& warnings, std::string& error) {
    std::string bytes;
    if (!ReadInput(sheetPath, bytes, error)) return false;
    std::string what;
    if (IsPlainlyNotASheet(bytes, what)) {
        error = sheetPath + ": " + what;
        return false;
    }
    if (bytes.size() < SheetSize) {
        error = sheetPath + ": " + std::to_string(bytes.size()) + " bytes, but a glyph sheet has " +
                std::to_string(SheetSize);
        return false;
    }
    sheet = LeadingSheet(sheetPath, bytes, warnings);
    return true;
}

bool SheetFromSource(const std::string& source, const std::string& bytes, const ImportOptions& options,
                     const CodeMap* page, Sheet& sheet, Warnings& warnings, std::string& error) {
    if (ImageKind(bytes)) {
        if (page != nullptr || options.ShiftX != 0 || options.ShiftY != 0 || options.JoinLines) {
            error = "an image; --codepage, --map, --shift and --join-lines apply to fonts only";
            return false;
        }
        Image grey;
        uint32_t scale = 0;
        if (!ReadSheetImage(bytes, grey, scale, error)) return false;
        sheet = SampleSheet(grey, scale);
        const uint32_t band = SheetImageBand(grey, scale);
        WarnMixedBlocks(grey, scale, band, band, options.Verbose, warnings);
        return true;
    }
    if (StartsWith(bytes, BdfMagic) || EndsWith(source, ".bdf")) {
        BdfFont font;
        if (!ReadBdfFont(bytes, font, error)) return false;
        warnings.insert(warnings.end(), font.Warnings.begin(), font.Warnings.end());
        PlacementOptions placement;
        placement.Page = page;
        placement.ShiftX = options.ShiftX;
        placement.ShiftY = options.ShiftY;
        placement.Verbose = options.Verbose;
        placement.JoinLines = options.JoinLines;
        if (options.JoinLines && page == nullptr) {
            warnings.push_back("--join-lines changes nothing without --codepage or --map: it knows the line "
                               "characters by the code page");
        }
        return PlaceFont(font, placement, sheet, warnings, error);
    }
    if (bytes.size() >= 2 && bytes[0] == 'P' && (bytes[1] == '6' || bytes[1] == '3')) {
        error = "a PPM colour image; save it as PNG, BMP or grey PGM";
    } else {
        error = "neither a BDF font nor a PNG, BMP or PGM image";
    }
    return false;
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
    std::string bytes;
    if (!ReadInput(source, bytes, error)) return false;
    Sheet sheet;
    Warnings found;
    if (!SheetFromSource(source, bytes, options, page, sheet, found, error)) {
        error = source + ": " + error;
        return false;
    }
    for (const std::string& warning : found) warnings.push_back(source + ": " + warning);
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
    if (!ReadSheetFile(sheetPath, sheet, warnings, error)) return false;
    Image image = DrawSheetExport(sheet, scale);
    if (picture.Grid) DrawPixelGrid(image, 0, 0, scale);
    if (picture.Labels) image = AddCodeLabels(image, 0, 0, scale, ExportLabelGround, ExportLabelInk);
    return WriteImage(output, format, image, error);
}

bool ExportFontSource(const std::string& sheetPath, const std::string& output, const std::string& format,
                      const FontSourceOptions& options, Warnings& warnings, std::string& error) {
    if (!OutputAllowed(output, {sheetPath}, error)) return false;
    Sheet sheet;
    if (!ReadSheetFile(sheetPath, sheet, warnings, error)) return false;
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
    std::string bytes;
    if (!ReadInput(path, bytes, error)) return false;
    // An include file is text far shorter than a sheet; anything else of
    // sheet size or more is a sheet.
    ColumnTable table;
    if (!DecodeIncludeFile(bytes, table, error)) {
        if (bytes.size() < SheetSize) {
            error = path + ": " + error;
            return false;
        }
        table = ColumnTableOfSheet(LeadingSheet(path, bytes, warnings));
    }
    std::vector<uint8_t> all;
    if (codes.empty()) {
        for (uint32_t code = 0; code < CharacterCount; ++code) all.push_back(static_cast<uint8_t>(code));
    }
    text = ShowGlyphs(table, codes.empty() ? all : codes);
    return true;
}

}  // namespace glyphsheet
