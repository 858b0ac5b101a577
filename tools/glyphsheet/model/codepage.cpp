#include "model/codepage.h"

#include <stdio.h>

#include "model/hex_digit.h"

namespace glyphsheet {

namespace {

std::string Lower(const std::string& text) {
    std::string lower = text;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c == '_') c = '-';
    }
    return lower;
}

std::string CanonicalName(const std::string& name) {
    std::string lower = Lower(name);
    if (lower.compare(0, 9, "iso-8859-") == 0) lower.erase(3, 1);
    if (lower.compare(0, 5, "koi8r") == 0 || lower.compare(0, 5, "koi8u") == 0) lower.insert(4, "-");
    return lower;
}

bool FromTable(const std::string& name, CodeMap& map) {
    for (size_t i = 0; i < CodePageTableCount; ++i) {
        if (name != CodePageTables[i].Name) continue;
        map.Name = name;
        for (uint32_t code = 0; code < CharacterCount; ++code) {
            const uint16_t character = CodePageTables[i].Characters[code];
            map.Characters[code] = character == TableHasNoCharacter ? NoCharacter : character;
        }
        return true;
    }
    return false;
}


// Up to eight hexadecimal digits after the prefix, the whole word.
bool ParseHex(const std::string& word, size_t prefix, uint32_t& value) {
    const size_t maxDigits = 8;
    if (word.size() <= prefix || word.size() - prefix > maxDigits) return false;
    value = 0;
    for (size_t i = prefix; i < word.size(); ++i) {
        const int digit = HexDigitValue(word[i]);
        if (digit < 0) return false;
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    return true;
}

bool HasPrefix(const std::string& word, const char* upper, const char* lower) {
    return word.size() >= 2 && (word.compare(0, 2, upper) == 0 || word.compare(0, 2, lower) == 0);
}

}  // namespace

bool FindCodePage(const std::string& name, CodeMap& map) { return FromTable(CanonicalName(name), map); }

std::string CodePageNames() {
    std::string names;
    for (size_t i = 0; i < CodePageTableCount; ++i) {
        if (i > 0) names += ", ";
        names += CodePageTables[i].Name;
    }
    return names;
}

bool ParseCodeMapFile(const std::string& text, CodeMap& map, std::string& error) {
    map.Name = "--map";
    for (int32_t& character : map.Characters) character = NoCharacter;
    bool named[CharacterCount] = {};
    size_t at = 0;
    for (int number = 1; at < text.size(); ++number) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        const size_t comment = line.find('#');
        if (comment != std::string::npos) line.erase(comment);
        std::string words[3];
        size_t count = 0, i = 0;
        while (i < line.size()) {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
            const size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
            if (i > start) {
                if (count == 2) {
                    error = "line " + std::to_string(number) + ": a line holds one code and one character at most";
                    return false;
                }
                words[count++] = line.substr(start, i - start);
            }
        }
        if (count == 0) continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        uint32_t code = 0;
        if (!HasPrefix(words[0], "0x", "0X") || !ParseHex(words[0], 2, code)) {
            error = where + "expected a code such as 0xC0, found '" + words[0].substr(0, 20) + "'";
            return false;
        }
        if (code >= CharacterCount) {
            error = where + "code " + words[0] + " is beyond 0xFF";
            return false;
        }
        if (named[code]) {
            error = where + "code " + CodeText(code) + " is named a second time";
            return false;
        }
        named[code] = true;
        if (count == 1) continue;
        uint32_t character = 0;
        const bool plus = HasPrefix(words[1], "U+", "u+"), hex = HasPrefix(words[1], "0x", "0X");
        if ((!plus && !hex) || !ParseHex(words[1], 2, character) || character > static_cast<uint32_t>(LastCharacter) ||
            (character >= 0xD800 && character <= 0xDFFF)) {
            error = where + "expected a Unicode character such as U+0410 (up to U+10FFFF), found '" +
                    words[1].substr(0, 20) + "'";
            return false;
        }
        map.Characters[code] = static_cast<int32_t>(character);
    }
    return true;
}

FontCharsetKind FontCharset(const std::string& registry, const std::string& encoding, CodeMap& table) {
    // A font that names no charset is taken as Unicode, as the tools that make
    // BDF fonts today write it.
    if (registry.empty() && encoding.empty()) return CharsetUnicode;
    const std::string name = Lower(registry) + "-" + Lower(encoding);
    if (name == "iso10646-1") return CharsetUnicode;
    if (FromTable(name, table)) return CharsetTable;
    for (const char* vendor : {"ibm-", "microsoft-"}) {
        if (name.compare(0, std::string(vendor).size(), vendor) == 0 &&
            FromTable(name.substr(std::string(vendor).size()), table)) {
            return CharsetTable;
        }
    }
    return CharsetUnknown;
}

bool CodeOfCharacter(const CodeMap& map, int32_t character, uint8_t& code) {
    for (uint32_t i = 0; i < CharacterCount; ++i) {
        if (map.Characters[i] == character) {
            code = static_cast<uint8_t>(i);
            return true;
        }
    }
    return false;
}

bool EncodeUtf8Text(const std::string& utf8, const CodeMap& map, std::string& codes, std::string& error) {
    codes.clear();
    size_t i = 0;
    for (size_t position = 1; i < utf8.size(); ++position) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        int32_t character = 0;
        size_t length = 0;
        if (lead < 0x80) {
            character = lead, length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            character = lead & 0x1F, length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            character = lead & 0x0F, length = 3;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            character = lead & 0x07, length = 4;
        }
        bool valid = length > 0 && i + length <= utf8.size();
        for (size_t k = 1; valid && k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(utf8[i + k]);
            valid = (next & 0xC0) == 0x80;
            character = (character << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static const int32_t lowest[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (!valid || character < lowest[length] || character > LastCharacter ||
            (character >= 0xD800 && character <= 0xDFFF)) {
            error = "--text: byte " + std::to_string(i + 1) + " is not UTF-8 (with --codepage the text is UTF-8)";
            return false;
        }
        uint8_t code = 0;
        if (!CodeOfCharacter(map, character, code)) {
            error = "--text: character " + std::to_string(position) + " (" + CharacterName(character) +
                    ") has no code in " + map.Name;
            return false;
        }
        codes += static_cast<char>(code);
        i += length;
    }
    return true;
}

std::string CharacterName(int32_t character) {
    char text[12];
    snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(character));
    return text;
}

}  // namespace glyphsheet
