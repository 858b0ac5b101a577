#include "fonts/bdf_font.h"

#include <stdio.h>
#include <stdlib.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <set>
#include <string_view>

#include "model/hex_digit.h"
#include "model/visible_text.h"

namespace glyphsheet {

namespace {

// More glyphs than this is no font that fits a 256-code sheet, nor a CJK one.
const long MaxDeclaredGlyphs = 1000000;

// The font's text as the parser sees it: a window of it in memory. A font
// held whole is its own window; one read from a source is read a piece at a
// time into a window that moves on, so a big font is never all in memory.
const size_t PieceBytes = 1 << 16;

struct LineReader {
    const char* Text = nullptr;  // the window
    size_t Size = 0;
    size_t At = 0;                 // where the next line starts, in the window
    ByteSource* Source = nullptr;  // null: the window is the whole text
    std::string Buffer;            // the window, when there is a source
    bool Ended = true;             // nothing more will come
    bool Failed = false;           // the source failed; SourceError says why
    std::string SourceError;
    // Line numbers are needed only for messages, so they are counted when asked
    // for, or when the window moves on: the newlines of the windows passed, and
    // those of this one before CountedTo.
    int LinesBefore = 0;
    size_t CountedTo = 0;
    int Counted = 0;
};

// The newlines in [from, to), eight bytes at a time: every window is counted
// as it is passed, so this runs over the whole of a big font.
int CountNewlines(const char* from, const char* to) {
    const uint64_t Ones = 0x0101010101010101ull, Low7 = 0x7F7F7F7F7F7F7F7Full;
    const uint64_t EvenBytes = 0x00FF00FF00FF00FFull, Shorts = 0x0001000100010001ull;
    const size_t MaxRounds = 255;  // one byte per lane counts this far
    uint64_t count = 0;
    while (to - from >= 8) {
        uint64_t lanes = 0;
        for (size_t round = 0; round < MaxRounds && to - from >= 8; ++round, from += 8) {
            uint64_t word;
            memcpy(&word, from, sizeof word);
            const uint64_t x = word ^ (Ones * '\n');
            lanes += ~(((x & Low7) + Low7) | x | Low7) >> 7;  // 1 in each lane whose byte is a newline
        }
        const uint64_t pairs = (lanes & EvenBytes) + ((lanes >> 8) & EvenBytes);
        count += (pairs * Shorts) >> 48;
    }
    for (; from < to; ++from) count += *from == '\n';
    return static_cast<int>(count);
}

// The number of the line read last. The reader only moves forward in a
// window, so each call counts on from where the last one stopped.
int LineNumber(LineReader& lines) {
    const size_t end = std::min(lines.At, lines.Size);
    lines.Counted += CountNewlines(lines.Text + lines.CountedTo, lines.Text + end);
    lines.CountedTo = end;
    return lines.LinesBefore + lines.Counted + (lines.At > lines.Size ? 1 : 0);  // a last line without its newline
}

// Moves the window on to the next line's start and fills the rest from the
// source; a line longer than the window makes it grow. False at the end of
// the text, and when the source fails.
bool ReadMore(LineReader& lines) {
    if (lines.Ended) return false;
    lines.LinesBefore = LineNumber(lines);
    lines.CountedTo = 0;
    lines.Counted = 0;
    const size_t kept = lines.Size - lines.At;
    memmove(&lines.Buffer[0], lines.Text + lines.At, kept);
    if (kept == lines.Buffer.size()) lines.Buffer.resize(2 * lines.Buffer.size());
    size_t got = 0;
    if (!lines.Source->Read(lines.Source->Context, &lines.Buffer[kept], lines.Buffer.size() - kept, got,
                            lines.SourceError)) {
        lines.Failed = lines.Ended = true;
        got = 0;
    }
    if (got == 0) lines.Ended = true;
    lines.Text = lines.Buffer.data();
    lines.Size = kept + got;
    lines.At = 0;
    return got > 0;
}

// Lines and words are views into the window: they hold until the next line
// is read.
bool NextLine(LineReader& lines, std::string_view& line) {
    size_t searchFrom = lines.At;
    const char* newline = nullptr;
    for (;;) {
        if (searchFrom < lines.Size) {
            newline = static_cast<const char*>(memchr(lines.Text + searchFrom, '\n', lines.Size - searchFrom));
            if (newline != nullptr) break;
        }
        const size_t searched = lines.Size > lines.At ? lines.Size - lines.At : 0;
        if (!ReadMore(lines)) {
            if (lines.Failed) return false;
            break;
        }
        searchFrom = lines.At + searched;
    }
    if (lines.At >= lines.Size) return false;
    const size_t end = newline ? static_cast<size_t>(newline - lines.Text) : lines.Size;
    line = std::string_view(lines.Text + lines.At, end - lines.At);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.At = end + 1;
    return true;
}

// The words of a line; no keyword line needs more than the first few, but all
// are counted.
const size_t MaxWordsKept = 6;
struct Words {
    std::string_view Items[MaxWordsKept];
    size_t Count = 0;

