#include "fonts/bdf_font.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <set>
#include <string_view>

#include "model/hex_digit.h"

namespace glyphsheet {

namespace {

// More glyphs than this is no font that fits a 256-code sheet, nor a CJK one.
const long MaxDeclaredGlyphs = 1000000;
const size_t MaxNameInMessage = 40;

// Line numbers are needed only for messages, so they are counted when asked
// for: a glyph no code takes is passed over without looking at its lines.
struct LineReader {
    const std::string& Text;
    size_t At;
    size_t CountedTo;
    int Counted;  // line ends before CountedTo
};

// The number of the line read last when the reader stood at `at`.
int LineNumberAt(LineReader& lines, size_t at) {
    const size_t size = lines.Text.size();
    const size_t end = std::min(at, size);
    if (end < lines.CountedTo) lines.CountedTo = 0, lines.Counted = 0;
    const char* text = lines.Text.data();
    lines.Counted += static_cast<int>(std::count(text + lines.CountedTo, text + end, '\n'));
    lines.CountedTo = end;
    return lines.Counted + (at > size ? 1 : 0);  // a last line without its newline
}

int LineNumber(LineReader& lines) {
    return LineNumberAt(lines, lines.At);
}

// Lines and words are views into the font's text: a big font is read without
// copying any of it.
bool NextLine(LineReader& lines, std::string_view& line) {
    const size_t size = lines.Text.size();
    if (lines.At >= size) return false;
    const char* start = lines.Text.data() + lines.At;
    const void* newline = memchr(start, '\n', size - lines.At);
    const size_t end = newline ? static_cast<size_t>(static_cast<const char*>(newline) - lines.Text.data()) : size;
    line = std::string_view(start, end - lines.At);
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
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        size_t end = at;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
        if (end > at) {
            if (words.Count < MaxWordsKept) words.Items[words.Count] = line.substr(at, end - at);
            ++words.Count;
        }
        at = end;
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

// Twelve characters at most, so that the value always fits a long long.
bool ParseNumber(std::string_view word, long long low, long long high, int& value) {
    const size_t MaxDigits = 12;
    if (word.empty() || word.size() > MaxDigits) return false;
    char digits[MaxDigits + 1];
    memcpy(digits, word.data(), word.size());
    digits[word.size()] = '\0';
    char* end = nullptr;
    const long long parsed = strtoll(digits, &end, 10);
    if (*end != '\0' || parsed < low || parsed > high) return false;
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


std::string ShortName(std::string_view name) {
    if (name.size() <= MaxNameInMessage) return std::string(name);
    return std::string(name.substr(0, MaxNameInMessage)) + "...";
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

    bool Fail(const std::string& what) {
        Error = "line " + std::to_string(LineNumber(Lines)) + ": " + what;
        return false;
    }
    bool FailAtEnd(const std::string& what) {
        Error = "end of file after line " + std::to_string(LineNumber(Lines)) + ": " + what;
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
                                  "' holds '" + digits[i] + "', not a hexadecimal digit");
            }
        }
        for (int x = 0; x < glyph.Box.Width; ++x) {
            const int nibble = HexDigitValue(digits[static_cast<size_t>(x / 4)]);
            glyph.Ink[static_cast<size_t>(row) * glyph.Box.Width + x] = (nibble >> (3 - x % 4)) & 1;
        }
    }
    return true;
}

const char EndCharLine[] = "\nENDCHAR";

// The next "\nENDCHAR" from `from` on, or end: memchr finds each line break
// at memory speed, and only what starts a line is compared.
const char* FindEndCharLine(const char* from, const char* end) {
    const size_t length = sizeof EndCharLine - 1;
    while (from < end) {
        const char* lineBreak = static_cast<const char*>(memchr(from, '\n', static_cast<size_t>(end - from)));
        if (lineBreak == nullptr) return end;
        if (static_cast<size_t>(end - lineBreak) >= length && memcmp(lineBreak, EndCharLine, length) == 0) {
            return lineBreak;
        }
        from = lineBreak + 1;
    }
    return end;
}

// Passes over the rest of a glyph no code takes: on past its ENDCHAR line,
// searching the text for it without stopping at each line.
bool SkipGlyph(Parse& parse, BdfFont& font, const std::string& name) {
    const char* const EndChar = EndCharLine + 1;
    const size_t endCharSize = sizeof EndCharLine - 2;
    const char* const text = parse.Lines.Text.data();
    const size_t size = parse.Lines.Text.size();
    size_t at = parse.Lines.At;  // a line's start
    while (at < size) {
        if (size - at >= endCharSize && memcmp(text + at, EndChar, endCharSize) == 0) {
            const size_t after = at + endCharSize;
            if (after == size || text[after] == '\r' || text[after] == '\n' || text[after] == ' ' ||
                text[after] == '\t') {
                parse.Lines.At = at;
                std::string_view line;
                NextLine(parse.Lines, line);  // the ENDCHAR line itself
                ++font.SkippedGlyphs;
                return true;
            }
        }
        const char* found = FindEndCharLine(text + at, text + size);
        if (found == text + size) break;
        at = static_cast<size_t>(found - text) + 1;
    }
    parse.Lines.At = size;
    return parse.FailAtEnd("glyph '" + name + "' ends without ENDCHAR");
}

bool ReadGlyph(Parse& parse, BdfFont& font, const Words& startWords, std::set<int>& seenCodes) {
    BdfGlyph glyph;
    glyph.Name = startWords.size() > 1 ? ShortName(startWords[1]) : std::string("?");
    const std::string& name = glyph.Name;
    const size_t startAt = parse.Lines.At;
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
        font.Warnings.push_back("glyph '" + name + "' at line " + std::to_string(LineNumberAt(parse.Lines, startAt)) + " repeats code " +
                                CodeText(static_cast<uint32_t>(glyph.Code)) + "; the first glyph with that code is kept");
        return true;
    }
    font.Glyphs.push_back(std::move(glyph));
    return true;
}

}  // namespace

bool ReadBdfFont(const std::string& text, BdfFont& font, std::string& error) {
    return ReadBdfFont(text, font, nullptr, nullptr, error);
}

bool ReadBdfFont(const std::string& text, BdfFont& font, GlyphWanted wanted, void* context, std::string& error) {
    font = BdfFont();
    Parse parse{LineReader{text, 0, 0, 0}, error, wanted, context};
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
            return parse.Fail("expected STARTCHAR or ENDFONT, found '" + ShortName(words[0]) + "'");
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
