// Code pages: which Unicode character each of the 256 codes stands for. The
// tables are compiled data (codepage_tables.cpp), so every target maps alike;
// a user's own table comes from a --map file of "0xC0 U+0410" lines.
#ifndef GLYPHSHEET_CODEPAGE_H
#define GLYPHSHEET_CODEPAGE_H

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "model/sheet_image.h"

namespace glyphsheet {

const uint16_t TableHasNoCharacter = 0xFFFF;  // in CodePageTable, a code the page leaves empty
const int32_t NoCharacter = -1;                // in CodeMap
const int32_t LastCharacter = 0x10FFFF;

struct CodePageTable {
    const char* Name;
    uint16_t Characters[CharacterCount];
};
extern const CodePageTable CodePageTables[];
extern const size_t CodePageTableCount;

// The character at each code, or NoCharacter. Named: the codes the page or
// map speaks of (all of a page's; of a --map alone, the lines it has).
struct CodeMap {
    std::string Name;
    int32_t Characters[CharacterCount];
    bool Named[CharacterCount];
};

// Names are matched without regard to case, and "iso-8859-5" or "koi8_r" are
// taken as "iso8859-5" and "koi8-r".
bool FindCodePage(const std::string& name, CodeMap& map);
// "cp437, cp850, ..." for messages and help.
std::string CodePageNames();

// A --map file: one "CODE CHARACTER" pair a line. CODE is 0x00 to 0xFF or
// 0 to 255; CHARACTER is U+XXXX, 0xXXXX (as the Unicode consortium's
// mapping files write it) or the character itself in UTF-8; a code alone has
// no character. A word that begins with '#' begins a comment. A UTF-8
// byte-order mark and CR LF line ends are taken. Failures name the line and
// show what they found by VisibleText (model/visible_text.h).
// ParseCodeMapFile: the map alone; codes it does not name have no character.
bool ParseCodeMapFile(const std::string& text, CodeMap& map, std::string& error);
// ApplyCodeMapFile: the map's lines replace those codes of map (a page).
bool ApplyCodeMapFile(const std::string& text, CodeMap& map, std::string& error);

// How a BDF font's ENCODING values are to be read, from its charset
// (CHARSET_REGISTRY and CHARSET_ENCODING, e.g. "ISO10646" "1" or "KOI8" "R").
enum FontCharsetKind { CharsetUnicode, CharsetTable, CharsetUnknown };
FontCharsetKind FontCharset(const std::string& registry, const std::string& encoding, CodeMap& table);

// The code that holds character on the page, the lowest if several do.
bool CodeOfCharacter(const CodeMap& map, int32_t character, uint8_t& code);

// UTF-8 text to codes of the page; a malformed byte or a character the page
// lacks is refused by its position and U+ number.
bool EncodeUtf8Text(const std::string& utf8, const CodeMap& map, std::string& codes, std::string& error);

// "U+0410".
std::string CharacterName(int32_t character);

}  // namespace glyphsheet

#endif