    size_t size() const { return Count; }
    bool empty() const { return Count == 0; }
    std::string_view operator[](size_t i) const { return Items[i]; }
};

void SplitWords(std::string_view line, Words& words) {
    words.Count = 0;
    const char* at = line.data();
    const char* const end = at + line.size();
    for (;;) {
        while (at != end && (*at == ' ' || *at == '\t')) ++at;
        if (at == end) return;
        const char* const start = at;
        while (at != end && *at != ' ' && *at != '\t') ++at;
        if (words.Count < MaxWordsKept) words.Items[words.Count] = std::string_view(start, static_cast<size_t>(at - start));
        ++words.Count;
    }
}

// The next line that says something: blank lines and COMMENT lines are skipped.
bool NextKeywordLine(LineReader& lines, Words& words, std::string_view& line) {
    while (NextLine(lines, line)) {
        SplitWords(line, words);
        if (!words.empty() && words[0] != "COMMENT") return true;
    }
    return false;
}

bool NextKeywordLine(LineReader& lines, Words& words) {
    std::string_view line;
    return NextKeywordLine(lines, words, line);
}

// A whole number as strtoll reads one in base 10 (white space first, then a
// sign), but only when it is the whole word, and without a copy for its end:
// there is one on every glyph's ENCODING line. Twelve characters at most, so
// the value always fits a long long.
bool ParseNumber(std::string_view word, long long low, long long high, int& value) {
    const size_t MaxDigits = 12;
    if (word.empty() || word.size() > MaxDigits) return false;
    size_t at = 0;
    while (at < word.size() && (word[at] == '\n' || word[at] == '\v' || word[at] == '\f' || word[at] == '\r')) ++at;
    const bool negative = at < word.size() && word[at] == '-';
    if (at < word.size() && (word[at] == '-' || word[at] == '+')) ++at;
    if (at == word.size()) return false;
    long long parsed = 0;
    for (; at < word.size(); ++at) {
        if (word[at] < '0' || word[at] > '9') return false;
        parsed = parsed * 10 + (word[at] - '0');
    }
    if (negative) parsed = -parsed;
    if (parsed < low || parsed > high) return false;
    value = static_cast<int>(parsed);
    return true;
}

// BBX and FONTBOUNDINGBOX: width, height, x offset, y offset.
bool ParseBox(const Words& words, BdfBox& box) {
    return words.size() == 5 && ParseNumber(words[1], 0, MaxGlyphSide, box.Width) &&
           ParseNumber(words[2], 0, MaxGlyphSide, box.Height) &&
           ParseNumber(words[3], -MaxGlyphSide, MaxGlyphSide, box.OffsetX) &&
           ParseNumber(words[4], -MaxGlyphSide, MaxGlyphSide, box.OffsetY);
}


// A charset property's value, one word, without its quotes.
std::string Unquoted(const Words& words) {
    if (words.size() != 2) return std::string();
    const std::string_view value = words[1];
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        return std::string(value.substr(1, value.size() - 2));
    }
    return std::string(value);
}

// An XLFD name "-Foundry-Family-...-Registry-Encoding" gives its last two fields.
void CharsetFromFontName(std::string_view name, std::string& registry, std::string& encoding) {
    if (name.empty() || name[0] != '-') return;
    size_t fields = 0;
    for (char c : name) fields += c == '-';
    if (fields != 14) return;
    const size_t last = name.rfind('-');
    const size_t before = name.rfind('-', last - 1);
    registry = std::string(name.substr(before + 1, last - before - 1));
    encoding = std::string(name.substr(last + 1));
}

struct Parse {
    LineReader Lines;
    std::string& Error;
    GlyphWanted Wanted;
    void* Context;

