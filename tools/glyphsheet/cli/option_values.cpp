/*
 * Turns option words into checked values: a scale, an x,y shift, --text lines, a --codes set, and
 * whether that set is one unbroken range. Each parser returns false when it refuses a word.
 * ParseTextLines and ParseCodeSet also set error. ParseShift and ParseScale change their outputs
 * only on success.
 */
#include "cli/option_values.h"

#include <stdlib.h>

#include <algorithm>

#include "model/hex_digit.h"
#include "outputs/drawing.h"
#include "outputs/terminal_show.h"

namespace glyphsheet {

namespace {

// Digits enough for any scale glyphsheet allows.
const size_t MaxScaleDigits = 3;
// A sign and digits enough for MaxShift.
const size_t MaxShiftChars = 4;

// strtol would take a leading space or '+', so both are refused here; a lone "-" leaves end at the
// sign and fails the *end check. The length cap keeps any accepted word within long's range before
// the MaxShift bounds apply.
bool ParseSigned(const std::string& word, long& value) {
    if (word.empty() || word.size() > MaxShiftChars) return false;
    char* end = nullptr;
    value = strtol(word.c_str(), &end, 10);
    return *end == '\0' && word[0] != ' ' && word[0] != '+' && value >= -MaxShift && value <= MaxShift;
}

}  // namespace

// Only decimal digits are taken, at most MaxScaleDigits, so value cannot overflow; "0" and values
// above high fail, while "04" gives 4 when high allows it.
bool ParseScale(const std::string& word, uint32_t high, uint32_t& scale) {
    if (word.empty() || word.size() > MaxScaleDigits) return false;
    uint32_t value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    if (value < 1 || value > high) return false;
    scale = value;
    return true;
}

// Splits at the first comma: "3,-2" gives x 3, y -2; "3,,2" fails because the second half ",2"
// stops strtol at the comma.
bool ParseShift(const std::string& value, int& x, int& y) {
    const size_t comma = value.find(',');
    long parsedX = 0, parsedY = 0;
    if (comma == std::string::npos || !ParseSigned(value.substr(0, comma), parsedX) ||
        !ParseSigned(value.substr(comma + 1), parsedY)) {
        return false;
    }
    x = static_cast<int>(parsedX);
    y = static_cast<int>(parsedY);
    return true;
}

// Plain bytes gather in run and are encoded through the page only at a line break, a \x escape or
// the end. The page's encoding can therefore never swallow a \xHH byte, which goes onto the line
// as a code as it stands. Without a page, run is copied unchanged.
bool ParseTextLines(const std::string& argument, const CodeMap* page, std::vector<std::string>& lines,
                    std::string& error) {
    lines.assign(1, std::string());
    std::string run;  // bytes still to be read through the page
    const auto flush = [&]() {
        std::string codes = run;
        if (page != nullptr && !run.empty() && !EncodeUtf8Text(run, *page, codes, error)) return false;
        lines.back() += codes;
        run.clear();
        return true;
    };
    for (size_t i = 0; i < argument.size(); ++i) {
        const char c = argument[i];
        const bool escape = c == '\\' && i + 1 < argument.size();
        if (c == '\n' || (escape && argument[i + 1] == 'n')) {
            if (!flush()) return false;
            // The count is checked before a line is added, so at most MaxTextLines lines result.
            if (lines.size() == MaxTextLines) {
                error = "--text has more than " + std::to_string(MaxTextLines) + " lines";
                return false;
            }
            lines.emplace_back();
            // A real newline is one character; the two-character "\n" escape also skips the 'n'.
            if (c != '\n') ++i;
        } else if (c != '\\') {
            run += c;
        } else if (escape && argument[i + 1] == '\\') {
            run += '\\';
            ++i;
        } else if (escape && i + 3 < argument.size() && argument[i + 1] == 'x' && HexDigitValue(argument[i + 2]) >= 0 &&
                   HexDigitValue(argument[i + 3]) >= 0) {
            if (!flush()) return false;
            lines.back() += static_cast<char>(HexDigitValue(argument[i + 2]) * 16 + HexDigitValue(argument[i + 3]));
            i += 3;
        } else {
            error = "--text: a backslash must begin \\xHH (two hexadecimal digits), \\n (a new line) or \\\\";
            return false;
        }
    }
    if (!flush()) return false;
    // An empty argument gives no lines, while "\n" gives two empty ones.
    if (argument.empty()) lines.clear();
    for (size_t line = 0; line < lines.size(); ++line) {
        if (lines[line].size() <= MaxPreviewText) continue;
        error = "--text holds " + std::to_string(lines[line].size()) + " codes" +
                (lines.size() > 1 ? " on line " + std::to_string(line + 1) : std::string()) + "; " +
                std::to_string(MaxPreviewText) + " a line at most";
        return false;
    }
    return true;
}

bool ParseCodeSet(const std::string& value, std::vector<bool>& codes, std::string& error) {
    codes.assign(CharacterCount, false);
    for (size_t at = 0;;) {
        const size_t end = std::min(value.find(',', at), value.size());
        const std::string item = value.substr(at, end - at);
        std::vector<uint8_t> named;
        if (!ParseCodeList(item, named, error)) {
            // A range that runs backwards says so: it is the likely slip.
            const size_t dash = item.find('-');
            std::vector<uint8_t> from, to;
            std::string unused;
            // The halves are parsed again only to word the error; unused keeps ParseCodeList's
            // first error intact for the other case.
            if (dash != std::string::npos && ParseCodeList(item.substr(0, dash), from, unused) &&
                ParseCodeList(item.substr(dash + 1), to, unused) && from.size() == 1 && to.size() == 1) {
                error = "--codes: " + item + " runs backwards; write it " + CodeText(to[0]) + "-" + CodeText(from[0]);
            } else {
                error = "--codes: " + error;
            }
            return false;
        }
        // A code already set by an earlier item is refused, so overlapping ranges fail too.
        for (uint8_t code : named) {
            if (codes[code]) {
                error = "--codes names " + CodeText(code) + " twice; give each code or range once";
                return false;
            }
            codes[code] = true;
        }
        if (end == value.size()) return true;
        at = end + 1;
    }
}

// True only when the set codes form exactly one run. For example, codes 32 to 126 give first 32
// and count 95. Any set code after that run stops the last loop early, so the result is false. An
// all-false set gives count 0 and false.
bool CodeRangeOf(const std::vector<bool>& codes, uint32_t& first, uint32_t& count) {
    uint32_t code = 0;
    while (code < codes.size() && !codes[code]) ++code;
    first = code;
    while (code < codes.size() && codes[code]) ++code;
    count = code - first;
    while (code < codes.size() && !codes[code]) ++code;
    return count > 0 && code == codes.size();
}

}  // namespace glyphsheet
