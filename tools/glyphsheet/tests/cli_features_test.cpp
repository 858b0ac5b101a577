// The command line of code pages, placement, labels and show: each option's
// errors as the user sees them, and what each one changes in the files.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "fonts/include_decode.h"
#include "images/pgm_io.h"
#include "test_files.h"

using namespace glyphsheet;
using glyphsheet_test::Exists;
using glyphsheet_test::ReadBytes;
using glyphsheet_test::ScratchTest;
using glyphsheet_test::TestFontBdf;
using glyphsheet_test::TestFontInk;
using glyphsheet_test::WriteBytes;

namespace {

// A Unicode font with three glyphs: Ж (U+0416), ☺ (U+263A) and A.
const char CyrillicFont[] =
    "STARTFONT 2.1\nFONT -Test-Dots-Medium-R-Normal--8-80-75-75-C-60-ISO10646-1\nFONTBOUNDINGBOX 6 8 0 -1\n"
    "STARTPROPERTIES 1\nFONT_ASCENT 7\nENDPROPERTIES\nCHARS 3\n"
    "STARTCHAR uni0416\nENCODING 1046\nBBX 1 1 0 6\nBITMAP\n80\nENDCHAR\n"
    "STARTCHAR smile\nENCODING 9786\nBBX 1 1 1 6\nBITMAP\n80\nENDCHAR\n"
    "STARTCHAR A\nENCODING 65\nBBX 1 1 2 6\nBITMAP\n80\nENDCHAR\nENDFONT\n";

// The include file as the converter writes it, every value 0 but code 0x41,
// which holds the letter A (columns 7E 09 09 09 7E 00).
std::string LetterInclude() {
    // Indexed by column: the loop writes one .db line per column, so column k of every code sits
    // on line k + 2 of the text, after the .org line.
    const char* a[6] = {"$7E", "$09", "$09", "$09", "$7E", "$00"};
    // Every line ends in CR LF; the show test removes the CRs to check that LF endings are read as
    // well.
    std::string text = ".org\t0x80\r\n";
    for (int column = 0; column < 6; ++column) {
        text += ".db\t";
        // Each line holds 256 values in code order, separated by commas with none before the
        // first; code 0x41 (65) takes this column's entry of a, so it is the 66th value on each
        // line.
        for (int code = 0; code < 256; ++code) text += std::string(code ? "," : "") + (code == 0x41 ? a[column] : "$00");
        text += "\r\n";
    }
    return text;
}

// True where the pixel at column 0-5, row 0-7 of a code is dark, below 128. The sheet is 96 bytes
// a row and holds 16 by 16 cells of 6x8 pixels: for code 0x41 (65), column 2, row 0, the cell row
// is 65 / 16 = 4 and the cell column 65 % 16 = 1, so the byte is (4 * 8 + 0) * 96 + 1 * 6 + 2 =
// 3080.
bool Ink(const std::string& sheet, int code, int column, int row) {
    return static_cast<uint8_t>(sheet[static_cast<size_t>((code / 16 * 8 + row) * 96 + code % 16 * 6 + column)]) < 128;
}

// Each test writes the inputs it needs by name, calls the command line as a function with two
// string streams and reads the streams and files back.
class CliFeatures : public ScratchTest {
protected:
    // The fixture does not call this by itself; a test calls it first when its commands read these
    // names.
    void WriteInputs() {
        WriteBytes("font.bdf", TestFontBdf);
        WriteBytes("cyrillic.bdf", CyrillicFont);
        // A header and 96 * 128 = 12288 pixels of 255, so the sheet image has no ink; the
        // font-only options are refused on it.
        WriteBytes("sheet.pgm", "P5 96 128 255\n" + std::string(12288, '\xFF'));
        WriteBytes("Chars.inc", LetterInclude());
        // A blank raw sheet: exactly 12288 bytes, all 0xFF.
        WriteBytes("Chars.raw", std::string(12288, '\xFF'));
        WriteBytes("bad.map", "0xC0 U+0410\n0xC0 U+0411\n");
        // A whole-line comment, then Ж at 0x80 and ☺ at 0x81, the second with a trailing comment.
        WriteBytes("my.map", "# my display\n0x80 U+0416\n0x81 U+263A   # the smile\n");
    }
    // Empties both streams first, so each check sees only what this run wrote, and returns
    // RunGlyphsheet's exit status.
    int Run(const std::vector<std::string>& args) {
        out.str("");
        err.str("");
        return RunGlyphsheet(args, out, err);
    }
    // Standard output and the error stream of the last Run, kept in memory.
    std::ostringstream out, err;
};

}  // namespace

