/*
 * Turns a file's bytes into what the file prints, and that into the codes of a page. PrintedItems
 * first checks the whole file for a NUL byte and then for UTF-8, naming the line of the first bad
 * byte. Plain text then yields every character. C and assembler sources go on to ReadLiterals,
 * which skips comments and code and collects only what lies between quotes, with ReadEscape
 * turning each backslash escape into a Unicode character or a raw code. CodesOfPrintedItems then
 * maps those items through a page, marking codes and listing the characters the page lacks.
 */
#include "model/printed_text.h"

#include <algorithm>

#include "model/hex_digit.h"
#include "model/visible_text.h"

namespace glyphsheet {

namespace {

// Endings are written in lower case because EndsWithLower lowers only the name's tail; an ending
// written with a capital would never match.
const char* const CEndings[] = {".c", ".h", ".cpp", ".cc", ".cxx", ".hpp", ".hh", ".ino"};
const char* const AssemblerEndings[] = {".s", ".asm", ".inc"};  // .S too: case does not matter

// Lowers only ASCII A to Z of the tail, so "FONT.H" ends with ".h" and "boot.S" with ".s". A name
// shorter than the ending never matches.
bool EndsWithLower(const std::string& name, const char* ending) {
    const std::string end = ending;
    if (name.size() < end.size()) return false;
    std::string tail = name.substr(name.size() - end.size());
    for (char& c : tail) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return tail == end;
}

// The line of byte at, from 1.
size_t LineOf(const std::string& bytes, size_t at) {
    return 1 + static_cast<size_t>(std::count(bytes.begin(), bytes.begin() + static_cast<long>(at), '\n'));
}

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

// The escape after a backslash at bytes[at] (at is its first character);
// moves at past it. Unknown escapes stand for their character, as
// compilers take them (with a warning of their own).
void ReadEscape(const std::string& bytes, size_t& at, std::vector<PrintedItem>& items) {
    const char c = bytes[at];
    // The letters and their values are matched by position: \n gives 10, \t gives 9, \a gives 7.
    static const char Simple[] = "abfnrtv";
    static const uint32_t SimpleValues[] = {7, 8, 12, 10, 13, 9, 11};
    for (size_t i = 0; Simple[i] != '\0'; ++i) {
        if (c == Simple[i]) {
            items.push_back({false, SimpleValues[i]});
            ++at;
            return;
        }
    }
    // An octal escape takes at most three digits and keeps the low byte: \101 gives code 0x41 and
    // \777 (511) gives 0xFF. A fourth digit is left for ReadLiterals as a plain character.
    if (IsOctal(c)) {
        uint32_t value = 0;
        for (size_t digits = 0; digits < 3 && at < bytes.size() && IsOctal(bytes[at]); ++digits, ++at) {
            value = value * 8 + static_cast<uint32_t>(bytes[at] - '0');
        }
        items.push_back({true, value & 0xFF});
        return;
    }
    // \x needs at least one hex digit and then takes every hex digit that follows. The mask keeps
    // the running value small, and only the low byte is pushed: \x141 gives 0x41. A \x with no
    // digit falls through and stands for the letter x.
    if (c == 'x' && at + 1 < bytes.size() && HexDigitValue(bytes[at + 1]) >= 0) {
        uint32_t value = 0;
        for (++at; at < bytes.size() && HexDigitValue(bytes[at]) >= 0; ++at) {
            value = (value * 16 + static_cast<uint32_t>(HexDigitValue(bytes[at]))) & 0xFFFF;
        }
        items.push_back({true, value & 0xFF});
        return;
    }
    const size_t digits = c == 'u' ? 4 : c == 'U' ? 8 : 0;
    if (digits != 0 && at + digits < bytes.size()) {
        uint32_t value = 0;
        bool valid = true;
        for (size_t i = 1; i <= digits; ++i) {
            const int digit = HexDigitValue(bytes[at + i]);
            valid = valid && digit >= 0;
            value = value * 16 + static_cast<uint32_t>(digit < 0 ? 0 : digit);
        }
        if (valid) {
            items.push_back({false, value});
            at += digits + 1;
            return;
        }
    }
    // \\, \', \", \? and the rest: the character itself (a line end after
    // a backslash joins the lines).
    if (c != '\n') {
        // The whole UTF-8 character after the backslash is taken, so a backslash before é stands
        // for é. PrintedItems has already checked the UTF-8, and the max with 1 still moves at
        // forward.
        int32_t character = 0;
        const size_t length = std::max<size_t>(1, Utf8Character(bytes, at, character));
        items.push_back({false, static_cast<uint32_t>(character)});
        at += length;
        return;
    }
    // A backslash before a line end adds nothing. It consumes the newline, so the literal goes on
    // into the next line instead of ending there.
    ++at;
}

// The literals of a C or assembler source.
void ReadLiterals(const std::string& bytes, bool assembler, std::vector<PrintedItem>& items) {
    size_t at = 0;
    while (at < bytes.size()) {
        const char c = bytes[at];
        const char next = at + 1 < bytes.size() ? bytes[at + 1] : '\0';
        // A // comment, or ; in assembler, runs up to the line end. The newline itself is then
        // passed by the last branch.
        if ((c == '/' && next == '/') || (assembler && c == ';')) {
            while (at < bytes.size() && bytes[at] != '\n') ++at;
        } else if (c == '/' && next == '*') {
            const size_t end = bytes.find("*/", at + 2);
            at = end == std::string::npos ? bytes.size() : end + 2;
        } else if (c == '"' || c == '\'') {
            // A literal ends at its quote, or at the line's end where the
            // quote is missing (an apostrophe in a word, as avra's 'A'
            // constants sit among other code).
            for (++at; at < bytes.size() && bytes[at] != c && bytes[at] != '\n';) {
                // The backslash is skipped and ReadEscape starts at the character after it. A
                // backslash that is the file's last byte is taken as itself.
                if (bytes[at] == '\\' && at + 1 < bytes.size()) {
                    ++at;
                    ReadEscape(bytes, at, items);
                    continue;
                }
                int32_t character = 0;
                const size_t length = Utf8Character(bytes, at, character);
                items.push_back({false, static_cast<uint32_t>(character)});
                at += length;
            }
            // Steps past the closing quote, past the line end that closed an unclosed literal, or
            // off the end of the bytes.
            ++at;
        } else {
            ++at;
        }
    }
}

// A code from \x or octal is a control only below 0x20 or at 0x7F, so a raw byte 0x80 to 0x9F
// still counts. A character from 0x80 to 0x9F is a C1 control and is left out.
bool IsControl(const PrintedItem& item) {
    return item.Value < 0x20 || item.Value == 0x7F || (!item.IsCode && item.Value >= 0x80 && item.Value < 0xA0);
}

}  // namespace

PrintedTextKind PrintedTextKindOfName(const std::string& name) {
    // The C endings are tried before the assembler ones; anything matching neither list is text.
    for (const char* ending : CEndings) {
        if (EndsWithLower(name, ending)) return PrintedTextKind::CSource;
    }
    for (const char* ending : AssemblerEndings) {
        if (EndsWithLower(name, ending)) return PrintedTextKind::AssemblerSource;
    }
    return PrintedTextKind::Text;
}

bool PrintedItems(const std::string& bytes, PrintedTextKind kind, std::vector<PrintedItem>& items,
                  std::string& error) {
    items.clear();
    // The NUL check runs over the whole file before any decoding, so a binary file is reported as
    // binary even where a UTF-8 error comes earlier.
    const size_t nul = bytes.find('\0');
    if (nul != std::string::npos) {
        error = "line " + std::to_string(LineOf(bytes, nul)) + " holds a NUL byte: a binary file, not text";
        return false;
    }
    // Every file, source or not, must decode as UTF-8 from start to end. Only text keeps
    // characters in this loop; a source's items come from ReadLiterals once the check has passed.
    for (size_t at = 0; at < bytes.size();) {
        int32_t character = 0;
        const size_t length = Utf8Character(bytes, at, character);
        if (length == 0) {
            error = "line " + std::to_string(LineOf(bytes, at)) + " is not UTF-8 text";
            // The items are cleared, so a failure leaves no partial list.
            items.clear();
            return false;
        }
        if (kind == PrintedTextKind::Text) items.push_back({false, static_cast<uint32_t>(character)});
        at += length;
    }
    if (kind != PrintedTextKind::Text) ReadLiterals(bytes, kind == PrintedTextKind::AssemblerSource, items);
    return true;
}

void CodesOfPrintedItems(const std::vector<PrintedItem>& items, const CodeMap& page, std::vector<bool>& codes,
                         std::vector<int32_t>& missing) {
    // codes is only grown, never cleared, so flags from earlier calls stay. missing is only
    // appended to, with a linear search that keeps each character once.
    codes.resize(CharacterCount, false);
    for (const PrintedItem& item : items) {
        if (IsControl(item)) continue;
        if (item.IsCode) {
            // A code indexes codes directly; ReadEscape has already masked it to one byte.
            codes[item.Value] = true;
            continue;
        }
        uint8_t code = 0;
        const int32_t character = static_cast<int32_t>(item.Value);
        if (CodeOfCharacter(page, character, code)) {
            codes[code] = true;
        } else if (std::find(missing.begin(), missing.end(), character) == missing.end()) {
            missing.push_back(character);
        }
    }
}

}  // namespace glyphsheet
