#include "fonts/include_decode.h"

#include <algorithm>

#include "model/hex_digit.h"
#include "model/visible_text.h"

namespace glyphsheet {

namespace {

const char ByteOrderMark[] = "\xEF\xBB\xBF";
const char EndOfFileMark = '\x1A';  // Ctrl-Z, which old editors put after the text

struct Cursor {
    const std::string& Text;
    size_t At;
    size_t End;  // before a final Ctrl-Z
    uint32_t Line;
    uint32_t Column;
};

bool AtEnd(const Cursor& cursor) { return cursor.At >= cursor.End; }
char Peek(const Cursor& cursor) { return AtEnd(cursor) ? '\0' : cursor.Text[cursor.At]; }

std::string Describe(const Cursor& cursor) {
    if (AtEnd(cursor)) return "the end of the file";
    const unsigned char c = static_cast<unsigned char>(cursor.Text[cursor.At]);
    if (c == '\r') return "CR";
    if (c == '\n') return "LF";
    if (c == '\t') return "TAB";
    if (c == ' ') return "a space";
    int32_t character = 0;
    const size_t length = std::max<size_t>(Utf8Character(cursor.Text, cursor.At, character), 1);
    return "'" + VisibleText(std::string_view(cursor.Text).substr(cursor.At, length)) + "'";
}

bool Fault(const Cursor& cursor, const std::string& expected, std::string& error) {
    error = "line " + std::to_string(cursor.Line) + ", column " + std::to_string(cursor.Column) + ": expected " +
            expected + ", found " + Describe(cursor);
    return false;
}

void Advance(Cursor& cursor) {
    const char c = cursor.Text[cursor.At++];
    if (c == '\n') {
        ++cursor.Line;
        cursor.Column = 1;
    } else {
        ++cursor.Column;
    }
}

void SkipBlanks(Cursor& cursor) {
    while (Peek(cursor) == ' ' || Peek(cursor) == '\t') Advance(cursor);
}

// A ';' comment runs to the line end, which it leaves unread.
void SkipComment(Cursor& cursor) {
    if (Peek(cursor) != ';') return;
    while (!AtEnd(cursor) && Peek(cursor) != '\n') Advance(cursor);
    if (cursor.Text[cursor.At - 1] == '\r') {
        --cursor.At;
        --cursor.Column;
    }
}

// Blanks, a comment, then CR LF, LF or the end of the file.
bool EndLine(Cursor& cursor, const std::string& after, std::string& error) {
    SkipBlanks(cursor);
    SkipComment(cursor);
    if (AtEnd(cursor)) return true;
    if (Peek(cursor) == '\r' && cursor.At + 1 < cursor.End && cursor.Text[cursor.At + 1] == '\n') Advance(cursor);
    if (Peek(cursor) == '\n') {
        Advance(cursor);
        return true;
    }
    return Fault(cursor, "the end of the line" + after, error);
}

void SkipEmptyLines(Cursor& cursor) {
    for (;;) {
        const size_t at = cursor.At;
        const uint32_t line = cursor.Line, column = cursor.Column;
        SkipBlanks(cursor);
        SkipComment(cursor);
        std::string ignored;
        if (AtEnd(cursor) || !EndLine(cursor, "", ignored)) {
            cursor.At = at;
            cursor.Line = line;
            cursor.Column = column;
            return;
        }
    }
}

// The fault's column is that of the first byte that differs.
bool Expect(Cursor& cursor, const std::string& literal, const std::string& name, std::string& error) {
    for (char wanted : literal) {
        if (Peek(cursor) != wanted || AtEnd(cursor)) return Fault(cursor, name, error);
        Advance(cursor);
    }
    return true;
}

// The directive, then at least one blank.
bool ExpectDirective(Cursor& cursor, const std::string& directive, std::string& error) {
    SkipEmptyLines(cursor);
    SkipBlanks(cursor);
    if (!Expect(cursor, directive, "\"" + directive + "\"", error)) return false;
    if (Peek(cursor) != ' ' && Peek(cursor) != '\t') return Fault(cursor, "a TAB", error);
    SkipBlanks(cursor);
    return true;
}

bool ExpectHexDigit(Cursor& cursor, uint8_t& value, std::string& error) {
    const int digit = HexDigitValue(Peek(cursor));
    if (digit < 0) return Fault(cursor, "a hexadecimal digit", error);
    value = static_cast<uint8_t>(value * 16 + digit);
    Advance(cursor);
    return true;
}

}  // namespace

bool DecodeIncludeFile(const std::string& text, ColumnTable& table, std::string& error) {
    const size_t end = !text.empty() && text.back() == EndOfFileMark ? text.size() - 1 : text.size();
    Cursor cursor{text, 0, end, 1, 1};
    if (text.compare(0, 3, ByteOrderMark) == 0) cursor.At = 3;
    if (!ExpectDirective(cursor, ".org", error) || !Expect(cursor, "0x80", "\"0x80\"", error) ||
        !EndLine(cursor, " after .org 0x80", error)) {
        return false;
    }
    for (uint32_t column = 0; column < GlyphWidth; ++column) {
        if (!ExpectDirective(cursor, ".db", error)) return false;
        for (uint32_t code = 0; code < CharacterCount; ++code) {
            if (code > 0) {
                SkipBlanks(cursor);
                if (!Expect(cursor, ",", "',' before value " + std::to_string(code + 1) + " of 256", error)) {
                    return false;
                }
                SkipBlanks(cursor);
            }
            uint8_t value = 0;
            if (!Expect(cursor, "$", "'$'", error) || !ExpectHexDigit(cursor, value, error) ||
                !ExpectHexDigit(cursor, value, error)) {
                return false;
            }
            table.Columns[column][code] = value;
        }
        if (!EndLine(cursor, " after the 256th value", error)) return false;
    }
    SkipEmptyLines(cursor);
    if (!AtEnd(cursor)) return Fault(cursor, "the end of the file after the sixth .db line", error);
    return true;
}

}  // namespace glyphsheet
