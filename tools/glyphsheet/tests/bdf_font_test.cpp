/*
 * Checks ReadBdfFont, the BDF font reader. A refused font must give its exact message, naming the
 * line at fault; an accepted one must give the expected glyphs, warnings and repeats. A
 * GlyphWanted callback chooses which glyphs are read; the rest are passed over and counted as
 * skipped. The malformed and passed-over cases are also fed in pieces through a ByteSource, and
 * for every piece size they must give exactly what reading the whole text gives.
 */
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fonts/bdf_font.h"
#include "tests/support/fonts.h"
#include "tests/support/files.h"
#include "tests/support/refusals.h"

using namespace glyphsheet;

namespace {

// BoxFont's lines before CHARS, for fonts that break off there.
const char Header[] =
    "STARTFONT 2.1\n"
    "FONTBOUNDINGBOX 5 8 0 -1\n"
    "STARTPROPERTIES 1\n"
    "FONT_ASCENT 7\n"
    "ENDPROPERTIES\n";


// Four lines come before the rows and ENDCHAR comes after them, so a glyph built with EightRows
// spans 13 lines.
std::string Glyph(const char* name, const char* encoding, const char* bbx, const std::string& rows) {
    return std::string("STARTCHAR ") + name + "\nENCODING " + encoding + "\nBBX " + bbx + "\nBITMAP\n" + rows +
           "ENDCHAR\n";
}

// Eight rows of F8, five set pixels each, matching the 5 by 8 BBX used with them.
const std::string EightRows = "F8\nF8\nF8\nF8\nF8\nF8\nF8\nF8\n";

std::vector<Refusal> MalformedCases() {
    return {
        {"empty", "", "end of file after line 0: the file is empty, not a BDF font"},
        {"not bdf", "P5 96 128 255\n", "line 1: not a BDF font: it does not begin with STARTFONT"},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10), "line 1: not a BDF font: it does not begin with STARTFONT"},
        {"header only", "STARTFONT 2.1\nFONTBOUNDINGBOX 5 8 0 -1\n",
         "end of file after line 2: the font ends before its CHARS line"},
        {"no font box", "STARTFONT 2.1\nCHARS 0\nENDFONT\n",
         "line 2: the font has no FONTBOUNDINGBOX before its CHARS line"},
        {"font box short", "STARTFONT 2.1\nFONTBOUNDINGBOX 5 8 0\n",
         "line 2: FONTBOUNDINGBOX needs width, height (0 to 256) and two offsets"},
        {"font box word", "STARTFONT 2.1\nFONTBOUNDINGBOX 5 eight 0 -1\n",
         "line 2: FONTBOUNDINGBOX needs width, height (0 to 256) and two offsets"},
        {"font box huge", "STARTFONT 2.1\nFONTBOUNDINGBOX 100000 8 0 -1\n",
         "line 2: FONTBOUNDINGBOX needs width, height (0 to 256) and two offsets"},
        {"font box negative", "STARTFONT 2.1\nFONTBOUNDINGBOX -5 8 0 -1\n",
         "line 2: FONTBOUNDINGBOX needs width, height (0 to 256) and two offsets"},
        {"properties open", "STARTFONT 2.1\nFONTBOUNDINGBOX 5 8 0 -1\nSTARTPROPERTIES 1\nFONT_ASCENT 7\n",
         "end of file after line 4: STARTPROPERTIES is not closed by ENDPROPERTIES"},
        {"ascent word", "STARTFONT 2.1\nSTARTPROPERTIES 1\nFONT_ASCENT seven\nENDPROPERTIES\n",
         "line 3: FONT_ASCENT should be one whole number"},
        {"chars negative", std::string(Header) + "CHARS -1\n", "line 6: CHARS should give the number of glyphs"},
        {"chars overflow", std::string(Header) + "CHARS 99999999999999999999\n",
         "line 6: CHARS should give the number of glyphs"},
        {"glyph before chars", std::string(Header) + "STARTCHAR A\n", "line 6: STARTCHAR comes before the CHARS line"},
        {"fewer glyphs", BoxFont(Glyph("A", "65", "5 8 0 -1", EightRows), 2),
         "line 20: the font has 1 glyphs, but CHARS at line 6 announced 2"},
        {"more glyphs", BoxFont(Glyph("A", "65", "5 8 0 -1", EightRows), 0),
         "line 7: glyph 1 is one more than CHARS at line 6 announced"},
        {"no encoding", BoxFont("STARTCHAR A\nBBX 5 8 0 -1\nBITMAP\n" + EightRows + "ENDCHAR\n", 1),
         "line 18: glyph 'A' has no ENCODING"},
        {"encoding word", BoxFont(Glyph("A", "sixty-five", "5 8 0 -1", EightRows), 1),
         "line 8: ENCODING of glyph 'A' should be a code from -1 up"},
        {"encoding huge", BoxFont(Glyph("A", "99999999999999", "5 8 0 -1", EightRows), 1),
         "line 8: ENCODING of glyph 'A' should be a code from -1 up"},
        {"encoding below -1", BoxFont(Glyph("A", "-2", "5 8 0 -1", EightRows), 1),
         "line 8: ENCODING of glyph 'A' should be a code from -1 up"},
        {"bbx short", BoxFont(Glyph("A", "65", "5 8 0", EightRows), 1),
         "line 9: BBX of glyph 'A' needs width, height (0 to 256) and two offsets"},
        {"bbx huge", BoxFont(Glyph("A", "65", "5 257 0 -1", EightRows), 1),
         "line 9: BBX of glyph 'A' needs width, height (0 to 256) and two offsets"},
        {"too few rows", BoxFont(Glyph("A", "65", "5 8 0 -1", "F8\nF8\nF8\nF8\nF8\nF8\nF8\n"), 1),
         "line 18: bitmap row 8 of glyph 'A' should be 2 hexadecimal digits (its BBX says 8 rows of 5 pixels)"},
        {"odd digits", BoxFont(Glyph("A", "65", "5 8 0 -1", "F8\nF\n" + EightRows.substr(6)), 1),
         "line 12: bitmap row 2 of glyph 'A' should be 2 hexadecimal digits (its BBX says 8 rows of 5 pixels)"},
        {"too narrow", BoxFont(Glyph("W", "87", "9 8 0 -1", EightRows), 1),
         "line 11: bitmap row 1 of glyph 'W' should be 4 hexadecimal digits (its BBX says 8 rows of 9 pixels)"},
        {"two words", BoxFont(Glyph("A", "65", "5 8 0 -1", "F8 00\n" + EightRows.substr(3)), 1),
         "line 11: bitmap row 1 of glyph 'A' should be 2 hexadecimal digits (its BBX says 8 rows of 5 pixels)"},
        {"not hex", BoxFont(Glyph("A", "65", "5 8 0 -1", "F8\nF8\nG8\n" + EightRows.substr(9)), 1),
         "line 13: bitmap row 3 of glyph 'A' holds 'G', not a hexadecimal digit"},
        {"ends inside bitmap", std::string(Header) + "CHARS 1\nSTARTCHAR A\nENCODING 65\nBBX 5 8 0 -1\nBITMAP\nF8\n",
         "end of file after line 11: glyph 'A' ends inside its BITMAP"},
        {"no endchar", BoxFont("STARTCHAR A\nENCODING 65\nBBX 5 8 0 -1\nBITMAP\n" + EightRows + Glyph("B", "66", "5 8 0 -1", EightRows), 2),
         "line 19: glyph 'A' ends without ENDCHAR"},
        {"ends in glyph", std::string(Header) + "CHARS 1\nSTARTCHAR A\nENCODING 65\n",
         "end of file after line 8: glyph 'A' ends without ENDCHAR"},
        {"no bitmap", BoxFont("STARTCHAR A\nENCODING 65\nBBX 5 8 0 -1\nENDCHAR\n", 1), "line 10: glyph 'A' has no BITMAP"},
        {"two bitmaps", BoxFont("STARTCHAR A\nENCODING 65\nBBX 5 1 0 -1\nBITMAP\nF8\nBITMAP\nF8\nENDCHAR\n", 1),
         "line 12: glyph 'A' has a second BITMAP"},
        {"bbx after bitmap", BoxFont("STARTCHAR A\nENCODING 65\nBITMAP\n" + EightRows + "BBX 5 8 0 -1\nENDCHAR\n", 1),
         "line 18: BBX of glyph 'A' comes after its BITMAP"},
        {"junk between glyphs", BoxFont("JUNK 1\n", 0), "line 7: expected STARTCHAR or ENDFONT, found 'JUNK'"},
        // The font's own text is shown escaped and cut short: it never reaches a terminal raw.
        {"escapes in a glyph's name", BoxFont("STARTCHAR \x1B]0;title\x07\x9B" "2J\nENCODING 65\nENDCHAR\n", 1),
         "line 9: glyph '<U+001B>]0;title<U+0007><byte 0x9B>2J' has no BITMAP"},
        {"a long glyph name", BoxFont("STARTCHAR " + std::string(41, 'x') + "\nENCODING 65\nENDCHAR\n", 1),
         "line 9: glyph 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx<...>' has no BITMAP"},
        {"a name of 40 characters", BoxFont("STARTCHAR " + std::string(40, 'x') + "\nENCODING 65\nENDCHAR\n", 1),
         "line 9: glyph 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx' has no BITMAP"},
        {"escape as a keyword", BoxFont("\x1B]52;c;ZXZpbA==\x07 1\n", 0),
         "line 7: expected STARTCHAR or ENDFONT, found '<U+001B>]52;c;ZXZpbA==<U+0007>'"},
        {"escape in a bitmap row", BoxFont(Glyph("A", "65", "5 8 0 -1", "F8\n\x1B" "8\n" + EightRows.substr(6)), 1),
         "line 12: bitmap row 2 of glyph 'A' holds '<U+001B>', not a hexadecimal digit"},
        {"no endfont", std::string(Header) + "CHARS 1\n" + Glyph("A", "65", "5 8 0 -1", EightRows),
         "end of file after line 19: the font ends without ENDFONT"},
    };
}

}  // namespace