// A wrong option must give its exact one-line error and the expected status, with nothing on
// standard output and neither a.raw nor a.pgm created.
TEST_F(CliFeatures, EachWrongOptionIsOneLine) {
    WriteInputs();
    struct FailureCase {
        std::vector<std::string> args;
        int status;
        const char* error;  // the whole error stream
    };
    // The status 2 cases are faults in the arguments alone. The status 1 cases each need a file
    // opened: the missing and the bad map, the PGM given --codepage, and the missing or unreadable
    // show source.
    const FailureCase cases[] = {
        {{"import", "font.bdf", "-o", "a.raw", "--codepage", "cp999"}, 2,
         "glyphsheet: no code page 'cp999'; glyphsheet knows cp437, cp850, cp852, cp866, cp1250, cp1251, cp1252, "
         "koi8-r, koi8-u, iso8859-1, iso8859-2, iso8859-3, iso8859-4, iso8859-5, iso8859-6, iso8859-7, iso8859-8, "
         "iso8859-9, iso8859-10, iso8859-11, iso8859-13, iso8859-14, iso8859-15, iso8859-16; see glyphsheet --help\n"},
        {{"import", "font.bdf", "-o", "a.raw", "--codepage"}, 2, "glyphsheet: --codepage needs a value; see glyphsheet --help\n"},
        {{"import", "font.bdf", "-o", "a.raw", "--codepage", "cp437", "--codepage", "cp850"}, 2,
         "glyphsheet: --codepage is given twice; see glyphsheet --help\n"},
        {{"import", "font.bdf", "-o", "a.raw", "--codepage", "cp437", "--map", "my.map"}, 2,
         "glyphsheet: --codepage and --map both choose the characters; give one of them; see glyphsheet --help\n"},
        {{"import", "font.bdf", "-o", "a.raw", "--shift", "1"}, 2,
         "glyphsheet: --shift takes X,Y, two whole numbers from -64 to 64 (such as 0,-2), not '1'; see glyphsheet "
         "--help\n"},
        {{"import", "font.bdf", "-o", "a.raw", "--shift", "0,65"}, 2,
         "glyphsheet: --shift takes X,Y, two whole numbers from -64 to 64 (such as 0,-2), not '0,65'; see glyphsheet "
         "--help\n"},
        {{"import", "font.bdf", "-o", "a.raw", "--shift", "+1,x"}, 2,
         "glyphsheet: --shift takes X,Y, two whole numbers from -64 to 64 (such as 0,-2), not '+1,x'; see glyphsheet "
         "--help\n"},
        {{"import", "font.bdf", "-o", "a.raw", "--labels"}, 2,
         "glyphsheet: unknown option '--labels' for import; see glyphsheet --help\n"},
        {{"export", "Chars.raw", "-o", "a.pgm", "--codepage", "cp437"}, 2,
         "glyphsheet: unknown option '--codepage' for export; see glyphsheet --help\n"},
        {{"export", "Chars.raw", "-o", "a.pgm", "--grid", "--grid"}, 2,
         "glyphsheet: --grid is given twice; see glyphsheet --help\n"},
        {{"preview", "Chars.inc", "-o", "a.pgm", "--codepage", "cp1251", "--text", "Жé"}, 2,
         "glyphsheet: --text: character 2 (U+00E9) has no code in cp1251; see glyphsheet --help\n"},
        {{"preview", "Chars.inc", "-o", "a.pgm", "--codepage", "cp1251", "--text", std::string(65, 'A')}, 2,
         "glyphsheet: --text holds 65 characters; 64 at most; see glyphsheet --help\n"},
        {{"import", "font.bdf", "-o", "a.raw", "--map", "missing.map"}, 1,
         "glyphsheet: missing.map: cannot open it: No such file or directory\n"},
        {{"import", "font.bdf", "-o", "a.raw", "--map", "bad.map"}, 1,
         "glyphsheet: bad.map: line 2: code 0xC0 is named a second time\n"},
        {{"import", "sheet.pgm", "-o", "a.raw", "--codepage", "cp437"}, 1,
         "glyphsheet: sheet.pgm: a PGM image; --codepage, --map and --shift apply to fonts only\n"},
        {{"show"}, 2, "glyphsheet: show takes a sheet or include file and, if wanted, the codes to show; see "
                      "glyphsheet --help\n"},
        {{"show", "Chars.inc", "0x41", "0x42"}, 2,
         "glyphsheet: show takes a sheet or include file and, if wanted, the codes to show; see glyphsheet --help\n"},
        {{"show", "--codes", "Chars.inc"}, 2, "glyphsheet: unknown option '--codes' for show; see glyphsheet --help\n"},
        {{"show", "Chars.inc", "0x41-0x3F"}, 2,
         "glyphsheet: '0x41-0x3F' is no code or range of codes from 0 to 255 (such as 65, 0x41 or 0x41-0x5A); see "
         "glyphsheet --help\n"},
        {{"show", "missing.inc"}, 1, "glyphsheet: missing.inc: cannot open it: No such file or directory\n"},
        {{"show", "bad.map"}, 1,
         "glyphsheet: bad.map: no format glyphsheet reads; it reads BDF, PCF, PSF 1 and 2 and unifont .hex fonts, "
         "TrueType outline fonts (with --size), PNG, BMP and PGM images of the sheet, include files and raw sheets, each plain or gzip-compressed\n"},
    };
    for (const FailureCase& c : cases) {
        std::string command;
        for (const std::string& arg : c.args) command += " " + arg;
        // Every failing expectation in this pass is labelled with the command as typed, so the
        // report names the case.
        SCOPED_TRACE("glyphsheet" + command);
        EXPECT_EQ(Run(c.args), c.status);
        EXPECT_EQ(err.str(), c.error);
        EXPECT_EQ(out.str(), "");
        // Each case that would write names a.raw or a.pgm, so checking these two names covers
        // every case.
        EXPECT_FALSE(Exists("a.raw"));
        EXPECT_FALSE(Exists("a.pgm"));
    }
}

