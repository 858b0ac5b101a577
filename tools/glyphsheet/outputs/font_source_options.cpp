/*
 * Checks and parses the options a font source takes, and turns a column table into table bytes. A
 * code set lives in FontSourceOptions as a first code and a count, plus GapCodes when the set has
 * holes. SetHeldCodes fills these and HeldCodes lists them back, while CodeRunsOf, CodeRunsText
 * and RunSymbols describe a gapped set to the writers. FontTableBytesOfCodes orders the column
 * bytes by layout and bit order. The parsers and checks return false with a message in error when
 * they refuse.
 */
#include "outputs/font_source_options.h"

#include <ctype.h>

#include "model/hex_digit.h"

namespace glyphsheet {

namespace {

// C99, C11 and C++ keywords, with the alternative operator spellings C++
// reserves: the table's name is used by all three.
const char* const ReservedWords[] = {
    "_Alignas", "_Alignof", "_Atomic", "_Bool", "_Complex", "_Generic", "_Imaginary", "_Noreturn", "_Static_assert",
    "_Thread_local", "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case",
    "catch", "char", "char16_t", "char32_t", "char8_t", "class", "co_await", "co_return", "co_yield", "compl",
    "concept", "const", "const_cast", "consteval", "constexpr", "constinit", "continue", "decltype", "default",
    "delete", "do", "double", "dynamic_cast", "else", "enum", "explicit", "export", "extern", "false", "float", "for",
    "friend", "goto", "if", "inline", "int", "long", "mutable", "namespace", "new", "noexcept", "not", "not_eq",
    "nullptr", "operator", "or", "or_eq", "private", "protected", "public", "register", "reinterpret_cast",
    "requires", "restrict", "return", "short", "signed", "sizeof", "static", "static_assert", "static_cast", "struct",
    "switch", "template", "this", "thread_local", "throw", "true", "try", "typedef", "typeid", "typename", "union",
    "unsigned", "using", "virtual", "void", "volatile", "wchar_t", "while", "xor", "xor_eq",
};

// Lower case, because labels are compared after Lower, so XL, xl and Xl are all refused.
const char* const PointerRegisters[] = {"x", "y", "z", "xl", "xh", "yl", "yh", "zl", "zh"};

// Only ASCII letters, digits and _ are accepted. Bytes from 0x80 up are refused before isalnum
// sees them, so the locale cannot let them in. "_x1" passes; "1x" and "" do not.
bool IsIdentifier(const std::string& name) {
    if (name.empty() || isdigit(static_cast<unsigned char>(name[0]))) return false;
    for (char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x80 || (!isalnum(u) && c != '_')) return false;
    }
    return true;
}

std::string Lower(const std::string& text) {
    std::string lower = text;
    for (char& c : lower) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return lower;
}

// Mirrors the byte, moving bit n to bit 7 - n, so a column with its top pixel in bit 0 gets it in
// bit 7: 0x01 gives 0x80, and 0x06 gives 0x60.
uint8_t ReverseBits(uint8_t value) {
    uint8_t reversed = 0;
    for (int bit = 0; bit < 8; ++bit) {
        if (value & (1u << bit)) reversed = static_cast<uint8_t>(reversed | (0x80u >> bit));
    }
    return reversed;
}

}  // namespace

FontLayout LayoutFor(const std::string& format, const FontSourceOptions& options) {
    // An explicit --layout wins for every format.
    if (options.LayoutGiven) return options.Layout;
    return format == "inc" ? FontLayout::Planes : FontLayout::Glyphs;
}

bool HoldsSomeCodes(const FontSourceOptions& options) {
    // A gapped set also counts as some codes, since its count is always below 256.
    return options.FirstCode != 0 || options.CodeCount != CharacterCount;
}

bool CheckCodeRange(const FontSourceOptions& options, std::string& error) {
    // The count is compared with the codes left above FirstCode instead of being added to it, and
    // FirstCode is checked first so the subtraction cannot wrap. FirstCode 0xF0 leaves 16, so a
    // count of 17 is refused.
    if (options.CodeCount == 0 || options.FirstCode >= CharacterCount ||
        options.CodeCount > CharacterCount - options.FirstCode) {
        error = "a font source holds one code or more, none past 0xFF, not " + std::to_string(options.CodeCount) +
                " from " + std::to_string(options.FirstCode);
        return false;
    }
    return true;
}

std::vector<uint8_t> FontTableBytesInOrder(const ColumnTable& table, FontLayout layout, FontBits bits, uint32_t first,
                                           uint32_t count) {
    std::vector<uint8_t> codes;
    // first + count must not pass 256, as CheckCodeRange ensures, because each code is stored as a
    // byte.
    for (uint32_t code = first; code < first + count; ++code) codes.push_back(static_cast<uint8_t>(code));
    return FontTableBytesOfCodes(table, layout, bits, codes);
}

