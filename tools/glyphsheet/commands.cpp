#include "commands.h"

#include <algorithm>

#include "bdf_font.h"
#include "drawing.h"
#include "file_io.h"
#include "include_decode.h"
#include "pgm_io.h"
#include "png_io.h"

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

bool SheetFromSource(const std::string& source, const std::string& bytes, Sheet& sheet, Warnings& warnings,
                     std::string& error) {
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
        sheet = PlaceFontOnSheet(font, warnings);
        return true;
    } else if (bytes.size() >= 2 && bytes[0] == 'P' && (bytes[1] == '6' || bytes[1] == '3')) {
        error = "a PPM colour image; save it as PNG or as grey PGM";
        return false;
    } else {
        error = "neither a BDF font nor a PNG or PGM image";
        return false;
    }
    sheet = SampleSheet(grey, scale);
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
    std::string bytes;
    if (!ReadInput(source, bytes, error)) return false;
    Sheet sheet;
    Warnings found;
    if (!SheetFromSource(source, bytes, sheet, found, error)) {
        error = source + ": " + error;
        return false;
    }
    for (const std::string& warning : found) warnings.push_back(source + ": " + warning);
    return WriteFileReplacing(output, std::string(sheet.begin(), sheet.end()), error);
}

bool ExportSheet(const std::string& sheetPath, const std::string& output, uint32_t scale, Warnings& warnings,
                 std::string& error) {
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
    return WriteImage(output, DrawSheetExport(sheet, scale), error);
}

bool PreviewInclude(const std::string& includePath, const std::string& output, const std::string& text,
                    uint32_t scale, bool plain, std::string& error) {
    if (!CheckImageName(output, error)) return false;
    std::string bytes;
    if (!ReadInput(includePath, bytes, error)) return false;
    ColumnTable table;
    if (!DecodeIncludeFile(bytes, table, error)) {
        error = includePath + ": " + error;
        return false;
    }
    return WriteImage(output, plain ? DrawPlainText(table, text, scale) : DrawPreview(table, text, scale), error);
}

}  // namespace glyphsheet
