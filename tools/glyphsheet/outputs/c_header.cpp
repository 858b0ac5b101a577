#include "outputs/c_header.h"

#include "model/hex_digit.h"

namespace glyphsheet {

namespace {

// Values on one line of a planes table: 16 codes, one row of the chart.
const uint32_t ValuesPerLine = 16;

}  // namespace

std::string CHeaderText(const ColumnTable& table, const FontSourceOptions& options, bool includeGuard) {
    const FontLayout layout = LayoutFor("h", options);
    const uint32_t first = options.FirstCode, count = options.CodeCount;
    const std::vector<uint8_t> bytes = FontTableBytesInOrder(table, layout, options.Bits, first, count);
    const std::string& name = options.Name;
    const std::string prefix = SymbolPrefix(name);
    const bool glyphs = layout == FontLayout::Glyphs;
    const char* const topBit = options.Bits == FontBits::LsbTop ? "bit 0" : "bit 7";
    // The whole table is indexed by the code itself; a part of it from its first code.
    const std::string index = HoldsSomeCodes(options) ? "code - " + prefix + "_FIRST" : "code";
    const std::string counted = std::to_string(count);

    std::string text = "/* " + name + ": " + counted + " glyphs of 6 x 8 pixels";
    if (HoldsSomeCodes(options)) text += ", codes " + CodeText(first) + " to " + CodeText(first + count - 1);
    text += ", written by glyphsheet export.\n";
    text += glyphs ? "   " + name + "[" + index + "][k] is pixel column k (0 = left) of the glyph of code;\n"
                   : "   " + name + "[k][" + index + "] is pixel column k (0 = left) of the glyph of code;\n";
    text += std::string("   ") + topBit + " of a value is the top pixel row. On AVR the table is in flash:\n";
    const std::string declarator = name + (glyphs ? "[" + counted + "][6] " : "[6][" + counted + "] ");
    text += "   read it with pgm_read_byte(&" + name + (glyphs ? "[" + index + "][k]" : "[k][" + index + "]") + ").";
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
    text += "#define " + prefix + "_WIDTH 6\n#define " + prefix + "_HEIGHT 8\n#define " + prefix + "_FIRST " +
            CodeText(first) + "\n#define " + prefix + "_COUNT " + counted + "\n\n";
    // extern first: external linkage whether the unit is compiled as C or C++.
    if (!includeGuard) text += "extern const uint8_t " + declarator + prefix + "_FLASH;\n";
    text += std::string(includeGuard ? "static " : "") + "const uint8_t " + declarator + prefix + "_FLASH = {\n";
    if (glyphs) {
        for (uint32_t i = 0; i < count; ++i) {
            text += "    {";
            for (uint32_t k = 0; k < GlyphWidth; ++k) {
                text += CodeText(bytes[i * GlyphWidth + k]);
                if (k + 1 < GlyphWidth) text += ", ";
            }
            text += "}, /* " + CodeText(first + i) + " */\n";
        }
    } else {
        for (uint32_t k = 0; k < GlyphWidth; ++k) {
            text += "    { /* pixel column " + std::to_string(k) + " */\n";
            for (uint32_t i = 0; i < count; ++i) {
                if (i % ValuesPerLine == 0) text += "        ";
                text += CodeText(bytes[k * count + i]);
                text += i + 1 == count ? "\n" : i % ValuesPerLine == ValuesPerLine - 1 ? ",\n" : ", ";
            }
            text += "    },\n";
        }
    }
    text += "};\n";
    if (includeGuard) text += "\n#endif\n";
    return text;
}

}  // namespace glyphsheet
