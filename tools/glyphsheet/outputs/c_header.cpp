/*
 * Renders a 256-code font table as C text. With includeGuard true it is a header whose table is
 * static in every unit that includes it; with includeGuard false it is a .c unit that defines the
 * table once, after an extern declaration. The leading block comment says how to index the table
 * and, through CLookupComment, how any lookups work. After it come the flash macros, the size
 * #defines, the table, and then the lookup tables and functions from c_lookup in the same storage.
 * FontTableBytesOfCodes fills the table in the chosen layout: either six column bytes for each
 * glyph, or one byte of each held code for each pixel column.
 */
#include "outputs/c_header.h"

#include "model/hex_digit.h"
#include "outputs/c_lookup.h"

namespace glyphsheet {

namespace {

// Values on one line of a planes table: 16 codes, one row of the chart.
const uint32_t ValuesPerLine = 16;

}  // namespace

std::string CHeaderText(const ColumnTable& table, const FontSourceOptions& options, bool includeGuard) {
    const FontLayout layout = LayoutFor("h", options);
    const uint32_t first = options.FirstCode, count = options.CodeCount;
    const std::vector<uint8_t> codes = HeldCodes(options);
    // bytes holds count * 6 values. The glyphs layout puts glyph i's columns at i*6 to i*6+5, and
    // the planes layout puts column k of every code together at k*count+i, as the two loops below
    // read them.
    const std::vector<uint8_t> bytes = FontTableBytesOfCodes(table, layout, options.Bits, codes);
    const std::string& name = options.Name;
    const std::string prefix = SymbolPrefix(name);
    const bool glyphs = layout == FontLayout::Glyphs;
    const char* const topBit = options.Bits == FontBits::LsbTop ? "bit 0" : "bit 7";
    // The whole table is indexed by the code itself; a range from its first
    // code; a set with gaps by the row its lookup gives.
    const std::string index = CRowOfCode(options);
    const std::string counted = std::to_string(count);

    std::string text = "/* " + name + ": " + counted + " glyphs of 6 x 8 pixels";
    if (HasGaps(options)) {
        text += ", codes " + CodeRunsText(CodeRunsOf(codes));
    } else if (HoldsSomeCodes(options)) {
        text += ", codes " + CodeText(first) + " to " + CodeText(first + count - 1);
    }
    text += ", written by glyphsheet export.\n";
    text += glyphs ? "   " + name + "[" + index + "][k] is pixel column k (0 = left) of the glyph of code;\n"
                   : "   " + name + "[k][" + index + "] is pixel column k (0 = left) of the glyph of code;\n";
    text += std::string("   ") + topBit + " of a value is the top pixel row. On AVR the table is in flash:\n";
    const std::string declarator = name + (glyphs ? "[" + counted + "][6] " : "[6][" + counted + "] ");
    text += "   read it with pgm_read_byte(&" + name + (glyphs ? "[" + index + "][k]" : "[k][" + index + "]") + ").";
    const std::string lookup = CLookupComment(options);
    if (!lookup.empty()) text += "\n" + lookup.substr(0, lookup.size() - 1);
    // A header puts a copy of the table in each unit that includes it; a .c
    // file is the one unit that defines it, and the others declare it.
    if (!includeGuard) {
        text += "\n   Compile this file as a unit of its own; a unit that uses the table declares it:\n"
                "   extern const uint8_t " + declarator + "PROGMEM;\n";
        if (HasCLookup(options)) {
            text += "   and the functions it calls:\n";
            const std::string prototypes = CLookupPrototypes(options);
            // Every line CLookupPrototypes gives ends in a line end, so each pass takes one whole
            // prototype and indents it by three spaces inside the comment.
            for (size_t at = 0; at < prototypes.size();) {
                const size_t end = prototypes.find('\n', at);
                text += "   " + prototypes.substr(at, end + 1 - at);
                at = end + 1;
            }
        }
        text += "   (PROGMEM from <avr/pgmspace.h> on AVR; leave it out elsewhere).";
    }
    text += " */\n";
    if (includeGuard) text += "#ifndef " + prefix + "_H\n#define " + prefix + "_H\n";
    text += "\n#include <stdint.h>\n\n";
    text += CFlashBlock(options);
    text += "#define " + prefix + "_WIDTH 6\n#define " + prefix + "_HEIGHT 8\n#define " + prefix + "_FIRST " +
            CodeText(first) + "\n#define " + prefix + "_COUNT " + counted + "\n" + CLookupDefines(options) + "\n";
    // extern first: external linkage whether the unit is compiled as C or C++.
    if (!includeGuard) text += "extern const uint8_t " + declarator + prefix + "_FLASH;\n";
    // PREFIX_FLASH follows the declarator, so on AVR it puts the table in flash through PROGMEM,
    // and elsewhere it expands to nothing.
    text += std::string(includeGuard ? "static " : "") + "const uint8_t " + declarator + prefix + "_FLASH = {\n";
    if (glyphs) {
        for (uint32_t i = 0; i < count; ++i) {
            text += "    {";
            for (uint32_t k = 0; k < GlyphWidth; ++k) {
                text += CodeText(bytes[i * GlyphWidth + k]);
                if (k + 1 < GlyphWidth) text += ", ";
            }
            // Each glyph's initializer is tagged with its code from codes, so a set with gaps
            // still shows which code each row holds.
            text += "}, /* " + CodeText(codes[i]) + " */\n";
        }
    } else {
        for (uint32_t k = 0; k < GlyphWidth; ++k) {
            text += "    { /* pixel column " + std::to_string(k) + " */\n";
            for (uint32_t i = 0; i < count; ++i) {
                if (i % ValuesPerLine == 0) text += "        ";
                text += CodeText(bytes[k * count + i]);
                // Sixteen values go on a line: with count 40, values 0 to 15 and 16 to 31 each end
                // in ",\n", and value 39, the last, ends in "\n" with no comma.
                text += i + 1 == count ? "\n" : i % ValuesPerLine == ValuesPerLine - 1 ? ",\n" : ", ";
            }
            text += "    },\n";
        }
    }
    text += "};\n";
    text += CLookupTables(options, includeGuard ? CTableStorage::Static : CTableStorage::ExternAndDefine);
    text += CLookupFunctions(options, includeGuard);
    if (includeGuard) text += "\n#endif\n";
    return text;
}

}  // namespace glyphsheet
