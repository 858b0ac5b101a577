#include "core_api.h"

#include <string.h>

#include <algorithm>
#include <new>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/option_values.h"
#include "fonts/outline_font.h"
#include "fonts/source_formats.h"
#include "images/image_formats.h"
#include "model/codepage.h"
#include "model/hex_digit.h"
#include "outputs/arduino_library.h"
#include "outputs/drawing.h"
#include "outputs/font_source.h"
#include "zip_archive.h"

namespace glyphsheet {

namespace {

// The SSD1306 module the page simulates: 128 x 64 pixels, text in 8 lines of
// 21 glyphs set side by side from the top left, as the demo firmware writes it.
const uint32_t DisplayWidth = 128;
const uint32_t DisplayHeight = 64;
const uint32_t DisplayColumns = DisplayWidth / GlyphWidth;
const uint32_t DisplayLines = DisplayHeight / GlyphHeight;
const uint32_t ExportScale = DefaultExportScale;  // "png" is what glyphsheet export draws by default

Sheet CurrentSheet = [] {
    Sheet blank;
    blank.fill(PaperByte);
    return blank;
}();
std::string Message;
bool LoadedFont = false;
std::string Output;
std::string TextCodeList;
std::vector<uint8_t> DisplayPixels(DisplayWidth * DisplayHeight, PaperByte);

// As import takes them: a page alone, a map alone, or the page with the
// map's lines in place of its own.
bool PageOf(const char* codePage, const std::string& mapText, CodeMap& page, bool& hasPage, std::string& error) {
    const bool named = codePage[0] != '\0';
    hasPage = named || !mapText.empty();
    if (named && !FindCodePage(codePage, page)) {
        error = std::string("no code page '") + codePage + "'; glyphsheet knows " + CodePageNames();
        return false;
    }
    if (mapText.empty()) return true;
    if (!(named ? ApplyCodeMapFile(mapText, page, error) : ParseCodeMapFile(mapText, page, error))) {
        error = "map: " + error;
        return false;
    }
    if (named) page.Name += " with --map";
    return true;
}

// Options arrive as NAME=VALUE lines, named as on the command line without
// the dashes; each table row reads one into what import or export is given.
// A new option is one more row.
typedef std::vector<std::pair<std::string, std::string>> OptionLines;

bool SplitOptions(const char* text, OptionLines& lines, std::string& error) {
    std::string line;
    std::istringstream in(text ? text : "");
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        const size_t equals = line.find('=');
        if (equals == std::string::npos || equals == 0) {
            error = "an option is NAME=VALUE, not '" + line.substr(0, 20) + "'";
            return false;
        }
        lines.emplace_back(line.substr(0, equals), line.substr(equals + 1));
    }
    return true;
}

// A whole number from low to high, in decimal digits with an optional minus.
bool ParseWhole(const std::string& text, long low, long high, long& value) {
    const size_t digits = text.size() > 1 && text[0] == '-' ? 1 : 0;
    if (text.size() == digits || text.size() - digits > 3) return false;
    value = 0;
    for (size_t i = digits; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    if (digits) value = -value;
    return value >= low && value <= high;
}

// What import is asked for: the code page by name, the rest as the reader takes it.
struct ImportRequest {
    std::string CodePage;
    SourceOptions Source;
};
// A shift beyond this moves every glyph out of its cell (import's bound).
const long MaxShift = 64;

bool ImportCodePage(const std::string& value, ImportRequest& request, std::string& error) {
    CodeMap page;
    if (value.empty() || !FindCodePage(value, page)) {
        error = "no code page '" + value + "'; glyphsheet knows " + CodePageNames();
        return false;
    }
    request.CodePage = value;
    return true;
}
bool ImportShift(const std::string& value, ImportRequest& request, std::string& error) {
    const size_t comma = value.find(',');
    long x = 0, y = 0;
    if (comma == std::string::npos || !ParseWhole(value.substr(0, comma), -MaxShift, MaxShift, x) ||
        !ParseWhole(value.substr(comma + 1), -MaxShift, MaxShift, y)) {
        error = "--shift takes X,Y, two whole numbers from -" + std::to_string(MaxShift) + " to " +
                std::to_string(MaxShift) + " (such as 0,-2), not '" + value.substr(0, 20) + "'";
        return false;
    }
    request.Source.ShiftX = static_cast<int>(x);
    request.Source.ShiftY = static_cast<int>(y);
    return true;
}
bool ImportJoinLines(const std::string& value, ImportRequest& request, std::string& error) {
    if (value != "1" && value != "0") {
        error = "--join-lines is 1 or 0, not '" + value.substr(0, 20) + "'";
        return false;
    }
    request.Source.JoinLines = value == "1";
    return true;
}
bool ImportSize(const std::string& value, ImportRequest& request, std::string& error) {
    long size = 0;
    if (!ParseWhole(value, MinOutlineSize, MaxOutlineSize, size)) {
        error = "--size takes one whole number of pixels from " + std::to_string(MinOutlineSize) + " to " +
                std::to_string(MaxOutlineSize) + ", not '" + value.substr(0, 20) + "'";
        return false;
    }
    request.Source.Size = static_cast<int>(size);
    return true;
}

bool ImportFit(const std::string& value, ImportRequest& request, std::string& error) {
    const struct {
        const char* Word;
        GlyphFit Fit;
    } fits[] = {{"common", GlyphFit::Common}, {"each", GlyphFit::Each}, {"centre", GlyphFit::Centre}};
    for (const auto& fit : fits) {
        if (value == fit.Word) {
            request.Source.Fit = fit.Fit;
            return true;
        }
    }
    error = "--fit is common, each or centre, not '" + value.substr(0, 20) + "'";
    return false;
}
bool ImportThreshold(const std::string& value, ImportRequest& request, std::string& error) {
    uint32_t percent = 0;
    if (!ParseScale(value, MaxCoverageThreshold, percent)) {
        error = "--threshold takes one whole number of percent from 1 to " + std::to_string(MaxCoverageThreshold) +
                ", not '" + value.substr(0, 20) + "'";
        return false;
    }
    request.Source.Threshold = static_cast<int>(percent);
    return true;
}
bool ImportCodes(const std::string& value, ImportRequest& request, std::string& error) {
    return ParseCodeSet(value, request.Source.Codes, error);
}
// The page's base is the sheet on screen: base=1 merges into it.
bool ImportBase(const std::string& value, ImportRequest& request, std::string& error) {
    if (value != "1" && value != "0") {
        error = "--base is 1 (the sheet on screen) or 0, not '" + value.substr(0, 20) + "'";
        return false;
    }
    request.Source.Base = value == "1" ? &CurrentSheet : nullptr;
    return true;
}

// What an option changes; with fontsOnly it is left out for other sources.
enum class Applies { Fonts, OutlineFonts, All };
struct ImportOptionRow {
    const char* Name;
    Applies To;
    bool (*Apply)(const std::string& value, ImportRequest& request, std::string& error);
};
const ImportOptionRow ImportOptionTable[] = {
    {"codepage", Applies::Fonts, ImportCodePage},
    {"shift", Applies::Fonts, ImportShift},
    {"join-lines", Applies::Fonts, ImportJoinLines},
    {"size", Applies::OutlineFonts, ImportSize},
    {"fit", Applies::Fonts, ImportFit},
    {"threshold", Applies::OutlineFonts, ImportThreshold},
    {"codes", Applies::All, ImportCodes},
    {"base", Applies::All, ImportBase},
};
const ImportOptionRow* FindImportOption(const std::string& name) {
    for (const ImportOptionRow& row : ImportOptionTable) {
        if (name == row.Name) return &row;
    }
    return nullptr;
}
// An option set to what it is when not given, which changes nothing.
bool IsIdle(const std::pair<std::string, std::string>& line) {
    return line.second.empty() || (line.first == "join-lines" && line.second == "0") ||
           (line.first == "shift" && line.second == "0,0") || (line.first == "fit" && line.second == "common");
}

// What export is asked for, and which options were given, for the checks of
// which format takes which.
struct ExportRequest {
    FontSourceOptions Source;
    std::vector<std::string> Given;
    std::string CodeSetText;
};
bool ExportName(const std::string& value, ExportRequest& request, std::string& error) {
    request.Source.Name = value;
    return CheckSourceName(value, error);
}
bool ExportLayout(const std::string& value, ExportRequest& request, std::string& error) {
    request.Source.LayoutGiven = true;
    return ParseFontLayout(value, request.Source.Layout, error);
}
bool ExportBits(const std::string& value, ExportRequest& request, std::string& error) {
    return ParseFontBits(value, request.Source.Bits, error);
}
bool ExportLabel(const std::string& value, ExportRequest& request, std::string& error) {
    request.Source.Label = value;
    return CheckAvraLabel(value, error);
}
bool ExportOrigin(const std::string& value, ExportRequest& request, std::string& error) {
    return ParseOriginWord(value, request.Source.OriginWord, error);
}
bool ExportCodes(const std::string& value, ExportRequest& request, std::string& error) {
    std::vector<bool> codes;
    if (!ParseCodeSet(value, codes, error)) return false;
    // One range is indexed from its first code; a set with gaps through its runs.
    SetHeldCodes(codes, request.Source);
    return true;
}

struct ExportOptionRow {
    const char* Name;
    bool (*Apply)(const std::string& value, ExportRequest& request, std::string& error);
};
const ExportOptionRow ExportOptionTable[] = {
    {"name", ExportName}, {"layout", ExportLayout}, {"bits", ExportBits}, {"label", ExportLabel}, {"org", ExportOrigin},
    {"codes", ExportCodes},
};

// The library's files in a .zip, each under the folder NAME/ as export
// --format arduino writes them, the folders listed before what they hold.
bool ArduinoLibraryZip(const FontSourceOptions& options, std::string& zip, std::string& error) {
    std::vector<LibraryFile> files;
    if (!ArduinoLibraryFiles(ColumnTableOfSheet(CurrentSheet), options, options.FirstCode, options.CodeCount, files,
                             error)) {
        return false;
    }
    std::vector<ZipEntry> entries{{options.Name + "/", ""}};
    for (const LibraryFile& file : files) {
        for (size_t slash = file.Path.find('/'); slash != std::string::npos; slash = file.Path.find('/', slash + 1)) {
            const std::string folder = options.Name + "/" + file.Path.substr(0, slash + 1);
            const bool listed = std::any_of(entries.begin(), entries.end(),
                                            [&folder](const ZipEntry& entry) { return entry.Path == folder; });
            if (!listed) entries.push_back({folder, ""});
        }
        entries.push_back({options.Name + "/" + file.Path, file.Bytes});
    }
    return ZipStored(entries, zip, error);
}

template <typename Row, size_t Count, typename Request>
bool ApplyOptions(const Row (&table)[Count], const OptionLines& lines, Request& request, std::string& error) {
    for (const auto& line : lines) {
        const Row* found = nullptr;
        for (const Row& row : table) {
            if (line.first == row.Name) found = &row;
        }
        if (found == nullptr) {
            error = "no option '" + line.first.substr(0, 20) + "'";
            return false;
        }
        if (!found->Apply(line.second, request, error)) return false;
    }
    return true;
}

// \xHH gives any code and \\ a backslash; the rest is UTF-8 read through the
// page, or bytes taken as codes when there is none.
bool DisplayCodes(const std::string& text, const CodeMap* page, std::string& codes, std::string& error) {
    codes.clear();
    std::string run;
    auto flush = [&]() {
        if (run.empty()) return true;
        std::string encoded;
        if (page == nullptr) {
            encoded = run;
        } else if (!EncodeUtf8Text(run, *page, encoded, error)) {
            return false;
        }
        codes += encoded;
        run.clear();
        return true;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            if (!flush()) return false;
            codes += '\n';
        } else if (text[i] != '\\') {
            run += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '\\') {
            run += '\\';
            ++i;
        } else if (i + 3 < text.size() && text[i + 1] == 'x' && HexDigitValue(text[i + 2]) >= 0 &&
                   HexDigitValue(text[i + 3]) >= 0) {
            if (!flush()) return false;
            codes += static_cast<char>(HexDigitValue(text[i + 2]) * 16 + HexDigitValue(text[i + 3]));
            i += 3;
        } else {
            error = "a backslash must begin \\xHH (two hexadecimal digits) or \\\\";
            return false;
        }
    }
    return flush();
}

// Below it the control codes, which draw nothing a text is saved for.
const uint32_t FirstPrintingCode = 0x20;

// The codes as export's --codes takes them: each run as one range.
std::string CodeSetText(const std::vector<bool>& codes) {
    std::string text;
    for (uint32_t code = 0; code < codes.size(); ++code) {
        if (!codes[code]) continue;
        uint32_t last = code;
        while (last + 1 < codes.size() && codes[last + 1]) ++last;
        text += (text.empty() ? "" : ",") + CodeText(code);
        if (last > code) text += "-" + CodeText(last);
        code = last;
    }
    return text;
}

int Load(const char* name, const uint8_t* bytes, uint32_t size, const char* options, const uint8_t* map,
         uint32_t mapSize, int fontsOnly) {
    // An empty buffer may come as a null pointer.
    const std::string source = bytes ? std::string(reinterpret_cast<const char*>(bytes), size) : std::string();
    const std::string mapText = map ? std::string(reinterpret_cast<const char*>(map), mapSize) : std::string();
    const bool font = IsFontSource(source);
    const bool outline = IsOutlineFont(source);
    OptionLines lines, kept;
    std::string error;
    if (!SplitOptions(options, lines, error)) {
        Message = error;
        return 0;
    }
    std::vector<std::string> notes;
    bool leftOut = fontsOnly && !font && !mapText.empty();
    for (const auto& line : lines) {
        const ImportOptionRow* row = FindImportOption(line.first);
        if (fontsOnly && row != nullptr) {
            if (line.second.empty()) continue;
            if (row->To == Applies::Fonts && !font) {
                leftOut = leftOut || !IsIdle(line);
                continue;
            }
            if (row->To == Applies::OutlineFonts && !outline) continue;
        }
        kept.push_back(line);
    }
    // The page's code page also labels the chart, so it is not a refusal when
    // the file is no font: it is read as it is, and the summary says so.
    if (leftOut) notes.push_back("the code page, map, shift, fit and line joins apply to fonts only");
    ImportRequest request;
    // The page shows the whole summary: every clipped glyph and every code
    // left empty, as import --verbose lists them.
    request.Source.Verbose = true;
    if (!ApplyOptions(ImportOptionTable, kept, request, error)) {
        Message = error;
        return 0;
    }
    CodeMap page;
    bool hasPage = false;
    if (!PageOf(request.CodePage.c_str(), fontsOnly && !font ? std::string() : mapText, page, hasPage, error)) {
        Message = error;
        return 0;
    }
    request.Source.Page = hasPage ? &page : nullptr;
    Sheet sheet;
    sheet.fill(PaperByte);
    if (!SheetFromSourceBytes(source, request.Source, sheet, notes, error)) {
        Message = std::string(name) + ": " + error;
        return 0;
    }
    CurrentSheet = sheet;
    LoadedFont = font;
    if (notes.empty()) notes.push_back(font ? "read as a font" : "read");
    Message.clear();
    for (const std::string& note : notes) Message += std::string(name) + ": " + note + "\n";
    return 1;
}

}  // namespace

}  // namespace glyphsheet

