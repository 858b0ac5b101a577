#include "fonts/include_decode.h"

#include <algorithm>
#include <map>
#include <vector>

#include "model/hex_digit.h"
#include "model/visible_text.h"

namespace glyphsheet {

namespace {

const char ByteOrderMark[] = "\xEF\xBB\xBF";
const char EndOfFileMark = '\x1A';  // Ctrl-Z, which old editors put after the text
const uint32_t TableValues = GlyphWidth * CharacterCount;

std::string ValuesText(uint32_t codes) {
    const uint32_t values = GlyphWidth * codes;
    const std::string number = values >= 1000 ? std::to_string(values / 1000) + "," +
                                                     std::to_string(values % 1000 + 1000).substr(1)
                                               : std::to_string(values);
    return number + " values (" + std::to_string(codes) + (codes == 1 ? " code" : " codes") + " x 6 columns)";
}

const char KindInclude[] = "an include file";
const char KindGnuAs[] = "a GNU as file";
const char KindC[] = "a C table";

// The directives of GNU as that open export's file: they say nothing of the values.
const char* const GnuAsDirectives[] = {"section", "global", "globl", "type", "size", "text", "data", "byte"};
// Directives of either assembler read past: where the data goes, not what it is.
const char* const PlacementDirectives[] = {"section", "global", "globl", "type", "size", "text", "data", "cseg"};
// The words that begin a C table, or a C file before it.
const char* const CFirstWords[] = {"static", "const", "extern", "unsigned", "signed", "char", "uint8_t", "volatile"};
const char* const PreprocessorWords[] = {"if", "ifdef", "ifndef", "define", "include", "pragma"};

struct Cursor {
    const std::string* Source;
    size_t At;
    size_t End;  // before a final Ctrl-Z
    uint32_t Line;
    uint32_t Column;
};

bool AtEnd(const Cursor& cursor) { return cursor.At >= cursor.End; }
char Peek(const Cursor& cursor) { return AtEnd(cursor) ? '\0' : (*cursor.Source)[cursor.At]; }
char PeekAfter(const Cursor& cursor) { return cursor.At + 1 >= cursor.End ? '\0' : (*cursor.Source)[cursor.At + 1]; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsWordStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWordChar(char c) { return IsWordStart(c) || IsDigit(c); }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

template <size_t Count>
bool IsOneOf(const std::string& word, const char* const (&list)[Count]) {
    for (const char* known : list) {
        if (word == known) return true;
    }
    return false;
}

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

bool FaultFound(const Cursor& cursor, const std::string& expected, const std::string& found, std::string& error) {
    error = "line " + std::to_string(cursor.Line) + ", column " + std::to_string(cursor.Column) + ": expected " +
            expected + ", found " + found;
    return false;
}

bool Fault(const Cursor& cursor, const std::string& expected, std::string& error) {
    return FaultFound(cursor, expected, Describe(cursor), error);
}

void Advance(Cursor& cursor) {
    const char c = (*cursor.Source)[cursor.At++];
    if (c == '\n') {
        ++cursor.Line;
        cursor.Column = 1;
    } else {
        ++cursor.Column;
    }
}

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
};

const uint64_t OpenBound = ~static_cast<uint64_t>(0);  // []

// "NAME = N", "NAME, N" or "NAME N" after #define or .equ: a number the file
// names. Anything else there (FONT6X8_FLASH PROGMEM) names no number.
void ReadDefinition(Cursor& cursor, bool c, Reading& reading) {
    while (IsBlank(Peek(cursor))) Advance(cursor);
    const std::string name = ReadWord(cursor);
    while (IsBlank(Peek(cursor)) || (!c && (Peek(cursor) == '=' || Peek(cursor) == ','))) Advance(cursor);
    uint64_t value = 0;
    std::string ignored;
    if (name.empty() || !ReadNumber(cursor, c, 0xFFFFFFFF, value, ignored)) return;
    while (IsBlank(Peek(cursor))) Advance(cursor);
    if (AtEnd(cursor) || Peek(cursor) == '\r' || Peek(cursor) == '\n' || Peek(cursor) == ';' || Peek(cursor) == '/') {
        reading.Defined[name] = value;
    }
}

bool ReadTableValue(Cursor& cursor, bool c, Reading& reading, std::string& error) {
    if (reading.Values.size() == reading.ValueLimit) {
        return Fault(cursor, "the end of the table after " + ValuesText(reading.ValueLimit / GlyphWidth), error);
    }
    const Cursor start = cursor;
    uint64_t value = 0;
    if (!ReadNumber(cursor, c, 0xFF, value, error)) return false;
    reading.Values.push_back(static_cast<uint8_t>(value));
    reading.ValueAt.push_back(start);
    return true;
}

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
            if (!ReadNumber(cursor, false, 0xFFFFFFFF, origin, error) ||
                !EndLine(cursor, "the end of the line after .org's address", reading.Comments, error)) {
                return false;
            }
        } else if (directive == "equ") {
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
        return FaultFound(reading.BoundsAt, "a table of [N][6], [6][N] or [6 * N] bytes for N codes up to 256",
                          shown.empty() ? "no bounds" : Shown(shown), error);
    }
    return true;
}