TEST(BdfFont, RefusesMalformedFontsWithTheLineOfTheFault) {
    // Each case is read with the overload that takes no GlyphWanted.
    ExpectRefusals(MalformedCases(), [](const std::string& text, std::string& error) {
        BdfFont font;
        return ReadBdfFont(text, font, error);
    });
}

TEST(BdfFont, AcceptsWhatRealFontsContain) {
    // CR LF ends, comments and blank lines between records, glyph properties
    // we do not use, rows padded beyond the byte the width needs, -1 codes.
    const std::string text =
        "STARTFONT 2.1\r\nCOMMENT hello\r\n\r\nFONTBOUNDINGBOX 5 8 0 -1\r\nSTARTPROPERTIES 1\r\n"
        "FONT_ASCENT 7\r\nENDPROPERTIES\r\nCHARS 2\r\n\r\n"
        "STARTCHAR A\r\nENCODING 65\r\nSWIDTH 500 0\r\nDWIDTH 5 0\r\nBBX 5 1 0 6\r\nBITMAP\r\nF800\r\nENDCHAR\r\n"
        "COMMENT between glyphs\r\n"
        "STARTCHAR private\r\nENCODING -1 57344\r\nBBX 5 1 0 6\r\nBITMAP\r\nF8\r\nENDCHAR\r\nENDFONT\r\n";
    BdfFont font;
    std::string error;
    ASSERT_TRUE(ReadBdfFont(text, font, error)) << error;
    // Only A is kept; the glyph with ENCODING -1 is left out of Glyphs, even though it has a
    // second number.
    ASSERT_EQ(font.Glyphs.size(), 1u);
    const BdfGlyph& a = font.Glyphs[0];
    EXPECT_EQ(a.Code, 65);
    EXPECT_EQ(a.Box.Width, 5);
    EXPECT_EQ(a.Box.Height, 1);
    // OffsetY is the BBX's fourth number, 6 here.
    EXPECT_EQ(a.Box.OffsetY, 6);
    EXPECT_EQ(a.Ink, std::vector<uint8_t>(5, 1));  // the padding byte is no ink
}

