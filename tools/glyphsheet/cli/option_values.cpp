#include "cli/option_values.h"

#include <stdlib.h>

#include "model/hex_digit.h"
#include "outputs/drawing.h"

namespace glyphsheet {

namespace {

// Digits enough for any scale glyphsheet allows.
const size_t MaxScaleDigits = 3;
// A sign and digits enough for MaxShift.
const size_t MaxShiftChars = 4;

bool ParseSigned(const std::string& word, long& value) {
    if (word.empty() || word.size() > MaxShiftChars) return false;
    char* end = nullptr;
    value = strtol(word.c_str(), &end, 10);
    return *end == '\0' && word[0] != ' ' && word[0] != '+' && value >= -MaxShift && value <= MaxShift;
}

}  // namespace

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

bool UnescapeText(const std::string& argument, std::string& text, std::string& error) {
    text.clear();
    for (size_t i = 0; i < argument.size(); ++i) {
        if (argument[i] != '\\') {
            text += argument[i];
        } else if (i + 1 < argument.size() && argument[i + 1] == '\\') {
            text += '\\';
            ++i;
        } else if (i + 3 < argument.size() && argument[i + 1] == 'x' && HexDigitValue(argument[i + 2]) >= 0 &&
                   HexDigitValue(argument[i + 3]) >= 0) {
            text += static_cast<char>(HexDigitValue(argument[i + 2]) * 16 + HexDigitValue(argument[i + 3]));
            i += 3;
        } else {
            error = "--text: a backslash must begin \\xHH (two hexadecimal digits) or \\\\";
            return false;
        }
    }
    if (text.size() > MaxPreviewText) {
        error = "--text holds " + std::to_string(text.size()) + " codes; " + std::to_string(MaxPreviewText) +
                " at most";
        return false;
    }
    return true;
}

bool EncodePreviewText(const std::string& argument, const CodeMap& page, std::string& codes, std::string& error) {
    if (!EncodeUtf8Text(argument, page, codes, error)) return false;
    if (codes.size() > MaxPreviewText) {
        error = "--text holds " + std::to_string(codes.size()) + " characters; " + std::to_string(MaxPreviewText) +
                " at most";
        return false;
    }
    return true;
}

}  // namespace glyphsheet