// Each glyph of the font is one pixel in row 0, at the column its BBX x offset gives (Ж 0, ☺ 1, A
// 2), so the ink column found at a code shows which glyph landed there.
TEST_F(CliFeatures, CodePageAndMapChooseTheGlyphOfEachCode) {
    WriteInputs();
    // The page is named in capitals and still accepted, though the list of known pages spells
    // every name in lower case.
    ASSERT_EQ(Run({"import", "cyrillic.bdf", "-o", "cp1251.raw", "--codepage", "CP1251"}), 0) << err.str();
    std::string sheet = ReadBytes("cp1251.raw");
    EXPECT_TRUE(Ink(sheet, 0xC6, 0, 0));  // Ж
    EXPECT_TRUE(Ink(sheet, 0x41, 2, 0));
    // Only 0xC6 and 0x41 are filled; ☺ has no code in cp1251, so it is the one character of the
    // font left over.
    EXPECT_EQ(err.str(),
              "glyphsheet: warning: cyrillic.bdf: 2 of 256 codes filled; 254 have no glyph in this font (0x00-0x40, "
              "0x42-0xC5, 0xC7-0xFF); 1 character of the font is on no code\n");

    // cp437 puts ☺ at 0x01; --shift 2,-0 moves every glyph two columns right and none up or down,
    // reading -0 as zero.
    ASSERT_EQ(Run({"import", "cyrillic.bdf", "-o", "cp437.raw", "--codepage", "cp437", "--shift", "2,-0"}), 0);
    sheet = ReadBytes("cp437.raw");
    EXPECT_TRUE(Ink(sheet, 0x01, 3, 0));  // ☺, moved two columns right
    EXPECT_TRUE(Ink(sheet, 0x41, 4, 0));

    // The map names only 0x80 and 0x81, so the font's A gets no code at all.
    ASSERT_EQ(Run({"import", "cyrillic.bdf", "-o", "map.raw", "--map", "my.map", "--verbose"}), 0);
    sheet = ReadBytes("map.raw");
    EXPECT_TRUE(Ink(sheet, 0x80, 0, 0));
    EXPECT_TRUE(Ink(sheet, 0x81, 1, 0));
    EXPECT_FALSE(Ink(sheet, 0x41, 2, 0));  // the map leaves code 0x41 empty
    const std::string listed = err.str();
    // rfind(text, 0) == 0 tests that the stream begins with text; --verbose goes on with lines for
    // single codes, and only the first of them, for code 0x00, is checked.
    EXPECT_EQ(listed.rfind("glyphsheet: warning: cyrillic.bdf: 2 of 256 codes filled; 254 have no glyph in this "
                           "font (0x00-0x7F, 0x82-0xFF); 1 character of the font is on no code\n"
                           "glyphsheet: warning: cyrillic.bdf: code 0x00: --map has no character there\n",
                           0),
              0u)
        << listed;
}

