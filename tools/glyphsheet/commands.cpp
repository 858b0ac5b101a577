#include "commands.h"

#include <algorithm>

#include "bdf_font.h"
#include "block_check.h"
#include "chart_labels.h"
#include "codepage.h"
#include "drawing.h"
#include "file_io.h"
#include "glyph_placement.h"
#include "include_decode.h"
#include "pgm_io.h"
#include "png_io.h"
#include "terminal_show.h"

namespace glyphsheet {

namespace {

const char BdfMagic[] = "STARTFONT";

bool EndsWith(const std::string& name, const char* lowerSuffix) {
    const std::string suffix(lowerSuffix);
    if (name.size() < suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i) {
        char c = name[name.size() - suffix.size() + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

bool ReadInput(const std::string& path, std::string& bytes, std::string& error) {
    if (ReadWholeFile(path, bytes, error)) return true;
    error = path + ": " + error;
    return false;
}

bool WriteImage(const std::string& output, const Image& image, std::string& error) {
    std::string bytes;
    if (EndsWith(output, ".pgm")) {
        bytes = EncodePgm(image);
    } else if (!EncodePng(image, bytes, error)) {
        error = output + ": " + error;
        return false;
    }
    return WriteFileReplacing(output, bytes, error);
}

bool SheetFromSource(const std::string& source, const std::string& bytes, const ImportOptions& options,
                     const CodeMap* page, Sheet& sheet, Warnings& warnings, std::string& error) {
    Image grey;
    uint32_t scale = 0;
    if (LooksLikePng(bytes)) {
        if (!ReadPngSheetImage(bytes, grey, scale, error)) return false;
    } else if (LooksLikePgm(bytes)) {
        if (!ReadPgmSheetImage(bytes, grey, scale, error)) return false;
    } else if (bytes.compare(0, sizeof BdfMagic - 1, BdfMagic) == 0 || EndsWith(source, ".bdf")) {
        BdfFont font;
        if (!ReadBdfFont(bytes, font, error)) return false;
        warnings.insert(warnings.end(), font.Warnings.begin(), font.Warnings.end());
        PlacementOptions placement;
        placement.Page = page;
        placement.ShiftX = options.ShiftX;
        placement.ShiftY = options.ShiftY;
        placement.Verbose = options.Verbose;
        return PlaceFont(font, placement, sheet, warnings, error);
    } else if (bytes.size() >= 2 && bytes[0] == 'P' && (bytes[1] == '6' || bytes[1] == '3')) {
        error = "a PPM colour image; save it as PNG or as grey PGM";
        return false;
    } else {
        error = "neither a BDF font nor a PNG or PGM image";
        return false;
    }
    if (page != nullptr || options.ShiftX != 0 || options.ShiftY != 0) {
        error = "an image; --codepage, --map and --shift apply to fonts only";
        return false;
    }
    sheet = SampleSheet(grey, scale);
    const uint32_t band = SheetImageBand(grey, scale);
    WarnMixedBlocks(grey, scale, band, band, options.Verbose, warnings);
    return true;
}

}  // namespace

bool CheckImageName(const std::string& output, std::string& error) {
    if (EndsWith(output, ".pgm") || (EndsWith(output, ".png") && PngSupported())) return true;
    if (EndsWith(output, ".png")) {
        error = output + ": this glyphsheet was built without PNG support; name the image .pgm instead";
        return false;
    }
    error = output + ": name the image .png or .pgm; its name chooses the format";
    return false;
}

bool ImportSheet(const std::string& source, const std::string& output, Warnings& warnings, std::string& error) {
    return ImportSheet(source, output, ImportOptions(), warnings, error);
}

bool ImportSheet(const std::string& source, const std::string& output, const ImportOptions& options,
                 Warnings& warnings, std::string& error) {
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
    std::string bytes;
    if (!ReadInput(source, bytes, error)) return false;
    Sheet sheet;
    Warnings found;
    if (!SheetFromSource(source, bytes, options, hasPage ? &page : nullptr, sheet, found, error)) {
        error = source + ": " + error;
        return false;
    }
    for (const std::string& warning : found) warnings.push_back(source + ": " + warning);
    return WriteFileReplacing(output, std::string(sheet.begin(), sheet.end()), error);
}

bool ExportSheet(const std::string& sheetPath, const std::string& output, uint32_t scale, Warnings& warnings,
                 std::string& error) {
    return ExportSheet(sheetPath, output, scale, PictureOptions(), warnings, error);
}

bool ExportSheet(const std::string& sheetPath, const std::string& output, uint32_t scale,
                 const PictureOptions& picture, Warnings& warnings, std::string& error) {
    if (!CheckImageName(output, error)) return false;
    std::string bytes;
    if (!ReadInput(sheetPath, bytes, error)) return false;
    if (bytes.size() < SheetSize) {
        error = sheetPath + ": " + std::to_string(bytes.size()) + " bytes, but a glyph sheet has " +
                std::to_string(SheetSize);
        return false;
    }
    if (bytes.size() > SheetSize) {
        warnings.push_back(sheetPath + ": only the first " + std::to_string(SheetSize) +
                           " bytes are the sheet; the rest is left out, as the converter does");
    }
    Sheet sheet;
    std::copy(bytes.begin(), bytes.begin() + SheetSize, sheet.begin());
    Image image = DrawSheetExport(sheet, scale);
    if (picture.Grid) DrawPixelGrid(image, 0, 0, scale);
    if (picture.Labels) image = AddCodeLabels(image, 0, 0, scale, ExportLabelGround, ExportLabelInk);
    return WriteImage(output, image, error);
}

bool PreviewInclude(const std::string& includePath, const std::string& output, const std::string& text,
                    uint32_t scale, std::string& error) {
    return PreviewInclude(includePath, output, text, scale, PictureOptions(), error);
}

bool PreviewInclude(const std::string& includePath, const std::string& output, const std::string& text,
                    uint32_t scale, const PictureOptions& picture, std::string& error) {
    if (!CheckImageName(output, error)) return false;
    std::string bytes;
    if (!ReadInput(includePath, bytes, error)) return false;
    ColumnTable table;
    if (!DecodeIncludeFile(bytes, table, error)) {
        error = includePath + ": " + error;
        return false;
    }
    if (picture.Plain) return WriteImage(output, DrawPlainText(table, text, scale), error);
    Image image = DrawPreview(table, text, scale);
    if (picture.Grid) DrawCellGrid(image, PreviewMargin, PreviewMargin, scale);
    if (picture.Labels) {
        const uint8_t* ground = &image.Pixels[0];  // the margin's colour
        image = AddCodeLabels(image, PreviewMargin, PreviewMargin, scale,
                              LabelColour{ground[0], ground[1], ground[2]}, PreviewLabelInk);
    }
    return WriteImage(output, image, error);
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
        if (bytes.size() > SheetSize) {
            warnings.push_back(path + ": only the first " + std::to_string(SheetSize) +
                               " bytes are the sheet; the rest is left out, as the converter does");
        }
        Sheet sheet;
        std::copy(bytes.begin(), bytes.begin() + SheetSize, sheet.begin());
        table = ColumnTableOfSheet(sheet);
    }
    std::vector<uint8_t> all;
    if (codes.empty()) {
        for (uint32_t code = 0; code < CodeCount; ++code) all.push_back(static_cast<uint8_t>(code));
    }
    text = ShowGlyphs(table, codes.empty() ? all : codes);
    return true;
}

}  // namespace glyphsheet