    // A source that failed is the reason, whatever the text seemed to say.
    bool Fail(const std::string& what) {
        Error = Lines.Failed ? Lines.SourceError : "line " + std::to_string(LineNumber(Lines)) + ": " + what;
        return false;
    }
    bool FailAtEnd(const std::string& what) {
        Error = Lines.Failed ? Lines.SourceError
                             : "end of file after line " + std::to_string(LineNumber(Lines)) + ": " + what;
        return false;
    }
};

// Each row holds the glyph's width in bits, high bit first, padded to whole bytes.
bool ReadBitmapRows(Parse& parse, const std::string& name, BdfGlyph& glyph) {
    const size_t digitsNeeded = 2 * ((static_cast<size_t>(glyph.Box.Width) + 7) / 8);
    glyph.Ink.assign(static_cast<size_t>(glyph.Box.Width) * glyph.Box.Height, 0);
    std::string_view line;
    Words words;
    for (int row = 0; row < glyph.Box.Height; ++row) {
        if (!NextLine(parse.Lines, line)) {
            return parse.FailAtEnd("glyph '" + name + "' ends inside its BITMAP");
        }
        SplitWords(line, words);
        const std::string_view digits = words.size() == 1 ? words[0] : std::string_view();
        if (words.size() > 1 || digits.size() < digitsNeeded || digits.size() % 2 != 0) {
            return parse.Fail("bitmap row " + std::to_string(row + 1) + " of glyph '" + name + "' should be " +
                              std::to_string(digitsNeeded) + " hexadecimal digits (its BBX says " +
                              std::to_string(glyph.Box.Height) + " rows of " + std::to_string(glyph.Box.Width) +
                              " pixels)");
        }
        for (size_t i = 0; i < digits.size(); ++i) {
            if (HexDigitValue(digits[i]) < 0) {
                return parse.Fail("bitmap row " + std::to_string(row + 1) + " of glyph '" + name +
                                  "' holds '" + VisibleText(digits.substr(i, 1)) + "', not a hexadecimal digit");
            }
        }
        for (int x = 0; x < glyph.Box.Width; ++x) {
            const int nibble = HexDigitValue(digits[static_cast<size_t>(x / 4)]);
            glyph.Ink[static_cast<size_t>(row) * glyph.Box.Width + x] = (nibble >> (3 - x % 4)) & 1;
        }
    }
    return true;
}

const char EndChar[] = "ENDCHAR";
const size_t EndCharSize = sizeof EndChar - 1;

// Where a line at or after `from` begins with the word ENDCHAR, or null; or
// `needMore` when the window ends before that can be told. No line of a
// glyph but ENCODING and ENDCHAR holds an 'N' (hexadecimal digits, SWIDTH,
// DWIDTH, BBX, BITMAP), so memchr for it finds the line at memory speed.
const char* FindEndCharLine(const LineReader& lines, size_t from, bool& needMore) {
    const char* const text = lines.Text;
    needMore = false;
    size_t at = from + 1;  // an N at `from` has no E before it on its line
    while (at < lines.Size) {
        const char* n = static_cast<const char*>(memchr(text + at, 'N', lines.Size - at));
        if (n == nullptr) return nullptr;
        const size_t start = static_cast<size_t>(n - text) - 1;  // where its E would be
        at = start + 2;
        if (text[start] != 'E' || (start != lines.At && text[start - 1] != '\n')) continue;
        const size_t after = start + EndCharSize;
        if (after >= lines.Size && !lines.Ended) {
            needMore = true;
            return text + start;
        }
        if (lines.Size - start < EndCharSize || memcmp(text + start, EndChar, EndCharSize) != 0) continue;
        if (after == lines.Size || text[after] == '\r' || text[after] == '\n' || text[after] == ' ' ||
            text[after] == '\t') {
            return text + start;
        }
    }
    return nullptr;
}

// The start of the window's last line, which may go on in the next piece.
size_t LastLineStart(const LineReader& lines) {
    size_t start = lines.Size;
    while (start > lines.At && lines.Text[start - 1] != '\n') --start;
    return start;
}

// Passes over the rest of a glyph no code takes: on past its ENDCHAR line,
// searching the text for it without stopping at each line.
bool SkipGlyph(Parse& parse, BdfFont& font, const std::string& name) {
    LineReader& lines = parse.Lines;
    for (;;) {
        bool needMore = false;
        const char* found = FindEndCharLine(lines, lines.At, needMore);
        if (found != nullptr && !needMore) {
            lines.At = static_cast<size_t>(found - lines.Text);
            std::string_view line;
            NextLine(lines, line);  // the ENDCHAR line itself
            ++font.SkippedGlyphs;
            return true;
        }
        if (lines.Ended) break;
        lines.At = found != nullptr ? static_cast<size_t>(found - lines.Text) : LastLineStart(lines);
        ReadMore(lines);  // at the end too, the last line is searched once more
        if (lines.Failed) break;
    }
    lines.At = lines.Size;
    return parse.FailAtEnd("glyph '" + name + "' ends without ENDCHAR");
}

bool ReadGlyph(Parse& parse, BdfFont& font, const Words& startWords, std::set<int>& seenCodes) {
    BdfGlyph glyph;
    glyph.Name = startWords.size() > 1 ? VisibleText(startWords[1]) : std::string("?");
    const std::string& name = glyph.Name;
    const int startLine = LineNumber(parse.Lines);
    long code = -2;  // none seen yet; -1 is BDF's own "no standard code"
    bool haveBitmap = false;
    glyph.Box = font.FontBox;  // a glyph without BBX takes the font's box
    Words words;
    for (;;) {
        if (!NextKeywordLine(parse.Lines, words)) {
            return parse.FailAtEnd("glyph '" + name + "' ends without ENDCHAR");
        }
        const std::string_view keyword = words[0];
        if (keyword == "ENCODING") {
            int value = 0;
            if (words.size() < 2 || words.size() > 3 || !ParseNumber(words[1], -1, 0x7FFFFFFF, value)) {
                return parse.Fail("ENCODING of glyph '" + name + "' should be a code from -1 up");
            }
            code = value;
            if (parse.Wanted && value >= 0 && !parse.Wanted(font, value, parse.Context)) {
                return SkipGlyph(parse, font, name);
            }
        } else if (keyword == "BBX") {
            if (haveBitmap) return parse.Fail("BBX of glyph '" + name + "' comes after its BITMAP");
            if (!ParseBox(words, glyph.Box)) {
                return parse.Fail("BBX of glyph '" + name + "' needs width, height (0 to " +
                                  std::to_string(MaxGlyphSide) + ") and two offsets");
            }
        } else if (keyword == "BITMAP") {
            if (haveBitmap) return parse.Fail("glyph '" + name + "' has a second BITMAP");
            if (!ReadBitmapRows(parse, name, glyph)) return false;
            haveBitmap = true;
        } else if (keyword == "ENDCHAR") {
            break;
        } else if (keyword == "STARTCHAR" || keyword == "ENDFONT") {
            return parse.Fail("glyph '" + name + "' ends without ENDCHAR");
        }
    }
    if (code == -2) return parse.Fail("glyph '" + name + "' has no ENCODING");
    if (!haveBitmap) return parse.Fail("glyph '" + name + "' has no BITMAP");
    if (code < 0) return true;
    glyph.Code = static_cast<int>(code);
    if (!seenCodes.insert(glyph.Code).second) {
        NoteRepeat(font, "glyph '" + name + "' at line " + std::to_string(startLine) + " repeats code " +
                             CodeText(static_cast<uint32_t>(glyph.Code)));
        return true;
    }
    font.Glyphs.push_back(std::move(glyph));
    return true;
}

}  // namespace

