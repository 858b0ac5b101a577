#include "core_api.h"

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fonts/source_formats.h"
#include "images/image_formats.h"
#include "model/codepage.h"
#include "model/hex_digit.h"
#include "outputs/drawing.h"
#include "outputs/font_source.h"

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

}  // namespace

}  // namespace glyphsheet

using namespace glyphsheet;

extern "C" {

int gs_load(const char* name, const uint8_t* bytes, uint32_t size, const char* codePage, const uint8_t* map,
            uint32_t mapSize, int shiftX, int shiftY, int joinLines) {
    // An empty buffer may come as a null pointer.
    const std::string source = bytes ? std::string(reinterpret_cast<const char*>(bytes), size) : std::string();
    const std::string mapText = map ? std::string(reinterpret_cast<const char*>(map), mapSize) : std::string();
    CodeMap page;
    bool hasPage = false;
    std::string error;
    if (!PageOf(codePage, mapText, page, hasPage, error)) {
        Message = error;
        return 0;
    }
    Sheet sheet;
    sheet.fill(PaperByte);
    std::vector<std::string> notes;
    // The page's code page also labels the chart, so it is not a refusal when
    // the file is no font: it is read as it is, and the summary says so.
    const bool font = IsFontSource(source);
    SourceOptions options;
    if (font) {
        options.Page = hasPage ? &page : nullptr;
        options.ShiftX = shiftX;
        options.ShiftY = shiftY;
        options.JoinLines = joinLines != 0;
    } else if (hasPage || shiftX != 0 || shiftY != 0 || joinLines != 0) {
        notes.push_back("the code page, map, shift and line joins apply to fonts only");
    }
    if (!SheetFromSourceBytes(source, options, sheet, notes, error)) {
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

int gs_loaded_font(void) {
    return LoadedFont ? 1 : 0;
}

const char* gs_message(void) {
    return Message.c_str();
}

uint8_t* gs_sheet(void) {
    return CurrentSheet.data();
}

int gs_save(const char* format) {
    const std::string kind(format);
    std::string error;
    if (kind == "raw") {
        Output.assign(CurrentSheet.begin(), CurrentSheet.end());
    } else if (IsFontSourceFormat(kind)) {
        if (!FontSourceOfSheet(kind, CurrentSheet, FontSourceOptions(), Output, error)) {
            Message = error;
            return 0;
        }
    } else if (kind == "png") {
        if (!EncodeImage(ImageFormat::Png, DrawSheetExport(CurrentSheet, ExportScale), Output, error)) {
            Message = error;
            return 0;
        }
    } else {
        Message = "no format '" + kind + "'; the page saves raw, inc, h, c, s and png";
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

const uint8_t* gs_preview(const char* text, const char* codePage) {
    CodeMap page;
    bool hasPage = false;
    std::string error;
    std::string codes;
    if (!PageOf(codePage, std::string(), page, hasPage, error) ||
        !DisplayCodes(text, hasPage ? &page : nullptr, codes, error)) {
        Message = error;
        return nullptr;
    }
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