// A preview at scale 1 with one text line under the chart; the test reads the glyphs of that line
// back from the PGM's pixels.
TEST_F(CliFeatures, PreviewTextIsUtf8OnAPage) {
    WriteInputs();
    // "AÅ" on cp437 is 0x41 0x8F: the letter, then a blank glyph.
    ASSERT_EQ(Run({"preview", "Chars.inc", "-o", "text.pgm", "--scale", "1", "--codepage", "cp437", "--text",
                   "A\xC3\x85"}),
              0)
        << err.str();
    const std::string image = ReadBytes("text.pgm");
    // The text line starts one blank cell row below the chart, inside the margin.
    ASSERT_EQ(image.substr(0, 7), "P5\n104 ");
    // The pixels are the last 104 * 152 bytes, so this offset skips the header whatever its
    // length.
    const size_t pixels = image.size() - 104u * 152u;
    const auto dark = [&](int x, int y) { return static_cast<uint8_t>(image[pixels + y * 104 + x]) < 128; };
    // The A of Chars.inc, top row first. Each include byte is one column with bit 0 at the top:
    // column 0, 0x7E, sets bits 1 to 6, the six '#' down the first column here.
    const char* a[8] = {".###..", "#...#.", "#...#.", "#####.", "#...#.", "#...#.", "#...#.", "......"};
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 6; ++column) {
            // The A occupies x 4 to 9; the next cell, x 10 to 15, is code 0x8F, empty in
            // Chars.inc, so it must show no ink.
            EXPECT_EQ(dark(4 + column, 140 + row), a[row][column] == '#') << column << "," << row;
            EXPECT_FALSE(dark(10 + column, 140 + row));
        }
    }
}

