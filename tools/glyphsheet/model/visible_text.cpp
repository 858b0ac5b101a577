/*
 * Decodes UTF-8 strictly and uses that decoder to make text from files fit to show. VisibleText
 * keeps printable ASCII, names every other character or stray byte, and stops at a length cap.
 * VisibleMessage keeps every character except controls and is never cut. Both step one byte past
 * bytes that do not decode, so an invalid sequence never stops them.
 */
#include "model/visible_text.h"

#include "model/codepage.h"
#include "model/hex_digit.h"

namespace glyphsheet {

namespace {

const unsigned char FirstPrintable = 0x21, LastPrintable = 0x7E;

// Refuses negatives, the surrogate range, and anything past LastCharacter.
bool IsCharacter(int32_t value) { return value >= 0 && value <= LastCharacter && !(value >= 0xD800 && value <= 0xDFFF); }

// C0, DEL and C1: what a terminal takes as a command, not as a character.
bool IsControl(int32_t character) { return character < 0x20 || (character >= 0x7F && character <= 0x9F); }

}  // namespace

size_t Utf8Character(std::string_view text, size_t at, int32_t& character) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    size_t length = 0;
    // Leads 0xC0 and 0xC1 are left out because they could only begin overlong two-byte forms.
    // Leads of 0xF5 and up are left out, and any other value too high is caught by IsCharacter.
    if (lead < 0x80) {
        character = lead, length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        character = lead & 0x1F, length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        character = lead & 0x0F, length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        character = lead & 0x07, length = 4;
    }
    // A sequence cut off by the text's end is refused. at itself must lie inside text, since
    // text[at] is read first.
    if (length == 0 || at + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        const unsigned char next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80) return 0;
        character = (character << 6) | (next & 0x3F);
    }
    // lowest is the least value each length may carry: E0 80 80 decodes to 0, which is below
    // 0x800, so it is refused as overlong.
    static const int32_t lowest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (character < lowest[length] || !IsCharacter(character)) return 0;
    return length;
}

std::string VisibleText(std::string_view text) {
    std::string visible;
    size_t i = 0;
    // The cap is checked before each character, so a final escape such as <U+0020> may carry the
    // text past it.
    while (i < text.size() && visible.size() < MaxVisibleCharacters) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte >= FirstPrintable && byte <= LastPrintable) {
            visible += static_cast<char>(byte);
            ++i;
            continue;
        }
        int32_t character = 0;
        const size_t length = Utf8Character(text, i, character);
        if (length == 0) {
            visible += "<byte " + CodeText(byte) + ">";
            ++i;
        } else {
            visible += "<" + CharacterName(character) + ">";
            i += length;
        }
    }
    // The cut mark is added only when bytes were left unread.
    if (i < text.size()) visible += VisibleTextCut;
    return visible;
}

std::string VisibleMessage(std::string_view text) {
    std::string visible;
    for (size_t i = 0; i < text.size();) {
        int32_t character = 0;
        const size_t length = Utf8Character(text, i, character);
        if (length == 0) {
            visible += "<byte " + CodeText(static_cast<unsigned char>(text[i])) + ">";
            ++i;
            continue;
        }
        // Controls are named; every other character, multi-byte ones included, is copied byte for
        // byte.
        if (IsControl(character)) {
            visible += "<" + CharacterName(character) + ">";
        } else {
            visible.append(text.substr(i, length));
        }
        i += length;
    }
    return visible;
}

}  // namespace glyphsheet