using namespace glyphsheet;

extern "C" {

int gs_load(const char* name, const uint8_t* bytes, uint32_t size, const char* options, const uint8_t* map,
            uint32_t mapSize, int fontsOnly) {
    // Memory the module cannot grow to fails the load as any refusal does,
    // the sheet left as it was: the page goes on.
    try {
        return Load(name, bytes, size, options, map, mapSize, fontsOnly);
    } catch (const std::bad_alloc&) {
        Message = std::string(name) + ": out of memory";
        return 0;
    }
}

int gs_source_kind(const uint8_t* bytes, uint32_t size) {
    const std::string source = bytes ? std::string(reinterpret_cast<const char*>(bytes), size) : std::string();
    return IsOutlineFont(source) ? 2 : IsFontSource(source) ? 1 : 0;
}

int gs_loaded_font(void) {
    return LoadedFont ? 1 : 0;
}

const char* gs_message(void) {
    return Message.c_str();
}

uint8_t* gs_sheet(void) {
    return CurrentSheet.data();
}

int gs_save(const char* format, const char* options) {
    const std::string kind(format);
    OptionLines lines;
    ExportRequest request;
    std::string error;
    if (!SplitOptions(options, lines, error) || !ApplyOptions(ExportOptionTable, lines, request, error)) {
        Message = error;
        return 0;
    }
    auto given = [&lines](const char* option) {
        return std::any_of(lines.begin(), lines.end(), [option](const auto& line) { return line.first == option; });
    };
    const bool library = kind == "arduino";
    // As export refuses them: what the chosen format has no use for.
    if (!IsFontSourceFormat(kind) && !library && !lines.empty()) {
        Message = "--" + lines[0].first + " is for font sources (.h, .c, .s, .inc), not " + kind;
        return 0;
    }
    const bool avra = kind == "inc";
    // As export takes it: an avra include's table is named by its label.
    if (avra && given("name")) {
        if (given("label")) {
            Message = "--name and --label both name the label of an avra include (.inc); give one";
            return 0;
        }
        request.Source.Label = request.Source.Name;
        request.Source.Name = DefaultFontName;
        if (!CheckAvraLabel(request.Source.Label, error)) {
            const std::string asLabel = "--label ";
            if (error.compare(0, asLabel.size(), asLabel) == 0) error.replace(0, asLabel.size(), "--name ");
            Message = error;
            return 0;
        }
    }
    if (!avra && (given("label") || given("org"))) {
        Message = std::string(given("label") ? "--label" : "--org") +
                  " is for an avra include (.inc); name the table with --name";
        return 0;
    }
    if (avra && given("codes") && request.Source.Label.empty()) {
        Message = "--codes: an avra include (.inc) of a part of the codes names its first code and count after "
                  "its label: give it --label";
        return 0;
    }
    if (kind == "raw") {
        Output.assign(CurrentSheet.begin(), CurrentSheet.end());
    } else if (IsFontSourceFormat(kind)) {
        if (!FontSourceOfSheet(kind, CurrentSheet, request.Source, Output, error)) {
            Message = error;
            return 0;
        }
    } else if (library) {
        if (!ArduinoLibraryZip(request.Source, Output, error)) {
            Message = error;
            return 0;
        }
    } else if (kind == "png") {
        if (!EncodeImage(ImageFormat::Png, DrawSheetExport(CurrentSheet, ExportScale), Output, error)) {
            Message = error;
            return 0;
        }
    } else {
        Message = "no format '" + kind + "'; the page saves raw, inc, h, c, s, png and arduino";
        return 0;
    }
    return 1;
}

const uint8_t* gs_output(void) {
    return reinterpret_cast<const uint8_t*>(Output.data());
}

uint32_t gs_output_size(void) {
    return static_cast<uint32_t>(Output.size());
}

// The codes the display text gives on the page codePage names (none: its bytes).
// A refusal is left in Message.
static bool CodesOfDisplayText(const char* text, const char* codePage, std::string& codes) {
    CodeMap page;
    bool hasPage = false;
    std::string error;
    if (!PageOf(codePage, std::string(), page, hasPage, error) ||
        !DisplayCodes(text, hasPage ? &page : nullptr, codes, error)) {
        Message = error;
        return false;
    }
    return true;
}

const uint8_t* gs_preview(const char* text, const char* codePage) {
    std::string codes;
    if (!CodesOfDisplayText(text, codePage, codes)) return nullptr;
    std::fill(DisplayPixels.begin(), DisplayPixels.end(), PaperByte);
    const ColumnTable table = ColumnTableOfSheet(CurrentSheet);
    size_t start = 0;
    for (uint32_t line = 0; line < DisplayLines && start <= codes.size(); ++line) {
        size_t end = codes.find('\n', start);
        if (end == std::string::npos) end = codes.size();
        const std::string shown = codes.substr(start, std::min<size_t>(end - start, DisplayColumns));
        const Image picture = DrawPlainText(table, shown, 1);
        // An empty line's picture has rows of no pixels: nothing to copy.
        for (uint32_t y = 0; picture.Width > 0 && y < picture.Height; ++y) {
            std::copy_n(&picture.Pixels[static_cast<size_t>(y) * picture.Width], picture.Width,
                        &DisplayPixels[static_cast<size_t>(line * GlyphHeight + y) * DisplayWidth]);
        }
        start = end + 1;
    }
    return DisplayPixels.data();
}

const char* gs_text_codes(const char* text, const char* codePage) {
    std::string codes;
    if (!CodesOfDisplayText(text, codePage, codes)) return nullptr;
    std::vector<bool> given(CharacterCount, false);
    for (char code : codes) {
        if (static_cast<uint8_t>(code) >= FirstPrintingCode) given[static_cast<uint8_t>(code)] = true;
    }
    TextCodeList = CodeSetText(given);
    return TextCodeList.c_str();
}

const uint8_t* gs_glyph_columns(int code) {
    // A code past the sheet is no glyph, not the one it would wrap round to.
    if (code < 0 || code >= static_cast<int>(CharacterCount)) return nullptr;
    const ColumnTable table = ColumnTableOfSheet(CurrentSheet);
    Output.clear();
    for (uint32_t column = 0; column < GlyphWidth; ++column) {
        Output += static_cast<char>(table.Columns[column][static_cast<uint8_t>(code)]);
    }
    return gs_output();
}

int32_t gs_code_character(const char* codePage, int code) {
    CodeMap page;
    if (code < 0 || code >= static_cast<int>(CharacterCount) || !FindCodePage(codePage, page)) return NoCharacter;
    return page.Characters[code];
}

const char* gs_code_page_names(void) {
    static const std::string names = CodePageNames();
    return names.c_str();
}

uint32_t gs_display_width(void) {
    return DisplayWidth;
}

uint32_t gs_display_height(void) {
    return DisplayHeight;
}
}
