// What a font source (C header, GNU as, avra include) may be asked for: the
// table's name or label, its layout, its bit order and, for avra, its origin;
// the codes it holds (a first code and a count), the checks on each, and the
// column bytes in the order a layout lists them.
#ifndef GLYPHSHEET_FONT_SOURCE_OPTIONS_H
#define GLYPHSHEET_FONT_SOURCE_OPTIONS_H

#include <stdint.h>

#include <string>
#include <vector>

#include "model/font_table_form.h"
#include "model/sheet_image.h"

namespace glyphsheet {

const char DefaultFontName[] = "font6x8";
// The converter's origin: the table starts at flash byte 0x100.
const uint32_t DefaultOriginWord = 0x80;
// In words: the demo's lookup puts code n of column k at (high byte + k, n),
// so the table must start on a 256-byte boundary.
const uint32_t OriginAlignWords = 0x80;
// The largest AVR flash (256 KiB) in words; the table must end within it.
const uint32_t FlashWords = 0x20000;
const uint32_t FontTableBytes = GlyphWidth * CharacterCount;
// C guarantees this many significant characters of an internal name.
const size_t MaxSourceNameLength = 63;

struct FontSourceOptions {
    std::string Name = DefaultFontName;  // C and GNU as: the table's name
    bool LayoutGiven = false;            // else glyphs for C and GNU as, planes for avra
    FontLayout Layout = FontLayout::Glyphs;
    FontBits Bits = FontBits::LsbTop;
    std::string Label;                   // avra: a label before the data, or none
    uint32_t OriginWord = DefaultOriginWord;  // avra: the .org value
    // The codes the table holds, FirstCode to FirstCode + CodeCount - 1: the
    // firmware indexes it by code - FirstCode. All 256 by default.
    uint32_t FirstCode = 0;
    uint32_t CodeCount = CharacterCount;
    // A set with gaps: its codes in order, FirstCode the lowest and CodeCount
    // how many; the firmware finds a code's row by NAME_glyph or the runs.
    // Empty for the one range above.
    std::vector<uint8_t> GapCodes;
    // The code page the codes follow, for NAME_code in C; empty: none said.
    std::string CodePageName;
    std::vector<int32_t> PageCharacters;  // CharacterCount entries, -1 for none
};

// A run of codes without a gap in a set: its first code, how many, and the
// row in the table of its first code.
struct CodeRun {
    uint32_t First, Count, Row;
};

// The codes set in codes (CharacterCount flags) into options: one range
// (FirstCode, CodeCount) or, with gaps, GapCodes too. False for none.
bool SetHeldCodes(const std::vector<bool>& codes, FontSourceOptions& options);
// The codes a table of options holds, in order.
std::vector<uint8_t> HeldCodes(const FontSourceOptions& options);
bool HasGaps(const FontSourceOptions& options);
std::vector<CodeRun> CodeRunsOf(const std::vector<uint8_t>& codes);
// "0x20 to 0x7E, 0xB0": the runs of a set, for comments.
std::string CodeRunsText(const std::vector<CodeRun>& runs);
// The assemblers' symbols of the runs, one a line: PREFIX_RUNS, then
// PREFIX_RUNn_FIRST, PREFIX_RUNn_COUNT and PREFIX_RUNn_ROW for each run n
// from 0, as equate + name + separator + value + end.
std::string RunSymbols(const std::string& prefix, const std::vector<CodeRun>& runs, const std::string& equate,
                       const std::string& separator, const std::string& end);
// The comment lines that say how an assembler table with gaps is indexed.
std::string GapRowWords(const std::string& prefix, const std::string& lead, const std::string& end);

// Whether options hold fewer than the 256 codes.
bool HoldsSomeCodes(const FontSourceOptions& options);
// FirstCode and CodeCount: at least one code, none past 255.
bool CheckCodeRange(const FontSourceOptions& options, std::string& error);

// The layout a format gets when none is asked for: planes for avra ("inc"),
// glyphs for the rest.
FontLayout LayoutFor(const std::string& format, const FontSourceOptions& options);

// The column bytes of the codes first to first + count - 1 in the layout's
// order (glyphs: code by code, six each; planes: column by column, count
// each) with the bit order applied.
std::vector<uint8_t> FontTableBytesInOrder(const ColumnTable& table, FontLayout layout, FontBits bits,
                                           uint32_t first = 0, uint32_t count = CharacterCount);
// The same for any codes, in the order given.
std::vector<uint8_t> FontTableBytesOfCodes(const ColumnTable& table, FontLayout layout, FontBits bits,
                                           const std::vector<uint8_t>& codes);

// A name C, C++ and GNU as take for the table: letters, digits and _, not
// starting with a digit, no keyword of C or C++, at most MaxSourceNameLength.
bool CheckSourceName(const std::string& name, std::string& error);
// A label avra takes: the same characters, and no register name (r0 to r31,
// X, Y, Z, XL ... ZH), which avra would read as the register.
bool CheckAvraLabel(const std::string& label, std::string& error);

// The name in capitals, which the symbols beside the table begin with
// (FONT6X8_FIRST, FONT6X8_COUNT, FONT6X8_FLASH).
std::string SymbolPrefix(const std::string& name);
// "0x80", "$80" or "128": a word address on a 256-byte boundary with room
// below FlashWords for a table of tableBytes (all 256 codes unless told).
bool ParseOriginWord(const std::string& text, uint32_t& word, std::string& error,
                     uint32_t tableBytes = FontTableBytes);
bool ParseFontLayout(const std::string& text, FontLayout& layout, std::string& error);
bool ParseFontBits(const std::string& text, FontBits& bits, std::string& error);

}  // namespace glyphsheet

#endif
