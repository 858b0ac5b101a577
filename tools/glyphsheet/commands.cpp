/*
 * Carries out import, export and preview. Each reads its input whole through ReadInput, which puts
 * the path before any read error, then turns the bytes into a sheet, an image or a column table
 * and writes the result with WriteOutput. Inputs are told apart mainly by their content, through
 * ImageKind and the BDF and ".org" prefixes, with a .bdf name as the fallback for fonts. Export
 * checks that a raw sheet is plainly nothing else and long enough before taking its first
 * SheetSize bytes. The output's name chooses the image format, and standard output gets PNG.
 */
#include "commands.h"

#include <algorithm>

#include "bdf_font.h"
#include "drawing.h"
#include "file_io.h"
#include "image_formats.h"
#include "include_decode.h"

namespace glyphsheet {

namespace {

const char BdfMagic[] = "STARTFONT";
const char IncludeMagic[] = ".org";

// On bytes shorter than the prefix, compare sees only what exists, so it reports a mismatch; empty
// bytes never match.
bool StartsWith(const std::string& bytes, const char* prefix) {
    return bytes.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// Printable ASCII in lines: what no drawn sheet looks like.
bool IsText(const std::string& bytes) {
    // A line feed is required, so a binary sheet whose bytes all happen to fall in ' '..'~' is
    // still not called text.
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
    // Order matters: an include file starting with ".org" is usually text as well, so it is
    // checked before IsText to get the more useful message.
    if (const char* kind = ImageKind(bytes)) {
        what = std::string(kind) + ", not a raw glyph sheet; to make a sheet of it use glyphsheet import";
    } else if (StartsWith(bytes, BdfMagic)) {
        what = "a BDF font, not a raw glyph sheet; to make a sheet of it use glyphsheet import";
    } else if (StartsWith(bytes, IncludeMagic)) {
        what = "an include file, not a raw glyph sheet; to draw it use glyphsheet preview";
    } else if (IsText(bytes)) {
        what = "text, not a raw glyph sheet (96x128 grey bytes, no header)";
    } else {
        // Anything else is left to ExportSheet's size check.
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
    // Only the exact name "-" means standard output; "./-" goes through ImageFormatOfName like any
    // name.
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

bool SheetFromSource(const std::string& source, const std::string& bytes, Sheet& sheet, Warnings& warnings,
                     std::string& error) {
    // An image is recognised by content first, so a PNG named .bdf is still read as an image; the
    // scale ReadSheetImage reports is handed to SampleSheet.
    if (ImageKind(bytes)) {
        Image grey;
        uint32_t scale = 0;
        if (!ReadSheetImage(bytes, grey, scale, error)) return false;
        sheet = SampleSheet(grey, scale);
        return true;
    }
    // A BDF is taken on its STARTFONT magic or its .bdf name; the font's own warnings come before
    // those from placing it on the sheet.
    if (StartsWith(bytes, BdfMagic) || EndsWith(source, ".bdf")) {
        BdfFont font;
        if (!ReadBdfFont(bytes, font, error)) return false;
        warnings.insert(warnings.end(), font.Warnings.begin(), font.Warnings.end());
        sheet = PlaceFontOnSheet(font, warnings);
        return true;
    }
    // "P6" and "P3" open binary and ASCII colour PPM files, which get their own hint.
    if (bytes.size() >= 2 && bytes[0] == 'P' && (bytes[1] == '6' || bytes[1] == '3')) {
        error = "a PPM colour image; save it as PNG, BMP or grey PGM";
    } else {
        error = "neither a BDF font nor a PNG, BMP or PGM image";
    }
    return false;
}

}  // namespace

bool ImportSheet(const std::string& source, const std::string& output, Warnings& warnings, std::string& error) {
    // The image name is refused before any input is read; standard output is exempt.
    if (output != StandardOutputName && HasImageExtension(output)) {
        error = output + ": import writes a raw sheet (96x128 grey bytes, no header), not an image; name it .raw, "
                         "or make an image of a sheet with glyphsheet export";
        return false;
    }
    std::string bytes;
    if (!ReadInput(source, bytes, error)) return false;
    Sheet sheet;
    // Warnings are gathered apart so each can carry the source's name; on failure none reach the
    // caller.
    Warnings found;
    if (!SheetFromSource(source, bytes, sheet, found, error)) {
        error = source + ": " + error;
        return false;
    }
    for (const std::string& warning : found) warnings.push_back(source + ": " + warning);
    // The sheet is written as its bare bytes, with no header.
    return WriteOutput(output, std::string(sheet.begin(), sheet.end()), error);
}

bool ExportSheet(const std::string& sheetPath, const std::string& output, uint32_t scale, Warnings& warnings,
                 std::string& error) {
    ImageFormat format;
    // The output name is checked first, so a bad name fails before the input is read.
    if (!OutputImageFormat(output, format, error)) return false;
    std::string bytes;
    if (!ReadInput(sheetPath, bytes, error)) return false;
    std::string what;
    if (IsPlainlyNotASheet(bytes, what)) {
        error = sheetPath + ": " + what;
        return false;
    }
    // A short file fails: 12000 bytes is reported against SheetSize rather than drawn.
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
    // Only the first SheetSize bytes are the sheet, matching the warning above.
    std::copy(bytes.begin(), bytes.begin() + SheetSize, sheet.begin());
    return WriteImage(output, format, DrawSheetExport(sheet, scale), error);
}

bool PreviewInclude(const std::string& includePath, const std::string& output, const std::string& text,
                    uint32_t scale, std::string& error) {
    ImageFormat format;
    if (!OutputImageFormat(output, format, error)) return false;
    std::string bytes;
    if (!ReadInput(includePath, bytes, error)) return false;
    ColumnTable table;
    // The include is decoded in full before anything is drawn; the text goes to DrawPreview as
    // given.
    if (!DecodeIncludeFile(bytes, table, error)) {
        error = includePath + ": " + error;
        return false;
    }
    return WriteImage(output, format, DrawPreview(table, text, scale), error);
}

}  // namespace glyphsheet
