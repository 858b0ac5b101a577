#include "outputs/c_header.h"

#include <ctype.h>

namespace glyphsheet {

namespace {

// Values on one line of a planes table: 16 codes, one row of the chart.
const uint32_t ValuesPerLine = 16;

std::string Upper(const std::string& text) {
    std::string upper = text;
    for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return upper;
}

std::string HexByte(uint32_t value) {
    static const char Digits[] = "0123456789ABCDEF";
    return std::string("0x") + Digits[(value >> 4) & 15] + Digits[value & 15];
}

}  // namespace

std::string CHeaderText(const ColumnTable& table, const FontSourceOptions& options, bool includeGuard) {
    const FontLayout layout = LayoutFor("h", options);
    const std::vector<uint8_t> bytes = FontTableBytesInOrder(table, layout, options.Bits);
    const std::string& name = options.Name;
    const std::string prefix = Upper(name);
    const bool glyphs = layout == FontLayout::Glyphs;
    const char* const topBit = options.Bits == FontBits::LsbTop ? "bit 0" : "bit 7";

    std::string text = "/* " + name + ": 256 glyphs of 6 x 8 pixels, written by glyphsheet export.\n";
    text += glyphs ? "   " + name + "[code][k] is pixel column k (0 = left) of the glyph of code;\n"
                   : "   " + name + "[k][code] is pixel column k (0 = left) of the glyph of code;\n";
    text += std::string("   ") + topBit + " of a value is the top pixel row. On AVR the table is in flash:\n";
    const std::string declarator = name + (glyphs ? "[256][6] " : "[6][256] ");
    text += "   read it with pgm_read_byte(&" + name + (glyphs ? "[code][k]" : "[k][code]") + ").";
    // A header puts a copy of the table in each unit that includes it; a .c
    // file is the one unit that defines it, and the others declare it.
    if (!includeGuard) {
        text += "\n   Compile this file as a unit of its own; a unit that uses the table declares it:\n"
                "   extern const uint8_t " + declarator + "PROGMEM;\n"
                "   (PROGMEM from <avr/pgmspace.h> on AVR; leave it out elsewhere).";
    }
    text += " */\n";
    if (includeGuard) text += "#ifndef " + prefix + "_H\n#define " + prefix + "_H\n";
    text += "\n#include <stdint.h>\n\n";
    text += "#ifdef __AVR__\n#include <avr/pgmspace.h>\n#define " + prefix + "_FLASH PROGMEM\n#else\n#define " +
            prefix + "_FLASH\n#endif\n\n";
    text += "#define " + prefix + "_WIDTH 6\n#define " + prefix + "_HEIGHT 8\n#define " + prefix + "_COUNT 256\n\n";
    // extern first: external linkage whether the unit is compiled as C or C++.
    if (!includeGuard) text += "extern const uint8_t " + declarator + prefix + "_FLASH;\n";
    text += std::string(includeGuard ? "static " : "") + "const uint8_t " + declarator + prefix + "_FLASH = {\n";
    if (glyphs) {
        for (uint32_t code = 0; code < CharacterCount; ++code) {
            text += "    {";
            for (uint32_t k = 0; k < GlyphWidth; ++k) {
                text += HexByte(bytes[code * GlyphWidth + k]);
                if (k + 1 < GlyphWidth) text += ", ";
            }
            text += "}, /* " + HexByte(code) + " */\n";
        }
    } else {
        for (uint32_t k = 0; k < GlyphWidth; ++k) {
            text += "    { /* pixel column " + std::to_string(k) + " */\n";
            for (uint32_t code = 0; code < CharacterCount; ++code) {
                if (code % ValuesPerLine == 0) text += "        ";
                text += HexByte(bytes[k * CharacterCount + code]);
                text += code + 1 == CharacterCount ? "\n" : code % ValuesPerLine == ValuesPerLine - 1 ? ",\n" : ", ";
            }
            text += "    },\n";
        }
    }
    text += "};\n";
    if (includeGuard) text += "\n#endif\n";
    return text;
}

}  // namespace glyphsheet