namespace {

// A GlyphWanted that keeps code 65 only and ignores the font and context arguments.
bool OnlyCodeA(const BdfFont&, int code, void*) {
    return code == 'A';
}

// Turns each LF into CR LF, so the same font can be read with Windows line ends.
std::string Crlf(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

struct PassedOverCase {
    const char* name;
    std::string text;
    const char* error;    // empty: read
    const char* repeat;  // empty: none
};

// With OnlyCodeA, B is passed over and A is kept, and every line number counts B's lines. In the
// first case B fills 7 to 19 and A fills 20 to 32, so A2 starts at 33 and repeats code 0x41. In
// the blank case the open glyph fills 7 to 18, "ENDCHAR " at 19 closes it, and the next glyph
// fills 20 to 32, so JUNK sits at 33.
std::vector<PassedOverCase> PassedOverCases() {
    const std::string b = Glyph("B", "66", "5 8 0 -1", EightRows);  // 13 lines
    const std::string a = Glyph("A", "65", "5 8 0 -1", EightRows);
    const std::string a2 = Glyph("A2", "65", "5 8 0 -1", EightRows);
    const std::string bOpen = "STARTCHAR B\nENCODING 66\nBBX 5 8 0 -1\nBITMAP\n" + EightRows;
    return {
        {"repeat after a skipped glyph", std::string(Header) + "CHARS 3\n" + b + a + a2 + "ENDFONT\n", "",
         "glyph 'A2' at line 33 repeats code 0x41"},
        {"crlf", Crlf(std::string(Header) + "CHARS 3\n" + b + a + a2 + "ENDFONT\n"), "",
         "glyph 'A2' at line 33 repeats code 0x41"},
        {"junk after a skipped glyph", std::string(Header) + "CHARS 2\n" + b + "JUNK 1\n",
         "line 20: expected STARTCHAR or ENDFONT, found 'JUNK'", ""},
        {"ENDCHAR only at a line's start, as a whole word",
         std::string(Header) + "CHARS 1\n" + bOpen + "ENDCHARX\n ENDCHAR\n",
         "end of file after line 20: glyph 'B' ends without ENDCHAR", ""},
        {"ENDCHAR followed by a blank", std::string(Header) + "CHARS 2\n" + bOpen + "ENDCHAR \n" + b + "JUNK\n",
         "line 33: expected STARTCHAR or ENDFONT, found 'JUNK'", ""},
    };
}

}  // namespace

// Glyphs no code takes are passed over without splitting their lines: the
// line numbers of later messages must still count every line passed.
TEST(BdfFont, GlyphsPassedOverKeepLineNumbersTrue) {
    for (const PassedOverCase& c : PassedOverCases()) {
        SCOPED_TRACE(c.name);
        BdfFont font;
        std::string error;
        // Uses the GlyphWanted overload with no context.
        const bool read = ReadBdfFont(c.text, font, OnlyCodeA, nullptr, error);
        EXPECT_EQ(read, std::string(c.error).empty());
        EXPECT_EQ(error, c.error);
        if (!read) continue;
        EXPECT_EQ(font.Glyphs.size(), 1u);
        // Only B is skipped; A2 is wanted but repeats A's code, so it shows in Repeats while
        // Glyphs holds one glyph.
        EXPECT_EQ(font.SkippedGlyphs, 1u);
        EXPECT_TRUE(font.Warnings.empty());
        ASSERT_EQ(font.Repeats.size(), std::string(c.repeat).empty() ? 0u : 1u);
        if (!font.Repeats.empty()) {
            EXPECT_EQ(font.Repeats[0], c.repeat);
        }
    }
}

namespace {

// A font handed over a few bytes at a time, as a file read in pieces is;
// after failAfter bytes (if not 0) the source fails.
struct Pieces {
    // Text is not owned; Piece is the most handed over per call, and At is the next byte to give.
    const std::string* Text;
    size_t Piece;
    size_t FailAfter = 0;
    size_t At = 0;
};
const char SourceFailure[] = "cannot read it: Input/output error";

// Hands over up to Piece bytes, never more than capacity or what is left: with pieces of 7 and 3
// bytes left, got is 3, and at the end got is 0. Once FailAfter is nonzero and At has reached it,
// every call fails with SourceFailure.
bool ReadPiece(void* context, char* into, size_t capacity, size_t& got, std::string& error) {
    Pieces& pieces = *static_cast<Pieces*>(context);
    if (pieces.FailAfter != 0 && pieces.At >= pieces.FailAfter) {
        error = SourceFailure;
        return false;
    }
    got = std::min({pieces.Piece, capacity, pieces.Text->size() - pieces.At});
    memcpy(into, pieces.Text->data() + pieces.At, got);
    pieces.At += got;
    return true;
}

// All that a read gives, in one text to compare.
std::string Outcome(bool read, const BdfFont& font, const std::string& error) {
    // A refusal gives only its message, so two refusals compare equal only when their texts match.
    std::string outcome = read ? "read\n" : "refused: " + error + "\n";
    if (!read) return outcome;
    // Charset, ascent, skipped count, each glyph's ink as digits, then warnings and repeats, so a
    // difference in any of them shows in the compared text.
    outcome += font.CharsetRegistry + "-" + font.CharsetEncoding + " ascent " + std::to_string(font.Ascent) +
               " skipped " + std::to_string(font.SkippedGlyphs) + "\n";
    for (const BdfGlyph& glyph : font.Glyphs) {
        outcome += std::to_string(glyph.Code) + " " + glyph.Name + " " + std::to_string(glyph.Box.Width) + "x" +
                   std::to_string(glyph.Box.Height) + " ";
        for (uint8_t ink : glyph.Ink) outcome += static_cast<char>('0' + ink);
        outcome += "\n";
    }
    for (const std::string& warning : font.Warnings) outcome += warning + "\n";
    for (const std::string& repeat : font.Repeats) outcome += repeat + "\n";
    return outcome;
}

std::string ReadWhole(const std::string& text, GlyphWanted wanted) {
    BdfFont font;
    std::string error;
    const bool read = ReadBdfFont(text, font, wanted, nullptr, error);
    return Outcome(read, font, error);
}

std::string ReadInPieces(const std::string& text, GlyphWanted wanted, size_t piece, size_t failAfter = 0) {
    // failAfter counts from the start of the text, so the first piece handed over directly counts
    // toward it.
    Pieces pieces{&text, piece, failAfter};
    // The first piece goes to ReadBdfFont as its starting text, and the source resumes where that
    // piece ends; with pieces of 1 << 20 a smaller font is handed over whole up front, and the
    // source is at its end from the start.
    const size_t start = std::min(piece, text.size());
    pieces.At = start;
    ByteSource source{ReadPiece, &pieces};
    BdfFont font;
    std::string error;
    const bool read = ReadBdfFont(std::string_view(text).substr(0, start), &source, font, wanted, nullptr, error);
    return Outcome(read, font, error);
}

}  // namespace

// A font read as it arrives gives what the whole text gives, wherever the
// pieces break it: inside a line, between CR and LF, in the middle of an
// ENDCHAR being searched for, in lines longer than the reader's window.
TEST(BdfFont, ReadInPiecesAsReadWhole) {
    std::vector<std::pair<std::string, std::string>> fonts;  // name, text
    for (const Refusal& c : MalformedCases()) fonts.push_back({c.name, c.bytes});
    for (const PassedOverCase& c : PassedOverCases()) fonts.push_back({c.name, c.text});
    fonts.push_back({"test font", TestFontBdf});
    fonts.push_back({"test font, CR LF", Crlf(TestFontBdf)});
    // ENDFONT and all after it are cut off, and then one more byte, so that, as the case's name
    // says, ENDCHAR is the last bytes, with no line end after it.
    std::string noEndFont = TestFontBdf;
    noEndFont.resize(noEndFont.rfind("ENDFONT"));
    fonts.push_back({"ENDCHAR the last bytes", noEndFont.substr(0, noEndFont.size() - 1)});
    // Two real fonts, read from the test fonts directory.
    for (const char* file : {"5x7.bdf", "helvR08.bdf"}) {
        fonts.push_back({file, ReadFileBytes(std::string(GLYPHSHEET_TEST_FONTS_DIR) + "/" + file)});
    }
    // A 150000-character line, used both in a comment and as B's eighth bitmap row, so one line
    // must be gathered across many reads. With all glyphs wanted that row is refused; with only A
    // it is passed over. Either way, reading in pieces must give the same outcome.
    const std::string longLine(150000, 'x');
    const std::string b = Glyph("B", "66", "5 8 0 -1", "F8\nF8\nF8\nF8\nF8\nF8\nF8\n" + longLine + "\n");
    fonts.push_back({"long comment", std::string(Header) + "COMMENT " + longLine + "\nCHARS 2\n" + b +
                                         Glyph("A", "65", "5 8 0 -1", EightRows) + "ENDFONT\n"});
    const size_t pieceSizes[] = {1, 2, 3, 7, 16, 4096, 1 << 20};
    for (const auto& font : fonts) {
        for (GlyphWanted wanted : {static_cast<GlyphWanted>(nullptr), &OnlyCodeA}) {
            const std::string whole = ReadWhole(font.second, wanted);
            // Both the whole reading and the piece reading use the same GlyphWanted.
            for (size_t piece : pieceSizes) {
                // 150000 bytes in pieces of 1 gives 150000 reads and is left out; pieces of 16
                // give 9375 reads and are run.
                if (font.second.size() / piece > 20000) continue;  // a byte at a time through 150 kB is slow
                SCOPED_TRACE(font.first + ", pieces of " + std::to_string(piece) + (wanted ? ", only A" : ""));
                EXPECT_EQ(ReadInPieces(font.second, wanted, piece), whole);
            }
        }
    }
    // A source that fails is the reason given, not what the text seemed to say.
    const std::string text = TestFontBdf;
    for (size_t piece : {1, 100}) {
        // About half the text has been handed over when the source fails; the outcome must be the
        // source's own error, not a complaint about the half-read font.
        EXPECT_EQ(ReadInPieces(text, nullptr, piece, text.size() / 2), std::string("refused: ") + SourceFailure + "\n");
        EXPECT_EQ(ReadInPieces(text, &OnlyCodeA, piece, text.size() / 2),
                  std::string("refused: ") + SourceFailure + "\n");
    }
}
