#include "core_api.h"

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fonts/bdf_font.h"
#include "fonts/include_decode.h"
#include "images/image_formats.h"
#include "include_text.h"
#include "model/codepage.h"
#include "model/glyph_placement.h"
#include "model/hex_digit.h"
#include "outputs/drawing.h"
#include "outputs/terminal_show.h"

namespace glyphsheet {

namespace {

// The SSD1306 module the page simulates: 128 x 64 pixels, text in 8 lines of
// 21 glyphs set side by side from the top left, as the demo firmware writes it.
const uint32_t DisplayWidth = 128;
const uint32_t DisplayHeight = 64;
const uint32_t DisplayColumns = DisplayWidth / GlyphWidth;
const uint32_t DisplayLines = DisplayHeight / GlyphHeight;
const uint32_t ExportScale = DefaultExportScale;  // "png" is what glyphsheet export draws by default

const char BdfMagic[] = "STARTFONT";
const char IncludeMagic[] = ".org";

Sheet CurrentSheet = [] {
    Sheet blank;
    blank.fill(PaperByte);
    return blank;
}();
std::string Message;
bool LoadedFont = false;
std::string Output;
std::vector<uint8_t> DisplayPixels(DisplayWidth * DisplayHeight, PaperByte);

bool StartsWith(const std::string& bytes, const char* prefix) {
    return bytes.compare(0, strlen(prefix), prefix) == 0;
}

Sheet SheetOfColumns(const ColumnTable& table) {
    Sheet sheet;
    for (uint32_t code = 0; code < CharacterCount; ++code) {
        for (uint32_t column = 0; column < GlyphWidth; ++column) {
            for (uint32_t row = 0; row < GlyphHeight; ++row) {
                const bool lit = (table.Columns[column][code] >> row) & 1;
                sheet[SheetIndex(code, column, row)] = lit ? InkByte : PaperByte;
            }
        }
    }
    return sheet;
}

bool PageOf(const char* codePage, const std::string& mapText, CodeMap& page, bool& hasPage, std::string& error) {
    hasPage = false;
    if (!mapText.empty()) {
        if (!ParseCodeMapFile(mapText, page, error)) {
            error = "map: " + error;
            return false;
        }
        hasPage = true;
    } else if (codePage[0] != '\0') {
        if (!FindCodePage(codePage, page)) {
            error = std::string("no code page '") + codePage + "'; glyphsheet knows " + CodePageNames();
            return false;
        }
        hasPage = true;
    }
    return true;
}

// Every reader the page offers, chosen here by the file's content; the raw
// sheet, having no signature, by its name or its exact size.
bool ReadAnySource(const std::string& name, const std::string& bytes, const CodeMap* page, int shiftX, int shiftY,
                   Sheet& sheet, bool& font, std::vector<std::string>& notes, std::string& error) {
    font = false;
    const bool fontOptions = page != nullptr || shiftX != 0 || shiftY != 0;
    if (const char* kind = ImageKind(bytes)) {
        Image grey;
        uint32_t scale = 0;
        if (!ReadSheetImage(bytes, grey, scale, error)) return false;
        sheet = SampleSheet(grey, scale);
        notes.push_back(std::string(kind) + " at scale " + std::to_string(scale));
        if (fontOptions) notes.push_back("the code page, map and shift apply to fonts only");
        return true;
    }
    if (StartsWith(bytes, BdfMagic) || EndsWith(name, ".bdf")) {
        BdfFont bdf;
        if (!ReadBdfFont(bytes, bdf, error)) return false;
        font = true;
        notes.push_back("a BDF font of " + std::to_string(bdf.Glyphs.size()) + " glyphs");
        notes.insert(notes.end(), bdf.Warnings.begin(), bdf.Warnings.end());
        PlacementOptions placement;
        placement.Page = page;
        placement.ShiftX = shiftX;
        placement.ShiftY = shiftY;
        return PlaceFont(bdf, placement, sheet, notes, error);
    }
    if (StartsWith(bytes, IncludeMagic) || EndsWith(name, ".inc")) {
        ColumnTable table;
        if (!DecodeIncludeFile(bytes, table, error)) return false;
        sheet = SheetOfColumns(table);
        notes.push_back("an include file");
        if (fontOptions) notes.push_back("the code page, map and shift apply to fonts only");
        return true;
    }
    if (EndsWith(name, ".raw") || bytes.size() == SheetSize) {
        if (bytes.size() < SheetSize) {
            error = std::to_string(bytes.size()) + " bytes, but a glyph sheet has " + std::to_string(SheetSize);
            return false;
        }
        std::copy(bytes.begin(), bytes.begin() + SheetSize, sheet.begin());
        notes.push_back("a raw glyph sheet");
        if (bytes.size() > SheetSize) {
            notes.push_back("only the first " + std::to_string(SheetSize) +
                            " bytes are the sheet; the rest is left out, as the converter does");
        }
        if (fontOptions) notes.push_back("the code page, map and shift apply to fonts only");
        return true;
    }
    error = "neither a glyph sheet, an include file, a BDF font nor a PNG, BMP or PGM image";
    return false;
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
            uint32_t mapSize, int shiftX, int shiftY) {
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
    bool font = false;
    if (!ReadAnySource(name, source, hasPage ? &page : nullptr, shiftX, shiftY, sheet, font, notes, error)) {
        Message = std::string(name) + ": " + error;
        return 0;
    }
    CurrentSheet = sheet;
    LoadedFont = font;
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
    } else if (kind == "inc") {
        Output = IncludeFileText(ColumnTableOfSheet(CurrentSheet));
    } else if (kind == "png") {
        if (!EncodeImage(ImageFormat::Png, DrawSheetExport(CurrentSheet, ExportScale), Output, error)) {
            Message = error;
            return 0;
        }
    } else if (kind == "h" || kind == "s") {
        Message = "the " + kind + " output is not part of this build's core yet";
        return 0;
    } else {
        Message = "no format '" + kind + "'; the page saves raw, inc and png";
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
