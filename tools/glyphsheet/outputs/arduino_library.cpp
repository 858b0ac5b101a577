/*
 * Writes an Arduino library for a font table, as file texts held in memory: a properties file, a
 * header and a C file under src, and an example sketch. ArduinoLibraryFiles checks the options and
 * the name and lays out the table bytes in the layout chosen for a header. When the set has no
 * gaps, it narrows the options to the first code and count it is given. Every file is then built
 * from those same options, so the header's macros, the table's dimensions and the sketch's lookups
 * agree. CheckArduinoLibraryName and LibraryNameOfFolder keep the name an identifier the library
 * can use.
 */
#include "outputs/arduino_library.h"

#include <ctype.h>

#include "model/hex_digit.h"
#include "model/visible_text.h"
#include "outputs/arduino_names.h"
#include "outputs/c_lookup.h"

namespace glyphsheet {

// Properties puts this line first in the properties file.
const char ArduinoLibraryMark[] = "# Written by glyphsheet export, which replaces this folder when run again.";

namespace {

const char LibraryVersion[] = "1.0.0";
// The example's line with a code page: UTF-8, as a sketch is written.
const char UnicodeLine[] = "Gr\xC3\xBC\xC3\x9F" "e, 21\xC2\xB0" "C";
// Names both the example's folder and its sketch; ArduinoLibraryPaths and ArduinoLibraryFiles
// build the same path from it.
const char ExampleName[] = "Hello";
// Names the example sketch gives to things of its own, and those every sketch
// or the Wire library has: a table of one of these names would not build.
// Its local names count too: one would hide the table where the sketch reads it.
const char* const SketchNames[] = {"setup",      "loop",      "main",      "Wire",          "TwoWire",
                                   "Serial",     "displayAddress", "CommandsFollow", "DataFollows",
                                   "initCommands", "sendCommand", "command",   "setCursor",     "page",
                                   "column",     "drawGlyph", "code",      "index",         "turned",
                                   "bit",        "k",         "i",         "drawText",      "text"};
// Names Windows keeps for devices, whatever their case or extension: a
// library with such a file could not be made or copied there.
const char* const DeviceNames[] = {"CON", "PRN", "AUX", "NUL"};
// These count only with a single digit after them, so COM1 and lpt9 match but COM10 does not.
const char* const NumberedDeviceNames[] = {"COM", "LPT"};

// Compares with toupper byte by byte, so only letters may differ; strings of different lengths
// never match.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (toupper(static_cast<unsigned char>(a[i])) != toupper(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

// The name is compared whole: "CON" and "com3" match, while "CONSOLE" does not.
bool IsWindowsDeviceName(const std::string& name) {
    for (const char* device : DeviceNames) {
        if (SameIgnoringCase(name, device)) return true;
    }
    for (const char* device : NumberedDeviceNames) {
        if (name.size() == 4 && SameIgnoringCase(name.substr(0, 3), device) && name[3] >= '0' && name[3] <= '9') {
            return true;
        }
    }
    return false;
}

// "codes 32 to 126", or the runs of a set with gaps.
std::string CodesWords(const FontSourceOptions& options) {
    // With gaps the runs come from GapCodes. Otherwise the range ends at first + count - 1: first
    // 32 and count 95 give "codes 32 to 126".
    const uint32_t first = options.FirstCode, count = options.CodeCount;
    if (HasGaps(options)) return "codes " + CodeRunsText(CodeRunsOf(options.GapCodes));
    return "codes " + std::to_string(first) + " to " + std::to_string(first + count - 1);
}

std::string Properties(const FontSourceOptions& options) {
    const std::string& name = options.Name;
    // Each line is key=value after the mark line. The name serves both as the library's name and
    // as the header it includes.
    return std::string(ArduinoLibraryMark) + "\nname=" + name + "\nversion=" + LibraryVersion +
           "\nauthor=glyphsheet export\nmaintainer=glyphsheet export\n" +
           "sentence=A font of " + std::to_string(options.CodeCount) + " glyphs of 6 x 8 pixels, " +
           CodesWords(options) + ", for monochrome displays such as the SSD1306.\n" +
           "paragraph=The table " + name + " is in flash; each value is one pixel column of a glyph.\n" +
           "category=Display\nurl=\narchitectures=avr\nincludes=" + name + ".h\n";
}

std::string Header(const FontSourceOptions& options, bool glyphs) {
    const std::string& name = options.Name;
    const FontBits bits = options.Bits;
    const uint32_t first = options.FirstCode, count = options.CodeCount;
    const std::string prefix = SymbolPrefix(name);
    // row is the index a reader uses for a code: the code less the first code, or CRowOfCode's
    // expression for a set with gaps. The glyph layout puts it first, and the plane layout puts
    // the column first.
    const std::string row = HasGaps(options) ? CRowOfCode(options) : "code - " + prefix + "_FIRST";
    const std::string index = glyphs ? "[" + row + "][k]" : "[k][" + row + "]";
    std::string text = "/* " + name + ": " + std::to_string(count) + " glyphs of 6 x 8 pixels, " +
                       CodesWords(options) + ", written by glyphsheet export.\n";
    text += "   " + name + index + " is pixel column k (0 = left) of the glyph of code;\n";
    text += std::string("   ") + (bits == FontBits::LsbTop ? "bit 0" : "bit 7") +
            " of a value is the top pixel row. On AVR the table is in flash:\n";
    const std::string lookup = CLookupComment(options);
    // A lookup comment, if any, goes on a line of its own, without its last character, before the
    // comment closes.
    text += "   read it with pgm_read_byte(&" + name + index + ")." + (lookup.empty() ? "" : "\n" + lookup.substr(0, lookup.size() - 1)) + " */\n";
    text += "#ifndef " + prefix + "_H\n#define " + prefix + "_H\n\n#include <stdint.h>\n\n";
    text += CFlashBlock(options);
    // FIRST and COUNT carry the first code and count as ArduinoLibraryFiles narrowed them, and
    // COUNT sizes the extern declaration below.
    text += "#define " + prefix + "_WIDTH 6\n#define " + prefix + "_HEIGHT 8\n#define " + prefix + "_FIRST " +
            std::to_string(first) + "\n#define " + prefix + "_COUNT " + std::to_string(count) + "\n" +
            CLookupDefines(options) + "\n";
    // The declarations sit inside extern "C" so that a C++ sketch links to the table defined in
    // the library's .c file.
    text += "#ifdef __cplusplus\nextern \"C\" {\n#endif\n\n";
    text += "extern const uint8_t " + name + (glyphs ? "[" + prefix + "_COUNT][6] " : "[6][" + prefix + "_COUNT] ") +
            prefix + "_FLASH;\n" + CLookupTables(options, CTableStorage::ExternOnly) + "\n";
    text += "#ifdef __cplusplus\n}\n#endif\n";
    // The lookup functions come after the extern "C" block and before the include guard closes.
    const std::string functions = CLookupFunctions(options, true);
    text += functions + "\n#endif\n";
    return text;
}

std::string Definition(const FontSourceOptions& options, bool glyphs, const std::vector<uint8_t>& all) {
    const std::string& name = options.Name;
    // codes lists the held codes in table order, and each row of the table follows it, so row i is
    // the glyph of codes[i].
    const std::vector<uint8_t> codes = HeldCodes(options);
    const uint32_t count = options.CodeCount;
    const std::string prefix = SymbolPrefix(name);
    std::string text = "/* The table of " + name + ".h, written by glyphsheet export. */\n#include \"" + name +
                       ".h\"\n\nconst uint8_t " + name +
                       (glyphs ? "[" + prefix + "_COUNT][6] " : "[6][" + prefix + "_COUNT] ") + prefix +
                       "_FLASH = {\n";
    // In the glyph layout all holds GlyphWidth bytes per code, read at code * GlyphWidth + k. In
    // the plane layout it holds CharacterCount bytes per column, read at k * CharacterCount +
    // code.
    if (glyphs) {
        for (uint8_t code : codes) {
            text += "    {";
            for (uint32_t k = 0; k < GlyphWidth; ++k) {
                text += CodeText(all[code * GlyphWidth + k]);
                if (k + 1 < GlyphWidth) text += ", ";
            }
            text += "}, /* " + CodeText(code) + " */\n";
        }
    } else {
        // Eight values a line, each line opened with the code of its first.
        const uint32_t perLine = 8;
        for (uint32_t k = 0; k < GlyphWidth; ++k) {
            text += "    { /* pixel column " + std::to_string(k) + " */\n";
            for (uint32_t i = 0; i < count; ++i) {
                // A line starts at every eighth value, so with count 20 lines begin at values 0, 8
                // and 16.
                if (i % perLine == 0) text += "        /* " + CodeText(codes[i]) + " */ ";
                text += CodeText(all[k * CharacterCount + codes[i]]);
                // The last value ends the line with no comma; every eighth value ends its line
                // with one.
                text += i + 1 == count ? "\n" : i % perLine == perLine - 1 ? ",\n" : ", ";
            }
            text += "    },\n";
        }
    }
    // The lookup tables are defined after the font table, matching the declarations the header
    // made with ExternOnly.
    return text + "};\n" + CLookupTables(options, CTableStorage::DefineOnly);
}

// Whether every character of UnicodeLine has a code the table holds.
bool UnicodeLineHeld(const FontSourceOptions& options, const std::vector<bool>& held) {
    const std::string line = UnicodeLine;
    for (size_t at = 0; at < line.size();) {
        int32_t character = 0;
        const size_t length = Utf8Character(line, at, character);
        bool found = false;
        // This is a linear search for a held code whose page character is this one. A byte that is
        // not UTF-8 (length 0) fails the whole line.
        for (uint32_t code = 0; code < CharacterCount && !found; ++code) {
            found = held[code] && options.PageCharacters[code] == character;
        }
        if (length == 0 || !found) return false;
        at += length;
    }
    return true;
}

// The sketch: the same SSD1306 set-up as the project's demos, its commands
// and data sent through Wire, whose buffer holds 32 bytes a transmission.
std::string Example(const FontSourceOptions& options, bool glyphs) {
    const std::string& name = options.Name;
    const FontBits bits = options.Bits;
    const uint32_t count = options.CodeCount;
    const std::string prefix = SymbolPrefix(name);
    const std::vector<uint8_t> codes = HeldCodes(options);
    std::vector<bool> held(CharacterCount, false);
    for (uint8_t code : codes) held[code] = true;
    // With a code page the line is UTF-8 text, each character drawn at its
    // code on the page; where the table lacks one of its characters, and
    // without a page, a line the font can draw: "Hello, world!" where it has
    // those codes, else its first codes.
    const bool utf8 = !options.CodePageName.empty() && UnicodeLineHeld(options, held);
    // In the UTF-8 case the loop runs over an empty string and checks nothing. Otherwise each byte
    // of "Hello, world!" must be a held code.
    std::string line = utf8 ? UnicodeLine : "Hello, world!";
    for (char c : utf8 ? std::string() : line) {
        const uint32_t code = static_cast<unsigned char>(c);
        if (!held[code]) {
            line.clear();
            for (uint32_t i = 0; i < count && i < 21; ++i) {
                const uint32_t shown = codes[i];
                line += shown >= 0x20 && shown < 0x7F && shown != '"' && shown != '\\' && shown != '?'
                            ? std::string(1, static_cast<char>(shown))
                            : "\\x" + CodeText(shown).substr(2) + "\" \"";
            }
            break;
        }
    }
    // With gaps, the sketch asks the library's _glyph function for a row, which is negative for a
    // code the font does not hold. Without gaps, code - FIRST is cast to uint16_t, so a code below
    // the first wraps round: with FIRST 32, code 10 gives 65514, which fails index < COUNT and is
    // drawn blank.
    std::string text =
        "// Writes one line with the font " + name + " on a 128x64 SSD1306 OLED module at\n"
        "// I2C address 0x3C: on an Uno or Nano SDA is A4 and SCL is A5. Written by glyphsheet export.\n"
        "#include <Wire.h>\n#include <" + name + ".h>\n\n"
        "const uint8_t displayAddress = 0x3C;\n"
        "// The control byte before the bytes of one transmission.\n"
        "const uint8_t CommandsFollow = 0x00;\n"
        "const uint8_t DataFollows = 0x40;\n\n"
        "// A 128x64 module with its own charge pump, mounted the usual way round.\n"
        "const uint8_t initCommands[] PROGMEM = {\n"
        "    0xAE, 0xD5, 0x80, 0xA8, 63, 0xD3, 0, 0x8D, 0x14, 0x20, 0, 0xA1, 0xC8,\n"
        "    0xDA, 0x12, 0x81, 0xCF, 0xD9, 0xF1, 0xDB, 0x40, 0xA4, 0xA6, 0x2E, 0xAF,\n"
        "};\n\n"
        "void sendCommand(uint8_t command) {\n"
        "  Wire.beginTransmission(displayAddress);\n"
        "  Wire.write(CommandsFollow);\n"
        "  Wire.write(command);\n"
        "  Wire.endTransmission();\n"
        "}\n\n"
        "// Horizontal addressing from (page, column) to the end of the display.\n"
        "void setCursor(uint8_t page, uint8_t column) {\n"
        "  sendCommand(0x21);\n  sendCommand(column);\n  sendCommand(127);\n"
        "  sendCommand(0x22);\n  sendCommand(page);\n  sendCommand(7);\n"
        "}\n\n"
        "// One transmission a glyph: its six column bytes, one page column each.\n"
        "void drawGlyph(uint8_t code) {\n"
        "  Wire.beginTransmission(displayAddress);\n"
        "  Wire.write(DataFollows);\n"
        "  for (uint8_t k = 0; k < " + prefix + "_WIDTH; k++) {\n"
        + (HasGaps(options)
               ? "    const int index = " + name + "_glyph(code);\n"
                 "    uint8_t column = 0;  // codes the font does not hold stay blank\n"
                 "    if (index >= 0) column = pgm_read_byte(&" + name + (glyphs ? "[index][k]" : "[k][index]") + ");\n"
               : "    // Below the first code the index wraps round past the last.\n"
                 "    const uint16_t index = (uint16_t)(code - " + prefix + "_FIRST);\n"
                 "    uint8_t column = 0;  // codes the font does not hold stay blank\n"
                 "    if (index < " + prefix + "_COUNT) column = pgm_read_byte(&" + name +
                 (glyphs ? "[index][k]" : "[k][index]") + ");\n");
    // The sketch reverses the bits of a font written with bit 7 on top, so a column of 0x01 is
    // sent as 0x80.
    if (bits == FontBits::MsbTop) {
        text += "    // The font was written with bit 7 on top; the SSD1306 takes bit 0 there.\n"
                "    uint8_t turned = 0;\n"
                "    for (uint8_t bit = 0; bit < 8; bit++)\n"
                "      if (column & (1 << bit)) turned |= 0x80 >> bit;\n"
                "    column = turned;\n";
    }
    // Without a page, each byte of the text is a code. With a page, each UTF-8 sequence is
    // decoded: the lead byte is masked by 0x3F >> more (0x1F, 0x0F or 0x07), only continuation
    // bytes are taken after it, and the result goes through the library's _code function. The
    // clear sends 128 * 8 / 16 = 64 transmissions of a control byte and 16 zeros, within Wire's
    // 32-byte buffer.
    text +=
        "    Wire.write(column);\n"
        "  }\n"
        "  Wire.endTransmission();\n"
        "}\n\n"
        + (options.CodePageName.empty()
               ? std::string("void drawText(uint8_t page, uint8_t column, const char *text) {\n"
                             "  setCursor(page, column);\n"
                             "  while (*text) drawGlyph((uint8_t)*text++);\n"
                             "}\n\n")
               : "// UTF-8 text, as the sketch is written: each character is drawn at its\n"
                 "// code on the font's code page, " + prefix + "_CODEPAGE; one it lacks is left out.\n"
                 "void drawText(uint8_t page, uint8_t column, const char *text) {\n"
                 "  setCursor(page, column);\n"
                 "  while (*text) {\n"
                 "    uint32_t codepoint = (uint8_t)*text++;\n"
                 "    // The bytes that follow a lead byte: 1 for 110xxxxx, 2 for 1110xxxx, 3 for 11110xxx.\n"
                 "    uint8_t more = codepoint >= 0xF0 ? 3 : codepoint >= 0xE0 ? 2 : codepoint >= 0xC0 ? 1 : 0;\n"
                 "    if (more) codepoint &= 0x3F >> more;\n"
                 "    for (; more && ((uint8_t)*text & 0xC0) == 0x80; more--) codepoint = codepoint << 6 | (*text++ & 0x3F);\n"
                 "    const int code = " + name + "_code(codepoint);\n"
                 "    if (code >= 0) drawGlyph((uint8_t)code);\n"
                 "  }\n"
                 "}\n\n") +
        "void setup() {\n"
        "  Wire.begin();\n"
        "  for (uint8_t i = 0; i < sizeof initCommands; i++) sendCommand(pgm_read_byte(&initCommands[i]));\n"
        "  // Clear every page: the controller keeps its RAM over a reset.\n"
        "  setCursor(0, 0);\n"
        "  for (uint16_t i = 0; i < 128 * 8 / 16; i++) {\n"
        "    Wire.beginTransmission(displayAddress);\n"
        "    Wire.write(DataFollows);\n"
        "    for (uint8_t k = 0; k < 16; k++) Wire.write((uint8_t)0);\n"
        "    Wire.endTransmission();\n"
        "  }\n"
        "  drawText(0, 0, \"" + line + "\");\n"
        "}\n\n"
        "void loop() {\n"
        "}\n";
    return text;
}

}  // namespace

bool CheckArduinoLibraryName(const std::string& name, std::string& error) {
    // Each check fills error and returns at once, in this order: source-name rules, names the
    // sketch or Wire uses, device names, a leading underscore, then names of the core.
    if (!CheckSourceName(name, error)) return false;
    for (const char* taken : SketchNames) {
        if (name == taken) {
            error = "--name '" + name + "' is a name every sketch, Wire or the library's example already uses";
            return false;
        }
    }
    if (IsWindowsDeviceName(name)) {
        error = "--name '" + name + "' is a device name on Windows (CON, PRN, AUX, NUL, COM0 to COM9, LPT0 to "
                "LPT9), where the library's files could not be made or copied";
        return false;
    }
    if (name[0] == '_') {
        error = "--name '" + name + "' begins with _, which C and avr-libc keep for their own names";
        return false;
    }
    // A name with no lower-case letter gets an extra note, since names in capitals alone may be
    // macros or registers.
    if (IsArduinoCoreName(name)) {
        error = "--name '" + name + "' is a name the Arduino core or avr-libc already defines or gives a header" +
                (name.find_first_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos
                     ? " (a name in capitals alone may be one of their macros or registers)"
                     : "");
        return false;
    }
    return true;
}

std::vector<std::string> ArduinoLibraryPaths(const std::string& name) {
    // Each folder is listed before the paths inside it: src before src/NAME.h, examples before its
    // sketch folder.
    const std::string example = std::string("examples/") + ExampleName;
    return {ArduinoPropertiesName, "src", "src/" + name + ".h", "src/" + name + ".c", "examples", example,
            example + "/" + ExampleName + ".ino"};
}

std::string LibraryNameOfFolder(const std::string& folder, std::string& how) {
    std::string base = folder;
    while (base.size() > 1 && (base.back() == '/' || base.back() == '\\')) base.pop_back();
    base = base.substr(base.find_last_of("/\\") == std::string::npos ? 0 : base.find_last_of("/\\") + 1);
    std::string name;
    for (char c : base) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        // Each byte other than a letter, digit or _ becomes _, so "My Font" gives "My_Font", and a
        // multi-byte character gives one _ per byte.
        name += kept ? c : '_';
    }
    // A name that is empty or begins with a digit gets a prefix: "8x6" gives "font_8x6".
    if (name.empty() || (name[0] >= '0' && name[0] <= '9')) name = "font_" + name;
    if (name.size() > MaxSourceNameLength) name.resize(MaxSourceNameLength);
    std::string unused;
    // A name that is still refused is cut to MaxSourceNameLength - 5 characters and given "_font",
    // so it never grows past the limit; "CON" becomes "CON_font" where the limit leaves it whole.
    if (!CheckArduinoLibraryName(name, unused)) {
        name = name.substr(0, MaxSourceNameLength - 5) + "_font";
    }
    how.clear();
    // how is filled only when the name differs from the folder's last part, and VisibleText keeps
    // that part's odd bytes out of the message.
    if (name != base) {
        how = "the library is named " + name + " after its folder " + VisibleText(base) +
              ", made a C identifier; --name NAME names it otherwise";
    }
    return name;
}

