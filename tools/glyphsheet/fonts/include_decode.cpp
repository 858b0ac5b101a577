/*
 * Decodes a font table of GlyphWidth columns a code, for up to CharacterCount codes, from an
 * assembler include file (.db or .byte lines under labels), a GNU as file or a C array
 * initializer. A Cursor walks the text with line and column for messages. One Reading gathers all
 * it meets: values with their positions, comment text, numbers named by #define or .equ, the
 * table's name and bounds, and any look-up for codes with gaps. SettleCodes, SettleRows and
 * SettleForm then work out the codes held, each code's row, and the layout and bit order, each
 * checked against the others, before DecodeFontTable copies columns into a DecodedTable.
 */
#include "fonts/include_decode.h"

#include <algorithm>
#include <map>
#include <vector>

#include "model/hex_digit.h"
#include "model/visible_text.h"

namespace glyphsheet {

namespace {

// Start skips these three bytes at the very start of the text.
const char ByteOrderMark[] = "\xEF\xBB\xBF";
const char EndOfFileMark = '\x1A';  // Ctrl-Z, which old editors put after the text
// The values of a full table; a Reading's value limit starts here until a C table's codes are
// known.
const uint32_t TableValues = GlyphWidth * CharacterCount;

// Thousands get a comma: 1536 gives "1", then 536 + 1000 = 1536 with its first digit dropped,
// "536", so "1,536"; 1005 gives "1,005" the same way.
std::string ValuesText(uint32_t codes) {
    const uint32_t values = GlyphWidth * codes;
    const std::string number = values >= 1000 ? std::to_string(values / 1000) + "," +
                                                     std::to_string(values % 1000 + 1000).substr(1)
                                               : std::to_string(values);
    return number + " values (" + std::to_string(codes) + (codes == 1 ? " code" : " codes") + " x 6 columns)";
}

// These pointers are the kinds FontTableKind returns, and callers compare them by address, not by
// text.
const char KindInclude[] = "an include file";
const char KindGnuAs[] = "a GNU as file";
const char KindC[] = "a C table";

// The directives of GNU as that open export's file: they say nothing of the values.
const char* const GnuAsDirectives[] = {"section", "global", "globl", "type", "size", "text", "data", "byte"};
// Directives of either assembler read past: where the data goes, not what it is.
const char* const PlacementDirectives[] = {"section", "global", "globl", "type", "size", "text", "data", "cseg"};
// The words that begin a C table, or a C file before it.
const char* const CFirstWords[] = {"static", "const", "extern", "unsigned", "signed", "char", "uint8_t", "volatile"};
// A first '#' followed by one of these words makes the text C.
const char* const PreprocessorWords[] = {"if", "ifdef", "ifndef", "define", "include", "pragma"};

// A position in the text that is copied freely: ValueAt and BoundsAt keep copies only to place
// later messages. Line and Column start at 1, and each byte counts a column.
struct Cursor {
    const std::string* Source;
    size_t At;
    size_t End;  // before a final Ctrl-Z
    uint32_t Line;
    uint32_t Column;
};

bool AtEnd(const Cursor& cursor) { return cursor.At >= cursor.End; }
// Both return '\0' once past End, so a final Ctrl-Z is never seen.
char Peek(const Cursor& cursor) { return AtEnd(cursor) ? '\0' : (*cursor.Source)[cursor.At]; }
char PeekAfter(const Cursor& cursor) { return cursor.At + 1 >= cursor.End ? '\0' : (*cursor.Source)[cursor.At + 1]; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsWordStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWordChar(char c) { return IsWordStart(c) || IsDigit(c); }
// ASCII only; other bytes pass unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

template <size_t Count>
bool IsOneOf(const std::string& word, const char* const (&list)[Count]) {
    for (const char* known : list) {
        if (word == known) return true;
    }
    return false;
}

// Line-end and blank bytes get names; anything else shows one UTF-8 character, or at least one
// byte, escaped through VisibleText.
std::string Describe(const Cursor& cursor) {
    if (AtEnd(cursor)) return "the end of the file";
    const unsigned char c = static_cast<unsigned char>((*cursor.Source)[cursor.At]);
    if (c == '\r') return "CR";
    if (c == '\n') return "LF";
    if (c == '\t') return "TAB";
    if (c == ' ') return "a space";
    int32_t character = 0;
    const size_t length = std::max<size_t>(Utf8Character(*cursor.Source, cursor.At, character), 1);
    return "'" + VisibleText(std::string_view(*cursor.Source).substr(cursor.At, length)) + "'";
}

// Messages read "line L, column C: expected X, found Y", taken from the cursor given, which may be
// a copy saved earlier.
bool FaultFound(const Cursor& cursor, const std::string& expected, const std::string& found, std::string& error) {
    error = "line " + std::to_string(cursor.Line) + ", column " + std::to_string(cursor.Column) + ": expected " +
            expected + ", found " + found;
    return false;
}

bool Fault(const Cursor& cursor, const std::string& expected, std::string& error) {
    return FaultFound(cursor, expected, Describe(cursor), error);
}

// Reads without a bounds check, so callers look with Peek or AtEnd first. An LF moves to column 1
// of the next line.
void Advance(Cursor& cursor) {
    const char c = (*cursor.Source)[cursor.At++];
    if (c == '\n') {
        ++cursor.Line;
        cursor.Column = 1;
    } else {
        ++cursor.Column;
    }
}

// Letters, digits and '_'; empty when the next byte is none of them.
std::string ReadWord(Cursor& cursor) {
    std::string word;
    while (IsWordChar(Peek(cursor))) {
        word += Peek(cursor);
        Advance(cursor);
    }
    return word;
}

// A word of the file in a message: escaped and cut short, as all file text is.
std::string Shown(const std::string& word) { return VisibleText(word); }

// A comment to its line's end, which stays unread (a CR before it too); its
// words are kept, for what they say of the table's form.
void SkipLineComment(Cursor& cursor, std::string& comments) {
    // The comment's own CR, if any, is collected with its words. The cursor then steps back onto
    // it, so TakeLineEnd still finds CR LF.
    while (!AtEnd(cursor) && Peek(cursor) != '\n') {
        comments += Peek(cursor);
        Advance(cursor);
    }
    if (Peek(cursor) == '\n' && (*cursor.Source)[cursor.At - 1] == '\r') {
        --cursor.At;
        --cursor.Column;
    }
    comments += '\n';
}

bool SkipBlockComment(Cursor& cursor, std::string& comments, std::string& error) {
    Advance(cursor);
    Advance(cursor);
    while (!(Peek(cursor) == '*' && PeekAfter(cursor) == '/')) {
        if (AtEnd(cursor)) return Fault(cursor, "\"*/\" to end the comment", error);
        comments += Peek(cursor);
        Advance(cursor);
    }
    Advance(cursor);
    Advance(cursor);
    comments += '\n';
    return true;
}

// Blanks and comments (';', "//" and "/* */") within an assembler line.
bool SkipAssemblerGap(Cursor& cursor, std::string& comments, std::string& error) {
    for (;;) {
        const char c = Peek(cursor);
        if (IsBlank(c)) {
            Advance(cursor);
        } else if (c == ';' || (c == '/' && PeekAfter(cursor) == '/')) {
            SkipLineComment(cursor, comments);
        } else if (c == '/' && PeekAfter(cursor) == '*') {
            if (!SkipBlockComment(cursor, comments, error)) return false;
        } else {
            return true;
        }
    }
}

// Past CR LF or LF, if one is next.
bool TakeLineEnd(Cursor& cursor) {
    // A CR alone is not a line end: the cursor stays and false comes back.
    if (Peek(cursor) == '\r' && PeekAfter(cursor) == '\n') Advance(cursor);
    if (Peek(cursor) != '\n') return false;
    Advance(cursor);
    return true;
}

// Blanks, a comment, then CR LF, LF or the end of the file.
bool EndLine(Cursor& cursor, const std::string& expected, std::string& comments, std::string& error) {
    if (!SkipAssemblerGap(cursor, comments, error)) return false;
    if (AtEnd(cursor) || TakeLineEnd(cursor)) return true;
    return Fault(cursor, expected, error);
}

// Stops before CR LF or LF, so the caller's next TakeLineEnd takes the line end; a lone CR is
// passed over as text.
void SkipRestOfLine(Cursor& cursor) {
    while (!AtEnd(cursor) && Peek(cursor) != '\n' && !(Peek(cursor) == '\r' && PeekAfter(cursor) == '\n')) {
        Advance(cursor);
    }
}

int DigitIn(char c, int base) {
    const int digit = HexDigitValue(c);
    return digit >= 0 && digit < base ? digit : -1;
}

// A number: "$2A" (assembler), "0x2A", "0b101010", "42", or in C "052"
// (octal) and a u or U after it. Larger than limit is a fault at its start.
bool ReadNumber(Cursor& cursor, bool c, uint64_t limit, uint64_t& value, std::string& error) {
    const Cursor start = cursor;
    int base = 10;
    if (!c && Peek(cursor) == '$') {
        base = 16;
        Advance(cursor);
    } else if (Peek(cursor) == '0' && Lower(PeekAfter(cursor)) == 'x') {
        base = 16;
        Advance(cursor);
        Advance(cursor);
    } else if (Peek(cursor) == '0' && Lower(PeekAfter(cursor)) == 'b') {
        base = 2;
        Advance(cursor);
        Advance(cursor);
    } else if (!IsDigit(Peek(cursor))) {
        return Fault(cursor, "a value", error);
    } else if (c && Peek(cursor) == '0' && IsDigit(PeekAfter(cursor))) {
        base = 8;
    }
    value = 0;
    bool tooLarge = false;
    size_t digits = 0;
    for (int digit = DigitIn(Peek(cursor), base); digit >= 0; digit = DigitIn(Peek(cursor), base)) {
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
        tooLarge = tooLarge || value > limit;
        // Pinning the value at limit + 1 keeps value * 16 + 15 within 64 bits for any limit up to
        // 0xFFFFFFFF. With limit 255, "300" passes 3 and 30, then 300 pins, and the fault shows
        // "300" at its first digit.
        if (tooLarge) value = limit + 1;  // no overflow, however many digits
        Advance(cursor);
        ++digits;
    }
    if (digits == 0) {
        return Fault(cursor, base == 16 ? "a hexadecimal digit" : base == 2 ? "a binary digit" : "a digit", error);
    }
    if (c) {
        while (Peek(cursor) == 'u' || Peek(cursor) == 'U') Advance(cursor);
    }
    if (tooLarge) {
        const std::string number = cursor.Source->substr(start.At, cursor.At - start.At);
        return FaultFound(start, "a value from 0 to " + std::to_string(limit), Shown(number), error);
    }
    return true;
}

// The look-up beside a C table of codes with gaps: NAME_runs, three values a
// run (first code, count, row), or NAME_index, the row of each of the 256
// codes (0xFF for none).
struct CodeLookup {
    bool Found = false;
    bool Index = false;
    std::string Name;
    std::vector<uint8_t> Values;
    std::vector<Cursor> ValueAt;
};

const uint32_t RunValues = 3;
const uint8_t NoRow = 0xFF;

// The state one decoding shares: DecodeC or DecodeAssembler fill it, and the Settle functions read
// it afterwards.
struct Reading {
    std::vector<uint8_t> Values;
    std::vector<Cursor> ValueAt;  // where each value begins
    std::string Comments;
    // The names a #define or .equ gives a number, outside comments: export's
    // NAME_FIRST and NAME_COUNT among them.
    std::map<std::string, uint64_t> Defined;
    std::string Name;        // the table's name in C, or the label before its first value
    std::string CountName;   // the name a C bound was written as, if any
    bool LayoutSaid = false;  // by a C table's bounds
    FontLayout Layout = FontLayout::Glyphs;
    uint64_t BoundCodes = 0;  // the codes a C table's bounds hold; 0: they do not say
    Cursor BoundsAt = {};
    uint32_t ValueLimit = TableValues;  // a C table's values, once its codes are known
    bool Found = false;                 // a C table with its values
    CodeLookup Lookup;
};

// "[]" stands for the largest uint64_t. A bound read from the file never reaches it, since numbers
// and names are capped at 0xFFFFFFFF.
const uint64_t OpenBound = ~static_cast<uint64_t>(0);  // []

// "NAME = N", "NAME, N" or "NAME N" after #define or .equ: a number the file
// names. Anything else there (FONT6X8_FLASH PROGMEM) names no number.
void ReadDefinition(Cursor& cursor, bool c, Reading& reading) {
    while (IsBlank(Peek(cursor))) Advance(cursor);
    // In C only blanks may come between name and value; in assembler '=' and ',' may too, covering
    // both ".equ NAME = N" and ".equ NAME, N".
    const std::string name = ReadWord(cursor);
    while (IsBlank(Peek(cursor)) || (!c && (Peek(cursor) == '=' || Peek(cursor) == ','))) Advance(cursor);
    uint64_t value = 0;
    std::string ignored;
    // A value that is not a plain number, or a missing name, records nothing; the error from
    // ReadNumber is dropped.
    if (name.empty() || !ReadNumber(cursor, c, 0xFFFFFFFF, value, ignored)) return;
    while (IsBlank(Peek(cursor))) Advance(cursor);
    // Only blanks, a comment or the line end may follow the number. A later definition of the same
    // name replaces an earlier one.
    if (AtEnd(cursor) || Peek(cursor) == '\r' || Peek(cursor) == '\n' || Peek(cursor) == ';' || Peek(cursor) == '/') {
        reading.Defined[name] = value;
    }
}

// A byte of a table, unless it already holds limit; full: what it holds then.
bool ReadByteValue(Cursor& cursor, bool c, std::vector<uint8_t>& values, std::vector<Cursor>& valueAt, size_t limit,
                   const std::string& full, std::string& error) {
    // The fault lands on the first value past the limit, at its own position.
    if (values.size() == limit) return Fault(cursor, "the end of the table after " + full, error);
    const Cursor start = cursor;
    uint64_t value = 0;
    // A table value must be from 0 to 255.
    if (!ReadNumber(cursor, c, 0xFF, value, error)) return false;
    values.push_back(static_cast<uint8_t>(value));
    valueAt.push_back(start);
    return true;
}

bool ReadTableValue(Cursor& cursor, bool c, Reading& reading, std::string& error) {
    return ReadByteValue(cursor, c, reading.Values, reading.ValueAt, reading.ValueLimit,
                         ValuesText(reading.ValueLimit / GlyphWidth), error);
}

// Works line by line. Labels may come before values on the same line, and every .db or .byte value
// goes into one Reading, whatever label it sits under. The table's name is the last label met
// before the first value.
bool DecodeAssembler(Cursor& cursor, Reading& reading, std::string& error) {
    const char LineStart[] = "a label or a directive (.org, .db, .byte)";
    for (;;) {
        if (!SkipAssemblerGap(cursor, reading.Comments, error)) return false;
        if (AtEnd(cursor)) return true;
        if (TakeLineEnd(cursor)) continue;
        if (IsWordStart(Peek(cursor))) {
            const Cursor start = cursor;
            const std::string label = ReadWord(cursor);
            if (Peek(cursor) == ':') {
                Advance(cursor);  // a label; the line goes on
                if (reading.Values.empty()) reading.Name = label;
                continue;
            }
            return FaultFound(start, LineStart, Shown(label), error);
        }
        if (Peek(cursor) != '.') return Fault(cursor, LineStart, error);
        const Cursor start = cursor;
        Advance(cursor);
        std::string directive = ReadWord(cursor);
        for (char& c : directive) c = Lower(c);
        if (directive == "db" || directive == "byte") {
            // Values are separated by ','. A ',' must be followed by another value on the same
            // line, since the loop reads a value after each one.
            if (!IsBlank(Peek(cursor))) return Fault(cursor, "a TAB or a space after ." + directive, error);
            for (;;) {
                while (IsBlank(Peek(cursor))) Advance(cursor);
                if (!ReadTableValue(cursor, false, reading, error)) return false;
                while (IsBlank(Peek(cursor))) Advance(cursor);
                if (Peek(cursor) != ',') break;
                Advance(cursor);
            }
            if (!EndLine(cursor, "',' or the end of the line", reading.Comments, error)) return false;
        } else if (directive == "org") {
            if (!IsBlank(Peek(cursor))) return Fault(cursor, "a TAB or a space after .org", error);
            while (IsBlank(Peek(cursor))) Advance(cursor);
            uint64_t origin = 0;
            // The address is checked and then dropped: placement does not change which value is
            // which.
            if (!ReadNumber(cursor, false, 0xFFFFFFFF, origin, error) ||
                !EndLine(cursor, "the end of the line after .org's address", reading.Comments, error)) {
                return false;
            }
        } else if (directive == "equ") {
            // Only the number is kept; the rest of the line, and any comment on it, is not
            // collected.
            ReadDefinition(cursor, false, reading);
            SkipRestOfLine(cursor);
        } else if (IsOneOf(directive, PlacementDirectives)) {
            SkipRestOfLine(cursor);
        } else {
            return FaultFound(start, ".org, .db or .byte", "." + Shown(directive), error);
        }
    }
}

// Blanks, line ends, comments and preprocessor lines (with their "\" line
// joins), the numbers a #define names kept.
bool SkipCGap(Cursor& cursor, Reading& reading, std::string& error) {
    for (;;) {
        const char c = Peek(cursor);
        if (IsBlank(c) || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
            Advance(cursor);
        } else if (c == '/' && PeekAfter(cursor) == '/') {
            SkipLineComment(cursor, reading.Comments);
        } else if (c == '/' && PeekAfter(cursor) == '*') {
            if (!SkipBlockComment(cursor, reading.Comments, error)) return false;
        } else if (c == '#') {
            Advance(cursor);
            while (IsBlank(Peek(cursor))) Advance(cursor);
            if (ReadWord(cursor) == "define") ReadDefinition(cursor, true, reading);
            while (!AtEnd(cursor) && Peek(cursor) != '\n') {
                // A '\' just before an LF or a CR is stepped over together with that byte, so a
                // backslash-LF join carries the directive on to the next line.
                if (Peek(cursor) == '\\' && (PeekAfter(cursor) == '\n' || PeekAfter(cursor) == '\r')) Advance(cursor);
                Advance(cursor);
            }
        } else {
            return true;
        }
    }
}

// [N][6] is glyphs, [6][N] planes, N from 1 to 256 codes; [6 * N] (or [])
// says no layout, nor does [6][6].
bool LayoutOfBounds(const std::vector<uint64_t>& bounds, Reading& reading, std::string& error) {
    std::string shown;
    for (uint64_t bound : bounds) shown += "[" + (bound == OpenBound ? std::string() : std::to_string(bound)) + "]";
    const auto codes = [](uint64_t bound) { return bound == OpenBound || (bound >= 1 && bound <= CharacterCount); };
    // The bounds[0] != GlyphWidth test leaves a square table to the planes case, where it names no
    // layout.
    if (bounds.size() == 2 && bounds[1] == GlyphWidth && codes(bounds[0]) && bounds[0] != GlyphWidth) {
        reading.LayoutSaid = true;
        reading.Layout = FontLayout::Glyphs;
        reading.BoundCodes = bounds[0] == OpenBound ? 0 : bounds[0];
    } else if (bounds.size() == 2 && bounds[0] == GlyphWidth && codes(bounds[1])) {
        reading.LayoutSaid = bounds[1] != GlyphWidth;
        reading.Layout = FontLayout::Planes;
        reading.BoundCodes = bounds[1] == OpenBound ? 0 : bounds[1];
    } else if (bounds.size() == 1 && (bounds[0] == OpenBound || (bounds[0] % GlyphWidth == 0 && codes(bounds[0] / GlyphWidth)))) {
        reading.BoundCodes = bounds[0] == OpenBound ? 0 : bounds[0] / GlyphWidth;
    } else {
        // The fault points at the first '[' of the declaration, or at the statement start when
        // there were no bounds.
        return FaultFound(reading.BoundsAt, "a table of [N][6], [6][N] or [6 * N] bytes for N codes up to 256",
                          shown.empty() ? "no bounds" : Shown(shown), error);
    }
    return true;
}

// The codes the table holds: NAME_FIRST and NAME_COUNT as the file defines
// them (NAME the table's, or that of the bound it was written with), its
// bounds, or else all 256. Names of other tables, and words in comments,
// have no say.
const char CountSuffix[] = "_COUNT";

// What the names of the table's symbols begin with: that of the bound it was
// written with (FONT6X8 of [FONT6X8_COUNT]), or else its own in capitals.
std::string SymbolPrefixOf(const Reading& reading) {
    const std::string suffix = CountSuffix;
    const std::string& boundName = reading.CountName;
    std::string prefix;
    if (boundName.size() > suffix.size() && boundName.compare(boundName.size() - suffix.size(), suffix.size(), suffix) == 0) {
        return boundName.substr(0, boundName.size() - suffix.size());
    }
    for (char c : reading.Name) prefix += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    return prefix;
}

// Bounds give the code count, else CharacterCount; PREFIX_COUNT overrides it but must match a
// nonzero bound count. PREFIX_FIRST defaults to 0. It runs once before a C initializer is read,
// then again after decoding, with the later definitions included.
bool SettleCodes(const Reading& reading, uint32_t& first, uint32_t& count, std::string& error) {
    const std::string suffix = CountSuffix;
    const std::string prefix = SymbolPrefixOf(reading);
    const auto firstDefined = reading.Defined.find(prefix + "_FIRST");
    const auto countDefined = reading.Defined.find(prefix + suffix);
    uint64_t codes = reading.BoundCodes != 0 ? reading.BoundCodes : CharacterCount;
    if (countDefined != reading.Defined.end()) {
        if (reading.BoundCodes != 0 && countDefined->second != reading.BoundCodes) {
            error = "its bounds hold " + std::to_string(reading.BoundCodes) + " codes, but it defines " + prefix +
                    suffix + " as " + std::to_string(countDefined->second);
            return false;
        }
        codes = countDefined->second;
    }
    const uint64_t start = firstDefined == reading.Defined.end() ? 0 : firstDefined->second;
    // Written as codes > CharacterCount - start to avoid overflow. With 256 codes, FIRST 32 and
    // COUNT 96 pass (32 + 96 = 128), while FIRST 200 and COUNT 96 fail, since 96 > 56.
    if (codes == 0 || start >= CharacterCount || codes > CharacterCount - start) {
        error = "its " + prefix + "_FIRST and " + prefix + suffix + " say " + std::to_string(codes) + " codes from " +
                std::to_string(start) + ": a table holds one code or more, none past 255";
        return false;
    }
    first = static_cast<uint32_t>(start);
    count = static_cast<uint32_t>(codes);
    return true;
}

// A run of codes without a gap in a table with gaps, as its file states it.
struct StatedRun {
    uint64_t First, Count, Row;
};

const uint64_t MostRuns = CharacterCount;

std::string CodesText(uint64_t codes) { return std::to_string(codes) + (codes == 1 ? " code" : " codes"); }

// An assembler file's runs: PREFIX_RUNS, then PREFIX_RUNn_FIRST, _COUNT and
// _ROW for each run n from 0.
bool AssemblerRuns(const Reading& reading, const std::string& prefix, uint64_t stated, std::vector<StatedRun>& runs,
                   std::string& error) {
    if (stated == 0 || stated > MostRuns) {
        error = "its " + prefix + "_RUNS says " + std::to_string(stated) + " runs of codes: a table holds 1 to " +
                std::to_string(MostRuns);
        return false;
    }
    for (uint64_t n = 0; n < stated; ++n) {
        const std::string run = prefix + "_RUN" + std::to_string(n);
        uint64_t facts[3] = {};
        const char* const parts[] = {"_FIRST", "_COUNT", "_ROW"};
        for (size_t part = 0; part < 3; ++part) {
            const auto defined = reading.Defined.find(run + parts[part]);
            if (defined == reading.Defined.end()) {
                error = "it says " + prefix + "_RUNS is " + std::to_string(stated) + " but defines no " + run + parts[part];
                return false;
            }
            facts[part] = defined->second;
        }
        runs.push_back({facts[0], facts[1], facts[2]});
    }
    return true;
}

// The row of each code (-1 for one not held) by the runs, checked: each holds
// a code or more, none past 255, in code order without overlapping, on rows
// of the table; together as many codes as the table has rows, from its FIRST.
bool RowsOfRuns(const std::vector<StatedRun>& runs, const std::vector<std::string>& runNames, uint64_t rows,
                const std::string& rowsSaid, std::vector<int>& rowOf, std::string& error) {
    uint64_t held = 0;
    for (size_t n = 0; n < runs.size(); ++n) {
        const StatedRun& run = runs[n];
        const std::string& name = runNames[n];
        if (run.Count == 0) {
            error = name + " holds no code: a run holds one code or more";
            return false;
        }
        if (run.First >= CharacterCount || run.Count > CharacterCount - run.First) {
            // The first code is capped before it is cast, so a huge defined value still shows as a
            // 32-bit code.
            error = name + " holds " + CodesText(run.Count) + " from " + CodeText(static_cast<uint32_t>(
                    std::min<uint64_t>(run.First, 0xFFFFFFFF))) + ", past 0xFF";
            return false;
        }
        if (n > 0 && run.First < runs[n - 1].First + runs[n - 1].Count) {
            const StatedRun& before = runs[n - 1];
            const uint32_t last = static_cast<uint32_t>(before.First + before.Count - 1);
            error = name + " begins at " + CodeText(static_cast<uint32_t>(run.First)) + ", not past " +
                    runNames[n - 1] + " (" + CodeText(static_cast<uint32_t>(before.First)) +
                    (before.Count > 1 ? " to " + CodeText(last) : std::string()) +
                    "): runs go up in code order without overlapping";
            return false;
        }
        // Compared as run.Count > rows - run.Row, so no sum can overflow.
        if (run.Row >= rows || run.Count > rows - run.Row) {
            error = name + " puts " + CodesText(run.Count) + " from row " + std::to_string(run.Row) +
                    ", past the table's " + std::to_string(rows) + " rows";
            return false;
        }
        held += run.Count;
    }
    if (held != rows) {
        error = "its runs hold " + CodesText(held) + ", but " + rowsSaid;
        return false;
    }
    for (const StatedRun& run : runs) {
        for (uint64_t i = 0; i < run.Count; ++i) rowOf[run.First + i] = static_cast<int>(run.Row + i);
    }
    return true;
}

// The row of each code a table holds (-1 for none): by its runs or index if
// it has gaps (C's NAME_runs or NAME_index, an assembler's .equ symbols),
// else rows codes from first.
bool SettleRows(const Reading& reading, bool c, uint32_t first, uint32_t rows, std::vector<int>& rowOf,
                std::string& error) {
    const std::string prefix = SymbolPrefixOf(reading);
    const auto countDefined = reading.Defined.find(prefix + CountSuffix);
    const std::string rowsSaid = (countDefined != reading.Defined.end() ? prefix + CountSuffix + " says "
                                                                        : std::string("its table holds ")) +
                                 std::to_string(rows);
    const auto runsDefined = reading.Defined.find(prefix + "_RUNS");
    const CodeLookup& lookup = reading.Lookup;
    rowOf.assign(CharacterCount, -1);
    std::vector<StatedRun> runs;
    std::vector<std::string> runNames;
    // Each code not marked NoRow must name a row within the table. The number of such codes must
    // equal the row count.
    if (c && lookup.Found && lookup.Index) {
        uint32_t held = 0;
        for (uint32_t code = 0; code < CharacterCount; ++code) {
            const uint8_t row = lookup.Values[code];
            if (row == NoRow) continue;
            if (row >= rows) {
                error = Shown(lookup.Name) + " puts code " + CodeText(code) + " on row " + std::to_string(row) +
                        ", past the table's " + std::to_string(rows) + " rows";
                return false;
            }
            rowOf[code] = row;
            ++held;
        }
        if (held != rows) {
            error = "its index holds " + CodesText(held) + ", but " + rowsSaid;
            return false;
        }
    } else if (c && lookup.Found) {
        // If PREFIX_RUNS is defined, it must equal the number of whole runs the C table holds.
        if (runsDefined != reading.Defined.end() && runsDefined->second != lookup.Values.size() / RunValues) {
            error = Shown(lookup.Name) + " holds " + std::to_string(lookup.Values.size() / RunValues) +
                    " runs, but " + prefix + "_RUNS says " + std::to_string(runsDefined->second);
            return false;
        }
        for (size_t at = 0; at + RunValues <= lookup.Values.size(); at += RunValues) {
            runs.push_back({lookup.Values[at], lookup.Values[at + 1], lookup.Values[at + 2]});
            runNames.push_back(Shown(lookup.Name) + "[" + std::to_string(at / RunValues) + "]");
        }
        if (runs.empty()) {
            error = Shown(lookup.Name) + " holds no run of codes";
            return false;
        }
    } else if (runsDefined != reading.Defined.end()) {
        // In C, runs are read only from a NAME_runs table; PREFIX_RUNS alone is refused there.
        if (c) {
            error = "it defines " + prefix + "_RUNS but holds no table " + Shown(reading.Name) + "_runs";
            return false;
        }
        if (!AssemblerRuns(reading, prefix, runsDefined->second, runs, error)) return false;
        for (size_t n = 0; n < runs.size(); ++n) runNames.push_back(prefix + "_RUN" + std::to_string(n));
    } else {
        for (uint32_t i = 0; i < rows; ++i) rowOf[first + i] = static_cast<int>(i);
        return true;
    }
    if (!runs.empty() && !RowsOfRuns(runs, runNames, rows, rowsSaid, rowOf, error)) return false;
    // The lowest held code must match PREFIX_FIRST when it is defined. At least one code is held
    // here, since the row count is at least 1.
    const uint32_t lowest = static_cast<uint32_t>(std::find_if(rowOf.begin(), rowOf.end(), [](int row) {
                                                      return row >= 0;
                                                  }) - rowOf.begin());
    const auto firstDefined = reading.Defined.find(prefix + "_FIRST");
    if (firstDefined != reading.Defined.end() && firstDefined->second != lowest) {
        error = "its " + prefix + "_FIRST says " + CodeText(static_cast<uint32_t>(firstDefined->second)) +
                ", but its lowest code is " + CodeText(lowest);
        return false;
    }
    return true;
}

// The values of a C initializer from its first '{' past the ';' after it:
// limit of them (exactly, unless its bounds left it open), full naming them.
bool ReadInitializerValues(Cursor& cursor, Reading& reading, std::vector<uint8_t>& values,
                           std::vector<Cursor>& valueAt, size_t limit, bool exact, const std::string& full,
                           std::string& error) {
    Advance(cursor);  // the first '{'
    for (uint32_t depth = 1; depth > 0;) {
        if (!SkipCGap(cursor, reading, error)) return false;
        const char c = Peek(cursor);
        // A '}' that would close the outermost list before `limit` values is a fault only when
        // `exact` is set.
        if (c == '}' && depth == 1 && exact && values.size() < limit) {
            return FaultFound(cursor, full, "'}' after " + std::to_string(values.size()), error);
        }
        if (c == '{' || c == '}' || c == ',') {
            depth += c == '{' ? 1 : c == '}' ? static_cast<uint32_t>(-1) : 0;
            Advance(cursor);
        } else if (IsDigit(c)) {
            if (!ReadByteValue(cursor, true, values, valueAt, limit, full, error)) return false;
        } else {
            return Fault(cursor, "a value, ',' or '}'", error);
        }
    }
    if (!SkipCGap(cursor, reading, error)) return false;
    // The declaration must end with ';' after its last '}'.
    if (Peek(cursor) != ';') return Fault(cursor, "';' after the table", error);
    Advance(cursor);
    return true;
}

// The value count is fixed from the definitions met so far: with FONT_COUNT 96, the table must
// hold exactly GlyphWidth * 96 values.
bool ReadInitializer(Cursor& cursor, Reading& reading, std::string& error) {
    uint32_t first = 0, count = 0;
    if (!SettleCodes(reading, first, count, error)) return false;
    reading.ValueLimit = GlyphWidth * count;
    return ReadInitializerValues(cursor, reading, reading.Values, reading.ValueAt, reading.ValueLimit, true,
                                 ValuesText(count), error);
}

// The look-up of a table with gaps: NAME_runs[R][3] (or [][3]) or
// NAME_index[256] (or []).
bool ReadCodeLookup(Cursor& cursor, const std::vector<uint64_t>& bounds, const std::string& name, bool index,
                    Reading& reading, std::string& error) {
    CodeLookup& lookup = reading.Lookup;
    if (lookup.Found) return Fault(cursor, "one look-up of the table's codes and no second", error);
    const bool runs = !index && bounds.size() == 2 && bounds[1] == RunValues &&
                      (bounds[0] == OpenBound || (bounds[0] >= 1 && bounds[0] <= CharacterCount));
    const bool codes = index && bounds.size() == 1 && (bounds[0] == OpenBound || bounds[0] == CharacterCount);
    if (!runs && !codes) {
        std::string shown;
        for (uint64_t bound : bounds) shown += "[" + (bound == OpenBound ? std::string() : std::to_string(bound)) + "]";
        return FaultFound(reading.BoundsAt, index ? "the index of the 256 codes as " + Shown(name) + "[256]"
                                                  : "the runs of codes as " + Shown(name) + "[RUNS][3], RUNS up to 256",
                          shown.empty() ? "no bounds" : Shown(shown), error);
    }
    lookup.Found = true;
    lookup.Index = index;
    lookup.Name = name;
    // An open runs table is allowed up to CharacterCount runs and need not fill them. An index
    // always holds exactly CharacterCount values, even when written [].
    const uint64_t rows = bounds[0] == OpenBound || index ? CharacterCount : bounds[0];
    const uint64_t limit = index ? CharacterCount : RunValues * rows;
    const std::string full = index ? std::string("256 values (the row of each code)")
                                   : std::to_string(RunValues * rows) + " values (" + std::to_string(rows) +
                                         (rows == 1 ? " run" : " runs") + " x 3: first code, count and row)";
    const bool open = bounds[0] == OpenBound && !index;
    if (!ReadInitializerValues(cursor, reading, lookup.Values, lookup.ValueAt, static_cast<size_t>(limit), !open, full,
                               error)) {
        return false;
    }
    if (!index && lookup.Values.size() % RunValues != 0) {
        // With [][3] and 7 values, the fault points at value 6 and says "a run of 1 at its end".
        return FaultFound(lookup.ValueAt[lookup.Values.size() / RunValues * RunValues], "runs of 3 values", "a run of " +
                          std::to_string(lookup.Values.size() % RunValues) + " at its end", error);
    }
    return true;
}

// An initializer read past, whatever its values: the characters and codes of
// a table's page (NAME_characters, NAME_codes).
bool SkipInitializer(Cursor& cursor, Reading& reading, std::string& error) {
    Advance(cursor);  // the first '{'
    for (uint32_t depth = 1; depth > 0;) {
        if (!SkipCGap(cursor, reading, error)) return false;
        if (AtEnd(cursor)) return Fault(cursor, "'}' to end the table", error);
        const char c = Peek(cursor);
        if (c == '{') ++depth;
        if (c == '}') --depth;
        Advance(cursor);
    }
    return true;
}

// A function's body, from its '{' past its '}': its brackets index no table
// (font6x8_runs[run][0]).
bool SkipFunctionBody(Cursor& cursor, Reading& reading, std::string& error) {
    Advance(cursor);  // the first '{'
    for (uint32_t depth = 1; depth > 0;) {
        if (!SkipCGap(cursor, reading, error)) return false;
        if (AtEnd(cursor)) return Fault(cursor, "'}' to end the function", error);
        const char c = Peek(cursor);
        if (c == '{') ++depth;
        if (c == '}') --depth;
        Advance(cursor);
        if (c == '"' || c == '\'') {
            // A string or a character: its braces are no block.
            while (!AtEnd(cursor) && Peek(cursor) != c && Peek(cursor) != '\n') {
                if (Peek(cursor) == '\\') Advance(cursor);
                if (!AtEnd(cursor)) Advance(cursor);
            }
            if (Peek(cursor) == c) Advance(cursor);
        }
    }
    return true;
}

// A bound: a number, or a name the file (or the header it includes) defines
// as one; name: that name, or empty for a number.
bool ReadBound(Cursor& cursor, const Reading& reading, uint64_t& bound, std::string& name, std::string& error) {
    name.clear();
    if (!IsWordStart(Peek(cursor))) return ReadNumber(cursor, true, 0xFFFFFFFF, bound, error);
    const Cursor start = cursor;
    name = ReadWord(cursor);
    const auto defined = reading.Defined.find(name);
    if (defined == reading.Defined.end()) {
        return FaultFound(start, "a bound that is a number or a name #defined as one", Shown(name), error);
    }
    bound = defined->second;
    return true;
}

// What an initialised array after the table is, by its name: the look-up
// of its codes, the characters of its page, or a second table.
enum class TableBeside { Runs, Index, Page, Other };

// Exact, case-sensitive suffixes of the table's own name: for font6x8, only font6x8_runs and
// font6x8_index count as look-ups.
TableBeside TableBesideOf(const std::string& table, const std::string& name) {
    if (name == table + "_runs") return TableBeside::Runs;
    if (name == table + "_index") return TableBeside::Index;
    if (name == table + "_characters" || name == table + "_codes") return TableBeside::Page;
    return TableBeside::Other;
}

// The one font table of the file, and the tables export writes after it
// (the look-up of a set with gaps, a page's characters); declarations and
// function bodies round them are passed over.
bool DecodeC(Cursor& cursor, Reading& reading, std::string& error) {
    std::vector<uint64_t> bounds;
    std::string lastWord, boundsName, boundName;
    char lastPunctuation = '\0';
    reading.BoundsAt = cursor;
    for (;;) {
        if (!SkipCGap(cursor, reading, error)) return false;
        if (AtEnd(cursor)) break;
        const char c = Peek(cursor);
        if (IsWordStart(c) || IsDigit(c)) {
            lastWord = ReadWord(cursor);
            lastPunctuation = '\0';
            continue;
        }
        if (c == '[') {
            if (bounds.empty()) {
                reading.BoundsAt = cursor;
                boundsName = lastWord;
                boundName.clear();
            }
            Advance(cursor);
            uint64_t bound = OpenBound;
            if (!SkipCGap(cursor, reading, error)) return false;
            if (Peek(cursor) != ']') {
                std::string name;
                if (!ReadBound(cursor, reading, bound, name, error)) return false;
                // In [FONT_COUNT][6], FONT_COUNT becomes the bound name; a name whose value is
                // GlyphWidth is never taken.
                if (!name.empty() && bound != GlyphWidth) boundName = name;
            }
            if (!SkipCGap(cursor, reading, error)) return false;
            if (Peek(cursor) != ']') return Fault(cursor, "']'", error);
            Advance(cursor);
            bounds.push_back(bound);
        } else if (c == ';') {
            Advance(cursor);
            bounds.clear();
        } else if (c == '{' && lastPunctuation == ')') {
            if (!SkipFunctionBody(cursor, reading, error)) return false;
            bounds.clear();
        } else if (c == '=') {
            Advance(cursor);
            if (!SkipCGap(cursor, reading, error)) return false;
            // The bounds stay until the ';' that ends the plain value clears them.
            if (Peek(cursor) != '{') continue;  // a plain value, no table
            const TableBeside beside = reading.Found ? TableBesideOf(reading.Name, boundsName) : TableBeside::Other;
            if (beside == TableBeside::Page) {
                if (!SkipInitializer(cursor, reading, error)) return false;
            } else if (beside != TableBeside::Other) {
                if (!ReadCodeLookup(cursor, bounds, boundsName, beside == TableBeside::Index, reading, error)) {
                    return false;
                }
            } else {
                // Once the table is found, any other initialised array is a fault, apart from the
                // look-up and page arrays named after it.
                if (reading.Found) return Fault(cursor, "the one table and no second", error);
                reading.Name = boundsName;
                reading.CountName = boundName;
                if (!LayoutOfBounds(bounds, reading, error) || !ReadInitializer(cursor, reading, error)) return false;
                reading.Found = true;
            }
            bounds.clear();
            lastPunctuation = '\0';
            continue;
        } else if (static_cast<unsigned char>(c) > ' ' && static_cast<unsigned char>(c) < 0x7F) {
            Advance(cursor);  // the punctuation of declarations: ( ) * , { } and strings
        } else {
            return Fault(cursor, "C text", error);
        }
        lastPunctuation = c;
    }
    // Reaching the end of the text with no table is a fault at the end. DeclaresTableOnly relies
    // on this outcome.
    if (!reading.Found) return Fault(cursor, "a table such as font6x8[256][6] = { ... }", error);
    return true;
}

// Whether comments say "bit N of a WORD is the top pixel row" with these first words.
bool SaysTopBit(const std::string& comments, const char* bitWords) {
    const std::string words = bitWords;
    for (size_t at = comments.find(words); at != std::string::npos; at = comments.find(words, at + 1)) {
        const size_t wordEnd = comments.find(' ', at + words.size());
        if (wordEnd != std::string::npos && comments.compare(wordEnd, std::string(TopRowWords).size(), TopRowWords) == 0) {
            return true;
        }
    }
    return false;
}

const char* LayoutName(FontLayout layout) { return layout == FontLayout::Glyphs ? "glyphs" : "planes"; }
const char* BitsName(FontBits bits) { return bits == FontBits::LsbTop ? "lsb-top" : "msb-top"; }

// Whether comments say the layout in export's words: of the whole table
// ("Byte 6 * code + k ..."), of a part of it, indexed from its first code
// ("Byte 6 * (code - NAME_FIRST) + k ...", "Byte COUNT * k + (code - NAME_FIRST) ...")
// or by row ("Byte 6 * row + k ..."), or C's ("NAME[k][code] is pixel column k").
bool SaysLayout(const std::string& comments, FontLayout layout, uint32_t count) {
    const bool glyphs = layout == FontLayout::Glyphs;
    if (comments.find(glyphs ? GlyphsLayoutWords : PlanesLayoutWords) != std::string::npos) return true;
    // A set with gaps, indexed by the row its runs give a code.
    const std::string byRow = glyphs ? "Byte 6 * row + k is pixel column k"
                                     : "Byte " + std::to_string(count) + " * k + row is pixel column k";
    if (comments.find(byRow) != std::string::npos) return true;
    // C's words: NAME[row][k] or NAME[k][row], whatever gives the row.
    const std::string said = " is pixel column k";
    if (glyphs && comments.find("][k]" + said) != std::string::npos) return true;
    for (size_t at = comments.find("[k]["); !glyphs && at != std::string::npos; at = comments.find("[k][", at + 1)) {
        const size_t close = comments.find_first_of("]\n", at + 4);
        if (close != std::string::npos && comments.compare(close, said.size() + 1, "]" + said) == 0) return true;
    }
    const std::string opening = glyphs ? "Byte 6 * (code - " : "Byte " + std::to_string(count) + " * k + (code - ";
    const std::string closing = glyphs ? "_FIRST) + k is pixel column k" : "_FIRST) is pixel column k";
    for (size_t at = comments.find(opening); at != std::string::npos; at = comments.find(opening, at + 1)) {
        size_t end = at + opening.size();
        while (end < comments.size() && IsWordChar(comments[end])) ++end;
        if (comments.compare(end - std::string("_FIRST").size(), closing.size(), closing) == 0) return true;
    }
    return false;
}

// The form the file says, checked against the form given.
bool SettleForm(const Reading& reading, const char* kind, uint32_t count, const TableForm& given, FontLayout& layout,
                FontBits& bits, std::string& error) {
    const bool glyphsWords = SaysLayout(reading.Comments, FontLayout::Glyphs, count);
    const bool planesWords = SaysLayout(reading.Comments, FontLayout::Planes, count);
    const bool lsbWords = SaysTopBit(reading.Comments, LsbTopWords);
    const bool msbWords = SaysTopBit(reading.Comments, MsbTopWords);
    if ((glyphsWords && planesWords) || (lsbWords && msbWords)) {
        error = std::string("its comments say both ") + (lsbWords && msbWords ? "bit orders" : "layouts") +
                "; give the one it has with --" + (lsbWords && msbWords ? "bits" : "layout");
        return false;
    }
    bool layoutSaid = reading.LayoutSaid || glyphsWords || planesWords;
    FontLayout said = reading.LayoutSaid ? reading.Layout : glyphsWords ? FontLayout::Glyphs : FontLayout::Planes;
    if (reading.LayoutSaid && (glyphsWords || planesWords) && said != (glyphsWords ? FontLayout::Glyphs : FontLayout::Planes)) {
        error = std::string("its bounds say --layout ") + LayoutName(said) + " but its comments the other";
        return false;
    }
    const char* source = reading.LayoutSaid ? "its bounds say" : "its comments say";
    if (given.LayoutGiven && layoutSaid && given.Layout != said) {
        error = std::string(source) + " --layout " + LayoutName(said) + ", not the --layout " +
                LayoutName(given.Layout) + " given";
        return false;
    }
    const bool bitsSaid = lsbWords || msbWords;
    const FontBits saidBits = msbWords ? FontBits::MsbTop : FontBits::LsbTop;
    if (given.BitsGiven && bitsSaid && given.Bits != saidBits) {
        error = std::string("its comments say --bits ") + BitsName(saidBits) + ", not the --bits " +
                BitsName(given.Bits) + " given";
        return false;
    }
    const FontLayout fallback = kind == KindInclude ? FontLayout::Planes : FontLayout::Glyphs;
    layout = given.LayoutGiven ? given.Layout : layoutSaid ? said : fallback;
    bits = given.BitsGiven ? given.Bits : saidBits;
    return true;
}

// Bit i becomes bit 7 - i: 0x01 gives 0x80 and 0x06 gives 0x60. Columns are stored lsb-top, so
// msb-top tables pass through here.
uint8_t MirrorBits(uint8_t value) {
    uint8_t mirrored = 0;
    for (int bit = 0; bit < 8; ++bit) {
        if (value & (1u << bit)) mirrored = static_cast<uint8_t>(mirrored | (0x80u >> bit));
    }
    return mirrored;
}

// A final Ctrl-Z is cut off by End, and a leading byte order mark is stepped over while the column
// stays 1.
Cursor Start(const std::string& text) {
    const size_t end = !text.empty() && text.back() == EndOfFileMark ? text.size() - 1 : text.size();
    Cursor cursor{&text, 0, end, 1, 1};
    if (text.compare(0, 3, ByteOrderMark) == 0) cursor.At = 3;
    return cursor;
}

}  // namespace

// Blank lines and comment lines, including ';' comments, are skipped, and the first token decides.
// A '#' with a preprocessor word means C. ".equ" means GNU as when a ',' follows its name. Other
// GNU as directives mean GNU as, and any other directive means an include file. A label means an
// include file, a C first word means C, and anything else gives null.
const char* FontTableKind(const std::string& text) {
    Cursor cursor = Start(text);
    std::string comments, error;
    for (;;) {
        if (!SkipAssemblerGap(cursor, comments, error)) return nullptr;
        if (!TakeLineEnd(cursor)) break;
    }
    if (Peek(cursor) == '#') {
        Advance(cursor);
        while (IsBlank(Peek(cursor))) Advance(cursor);
        return IsOneOf(ReadWord(cursor), PreprocessorWords) ? KindC : nullptr;
    }
    if (Peek(cursor) == '.') {
        Advance(cursor);
        std::string directive = ReadWord(cursor);
        for (char& c : directive) c = Lower(c);
        if (directive.empty()) return nullptr;
        if (directive == "equ") {
            // GNU as writes ".equ NAME, VALUE"; avra ".equ NAME = VALUE".
            while (IsBlank(Peek(cursor))) Advance(cursor);
            ReadWord(cursor);
            while (IsBlank(Peek(cursor))) Advance(cursor);
            return Peek(cursor) == ',' ? KindGnuAs : KindInclude;
        }
        return IsOneOf(directive, GnuAsDirectives) ? KindGnuAs : KindInclude;
    }
    if (!IsWordStart(Peek(cursor))) return nullptr;
    const std::string word = ReadWord(cursor);
    if (Peek(cursor) == ':') return KindInclude;
    return IsOneOf(word, CFirstWords) ? KindC : nullptr;
}

// decoded is replaced only after every check passes, so a failure leaves it as it was.
bool DecodeFontTable(const std::string& text, const TableForm& given, const std::string& included,
                     DecodedTable& decoded, std::string& error) {
    const char* kind = FontTableKind(text);
    Reading reading;
    reading.Values.reserve(TableValues);
    // Only the headers' #define numbers and comment words are kept, since every other byte is
    // stepped over one at a time. A fault in a header just stops reading it there.
    if (kind == KindC && !included.empty()) {
        // What the included headers define and say, read as if they came first.
        Cursor header = Start(included);
        std::string ignored;
        while (!AtEnd(header)) {
            if (!SkipCGap(header, reading, ignored)) break;
            Advance(header);
        }
    }
    Cursor cursor = Start(text);
    // A null kind is read as assembler, and SettleForm treats it as an include file.
    if (!(kind == KindC ? DecodeC(cursor, reading, error) : DecodeAssembler(cursor, reading, error))) return false;
    uint32_t first = 0, count = 0;
    if (!SettleCodes(reading, first, count, error)) return false;
    const uint32_t values = GlyphWidth * count;
    // This mainly catches assembler tables, whose count is known only after the whole file, since
    // a C initializer was already held to its count. Too many values are reported at the first
    // extra one, too few at the end of the text.
    if (reading.Values.size() > values) {
        return FaultFound(reading.ValueAt[values], "the end of the table after " + ValuesText(count),
                          Describe(reading.ValueAt[values]), error);
    }
    if (reading.Values.size() < values) {
        return FaultFound(cursor, ValuesText(count), "the end of the file after " + std::to_string(reading.Values.size()),
                          error);
    }
    std::vector<int> rowOf;
    if (!SettleRows(reading, kind == KindC, first, count, rowOf, error)) return false;
    FontLayout layout;
    FontBits bits;
    if (!SettleForm(reading, kind == nullptr ? KindInclude : kind, count, given, layout, bits, error)) return false;
    decoded = DecodedTable();
    for (uint32_t code = 0; code < CharacterCount; ++code) {
        if (rowOf[code] < 0) continue;
        const uint32_t i = static_cast<uint32_t>(rowOf[code]);
        decoded.Codes.push_back(static_cast<uint8_t>(code));
        for (uint32_t k = 0; k < GlyphWidth; ++k) {
            // Row i, column k sits at i * GlyphWidth + k in glyphs layout and at k * count + i in
            // planes: with 96 codes, row 2 column 3 is value 290. Columns are stored by code, not
            // by row.
            const uint8_t value = reading.Values[layout == FontLayout::Glyphs ? i * GlyphWidth + k : k * count + i];
            decoded.Columns.Columns[k][code] = bits == FontBits::MsbTop ? MirrorBits(value) : value;
        }
    }
    // Codes go in ascending order, and at least one is held, so the front is the lowest code.
    decoded.FirstCode = decoded.Codes.front();
    decoded.CodeCount = static_cast<uint32_t>(decoded.Codes.size());
    return true;
}

bool DecodeFontTable(const std::string& text, const TableForm& given, ColumnTable& table, std::string& error) {
    DecodedTable decoded;
    if (!DecodeFontTable(text, given, std::string(), decoded, error)) return false;
    table = decoded.Columns;
    return true;
}

bool DecodeIncludeFile(const std::string& text, ColumnTable& table, std::string& error) {
    return DecodeFontTable(text, TableForm(), table, error);
}

// True for C text that reaches its end without any initialised table and without a fault before
// the end, as a header that only declares the array does.
bool DeclaresTableOnly(const std::string& text) {
    if (FontTableKind(text) != KindC) return false;
    Reading reading;
    Cursor cursor = Start(text);
    std::string error;
    return !DecodeC(cursor, reading, error) && !reading.Found && AtEnd(cursor);
}

// Goes line by line and takes the name of each #include "name". Angle-bracket includes and empty
// quotes are passed over; each line gets its own Start, so a Ctrl-Z or byte order mark on it is
// dropped.
std::vector<std::string> QuotedIncludes(const std::string& text) {
    std::vector<std::string> names;
    if (FontTableKind(text) != KindC) return names;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string lineText = text.substr(at, end - at);
        Cursor line = Start(lineText);
        while (IsBlank(Peek(line))) Advance(line);
        if (Peek(line) == '#') {
            Advance(line);
            while (IsBlank(Peek(line))) Advance(line);
            if (ReadWord(line) == "include") {
                while (IsBlank(Peek(line))) Advance(line);
                const size_t close = line.Source->find('"', line.At + 1);
                if (Peek(line) == '"' && close != std::string::npos && close > line.At + 1) {
                    names.push_back(line.Source->substr(line.At + 1, close - line.At - 1));
                }
            }
        }
        at = end + 1;
    }
    return names;
}

}  // namespace glyphsheet
