#include "fonts/include_decode.h"

#include <algorithm>
#include <vector>

#include "model/hex_digit.h"
#include "model/visible_text.h"

namespace glyphsheet {

namespace {

const char ByteOrderMark[] = "\xEF\xBB\xBF";
const char EndOfFileMark = '\x1A';  // Ctrl-Z, which old editors put after the text
const uint32_t TableValues = GlyphWidth * CharacterCount;
const char TableValuesText[] = "1,536 values (256 codes x 6 columns)";

const char KindInclude[] = "an include file";
const char KindGnuAs[] = "a GNU as file";
const char KindC[] = "a C table";

// The directives of GNU as that open export's file: they say nothing of the values.
const char* const GnuAsDirectives[] = {"section", "global", "globl", "type", "size", "text", "data", "byte"};
// Directives of either assembler read past: where the data goes, not what it
// is, and the names export defines beside it (NAME_FIRST, NAME_COUNT).
const char* const PlacementDirectives[] = {"section", "global", "globl", "type", "size", "text", "data", "cseg", "equ"};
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
    std::string Comments;
    bool LayoutSaid = false;  // by a C table's bounds
    FontLayout Layout = FontLayout::Glyphs;
};

bool ReadTableValue(Cursor& cursor, bool c, Reading& reading, std::string& error) {
    if (reading.Values.size() == TableValues) {
        return Fault(cursor, std::string("the end of the table after ") + TableValuesText, error);
    }
    uint64_t value = 0;
    if (!ReadNumber(cursor, c, 0xFF, value, error)) return false;
    reading.Values.push_back(static_cast<uint8_t>(value));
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
        } else if (IsOneOf(directive, PlacementDirectives)) {
            SkipRestOfLine(cursor);
        } else {
            return FaultFound(start, ".org, .db or .byte", "." + Shown(directive), error);
        }
    }
}

// Blanks, line ends, comments and preprocessor lines (with their "\" line joins).
bool SkipCGap(Cursor& cursor, std::string& comments, std::string& error) {
    for (;;) {
        const char c = Peek(cursor);
        if (IsBlank(c) || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
            Advance(cursor);
        } else if (c == '/' && PeekAfter(cursor) == '/') {
            SkipLineComment(cursor, comments);
        } else if (c == '/' && PeekAfter(cursor) == '*') {
            if (!SkipBlockComment(cursor, comments, error)) return false;
        } else if (c == '#') {
            while (!AtEnd(cursor) && Peek(cursor) != '\n') {
                if (Peek(cursor) == '\\' && (PeekAfter(cursor) == '\n' || PeekAfter(cursor) == '\r')) Advance(cursor);
                Advance(cursor);
            }
        } else {
            return true;
        }
    }
}

// [256][6] is glyphs, [6][256] planes; [1536] (or []) says no layout.
bool LayoutOfBounds(const Cursor& at, const std::vector<uint64_t>& bounds, Reading& reading, std::string& error) {
    const uint64_t Open = 0;  // []
    std::string shown;
    for (uint64_t bound : bounds) shown += "[" + (bound == Open ? std::string() : std::to_string(bound)) + "]";
    if (bounds.size() == 2 && (bounds[0] == CharacterCount || bounds[0] == Open) && bounds[1] == GlyphWidth) {
        reading.LayoutSaid = true;
        reading.Layout = FontLayout::Glyphs;
    } else if (bounds.size() == 2 && (bounds[0] == GlyphWidth || bounds[0] == Open) && bounds[1] == CharacterCount) {
        reading.LayoutSaid = true;
        reading.Layout = FontLayout::Planes;
    } else if (!(bounds.size() == 1 && (bounds[0] == TableValues || bounds[0] == Open))) {
        return FaultFound(at, "a table of [256][6], [6][256] or [1536] bytes",
                          shown.empty() ? "no bounds" : Shown(shown), error);
    }
    return true;
}

