#include "outputs/avra_include.h"

namespace glyphsheet {

namespace {

// The converter's line end, kept so that the default is its file exactly.
const char LineEnd[] = "\r\n";

std::string OriginText(uint32_t word) {
    static const char Digits[] = "0123456789ABCDEF";
    std::string digits;
    do {
        digits.insert(digits.begin(), Digits[word & 15]);
        word >>= 4;
    } while (word != 0);
    return "0x" + digits;
}

}  // namespace

std::string AvraIncludeText(const ColumnTable& table, const FontSourceOptions& options) {
    static const char Digits[] = "0123456789ABCDEF";
    const FontLayout layout = LayoutFor("inc", options);
    const std::vector<uint8_t> bytes = FontTableBytesInOrder(table, layout, options.Bits);
    std::string text;
    // The converter's form needs no word; any other says its form, as the
    // GNU as file does, in the words import reads back.
    if (layout != FontLayout::Planes || options.Bits != FontBits::LsbTop) {
        text += std::string("; ") + (layout == FontLayout::Glyphs ? GlyphsLayoutWords : PlanesLayoutWords) +
                " (0 = left) of the glyph of code; " +
                (options.Bits == FontBits::LsbTop ? LsbTopWords : MsbTopWords) + "byte" + TopRowWords + "." + LineEnd;
    }
    text += ".org\t" + OriginText(options.OriginWord) + LineEnd;
    if (!options.Label.empty()) text += options.Label + ":" + LineEnd;
    const uint32_t perLine = layout == FontLayout::Glyphs ? GlyphWidth : CharacterCount;
    for (uint32_t at = 0; at < FontTableBytes; at += perLine) {
        text += ".db\t";
        for (uint32_t i = 0; i < perLine; ++i) {
            const uint8_t value = bytes[at + i];
            if (i > 0) text += ',';
            text += '$';
            text += Digits[value >> 4];
            text += Digits[value & 15];
        }
        text += LineEnd;
    }
    return text;
}

}  // namespace glyphsheet