// An export with labels and grid must import back to the raw sheet byte for byte, at a small and
// at a large scale.
TEST_F(CliFeatures, LabelledAndGriddedExportsImportAsTheSheet) {
    WriteInputs();
    ASSERT_EQ(Run({"import", "font.bdf", "-o", "font.raw"}), 0);
    for (const char* scale : {"1", "3", "8"}) {
        SCOPED_TRACE(std::string("scale ") + scale);
        ASSERT_EQ(Run({"export", "font.raw", "-o", "sheet.pgm", "--scale", scale, "--labels", "--grid"}), 0);
        // At scale 1 a labelled sheet is 104x136, 8 pixels more each way than the 96x128 chart,
        // and the scale multiplies both sides.
        const uint32_t n = static_cast<uint32_t>(atoi(scale));
        const std::string header = "P5\n" + std::to_string(104 * n) + " " + std::to_string(136 * n) + "\n255\n";
        EXPECT_EQ(ReadBytes("sheet.pgm").substr(0, header.size()), header);
        ASSERT_EQ(Run({"import", "sheet.pgm", "-o", "back.raw"}), 0) << err.str();
        EXPECT_EQ(err.str(), "");  // the grid and the labels are no mixed blocks
        // EXPECT_TRUE over == reports only true or false, not the two 12288-byte sheets.
        EXPECT_TRUE(ReadBytes("back.raw") == ReadBytes("font.raw"));
    }
    // The preview grows by the band; its chart stays as it was drawn.
    ASSERT_EQ(Run({"preview", "Chars.inc", "-o", "plain.pgm", "--scale", "2"}), 0);
    // At scale 2 the plain preview is 208x272. Labels and grid add 16 pixels each way, 8 at scale
    // 1, giving 224x288.
    ASSERT_EQ(Run({"preview", "Chars.inc", "-o", "labelled.pgm", "--scale", "2", "--labels", "--grid"}), 0);
    const std::string plain = ReadBytes("plain.pgm"), labelled = ReadBytes("labelled.pgm");
    // Only the start of the header is compared: width, height and the first digit of the maximum
    // grey value.
    EXPECT_EQ(plain.substr(0, 12), "P5\n208 272\n2");
    EXPECT_EQ(labelled.substr(0, 12), "P5\n224 288\n2");
}

TEST_F(CliFeatures, ShowPrintsGlyphsOfAnIncludeFileOrSheet) {
    WriteInputs();
    // Each terminal line shows two pixel rows: ▄ is ink in the lower row only, ▀ in the upper row
    // only and █ in both. A's empty sixth column is not printed, and its last line comes from rows
    // 6 and 7.
    const std::string letter =
        "0x41\n\u2584\u2580\u2580\u2580\u2584\n\u2588\u2584\u2584\u2584\u2588\n\u2588   \u2588\n\u2580   \u2580\n";
    ASSERT_EQ(Run({"show", "Chars.inc", "0x41"}), 0) << err.str();
    EXPECT_EQ(out.str(), letter);
    EXPECT_EQ(err.str(), "");
    // LF line ends and a comment, as an editor may leave the file.
    std::string edited = "; the display's font\n" + LetterInclude();
    // Removes every CR, leaving each line ended by LF alone.
    for (size_t at = edited.find('\r'); at != std::string::npos; at = edited.find('\r')) edited.erase(at, 1);
    WriteBytes("edited.inc", edited);
    // Code 65, given in decimal, names the same glyph as 0x41.
    ASSERT_EQ(Run({"show", "edited.inc", "65"}), 0) << err.str();
    EXPECT_EQ(out.str(), letter);

    ASSERT_EQ(Run({"import", "font.bdf", "-o", "font.raw"}), 0);
    // With no codes given, show draws all 256.
    ASSERT_EQ(Run({"show", "font.raw"}), 0) << err.str();
    // 256 codes, eight to a row: 32 rows of a code line and four pixel lines.
    const std::string all = out.str();
    EXPECT_EQ(static_cast<size_t>(std::count(all.begin(), all.end(), '\n')), 32u * 5u);
    // The first line numbers the codes from 0x00, each taking seven characters: four for the code
    // and three spaces.
    EXPECT_EQ(all.rfind("0x00   0x01   0x02", 0), 0u);
}
