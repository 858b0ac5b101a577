#include "outputs/avra_include.h"

#include <ctype.h>

namespace glyphsheet {

namespace {

// The converter's line end, kept so that the default is its file exactly.
const char LineEnd[] = "\r\n";
const uint32_t EvenLineValues = 16;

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
    const uint32_t first = options.FirstCode, count = options.CodeCount, size = GlyphWidth * count;
    const std::vector<uint8_t> codes = HeldCodes(options);
    const std::vector<uint8_t> bytes = FontTableBytesOfCodes(table, layout, options.Bits, codes);
    std::string text;
    std::string prefix = options.Label;
    for (char& c : prefix) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    if (HoldsSomeCodes(options)) {
        text += ".equ\t" + prefix + "_FIRST = " + OriginText(first) + LineEnd;
        text += ".equ\t" + prefix + "_COUNT = " + std::to_string(count) + LineEnd;
    }
    if (HasGaps(options)) text += RunSymbols(prefix, CodeRunsOf(codes), ".equ\t", " = ", LineEnd);
    // The converter's form needs no word; any other says its form, as the
    // GNU as file does, in the words import reads back (a part of the codes
    // is indexed from its first).
    if (layout != FontLayout::Planes || options.Bits != FontBits::LsbTop || HasGaps(options)) {
        const std::string index = HasGaps(options) ? std::string("row") : "(code - " + prefix + "_FIRST)";
        const bool glyphs = layout == FontLayout::Glyphs;
        const std::string words = !HoldsSomeCodes(options) ? std::string(glyphs ? GlyphsLayoutWords : PlanesLayoutWords)
                                  : glyphs ? "Byte 6 * " + index + " + k is pixel column k"
                                           : "Byte " + std::to_string(count) + " * k + " + index + " is pixel column k";
        text += "; " + words + " (0 = left) of the glyph of code; " +
                (options.Bits == FontBits::LsbTop ? LsbTopWords : MsbTopWords) + "byte" + TopRowWords + "." + LineEnd;
        if (HasGaps(options)) text += GapRowWords(prefix, "; ", LineEnd);
    }
    text += ".org\t" + OriginText(options.OriginWord) + LineEnd;
    if (!options.Label.empty()) text += options.Label + ":" + LineEnd;
    // avra pads a .db line of an odd number of bytes to a whole word, so the
    // planes of a part of the table, whose length may be odd, go on in lines
    // of an even length.
    const uint32_t perLine = layout == FontLayout::Glyphs ? GlyphWidth
                             : HoldsSomeCodes(options)    ? EvenLineValues
                                                          : CharacterCount;
    for (uint32_t at = 0; at < size; at += perLine) {
        text += ".db\t";
        for (uint32_t i = 0; i < perLine && at + i < size; ++i) {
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
