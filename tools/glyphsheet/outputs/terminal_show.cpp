/*
 * Draws glyphs from a column table as terminal text, packing two pixel rows into each character as
 * an upper half, lower half or full block, or a space. ParseCodeList turns a command-line list
 * into codes for ShowGlyphs, which draws them in rows of GlyphsPerShowRow under their codes.
 * ShowText draws lines of text bytes as codes with no gap between glyphs. Trailing spaces are cut
 * from each drawn line.
 */
#include "outputs/terminal_show.h"

#include <algorithm>

#include "model/hex_digit.h"

namespace glyphsheet {

namespace {

const char UpperHalf[] = "\xE2\x96\x80";  // U+2580
const char LowerHalf[] = "\xE2\x96\x84";  // U+2584
const char FullBlock[] = "\xE2\x96\x88";  // U+2588
// A word longer than this is refused before any digit is read.
const size_t MaxCodeWord = 12;

bool ParseCode(const std::string& word, int& code) {
    if (word.empty() || word.size() > MaxCodeWord) return false;
    // 0x counts as hex only when at least one digit follows it.
    const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
    int value = 0;
    for (size_t i = hex ? 2 : 0; i < word.size(); ++i) {
        const int digit = HexDigitValue(word[i]);
        if (digit < 0 || (!hex && digit > 9)) return false;
        value = value * (hex ? 16 : 10) + digit;
        // This is checked after each digit, so value stays below 256 and cannot overflow: "256"
        // and "0x100" are both refused at their last digit.
        if (value >= static_cast<int>(CharacterCount)) return false;
    }
    code = value;
    return true;
}

bool Lit(const ColumnTable& table, uint8_t code, uint32_t column, uint32_t row) {
    // Bit row of the column byte is pixel row row, with the top row in bit 0; rows past the glyph
    // count as unlit.
    return row < GlyphHeight && ((table.Columns[column][code] >> row) & 1);
}

// Pixel rows row and row + 1 of the glyph as six characters.
std::string HalfBlocks(const ColumnTable& table, uint8_t code, uint32_t row) {
    std::string text;
    for (uint32_t column = 0; column < GlyphWidth; ++column) {
        const bool upper = Lit(table, code, column, row);
        const bool lower = Lit(table, code, column, row + 1);
        text += upper && lower ? FullBlock : upper ? UpperHalf : lower ? LowerHalf : " ";
    }
    return text;
}

void TrimRight(std::string& line) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
}

}  // namespace

bool ParseCodeList(const std::string& text, std::vector<uint8_t>& codes, std::string& error) {
    codes.clear();
    // A code at most once: the list never outgrows the 256 codes, whatever its text.
    std::vector<bool> named(CharacterCount, false);
    size_t at = 0;
    for (;;) {
        size_t end = text.find(',', at);
        if (end == std::string::npos) end = text.size();
        const std::string item = text.substr(at, end - at);
        const size_t dash = item.find('-');
        int first = 0, last = 0;
        // An item without a dash is one code, parsed as both ends of a one-code range. An empty
        // item, such as one after a trailing comma, fails to parse.
        const bool valid = dash == std::string::npos
                               ? ParseCode(item, first) && ParseCode(item, last)
                               : ParseCode(item.substr(0, dash), first) && ParseCode(item.substr(dash + 1), last);
        if (!valid || last < first) {
            error = "'" + item.substr(0, 20) +
                    "' is no code or range of codes from 0 to 255 (such as 65, 0x41 or 0x41-0x5A)";
            return false;
        }
        // Duplicates are checked code by code across items and ranges, so "65,0x41" and
        // "0x40-0x42,0x41" are both refused; codes keep the order given.
        for (int code = first; code <= last; ++code) {
            if (named[code]) {
                error = "the codes name " + CodeText(static_cast<uint32_t>(code)) +
                        " twice; give each code or range once";
                return false;
            }
            named[code] = true;
            codes.push_back(static_cast<uint8_t>(code));
        }
        if (end == text.size()) return true;
        at = end + 1;
    }
}

std::string ShowGlyphs(const ColumnTable& table, const std::vector<uint8_t>& codes) {
    std::string text;
    for (size_t first = 0; first < codes.size(); first += GlyphsPerShowRow) {
        const size_t count = std::min(GlyphsPerShowRow, codes.size() - first);
        std::string line;
        for (size_t i = 0; i < count; ++i) {
            line += CodeText(codes[first + i]);
            // CodeText gives four characters such as "0x41", so three spaces pad each label to the
            // glyph's six columns plus the one-space gap.
            if (i + 1 < count) line += std::string(GlyphWidth + 1 - 4, ' ');
        }
        text += line + "\n";
        for (uint32_t row = 0; row < GlyphHeight; row += 2) {
            line.clear();
            for (size_t i = 0; i < count; ++i) {
                line += HalfBlocks(table, codes[first + i], row);
                if (i + 1 < count) line += ' ';
            }
            TrimRight(line);
            text += line + "\n";
        }
    }
    return text;
}

std::string ShowText(const ColumnTable& table, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& codes : lines) {
        for (uint32_t row = 0; row < GlyphHeight; row += 2) {
            std::string line;
            // The cast keeps bytes from 0x80 up as codes 128 to 255 whatever the sign of char.
            for (char code : codes) line += HalfBlocks(table, static_cast<uint8_t>(code), row);
            TrimRight(line);
            text += line + "\n";
        }
    }
    return text;
}

}  // namespace glyphsheet