bool ReadBdfFont(const std::string& text, BdfFont& font, std::string& error) {
    return ReadBdfFont(text, nullptr, font, nullptr, nullptr, error);
}

bool ReadBdfFont(const std::string& text, BdfFont& font, GlyphWanted wanted, void* context, std::string& error) {
    return ReadBdfFont(text, nullptr, font, wanted, context, error);
}

bool ReadBdfFont(std::string_view start, ByteSource* rest, BdfFont& font, GlyphWanted wanted, void* context,
                 std::string& error) {
    font = BdfFont();
    Parse parse{LineReader(), error, wanted, context};
    LineReader& lines = parse.Lines;
    if (rest == nullptr) {
        lines.Text = start.data();
        lines.Size = start.size();
    } else {
        lines.Source = rest;
        lines.Ended = false;
        lines.Buffer.assign(start.data(), start.size());
        lines.Buffer.resize(std::max(start.size(), PieceBytes));
        lines.Text = lines.Buffer.data();
        lines.Size = start.size();
    }
    Words words;
    if (!NextKeywordLine(parse.Lines, words)) return parse.FailAtEnd("the file is empty, not a BDF font");
    if (words[0] != "STARTFONT") return parse.Fail("not a BDF font: it does not begin with STARTFONT");

    bool haveFontBox = false, haveCharsetProperty = false;
    int declared = 0, charsLine = 0;
    for (;;) {
        if (!NextKeywordLine(parse.Lines, words)) return parse.FailAtEnd("the font ends before its CHARS line");
        const std::string_view keyword = words[0];
        if (keyword == "FONT" && words.size() == 2 && !haveCharsetProperty) {
            CharsetFromFontName(words[1], font.CharsetRegistry, font.CharsetEncoding);
        } else if (keyword == "FONTBOUNDINGBOX") {
            if (!ParseBox(words, font.FontBox)) {
                return parse.Fail("FONTBOUNDINGBOX needs width, height (0 to " + std::to_string(MaxGlyphSide) +
                                  ") and two offsets");
            }
            haveFontBox = true;
        } else if (keyword == "STARTPROPERTIES") {
            for (;;) {
                if (!NextKeywordLine(parse.Lines, words)) {
                    return parse.FailAtEnd("STARTPROPERTIES is not closed by ENDPROPERTIES");
                }
                if (words[0] == "ENDPROPERTIES") break;
                if (words[0] == "CHARSET_REGISTRY" || words[0] == "CHARSET_ENCODING") {
                    if (!haveCharsetProperty) font.CharsetRegistry.clear(), font.CharsetEncoding.clear();
                    haveCharsetProperty = true;
                    (words[0] == "CHARSET_REGISTRY" ? font.CharsetRegistry : font.CharsetEncoding) = Unquoted(words);
                }
                if (words[0] == "FONT_ASCENT") {
                    if (words.size() != 2 || !ParseNumber(words[1], -MaxGlyphSide, MaxGlyphSide, font.Ascent)) {
                        return parse.Fail("FONT_ASCENT should be one whole number");
                    }
                    font.HasAscent = true;
                }
            }
        } else if (keyword == "CHARS") {
            if (words.size() != 2 || !ParseNumber(words[1], 0, MaxDeclaredGlyphs, declared)) {
                return parse.Fail("CHARS should give the number of glyphs");
            }
            charsLine = LineNumber(parse.Lines);
            break;
        } else if (keyword == "STARTCHAR" || keyword == "ENDFONT") {
            return parse.Fail(std::string(keyword) + " comes before the CHARS line");
        }
    }
    if (!haveFontBox) return parse.Fail("the font has no FONTBOUNDINGBOX before its CHARS line");

    std::set<int> seenCodes;
    int count = 0;
    std::string_view line;
    for (;;) {
        if (!NextLine(parse.Lines, line)) return parse.FailAtEnd("the font ends without ENDFONT");
        SplitWords(line, words);
        if (words.empty() || words[0] == "COMMENT") continue;
        if (words[0] == "ENDFONT") break;
        if (words[0] != "STARTCHAR") {
            return parse.Fail("expected STARTCHAR or ENDFONT, found '" + VisibleText(words[0]) + "'");
        }
        if (++count > declared) {
            return parse.Fail("glyph " + std::to_string(count) + " is one more than CHARS at line " +
                              std::to_string(charsLine) + " announced");
        }
        if (!ReadGlyph(parse, font, words, seenCodes)) return false;
    }
    if (count != declared) {
        return parse.Fail("the font has " + std::to_string(count) + " glyphs, but CHARS at line " +
                          std::to_string(charsLine) + " announced " + std::to_string(declared));
    }
    return true;
}

}  // namespace glyphsheet
