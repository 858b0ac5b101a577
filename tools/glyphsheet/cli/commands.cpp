#include "cli/commands.h"

#include <algorithm>

#include "cli/table_files.h"

#include "outputs/chart_labels.h"
#include "model/codepage.h"
#include "outputs/drawing.h"
#include "files/file_io.h"
#include "files/output_folder.h"
#include "images/image_formats.h"
#include "fonts/source_formats.h"
#include "fonts/include_decode.h"
#include "model/printed_text.h"
#include "outputs/arduino_library.h"
#include "outputs/font_source.h"
#include "outputs/terminal_show.h"

namespace glyphsheet {

namespace {

// The user's own files a refusal names before it counts the rest.
const size_t MaxNamedFiles = 3;

// As cp refuses to copy a file onto itself, an output that is one of the
// inputs is refused; as compressors do, binary data is not sent to a
// terminal, while text (a font source) is.
bool OutputAllowed(const std::string& output, const std::vector<std::string>& inputs, bool text, std::string& error) {
    if (!text && output == StandardOutputName && StandardOutputIsTerminal()) {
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

// The page the options give: --codepage, a --map alone, or the page with the
// map's lines in place of its own; null for neither.
bool ChoosePage(const ReadOptions& options, CodeMap& mapped, const CodeMap*& page, std::string& error) {
    page = options.CodePage;
    if (options.MapFile.empty()) return true;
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
    return true;
}

// Characters without a code named in one warning: this many at most.
const size_t MaxMissingNamed = 20;

// --codes-from: the codes the files print on the page (iso8859-1 without
// one) join read.Codes. A file that cannot be read or is no text, and a set
// with no code at all, fail.
bool AddCodesFrom(ReadOptions& read, Remarks& remarks, std::string& error) {
    if (read.CodesFrom.empty()) return true;
    CodeMap mapped, latin1;
    const CodeMap* page = nullptr;
    if (!ChoosePage(read, mapped, page, error)) return false;
    if (page == nullptr) {
        FindCodePage("iso8859-1", latin1);
        page = &latin1;
    }
    std::vector<bool> codes(CharacterCount, false);
    std::vector<int32_t> missing;
    std::string names;
    for (const std::string& path : read.CodesFrom) {
        std::string bytes;
        std::vector<PrintedItem> items;
        if (!ReadInput(path, bytes, error)) return false;
        if (!PrintedItems(bytes, PrintedTextKindOfName(path), items, error)) {
            error = path + ": " + error;
            return false;
        }
        CodesOfPrintedItems(items, *page, codes, missing);
        names += (names.empty() ? "" : " ") + path;
    }
    if (std::find(codes.begin(), codes.end(), true) == codes.end()) {
        error = "--codes-from " + names + ": the files print no character this font has (on " + page->Name + ")";
        return false;
    }
    if (!missing.empty()) {
        std::string named;
        for (size_t i = 0; i < missing.size() && i < MaxMissingNamed; ++i) {
            named += (i == 0 ? "" : ", ") + CharacterName(missing[i]);
        }
        if (missing.size() > MaxMissingNamed) named += ", ...";
        remarks.Warnings.push_back("--codes-from: " + std::to_string(missing.size()) + " character" +
                                   (missing.size() == 1 ? " has" : "s have") + " no code in " + page->Name +
                                   " and no glyph: " + named);
    }
    if (read.Codes.empty()) {
        read.Codes = codes;
    } else {
        for (uint32_t code = 0; code < CharacterCount; ++code) read.Codes[code] = read.Codes[code] || codes[code];
    }
    return true;
}

// A font source's options with the codes --codes-from added and the page
// its codes follow, for NAME_code.
bool SourceOptionsWithCodes(const FontSourceOptions& given, ReadOptions& read, FontSourceOptions& options,
                            Remarks& remarks, std::string& error) {
    options = given;
    if (!AddCodesFrom(read, remarks, error)) return false;
    if (!read.CodesFrom.empty()) SetHeldCodes(read.Codes, options);
    CodeMap mapped;
    const CodeMap* page = nullptr;
    if (!ChoosePage(read, mapped, page, error)) return false;
    if (page != nullptr) {
        options.CodePageName = page->Name;
        options.PageCharacters.assign(page->Characters, page->Characters + CharacterCount);
    }
    if (!read.CodesFrom.empty()) {
        remarks.Notes.push_back("--codes-from: the table holds " + std::to_string(options.CodeCount) + " glyph" +
                                (options.CodeCount == 1 ? "" : "s") + ", " +
                                std::to_string(GlyphWidth * options.CodeCount) + " bytes");
    }
    return true;
}

// What import puts on the sheet for the file at path, through the source
// options; the remarks prefixed with the path.
// base: the sheet the source is put on (import --base), or null for a blank one.
bool ReadSource(const std::string& given, const ReadOptions& options, Sheet& sheet, Remarks& remarks,
                std::string& error, const Sheet* base = nullptr) {
    CodeMap mapped;
    SourceOptions read;
    // An Arduino library folder, or its header, is read as its src/NAME.c.
    std::string path;
    if (!FindTableFiles(given, path, read.IncludedText, error)) return false;
    if (!ChoosePage(options, mapped, read.Page, error)) return false;
    read.PageAlsoForText = options.PageAlsoForText && options.MapFile.empty();
    read.ShiftX = options.ShiftX;
    read.ShiftY = options.ShiftY;
    read.JoinLines = options.JoinLines;
    read.Size = options.Size;
    read.Form = options.Form;
    read.Verbose = options.Verbose;
    read.Codes = options.Codes;
    read.Base = base;
    read.Fit = options.Fit;
    read.Threshold = options.Threshold;
    read.Face = options.Face;
    SourceReport report;
    read.Report = &report;
    FileReading file;
    if (!OpenFileReading(path, file, error)) {
        error = path + ": " + error;
        return false;
    }
    ByteSource source{ReadFromFile, &file};
    Warnings found;
    const bool ok = SheetFromSource(source, read, sheet, found, error);
    CloseFileReading(file);
    if (!ok) {
        remarks.UsageError = report.OptionsRefused;
        error = path + ": " + error;
        return false;
    }
    for (const std::string& warning : found) remarks.Warnings.push_back(path + ": " + warning);
    for (const std::string& note : report.Notes) remarks.Notes.push_back(path + ": " + note);
    return true;
}

// --base: a sheet in any form import reads but a font's, which would need
// options of its own.
bool ReadBaseSheet(const std::string& path, Sheet& base, Remarks& remarks, std::string& error) {
    std::string bytes;
    if (!ReadInput(path, bytes, error)) return false;
    if (!UnpackSource(bytes, error)) {
        error = path + ": --base takes a sheet; " + error;
        return false;
    }
    if (IsFontSource(bytes)) {
        error = path + ": --base takes a sheet (a raw sheet, an image of one or an include file), not a font; import "
                       "the font on its own first";
        return false;
    }
    Warnings found;
    if (!SheetFromSourceBytes(bytes, SourceOptions(), base, found, error)) {
        error = path + ": --base takes a sheet; " + error;
        return false;
    }
    for (const std::string& warning : found) remarks.Warnings.push_back(path + ": " + warning);
    return true;
}

// The library's name as its properties give it: what glyphsheet named its files after.
std::string PropertyValue(const std::string& properties, const std::string& key) {
    const std::string start = "\n" + key + "=";
    const size_t at = properties.find(start);
    if (at == std::string::npos) return "";
    const size_t from = at + start.size();
    return properties.substr(from, properties.find('\n', from) - from);
}

// Only a folder whose properties begin with glyphsheet's mark, and that holds
// only the files glyphsheet wrote there, is glyphsheet's to replace: the
// user's own files in it (a README, a sketch) are named, not removed.
bool MayReplaceLibrary(const std::string& output, std::string& error) {
    const std::string propertiesPath = output + "/" + ArduinoPropertiesName;
    if (KindOfPath(propertiesPath) == PathKind::Absent) {
        error = output + ": a folder glyphsheet did not write is there; name a new folder, or remove that one";
        return false;
    }
    std::string properties;
    if (!ReadInput(propertiesPath, properties, error)) return false;
    const std::string mark = std::string(ArduinoLibraryMark) + "\n";
    if (properties.compare(0, mark.size(), mark) != 0) {
        error = output + ": a folder glyphsheet did not write is there; name a new folder, or remove that one";
        return false;
    }
    std::vector<std::string> entries;
    if (!ListOutputFolder(output, entries, error)) {
        error = output + ": cannot list it: " + error;
        return false;
    }
    const std::string name = PropertyValue(properties, "name");
    const std::vector<std::string> written = ArduinoLibraryPaths(name);
    std::vector<std::string> others;
    for (const std::string& entry : entries) {
        if (std::find(written.begin(), written.end(), entry) == written.end()) others.push_back(entry);
    }
    if (others.empty()) return true;
    std::sort(others.begin(), others.end());
    const size_t shown = std::min<size_t>(others.size(), MaxNamedFiles);
    std::string list;
    for (size_t i = 0; i < shown; ++i) list += (i ? ", " : "") + others[i];
    if (others.size() > shown) list += " and " + std::to_string(others.size() - shown) + " more";
    error = output + ": glyphsheet wrote this library, but it now holds what glyphsheet did not write (" + list +
            "), which replacing it would remove; move that out of it, or name a new folder";
    return false;
}

}  // namespace

bool ImportSheet(const std::string& source, const std::string& output, const ReadOptions& options, Remarks& remarks,
                 std::string& error) {
    if (output != StandardOutputName && HasImageExtension(output)) {
        error = output + ": import writes a raw sheet (96x128 grey bytes, no header), not an image; name it .raw, "
                         "or make an image of a sheet with glyphsheet export";
        return false;
    }
    // The base is not among the inputs the output may not be: it may be the
    // output itself, read whole before the output is replaced.
    if (!OutputAllowed(output, {source, options.MapFile}, false, error)) return false;
    ReadOptions read = options;
    if (!AddCodesFrom(read, remarks, error)) return false;
    // Two merges into one sheet at once: the second waits for the first's
    // result and merges into it, so that neither is lost.
    SheetLock lock;
    if (!options.Base.empty() && !LockSheet(options.Base, lock, error)) return false;
    Sheet base;
    Sheet sheet;
    const bool ok = (options.Base.empty() || ReadBaseSheet(options.Base, base, remarks, error)) &&
                    ReadSource(source, read, sheet, remarks, error, options.Base.empty() ? nullptr : &base) &&
                    WriteOutput(output, std::string(sheet.begin(), sheet.end()), error);
    UnlockSheet(lock);
    return ok;
}

bool ExportImage(const std::string& source, const std::string& output, ImageFormat format, uint32_t scale,
                 const PictureOptions& picture, const ReadOptions& given, Remarks& remarks, std::string& error) {
    if (!OutputAllowed(output, {source, given.MapFile}, false, error)) return false;
    ReadOptions read = given;
    if (!AddCodesFrom(read, remarks, error)) return false;
    Sheet sheet;
    if (!ReadSource(source, read, sheet, remarks, error)) return false;
    Image image = DrawSheetExport(sheet, scale);
    if (picture.Grid) DrawPixelGrid(image, 0, 0, scale);
    if (picture.Labels) image = AddCodeLabels(image, 0, 0, scale, ExportLabelGround, ExportLabelInk);
    return WriteImage(output, format, image, error);
}

bool ExportFontSource(const std::string& source, const std::string& output, const std::string& format,
                      const FontSourceOptions& given, const ReadOptions& givenRead, Remarks& remarks,
                      std::string& error) {
    if (!OutputAllowed(output, {source, givenRead.MapFile}, true, error)) return false;
    ReadOptions read = givenRead;
    FontSourceOptions options;
    if (!SourceOptionsWithCodes(given, read, options, remarks, error)) return false;
    Sheet sheet;
    if (!ReadSource(source, read, sheet, remarks, error)) return false;
    std::string bytes;
    if (!FontSourceOfSheet(format, sheet, options, bytes, error)) return false;
    return WriteOutput(output, bytes, error);
}

bool ExportArduinoLibrary(const std::string& source, const std::string& output, const FontSourceOptions& given,
                          uint32_t first, uint32_t count, const ReadOptions& givenRead, Remarks& remarks,
                          std::string& error) {
    const PathKind kind = KindOfPath(output);
    if (kind == PathKind::Other) {
        error = output + ": it is there and is not a folder; an Arduino library is a folder";
        return false;
    }
    if (kind == PathKind::Folder && !MayReplaceLibrary(output, error)) return false;
    ReadOptions read = givenRead;
    FontSourceOptions options;
    if (!SourceOptionsWithCodes(given, read, options, remarks, error)) return false;
    if (!read.CodesFrom.empty()) {
        first = options.FirstCode;
        count = options.CodeCount;
    }
    Sheet sheet;
    if (!ReadSource(source, read, sheet, remarks, error)) return false;
    std::vector<LibraryFile> library;
    if (!ArduinoLibraryFiles(ColumnTableOfSheet(sheet), options, first, count, library, error)) return false;
    std::vector<FolderFile> files;
    for (const LibraryFile& file : library) files.push_back({file.Path, file.Bytes});
    return WriteOutputFolder(output, files, error);
}

bool PreviewSource(const std::string& source, const std::string& output, const std::vector<std::string>& lines,
                   uint32_t scale, const PictureOptions& picture, const ReadOptions& read, Remarks& remarks,
                   std::string& error) {
    ImageFormat format;
    if (!OutputImageFormat(output, format, error)) return false;
    if (!OutputAllowed(output, {source, read.MapFile}, false, error)) return false;
    Sheet sheet;
    if (!ReadSource(source, read, sheet, remarks, error)) return false;
    const ColumnTable table = ColumnTableOfSheet(sheet);
    if (picture.Plain) return WriteImage(output, format, DrawPlainLines(table, lines, scale), error);
    Image image = DrawPreview(table, lines, scale);
    if (picture.Grid) DrawCellGrid(image, PreviewMargin, PreviewMargin, scale);
    if (picture.Labels) {
        const uint8_t* ground = &image.Pixels[0];  // the margin's colour
        image = AddCodeLabels(image, PreviewMargin, PreviewMargin, scale,
                              LabelColour{ground[0], ground[1], ground[2]}, PreviewLabelInk);
    }
    return WriteImage(output, format, image, error);
}

bool ShowSource(const std::string& source, const std::vector<uint8_t>& codes, const std::vector<std::string>& lines,
                const ReadOptions& read, std::string& text, Remarks& remarks, std::string& error) {
    Sheet sheet;
    if (!ReadSource(source, read, sheet, remarks, error)) return false;
    const ColumnTable table = ColumnTableOfSheet(sheet);
    if (!lines.empty()) {
        text = ShowText(table, lines);
        return true;
    }
    std::vector<uint8_t> all;
    if (codes.empty()) {
        for (uint32_t code = 0; code < CharacterCount; ++code) all.push_back(static_cast<uint8_t>(code));
    }
    text = ShowGlyphs(table, codes.empty() ? all : codes);
    return true;
}

}  // namespace glyphsheet