// The codes the table holds: NAME_FIRST and NAME_COUNT as the file defines
// them (NAME the table's, or that of the bound it was written with), its
// bounds, or else all 256. Names of other tables, and words in comments,
// have no say.
bool SettleCodes(const Reading& reading, uint32_t& first, uint32_t& count, std::string& error) {
    const std::string suffix = "_COUNT";
    const std::string& boundName = reading.CountName;
    std::string prefix;
    if (boundName.size() > suffix.size() && boundName.compare(boundName.size() - suffix.size(), suffix.size(), suffix) == 0) {
        prefix = boundName.substr(0, boundName.size() - suffix.size());
    } else {
        for (char c : reading.Name) prefix += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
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
    if (codes == 0 || start >= CharacterCount || codes > CharacterCount - start) {
        error = "its " + prefix + "_FIRST and " + prefix + suffix + " say " + std::to_string(codes) + " codes from " +
                std::to_string(start) + ": a table holds one code or more, none past 255";
        return false;
    }
    first = static_cast<uint32_t>(start);
    count = static_cast<uint32_t>(codes);
    return true;
}

bool ReadInitializer(Cursor& cursor, Reading& reading, std::string& error) {
    Advance(cursor);  // the first '{'
    uint32_t first = 0, count = 0;
    if (!SettleCodes(reading, first, count, error)) return false;
    reading.ValueLimit = GlyphWidth * count;
    for (uint32_t depth = 1; depth > 0;) {
        if (!SkipCGap(cursor, reading, error)) return false;
        const char c = Peek(cursor);
        if (c == '}' && depth == 1 && reading.Values.size() < reading.ValueLimit) {
            return FaultFound(cursor, ValuesText(count), "'}' after " + std::to_string(reading.Values.size()), error);
        }
        if (c == '{' || c == '}' || c == ',') {
            depth += c == '{' ? 1 : c == '}' ? static_cast<uint32_t>(-1) : 0;
            Advance(cursor);
        } else if (IsDigit(c)) {
            if (!ReadTableValue(cursor, true, reading, error)) return false;
        } else {
            return Fault(cursor, "a value, ',' or '}'", error);
        }
    }
    if (!SkipCGap(cursor, reading, error)) return false;
    if (Peek(cursor) != ';') return Fault(cursor, "';' after the table", error);
    Advance(cursor);
    return true;
}

// A bound: a number, or a name the file (or the header it includes) defines as one.
bool ReadBound(Cursor& cursor, Reading& reading, uint64_t& bound, std::string& error) {
    if (!IsWordStart(Peek(cursor))) return ReadNumber(cursor, true, 0xFFFFFFFF, bound, error);
    const Cursor start = cursor;
    const std::string name = ReadWord(cursor);
    const auto defined = reading.Defined.find(name);
    if (defined == reading.Defined.end()) {
        return FaultFound(start, "a bound that is a number or a name #defined as one", Shown(name), error);
    }
    bound = defined->second;
    reading.CountName = name;
    return true;
}

// The one initialised array of the file; declarations round it are passed over.
bool DecodeC(Cursor& cursor, Reading& reading, std::string& error) {
    std::vector<uint64_t> bounds;
    std::string lastWord, boundsName, boundName;
    reading.BoundsAt = cursor;
    for (;;) {
        if (!SkipCGap(cursor, reading, error)) return false;
        if (AtEnd(cursor)) break;
        const char c = Peek(cursor);
        if (IsWordStart(c) || IsDigit(c)) {
            lastWord = ReadWord(cursor);
        } else if (c == '[') {
            if (bounds.empty()) {
                reading.BoundsAt = cursor;
                boundsName = lastWord;
                boundName.clear();
            }
            Advance(cursor);
            uint64_t bound = OpenBound;
            if (!SkipCGap(cursor, reading, error)) return false;
            if (Peek(cursor) != ']') {
                reading.CountName.clear();
                if (!ReadBound(cursor, reading, bound, error)) return false;
                if (!reading.CountName.empty() && bound != GlyphWidth) boundName = reading.CountName;
            }
            if (!SkipCGap(cursor, reading, error)) return false;
            if (Peek(cursor) != ']') return Fault(cursor, "']'", error);
            Advance(cursor);
            bounds.push_back(bound);
        } else if (c == ';') {
            Advance(cursor);
            bounds.clear();
        } else if (c == '=') {
            Advance(cursor);
            if (!SkipCGap(cursor, reading, error)) return false;
            if (Peek(cursor) != '{') continue;  // a plain value, no table
            if (reading.Found) return Fault(cursor, "the one table and no second", error);
            reading.Name = boundsName;
            reading.CountName = boundName;
            if (!LayoutOfBounds(bounds, reading, error) || !ReadInitializer(cursor, reading, error)) return false;
            reading.Found = true;
            bounds.clear();
        } else if (static_cast<unsigned char>(c) > ' ' && static_cast<unsigned char>(c) < 0x7F) {
            Advance(cursor);  // the punctuation of declarations: ( ) * , { } and strings
        } else {
            return Fault(cursor, "C text", error);
        }
    }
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
// ("Byte 6 * code + k ..."), or of a part of it, indexed from its first code
// ("Byte 6 * (code - NAME_FIRST) + k ...", "Byte COUNT * k + (code - NAME_FIRST) ...").
bool SaysLayout(const std::string& comments, FontLayout layout, uint32_t count) {
    const bool glyphs = layout == FontLayout::Glyphs;
    if (comments.find(glyphs ? GlyphsLayoutWords : PlanesLayoutWords) != std::string::npos) return true;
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

uint8_t MirrorBits(uint8_t value) {
    uint8_t mirrored = 0;
    for (int bit = 0; bit < 8; ++bit) {
        if (value & (1u << bit)) mirrored = static_cast<uint8_t>(mirrored | (0x80u >> bit));
    }
    return mirrored;
}

Cursor Start(const std::string& text) {
    const size_t end = !text.empty() && text.back() == EndOfFileMark ? text.size() - 1 : text.size();
    Cursor cursor{&text, 0, end, 1, 1};
    if (text.compare(0, 3, ByteOrderMark) == 0) cursor.At = 3;
    return cursor;
}

}  // namespace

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

bool DecodeFontTable(const std::string& text, const TableForm& given, const std::string& included,
                     DecodedTable& decoded, std::string& error) {
    const char* kind = FontTableKind(text);
    Reading reading;
    reading.Values.reserve(TableValues);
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
    if (!(kind == KindC ? DecodeC(cursor, reading, error) : DecodeAssembler(cursor, reading, error))) return false;
    uint32_t first = 0, count = 0;
    if (!SettleCodes(reading, first, count, error)) return false;
    const uint32_t values = GlyphWidth * count;
    if (reading.Values.size() > values) {
        return FaultFound(reading.ValueAt[values], "the end of the table after " + ValuesText(count),
                          Describe(reading.ValueAt[values]), error);
    }
    if (reading.Values.size() < values) {
        return FaultFound(cursor, ValuesText(count), "the end of the file after " + std::to_string(reading.Values.size()),
                          error);
    }
    FontLayout layout;
    FontBits bits;
    if (!SettleForm(reading, kind == nullptr ? KindInclude : kind, count, given, layout, bits, error)) return false;
    decoded = DecodedTable();
    decoded.FirstCode = first;
    decoded.CodeCount = count;
    for (uint32_t k = 0; k < GlyphWidth; ++k) {
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t value = reading.Values[layout == FontLayout::Glyphs ? i * GlyphWidth + k : k * count + i];
            decoded.Columns.Columns[k][first + i] = bits == FontBits::MsbTop ? MirrorBits(value) : value;
        }
    }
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

bool DeclaresTableOnly(const std::string& text) {
    if (FontTableKind(text) != KindC) return false;
    Reading reading;
    Cursor cursor = Start(text);
    std::string error;
    return !DecodeC(cursor, reading, error) && !reading.Found && AtEnd(cursor);
}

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
