/*
 * Reads the converter's include text back into a ColumnTable, byte by byte. A Cursor walks the
 * text keeping a 1-based line and column. Expect and ExpectHexDigit either step past what they
 * want or hand Fault a message naming the cursor's place and the byte found there.
 * DecodeIncludeFile calls them in the file's fixed order, so the first mismatch ends the read, and
 * columns already read stay written in table.
 */
#include "include_decode.h"

namespace glyphsheet {

namespace {

// Text is held by reference, so a Cursor must not outlive the string it reads.
struct Cursor {
    const std::string& Text;
    size_t At;
    uint32_t Line;
    uint32_t Column;
};

std::string Describe(const Cursor& cursor) {
    if (cursor.At >= cursor.Text.size()) return "the end of the file";
    const unsigned char c = static_cast<unsigned char>(cursor.Text[cursor.At]);
    // Bytes that would not show plainly in a message get names. Printable ASCII is quoted, and any
    // other byte is spelled in hex, so 0xE9 reads as "byte 0xE9".
    if (c == '\r') return "CR";
    if (c == '\n') return "LF";
    if (c == '\t') return "TAB";
    if (c == ' ') return "a space";
    if (c > ' ' && c < 0x7F) return std::string("'") + static_cast<char>(c) + "'";
    static const char digits[] = "0123456789ABCDEF";
    return std::string("byte 0x") + digits[c >> 4] + digits[c & 0xF];
}

bool Fault(const Cursor& cursor, const std::string& expected, std::string& error) {
    error = "line " + std::to_string(cursor.Line) + ", column " + std::to_string(cursor.Column) + ": expected " +
            expected + ", found " + Describe(cursor);
    return false;
}

void Advance(Cursor& cursor) {
    const char c = cursor.Text[cursor.At++];
    // Only LF starts a new line. A CR counts as one more column, and each byte of a multi-byte
    // character counts as a column of its own.
    if (c == '\n') {
        ++cursor.Line;
        cursor.Column = 1;
    } else {
        ++cursor.Column;
    }
}

// The fault's column is that of the first byte that differs.
bool Expect(Cursor& cursor, const std::string& literal, const std::string& name, std::string& error) {
    for (char wanted : literal) {
        if (cursor.At >= cursor.Text.size() || cursor.Text[cursor.At] != wanted) {
            return Fault(cursor, name, error);
        }
        Advance(cursor);
    }
    return true;
}

bool ExpectHexDigit(Cursor& cursor, uint8_t& value, std::string& error) {
    const char c = cursor.At < cursor.Text.size() ? cursor.Text[cursor.At] : '\0';
    // Each digit shifts value by one hex place, so two calls on "3F" give 3, then 3 * 16 + 15 =
    // 63. Lower-case digits are refused.
    if (c >= '0' && c <= '9') {
        value = static_cast<uint8_t>(value * 16 + (c - '0'));
    } else if (c >= 'A' && c <= 'F') {
        value = static_cast<uint8_t>(value * 16 + (c - 'A' + 10));
    } else {
        return Fault(cursor, "an upper-case hexadecimal digit", error);
    }
    Advance(cursor);
    return true;
}

}  // namespace

bool DecodeIncludeFile(const std::string& text, ColumnTable& table, std::string& error) {
    Cursor cursor{text, 0, 1, 1};
    if (!Expect(cursor, ".org", "\".org\"", error) || !Expect(cursor, "\t", "a TAB", error) ||
        !Expect(cursor, "0x80", "\"0x80\"", error) || !Expect(cursor, "\r\n", "CR LF", error)) {
        return false;
    }
    for (uint32_t column = 0; column < CellWidth; ++column) {
        if (!Expect(cursor, ".db", "\".db\"", error) || !Expect(cursor, "\t", "a TAB", error)) return false;
        for (uint32_t code = 0; code < CodeCount; ++code) {
            // The message numbers values from 1, so a missing comma before code 1 is reported at
            // value 2 of 256.
            if (code > 0 && !Expect(cursor, ",", "',' before value " + std::to_string(code + 1) + " of 256", error)) {
                return false;
            }
            uint8_t value = 0;
            if (!Expect(cursor, "$", "'$'", error) || !ExpectHexDigit(cursor, value, error) ||
                !ExpectHexDigit(cursor, value, error)) {
                return false;
            }
            table.Columns[column][code] = value;
        }
        if (!Expect(cursor, "\r\n", "CR LF after the 256th value", error)) return false;
    }
    // Any byte after the last CR LF fails here, even one that makes a blank line.
    if (cursor.At != text.size()) return Fault(cursor, "the end of the file after the sixth .db line", error);
    return true;
}

}  // namespace glyphsheet