bool ArduinoLibraryFiles(const ColumnTable& table, const FontSourceOptions& options, uint32_t first,
                         uint32_t count, std::vector<LibraryFile>& files, std::string& error) {
    // The label and origin word of an .inc have no use in a library, so setting either is refused.
    if (!options.Label.empty() || options.OriginWord != DefaultOriginWord) {
        error = "--label and --org are for an avra include (.inc); name the library with --name";
        return false;
    }
    if (!CheckArduinoLibraryName(options.Name, error)) return false;
    // The bound is written as count > CharacterCount - first so that no sum can overflow. For
    // example, first 250 with count 10 fails, because 10 > 256 - 250 = 6.
    if (count == 0 || first >= CharacterCount || count > CharacterCount - first) {
        error = "the codes " + std::to_string(first) + " and on, " + std::to_string(count) +
                " of them, are not within 0 to 255";
        return false;
    }
    // The layout LayoutFor picks for "h" fixes both the table's byte order and the dimensions
    // declared in the header and the C file.
    const bool glyphs = LayoutFor("h", options) == FontLayout::Glyphs;
    const std::vector<uint8_t> all = FontTableBytesInOrder(table, glyphs ? FontLayout::Glyphs : FontLayout::Planes,
                                                           options.Bits);
    const std::string& name = options.Name;
    files.clear();
    // With gaps, the options keep their own FirstCode and CodeCount. Without gaps, first and count
    // replace them, so that every file tells the same range.
    FontSourceOptions held = options;
    if (!HasGaps(options)) {
        held.FirstCode = first;
        held.CodeCount = count;
    }
    // files gets exactly four files and no folders; ArduinoLibraryPaths lists the folders as well.
    files.push_back({ArduinoPropertiesName, Properties(held)});
    files.push_back({"src/" + name + ".h", Header(held, glyphs)});
    files.push_back({"src/" + name + ".c", Definition(held, glyphs, all)});
    files.push_back({std::string("examples/") + ExampleName + "/" + ExampleName + ".ino", Example(held, glyphs)});
    return true;
}

}  // namespace glyphsheet