std::vector<uint8_t> FontTableBytesOfCodes(const ColumnTable& table, FontLayout layout, FontBits bits,
                                           const std::vector<uint8_t>& codes) {
    const uint32_t count = static_cast<uint32_t>(codes.size());
    std::vector<uint8_t> bytes;
    bytes.reserve(GlyphWidth * count);
    // Glyphs walks codes in the outer loop and columns in the inner one; planes does the reverse.
    // For codes {0x41, 0x42}, glyphs gives A0 to A5 then B0 to B5, and planes gives A0, B0, A1, B1
    // and so on. Column k of the i-th code lands at byte 6 * i + k or count * k + i.
    for (uint32_t outer = 0; outer < (layout == FontLayout::Glyphs ? count : GlyphWidth); ++outer) {
        for (uint32_t inner = 0; inner < (layout == FontLayout::Glyphs ? GlyphWidth : count); ++inner) {
            const uint8_t value = layout == FontLayout::Glyphs ? table.Columns[inner][codes[outer]]
                                                               : table.Columns[outer][codes[inner]];
            // The table keeps the top pixel in bit 0; msb-top mirrors each byte on the way out.
            bytes.push_back(bits == FontBits::MsbTop ? ReverseBits(value) : value);
        }
    }
    return bytes;
}

bool SetHeldCodes(const std::vector<bool>& codes, FontSourceOptions& options) {
    std::vector<uint8_t> held;
    // Flags past CharacterCount are ignored, and held comes out in rising order.
    for (uint32_t code = 0; code < codes.size() && code < CharacterCount; ++code) {
        if (codes[code]) held.push_back(static_cast<uint8_t>(code));
    }
    if (held.empty()) return false;
    options.FirstCode = held.front();
    options.CodeCount = static_cast<uint32_t>(held.size());
    // A set has gaps when its span from lowest to highest code is wider than its size. For 0x20 to
    // 0x7E plus 0xB0 the span is 145 codes but the set holds 96, so GapCodes keeps all 96. A plain
    // range clears GapCodes.
    const bool gaps = held.back() - held.front() + 1u != held.size();
    options.GapCodes = gaps ? held : std::vector<uint8_t>();
    return true;
}

std::vector<uint8_t> HeldCodes(const FontSourceOptions& options) {
    if (HasGaps(options)) return options.GapCodes;
    std::vector<uint8_t> codes;
    for (uint32_t code = options.FirstCode; code < options.FirstCode + options.CodeCount; ++code) {
        codes.push_back(static_cast<uint8_t>(code));
    }
    return codes;
}

bool HasGaps(const FontSourceOptions& options) { return !options.GapCodes.empty(); }

std::string RunSymbols(const std::string& prefix, const std::vector<CodeRun>& runs, const std::string& equate,
                       const std::string& separator, const std::string& end) {
    // With prefix FONT6X8, equate "\t.equ ", separator ", " and end "\n", two runs give the first
    // line "\t.equ FONT6X8_RUNS, 2", followed by three lines for each run, numbered from 0.
    std::string text = equate + prefix + "_RUNS" + separator + std::to_string(runs.size()) + end;
    for (size_t n = 0; n < runs.size(); ++n) {
        const std::string run = prefix + "_RUN" + std::to_string(n);
        text += equate + run + "_FIRST" + separator + CodeText(runs[n].First) + end;
        text += equate + run + "_COUNT" + separator + std::to_string(runs[n].Count) + end;
        text += equate + run + "_ROW" + separator + std::to_string(runs[n].Row) + end;
    }
    return text;
}

std::string GapRowWords(const std::string& prefix, const std::string& lead, const std::string& end) {
    return lead + "row is " + prefix + "_RUNn_ROW + code - " + prefix + "_RUNn_FIRST for the run n of codes that" +
           end + lead + "holds code: " + prefix + "_RUNn_FIRST <= code < " + prefix + "_RUNn_FIRST + " + prefix +
           "_RUNn_COUNT, n from 0 to " + prefix + "_RUNS - 1." + end;
}

std::vector<CodeRun> CodeRunsOf(const std::vector<uint8_t>& codes) {
    std::vector<CodeRun> runs;
    for (uint32_t row = 0; row < codes.size(); ++row) {
        // A new run starts whenever a code does not follow the last run's end. Row is the code's
        // index in codes, which is its row in the table: {0x20, 0x21, 0x30} gives runs (0x20, 2,
        // row 0) and (0x30, 1, row 2).
        if (runs.empty() || runs.back().First + runs.back().Count != codes[row]) {
            runs.push_back({codes[row], 0, row});
        }
        ++runs.back().Count;
    }
    return runs;
}

std::string CodeRunsText(const std::vector<CodeRun>& runs) {
    std::string text;
    for (const CodeRun& run : runs) {
        if (!text.empty()) text += ", ";
        text += CodeText(run.First);
        // A run of one code is shown as that code alone, with no "to".
        if (run.Count > 1) text += " to " + CodeText(run.First + run.Count - 1);
    }
    return text;
}

