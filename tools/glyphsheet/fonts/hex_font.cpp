/*
 * Reads GNU Unifont .hex text line by line into a BdfFont. Each non-empty line must hold a code,
 * ':' and 32 or 64 hexadecimal digits, which become an 8x16 or 16x16 glyph in unifont's fixed box.
 * The box, ascent and charset are set before any line, so the GlyphWanted callback already sees
 * them. A repeated code keeps its first glyph and is noted, and codes not wanted are only counted.
 * LooksLikeHexFont checks only the shape of the first line and leaves each fault for the reader to
 * name.
 */
#include "fonts/hex_font.h"

#include <stdio.h>

#include <vector>

#include "model/hex_digit.h"

namespace glyphsheet {

namespace {

// Ascent 14 and descent 2 make up the 16 rows; the font box is as wide as a wide glyph and starts
// 2 rows below the baseline.
const int HexGlyphHeight = 16;
const int HexNarrowWidth = 8, HexWideWidth = 16;
const int HexAscent = 14;
const int HexDescent = 2;
// Six digits reach 0xFFFFFF, past MaxUnicode, so each code is checked against it after parsing.
const size_t MinCodeDigits = 4, MaxCodeDigits = 6;
const long MaxUnicode = 0x10FFFF;

// The length of the run of hexadecimal digits at the start of text.
size_t HexRun(const std::string& text, size_t at, size_t end) {
    // Counts from `at` and stops at `end` or at the first character that is not a hexadecimal
    // digit.
    size_t i = at;
    while (i < end && HexDigitValue(text[i]) >= 0) ++i;
    return i - at;
}

std::string CodeText(long code) {
    char text[16];
    // Upper case with at least four digits: 0x41 shows as 0041, 0x1F600 as 1F600.
    snprintf(text, sizeof text, "%04lX", static_cast<unsigned long>(code));
    return text;
}

}  // namespace

bool LooksLikeHexFont(const std::string& text) {
    size_t end = text.find('\n');
    if (end == std::string::npos) end = text.size();
    const size_t code = HexRun(text, 0, end);
    // `code >= end` makes sure a character follows the digits on this line before it is tested for
    // ':'.
    if (code < MinCodeDigits || code > MaxCodeDigits || code >= end || text[code] != ':') return false;
    // Digits of any count: a line with too few or too many is a .hex font's
    // fault, which the reader then names.
    return HexRun(text, code + 1, end) > 0;
}

bool ReadHexFont(const std::string& text, BdfFont& font, std::string& error) {
    return ReadHexFont(text, font, nullptr, nullptr, error);
}

bool ReadHexFont(const std::string& text, BdfFont& font, GlyphWanted wanted, void* context, std::string& error) {
    font = BdfFont();
    font.FontBox = BdfBox{HexWideWidth, HexGlyphHeight, 0, -HexDescent};
    font.HasAscent = true;
    font.Ascent = HexAscent;
    font.CharsetRegistry = "ISO10646";
    font.CharsetEncoding = "1";
    // One bit a character: its size is fixed, however many lines the file has.
    std::vector<bool> seen(static_cast<size_t>(MaxUnicode) + 1, false);
    size_t at = 0;
    int number = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        // `next` is taken before a CR is stripped, and `number` counts every line, blank ones too,
        // so messages match an editor's line numbers.
        const size_t next = end + 1;
        ++number;
        if (end > at && text[end - 1] == '\r') --end;
        const std::string where = "line " + std::to_string(number) + ": ";
        // A line that is empty, or only a CR, is skipped.
        if (end == at) {
            at = next;
            continue;
        }
        const size_t codeDigits = HexRun(text, at, end);
        if (codeDigits < MinCodeDigits || codeDigits > MaxCodeDigits || at + codeDigits >= end ||
            text[at + codeDigits] != ':') {
            error = where + "expected a code of 4 to 6 hexadecimal digits and ':'";
            return false;
        }
        long code = 0;
        // The digits are already known to be hexadecimal, and at most six of them always fit in a
        // long.
        for (size_t i = 0; i < codeDigits; ++i) code = code * 16 + HexDigitValue(text[at + i]);
        if (code > MaxUnicode) {
            error = where + "code " + CodeText(code) + " is beyond Unicode";
            return false;
        }
        const size_t bitsAt = at + codeDigits + 1;
        const size_t digits = end - bitsAt;
        // Every character up to the line's end must be a digit, so a trailing space or comment is
        // refused.
        if (HexRun(text, bitsAt, end) != digits || (digits != 32 && digits != 64)) {
            error = where + "glyph " + CodeText(code) + " should have 32 or 64 hexadecimal digits";
            return false;
        }
        at = next;
        // A repeat keeps the first glyph and is only noted; the callback sees each code once.
        if (seen[static_cast<size_t>(code)]) {
            NoteRepeat(font, "line " + std::to_string(number) + " repeats code " + CodeText(code));
            continue;
        }
        seen[static_cast<size_t>(code)] = true;
        if (wanted != nullptr && !wanted(font, static_cast<int>(code), context)) {
            ++font.SkippedGlyphs;
            continue;
        }
        BdfGlyph glyph;
        glyph.Code = static_cast<int>(code);
        glyph.Name = "U+" + CodeText(code);
        // 32 digits give width 8 and 2 digits a row, 64 give width 16 and 4 a row, 16 rows either
        // way.
        const int width = digits == 32 ? HexNarrowWidth : HexWideWidth;
        glyph.Box = BdfBox{width, HexGlyphHeight, 0, -HexDescent};
        glyph.Ink.assign(static_cast<size_t>(width) * HexGlyphHeight, 0);
        const size_t digitsPerRow = static_cast<size_t>(width) / 4;
        for (int y = 0; y < HexGlyphHeight; ++y) {
            for (int x = 0; x < width; ++x) {
                // For a narrow glyph, row 3 starts 6 digits in; pixel x = 5 sits in that row's
                // second digit, bit 3 - 1 = 2, so the leftmost pixel is the digit's top bit.
                const int nibble = HexDigitValue(text[bitsAt + y * digitsPerRow + static_cast<size_t>(x) / 4]);
                glyph.Ink[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>((nibble >> (3 - x % 4)) & 1);
            }
        }
        font.Glyphs.push_back(glyph);
    }
    // Lines that were all skipped as unwanted still count as a font; only text with no glyph line
    // at all fails.
    if (font.Glyphs.empty() && font.SkippedGlyphs == 0) {
        error = "the file holds no glyph";
        return false;
    }
    return true;
}

}  // namespace glyphsheet
