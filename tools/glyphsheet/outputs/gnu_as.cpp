/*
 * Writes a font table as GNU as source. The output is a block comment on layout and indexing, .equ
 * symbols for the first code, the count and any runs, and then the bytes under a global object in
 * .progmem.data. The bytes come from FontTableBytesOfCodes over HeldCodes, so a gapped set is
 * written in the order of its codes. Glyph layout gets one line per code; plane layout gets lines
 * of up to 16 values within each column plane.
 */
#include "outputs/gnu_as.h"

#include <algorithm>

#include "model/hex_digit.h"

namespace glyphsheet {

namespace {

const uint32_t ValuesPerLine = 16;

}  // namespace

std::string GnuAsText(const ColumnTable& table, const FontSourceOptions& options) {
    const FontLayout layout = LayoutFor("s", options);
    // For a gapped set FirstCode is its lowest code, so NAME_FIRST is that code, and size is 6
    // bytes for each held code.
    const uint32_t first = options.FirstCode, count = options.CodeCount, size = GlyphWidth * count;
    const std::vector<uint8_t> codes = HeldCodes(options);
    const std::vector<uint8_t> bytes = FontTableBytesOfCodes(table, layout, options.Bits, codes);
    const std::string& name = options.Name;
    const std::string prefix = SymbolPrefix(name);
    const bool glyphs = layout == FontLayout::Glyphs;
    // A set with gaps is indexed by the row its runs give a code.
    const std::string index = HasGaps(options)          ? std::string("row")
                              : HoldsSomeCodes(options) ? "(code - " + prefix + "_FIRST)"
                                                        : "code";

    std::string text = "/* " + name + ": " + std::to_string(count) + " glyphs of 6 x 8 pixels";
    if (HasGaps(options)) {
        text += ", codes " + CodeRunsText(CodeRunsOf(codes));
    } else if (HoldsSomeCodes(options)) {
        text += ", codes " + CodeText(first) + " to " + CodeText(first + count - 1);
    }
    text += ", written by glyphsheet export.\n";
    // The whole table in the words import reads back; a part indexed from its first code.
    const std::string layoutWords = !HoldsSomeCodes(options) ? std::string(glyphs ? GlyphsLayoutWords : PlanesLayoutWords)
                                    : glyphs ? "Byte 6 * " + index + " + k is pixel column k"
                                             : "Byte " + std::to_string(count) + " * k + " + index + " is pixel column k";
    // A part of the table gets a formula built from index. For 20 codes in planes it reads "Byte
    // 20 * k + (code - FONT6X8_FIRST)".
    text += "   " + layoutWords + " (0 = left) of the glyph of code;\n";
    if (HasGaps(options)) text += GapRowWords(prefix, "   ", "\n");
    text += std::string("   ") + (options.Bits == FontBits::LsbTop ? LsbTopWords : MsbTopWords) + "byte" +
            TopRowWords + ". In flash: read it with lpm. */\n";
    text += "\t.equ " + prefix + "_FIRST, " + CodeText(first) + "\n";
    text += "\t.equ " + prefix + "_COUNT, " + std::to_string(count) + "\n";
    if (HasGaps(options)) text += RunSymbols(prefix, CodeRunsOf(codes), "\t.equ ", ", ", "\n");
    text += "\t.section .progmem.data,\"a\",@progbits\n";
    text += "\t.global " + name + "\n";
    text += "\t.type " + name + ", @object\n";
    text += "\t.size " + name + ", " + std::to_string(size) + "\n";
    text += name + ":\n";
    // A plane of a part of the table is cut into lines of 16 like the rest.
    const uint32_t perLine = glyphs ? GlyphWidth : ValuesPerLine;
    const uint32_t lineLength = glyphs ? GlyphWidth : count;
    for (uint32_t at = 0; at < size;) {
        // values stops at the end of the current plane, so each new plane starts a new line. With
        // 20 codes, each plane is written as a line of 16 followed by a line of 4.
        const uint32_t inLine = at % lineLength, values = std::min(perLine, lineLength - inLine);
        text += "\t.byte ";
        for (uint32_t i = 0; i < values; ++i) {
            text += CodeText(bytes[at + i]);
            if (i + 1 < values) text += ",";
        }
        if (glyphs) {
            text += "\t/* " + CodeText(codes[at / GlyphWidth]) + " */";
        } else if (inLine == 0) {
            text += "\t/* pixel column " + std::to_string(at / count) + " */";
        }
        text += "\n";
        at += values;
    }
    return text;
}

}  // namespace glyphsheet