bool ReadInitializer(Cursor& cursor, Reading& reading, std::string& error) {
    Advance(cursor);  // the first '{'
    for (uint32_t depth = 1; depth > 0;) {
        if (!SkipCGap(cursor, reading.Comments, error)) return false;
        const char c = Peek(cursor);
        if (c == '}' && depth == 1 && reading.Values.size() < TableValues) {
            return FaultFound(cursor, TableValuesText, "'}' after " + std::to_string(reading.Values.size()), error);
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
    if (!SkipCGap(cursor, reading.Comments, error)) return false;
    if (Peek(cursor) != ';') return Fault(cursor, "';' after the table", error);
    Advance(cursor);
    return true;
}

// The one initialised array of the file; declarations round it are passed over.
bool DecodeC(Cursor& cursor, Reading& reading, std::string& error) {
    bool found = false;
    std::vector<uint64_t> bounds;
    Cursor boundsAt = cursor;
    for (;;) {
        if (!SkipCGap(cursor, reading.Comments, error)) return false;
        if (AtEnd(cursor)) break;
        const char c = Peek(cursor);
        if (IsWordStart(c) || IsDigit(c)) {
            ReadWord(cursor);
        } else if (c == '[') {
            if (bounds.empty()) boundsAt = cursor;
            Advance(cursor);
            uint64_t bound = 0;
            if (!SkipCGap(cursor, reading.Comments, error) ||
                (Peek(cursor) != ']' && !ReadNumber(cursor, true, 0xFFFFFFFF, bound, error)) ||
                !SkipCGap(cursor, reading.Comments, error)) {
                return false;
            }
            if (Peek(cursor) != ']') return Fault(cursor, "']'", error);
            Advance(cursor);
            bounds.push_back(bound);
        } else if (c == ';') {
            Advance(cursor);
            bounds.clear();
        } else if (c == '=') {
            Advance(cursor);
            if (!SkipCGap(cursor, reading.Comments, error)) return false;
            if (Peek(cursor) != '{') continue;  // a plain value, no table
            if (found) return Fault(cursor, "the one table and no second", error);
            if (!LayoutOfBounds(boundsAt, bounds, reading, error) || !ReadInitializer(cursor, reading, error)) {
                return false;
            }
            found = true;
            bounds.clear();
        } else if (static_cast<unsigned char>(c) > ' ' && static_cast<unsigned char>(c) < 0x7F) {
            Advance(cursor);  // the punctuation of declarations: ( ) * , { } and strings
        } else {
            return Fault(cursor, "C text", error);
        }
    }
    if (!found) return Fault(cursor, "a table such as font6x8[256][6] = { ... }", error);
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

// The form the file says, checked against the form given.
bool SettleForm(const Reading& reading, const char* kind, const TableForm& given, FontLayout& layout, FontBits& bits,
                std::string& error) {
    const bool glyphsWords = reading.Comments.find(GlyphsLayoutWords) != std::string::npos;
    const bool planesWords = reading.Comments.find(PlanesLayoutWords) != std::string::npos;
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

// The count a line "#define NAME_COUNT N", ".equ NAME_COUNT = N" or
// ".equ NAME_COUNT, N" gives, as export --codes writes them; -1 for any other line.
int64_t CountDefined(const std::string& line) {
    Cursor cursor = Start(line);
    std::string error;
    while (IsBlank(Peek(cursor))) Advance(cursor);
    if (Peek(cursor) != '#' && Peek(cursor) != '.') return -1;
    Advance(cursor);
    while (IsBlank(Peek(cursor))) Advance(cursor);
    std::string directive = ReadWord(cursor);
    for (char& c : directive) c = Lower(c);
    if (directive != "define" && directive != "equ") return -1;
    while (IsBlank(Peek(cursor))) Advance(cursor);
    const std::string name = ReadWord(cursor);
    const std::string suffix = "_COUNT";
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return -1;
    }
    while (IsBlank(Peek(cursor)) || Peek(cursor) == '=' || Peek(cursor) == ',') Advance(cursor);
    uint64_t count = 0;
    if (!ReadNumber(cursor, true, 0xFFFFFFFF, count, error)) return -1;
    return static_cast<int64_t>(count);
}

// A table of a part of the codes (export --codes) is refused by name: read
// as a whole table it would only be cut short or of the wrong bounds.
bool RefusePartTable(const std::string& text, std::string& error) {
    uint32_t line = 1;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const int64_t count = CountDefined(text.substr(start, end - start));
        if (count >= 0 && count != static_cast<int64_t>(CharacterCount)) {
            error = "line " + std::to_string(line) + ": a table of " + std::to_string(count) +
                    (count == 1 ? " code" : " codes") + " (as export --codes writes it); import reads a table of all 256 codes: export it again "
                    "without --codes";
            return false;
        }
        ++line;
        start = end + 1;
    }
    return true;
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
        return IsOneOf(directive, GnuAsDirectives) ? KindGnuAs : KindInclude;
    }
    if (!IsWordStart(Peek(cursor))) return nullptr;
    const std::string word = ReadWord(cursor);
    if (Peek(cursor) == ':') return KindInclude;
    return IsOneOf(word, CFirstWords) ? KindC : nullptr;
}

bool DecodeFontTable(const std::string& text, const TableForm& given, ColumnTable& table, std::string& error) {
    const char* kind = FontTableKind(text);
    if (!RefusePartTable(text, error)) return false;
    Cursor cursor = Start(text);
    Reading reading;
    reading.Values.reserve(TableValues);
    if (!(kind == KindC ? DecodeC(cursor, reading, error) : DecodeAssembler(cursor, reading, error))) return false;
    if (reading.Values.size() < TableValues) {
        return FaultFound(cursor, TableValuesText, "the end of the file after " + std::to_string(reading.Values.size()),
                          error);
    }
    FontLayout layout;
    FontBits bits;
    if (!SettleForm(reading, kind == nullptr ? KindInclude : kind, given, layout, bits, error)) return false;
    for (uint32_t k = 0; k < GlyphWidth; ++k) {
        for (uint32_t code = 0; code < CharacterCount; ++code) {
            const uint8_t value = reading.Values[layout == FontLayout::Glyphs ? code * GlyphWidth + k
                                                                              : k * CharacterCount + code];
            table.Columns[k][code] = bits == FontBits::MsbTop ? MirrorBits(value) : value;
        }
    }
    return true;
}

bool DecodeIncludeFile(const std::string& text, ColumnTable& table, std::string& error) {
    return DecodeFontTable(text, TableForm(), table, error);
}

}  // namespace glyphsheet
