#include "outputs/gnu_as.h"

namespace glyphsheet {

namespace {

const uint32_t ValuesPerLine = 16;

std::string HexByte(uint32_t value) {
    static const char Digits[] = "0123456789ABCDEF";
    return std::string("0x") + Digits[(value >> 4) & 15] + Digits[value & 15];
}

}  // namespace

std::string GnuAsText(const ColumnTable& table, const FontSourceOptions& options) {
    const FontLayout layout = LayoutFor("s", options);
    const std::vector<uint8_t> bytes = FontTableBytesInOrder(table, layout, options.Bits);
    const std::string& name = options.Name;
    const bool glyphs = layout == FontLayout::Glyphs;

    std::string text = "/* " + name + ": 256 glyphs of 6 x 8 pixels, written by glyphsheet export.\n";
    text += std::string("   ") + (glyphs ? GlyphsLayoutWords : PlanesLayoutWords) +
            " (0 = left) of the glyph of code;\n";
    text += std::string("   ") + (options.Bits == FontBits::LsbTop ? LsbTopWords : MsbTopWords) + "byte" +
            TopRowWords + ". In flash: read it with lpm. */\n";
    text += "\t.section .progmem.data,\"a\",@progbits\n";
    text += "\t.global " + name + "\n";
    text += "\t.type " + name + ", @object\n";
    text += "\t.size " + name + ", " + std::to_string(FontTableBytes) + "\n";
    text += name + ":\n";
    const uint32_t perLine = glyphs ? GlyphWidth : ValuesPerLine;
    for (uint32_t at = 0; at < FontTableBytes; at += perLine) {
        text += "\t.byte ";
        for (uint32_t i = 0; i < perLine; ++i) {
            text += HexByte(bytes[at + i]);
            if (i + 1 < perLine) text += ",";
        }
        if (glyphs) {
            text += "\t/* " + HexByte(at / GlyphWidth) + " */";
        } else if (at % CharacterCount == 0) {
            text += "\t/* pixel column " + std::to_string(at / CharacterCount) + " */";
        }
        text += "\n";
    }
    return text;
}

}  // namespace glyphsheet