bool CheckSourceName(const std::string& name, std::string& error) {
    // Only the first MaxSourceNameLength + 1 characters are quoted, which is enough to show that a
    // name is too long without echoing all of it.
    const std::string shown = "'" + name.substr(0, MaxSourceNameLength + 1) + "'";
    // Characters are checked before keywords and length, so a name that fails several checks gets
    // the message of the first.
    if (!IsIdentifier(name)) {
        error = "--name " + shown + " is no C identifier (letters, digits and _, not starting with a digit)";
        return false;
    }
    for (const char* word : ReservedWords) {
        if (name == word) {
            error = "--name " + shown + " is a keyword of C or C++";
            return false;
        }
    }
    if (name.size() > MaxSourceNameLength) {
        error = "--name " + shown + "... is longer than " + std::to_string(MaxSourceNameLength) + " characters";
        return false;
    }
    return true;
}

bool CheckAvraLabel(const std::string& label, std::string& error) {
    const std::string shown = "'" + label.substr(0, MaxSourceNameLength + 1) + "'";
    // Unlike CheckSourceName, this checks length together with the characters, so one message
    // covers both.
    if (!IsIdentifier(label) || label.size() > MaxSourceNameLength) {
        error = "--label " + shown + " is no assembler label (letters, digits and _, not starting with a digit, " +
                std::to_string(MaxSourceNameLength) + " at most)";
        return false;
    }
    const std::string lower = Lower(label);
    bool isRegister = false;
    for (const char* name : PointerRegisters) isRegister = isRegister || lower == name;
    // r0 to r31, however many leading zeros the number has.
    if (lower.size() >= 2 && lower.size() <= 3 && lower[0] == 'r' &&
        lower.find_first_not_of("0123456789", 1) == std::string::npos) {
        // The label must be two or three characters with only digits after the r, so stoi reads at
        // most two digits and cannot throw. "r07" reads as 7 and is refused; "r32" passes.
        isRegister = isRegister || std::stoi(lower.substr(1)) <= 31;
    }
    if (isRegister) {
        error = "--label " + shown + " is the name of a register";
        return false;
    }
    return true;
}

bool ParseOriginWord(const std::string& text, uint32_t& word, std::string& error, uint32_t tableBytes) {
    std::string digits = text;
    int base = 10;
    // The prefix is stripped only when digits follow it, so "0x" or "$" alone stays as text and
    // fails below.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits = digits.substr(2);
        base = 16;
    } else if (digits.size() > 1 && digits[0] == '$') {
        digits = digits.substr(1);
        base = 16;
    }
    uint64_t value = 0;
    // At most eight digits keeps value below 2^32 in either base, so the 64-bit sum cannot
    // overflow.
    bool valid = !digits.empty() && digits.size() <= 8;
    for (char c : digits) {
        const unsigned char u = static_cast<unsigned char>(c);
        // A hex letter counts as 10 to 15 only in base 16. Anything else gives -1, which marks the
        // text invalid and adds 0, so the loop can finish.
        const int digit = isdigit(u) ? c - '0' : (base == 16 && isxdigit(u)) ? tolower(u) - 'a' + 10 : -1;
        valid = valid && digit >= 0;
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit < 0 ? 0 : digit);
    }
    if (!valid) {
        error = "--org takes a word address such as 0x80, $80 or 128, not '" + text.substr(0, 20) + "'";
        return false;
    }
    // 0x80 words are 256 bytes, so a multiple puts the table at a byte address with a zero low
    // byte.
    if (value % OriginAlignWords != 0) {
        error = "--org " + text + ": the table would not start on a 256-byte boundary in flash; give a multiple "
                "of 0x80 words (0x80, 0x100, 0x180, ...)";
        return false;
    }
    // Bytes are rounded up to words. 1536 bytes at 0x80 end below word 0x380, but at 0x1FF80 they
    // would reach 0x20280, past FlashWords.
    if (value + (tableBytes + 1) / 2 > FlashWords) {
        error = "--org " + text + ": the table of " + std::to_string(tableBytes) +
                " bytes would end past the largest AVR flash (256 KiB)";
        return false;
    }
    word = static_cast<uint32_t>(value);
    return true;
}

bool ParseFontLayout(const std::string& text, FontLayout& layout, std::string& error) {
    if (text == "glyphs") {
        layout = FontLayout::Glyphs;
    } else if (text == "planes") {
        layout = FontLayout::Planes;
    } else {
        error = "--layout is glyphs or planes, not '" + text.substr(0, 20) + "'";
        return false;
    }
    return true;
}

bool ParseFontBits(const std::string& text, FontBits& bits, std::string& error) {
    if (text == "lsb-top") {
        bits = FontBits::LsbTop;
    } else if (text == "msb-top") {
        bits = FontBits::MsbTop;
    } else {
        error = "--bits is lsb-top or msb-top, not '" + text.substr(0, 20) + "'";
        return false;
    }
    return true;
}

std::string SymbolPrefix(const std::string& name) {
    // Letters become capitals while digits and _ stay: "font6x8" gives "FONT6X8".
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return upper;
}

}  // namespace glyphsheet
