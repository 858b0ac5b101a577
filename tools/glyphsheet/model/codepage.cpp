/*
 * Builds a CodeMap, a character for each of the 256 codes, from one of three sources: a built-in
 * table chosen by name, a font's charset fields, or a user's map file. It also turns UTF-8 text
 * into codes through such a map. Names are lower-cased, with underscores turned into hyphens,
 * before lookup in CodePageTables. Map files are read line by line as a code and an optional
 * character, and may be applied over a map that already holds a table. EncodeUtf8Text relies on
 * CodeOfCharacter as the reverse lookup.
 */
#include "model/codepage.h"

#include <stdio.h>

#include "model/hex_digit.h"
#include "model/visible_text.h"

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
    // Spellings are brought to one form: ISO_8859-5 becomes iso-8859-5 in Lower, then iso8859-5
    // once the hyphen at index 3 is dropped; KOI8R likewise becomes koi8-r.
    if (lower.compare(0, 9, "iso-8859-") == 0) lower.erase(3, 1);
    if (lower.compare(0, 5, "koi8r") == 0 || lower.compare(0, 5, "koi8u") == 0) lower.insert(4, "-");
    return lower;
}

bool FromTable(const std::string& name, CodeMap& map) {
    for (size_t i = 0; i < CodePageTableCount; ++i) {
        if (name != CodePageTables[i].Name) continue;
        map.Name = name;
        // A table names every code, including those without a character, which it marks
        // NoCharacter.
        for (bool& named : map.Named) named = true;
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
    // An empty digit part and more than eight digits are both refused, so the value always fits in
    // 32 bits.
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

const std::string ByteOrderMark = "\xEF\xBB\xBF";
const char CommentMark = '#';
// Decimal codes have at most this many digits ("255").
const size_t MaxDecimalDigits = 3;

// The blanks between words; a CR before LF is one of them.
bool IsMapSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

bool ParseDecimal(const std::string& word, uint32_t& value) {
    if (word.empty() || word.size() > MaxDecimalDigits) return false;
    value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    return true;
}

bool ParseMapCode(const std::string& word, uint32_t& code) {
    return HasPrefix(word, "0x", "0X") ? ParseHex(word, 2, code) : ParseDecimal(word, code);
}

bool IsCharacter(uint32_t value) {
    // The surrogate halves D800 to DFFF are refused, since they are not characters on their own.
    return value <= static_cast<uint32_t>(LastCharacter) && !(value >= 0xD800 && value <= 0xDFFF);
}

// U+0410 or 0x0410 (as the Unicode consortium's mapping files write it), or
// the one character itself, written in UTF-8.
bool ParseMapCharacter(const std::string& word, int32_t& character) {
    uint32_t value = 0;
    if (HasPrefix(word, "U+", "u+") || HasPrefix(word, "0x", "0X")) {
        if (!ParseHex(word, 2, value) || !IsCharacter(value)) return false;
        character = static_cast<int32_t>(value);
        return true;
    }
    int32_t single = 0;
    // Utf8Character must take the whole word, so the word holds exactly one character. Controls
    // below 0x20, DEL and the byte-order mark are refused in this form, though the hexadecimal
    // form above takes them.
    if (Utf8Character(word, 0, single) != word.size() || single < 0x20 || single == 0x7F || single == 0xFEFF) {
        return false;
    }
    character = single;
    return true;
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
    // Every code starts unnamed and without a character, so only what the file lists ends up in
    // the map.
    for (int32_t& character : map.Characters) character = NoCharacter;
    for (bool& named : map.Named) named = false;
    return ApplyCodeMapFile(text, map, error);
}

bool ApplyCodeMapFile(const std::string& text, CodeMap& map, std::string& error) {
    // named tracks only the codes this file lists, apart from map.Named. A file applied over a
    // code page may therefore redefine a code the page set, but may not name one code twice
    // itself.
    bool named[CharacterCount] = {};
    // Notepad and others begin a UTF-8 file with a byte-order mark.
    size_t at = text.compare(0, ByteOrderMark.size(), ByteOrderMark) == 0 ? ByteOrderMark.size() : 0;
    for (int number = 1; at < text.size(); ++number) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        // Lines end at LF, and a CR left before it is skipped as a blank. A last line without LF
        // is still read.
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        std::string words[2];
        size_t count = 0;
        for (size_t i = 0; i < line.size();) {
            while (i < line.size() && IsMapSpace(line[i])) ++i;
            const size_t start = i;
            while (i < line.size() && !IsMapSpace(line[i])) ++i;
            if (i == start) continue;
            // A # starts a comment only at the start of a word; inside a word it is part of the
            // word.
            if (line[start] == CommentMark) break;
            // A third word that is not a comment fails the whole line.
            if (count == 2) {
                error = "line " + std::to_string(number) + ": a line holds one code and one character at most";
                return false;
            }
            words[count++] = line.substr(start, i - start);
        }
        if (count == 0) continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        uint32_t code = 0;
        if (!ParseMapCode(words[0], code)) {
            error = where + "expected a code such as 0xC0 or 192, found '" + VisibleText(words[0]) + "'";
            return false;
        }
        // Decimal codes can reach 999 and hex codes eight digits, so the range is checked here,
        // quoting the code as written.
        if (code >= CharacterCount) {
            error = where + "code " + words[0] + " is beyond 0xFF (255)";
            return false;
        }
        if (named[code]) {
            error = where + "code " + CodeText(code) + " is named a second time";
            return false;
        }
        named[code] = true;
        map.Named[code] = true;
        // A code given alone is named but left with no character, which also clears whatever an
        // earlier table put there.
        map.Characters[code] = NoCharacter;
        if (count == 1) continue;
        int32_t character = 0;
        if (!ParseMapCharacter(words[1], character)) {
            error = where + "expected a Unicode character such as U+0410 (up to U+10FFFF) or the character itself, "
                            "found '" + VisibleText(words[1]) + "'";
            return false;
        }
        map.Characters[code] = character;
    }
    return true;
}

FontCharsetKind FontCharset(const std::string& registry, const std::string& encoding, CodeMap& table) {
    // A font that names no charset is taken as Unicode, as the tools that make
    // BDF fonts today write it.
    if (registry.empty() && encoding.empty()) return CharsetUnicode;
    // Only Lower is applied here, not CanonicalName: registry ISO8859 with encoding 1 is looked up
    // as iso8859-1.
    const std::string name = Lower(registry) + "-" + Lower(encoding);
    if (name == "iso10646-1") return CharsetUnicode;
    if (FromTable(name, table)) return CharsetTable;
    // As a last step the vendor prefix is dropped, so ibm-X is looked up as X.
    for (const char* vendor : {"ibm-", "microsoft-"}) {
        if (name.compare(0, std::string(vendor).size(), vendor) == 0 &&
            FromTable(name.substr(std::string(vendor).size()), table)) {
            return CharsetTable;
        }
    }
    return CharsetUnknown;
}

bool CodeOfCharacter(const CodeMap& map, int32_t character, uint8_t& code) {
    // When a map puts one character at several codes, the lowest code holding it wins.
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
    // position counts characters for the message, while i counts bytes; an error names the byte
    // counting from 1.
    for (size_t position = 1; i < utf8.size(); ++position) {
        int32_t character = 0;
        const size_t length = Utf8Character(utf8, i, character);
        if (length == 0) {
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
    // At least four hex digits are written, so 0x41 prints as U+0041, and a larger value gets as
    // many digits as it needs.
    snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(character));
    return text;
}

}  // namespace glyphsheet
