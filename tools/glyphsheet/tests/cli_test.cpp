// glyphsheet's command line: each failure as the user sees it, help and
// version, and what each command and option changes in the files.
#include <gtest/gtest.h>

#include <stdlib.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "fonts/include_decode.h"
#include "images/pgm_io.h"
#include "tests/support/sheets.h"
#include "tests/support/files.h"
#include "tests/support/scratch.h"
#include "tests/support/fonts.h"
#include "tests/support/refusals.h"

using namespace glyphsheet;

namespace {

// A Unicode font with three glyphs: Ж (U+0416), ☺ (U+263A) and A.
const char CyrillicFont[] =
    "STARTFONT 2.1\nFONT -Test-Dots-Medium-R-Normal--8-80-75-75-C-60-ISO10646-1\nFONTBOUNDINGBOX 6 8 0 -1\n"
    "STARTPROPERTIES 1\nFONT_ASCENT 7\nENDPROPERTIES\nCHARS 3\n"
    "STARTCHAR uni0416\nENCODING 1046\nBBX 1 1 0 6\nBITMAP\n80\nENDCHAR\n"
    "STARTCHAR smile\nENCODING 9786\nBBX 1 1 1 6\nBITMAP\n80\nENDCHAR\n"
    "STARTCHAR A\nENCODING 65\nBBX 1 1 2 6\nBITMAP\n80\nENDCHAR\nENDFONT\n";

// A Unicode font of CJK characters alone: no code page puts one on a code.
const char CjkFont[] =
    "STARTFONT 2.1\nFONT -Test-Han-Medium-R-Normal--8-80-75-75-C-60-ISO10646-1\nFONTBOUNDINGBOX 6 8 0 -1\n"
    "STARTPROPERTIES 1\nFONT_ASCENT 7\nENDPROPERTIES\nCHARS 2\n"
    "STARTCHAR uni4E00\nENCODING 19968\nBBX 5 1 0 3\nBITMAP\nF8\nENDCHAR\n"
    "STARTCHAR uni4E8C\nENCODING 20108\nBBX 5 3 0 2\nBITMAP\nF8\n00\nF8\nENDCHAR\nENDFONT\n";

// The include file as the converter writes it, every value 0 but code 0x41,
// which holds the letter A (columns 7E 09 09 09 7E 00).
std::string LetterInclude() {
    // One entry per column: the loop writes one .db line per column, and each line's 66th value is
    // code 0x41's byte for that column.
    const char* a[6] = {"$7E", "$09", "$09", "$09", "$7E", "$00"};
    // The origin line; like every line of the file it ends in CR LF.
    std::string text = ".org\t0x80\r\n";
    for (int column = 0; column < 6; ++column) {
        text += ".db\t";
        // The first value has no comma before it, and each later value follows a comma, giving 256
        // values per line in code order.
        for (int code = 0; code < 256; ++code) text += std::string(code ? "," : "") + (code == 0x41 ? a[column] : "$00");
        text += "\r\n";
    }
    return text;
}

// Runs the command line in memory: each test writes its files in the scratch folder and reads back
// the two streams and the files written.
class Cli : public ScratchTest {
protected:
    // Inputs every case may use, each in a file of its own.
    void WriteInputs() {
        // The shared test font, whose pixels TestFontInk gives code by code.
        WriteFileBytes("font.bdf", TestFontBdf);
        WriteFileBytes("broken.bdf", "STARTFONT 2.1\nFONTBOUNDINGBOX 5 8 0 -1\nCHARS x\n");
        // A blank raw sheet: 12288 bytes of 0xFF. The test ends by checking that no case changed
        // it.
        WriteFileBytes("Chars.raw", std::string(12288, '\xFF'));
        // One byte short of a raw sheet, so no reader accepts it; the message gives the byte
        // count.
        WriteFileBytes("short.raw", std::string(12287, '\xFF'));
        // A readable PGM, but 10x10 is not one of the sheet image sizes.
        WriteFileBytes("small.pgm", "P5 10 10 255\n" + std::string(100, '\0'));
        // A 96x128 sheet image with every pixel 0x80.
        WriteFileBytes("sheet.pgm", "P5 96 128 255\n" + std::string(12288, '\x80'));
        // A PPM header with no pixels; its P6 magic alone makes it a colour image, which import
        // refuses.
        WriteFileBytes("colour.ppm", "P6 96 128 255\n");
        // Text that no reader recognises; it is also used where a folder is needed, as a file that
        // is in the way.
        WriteFileBytes("notes.txt", "hello\n");
        WriteFileBytes("broken.inc", ".org 0x81\r\n");
        // Three failing cases name old.raw as their output; at the end it must still hold these
        // three bytes.
        WriteFileBytes("old.raw", "old");
        WriteFileBytes("cyrillic.bdf", CyrillicFont);
        // Only CJK characters, so neither a code page nor the plain reading of codes 0-255 gives
        // any of them a code.
        WriteFileBytes("cjk.bdf", CjkFont);
        WriteFileBytes("Chars.inc", LetterInclude());
        WriteFileBytes("bad.map", "0xC0 U+0410\n0xC0 U+0411\n");
        WriteFileBytes("my.map", "# my display\n0x80 U+0416\n0x81 U+263A   # the smile\n");
        // As Notepad saves it: a byte-order mark, CR LF, the characters themselves.
        WriteFileBytes("notepad.map", "\xEF\xBB\xBF# my display\r\n0x80 \xD0\x96\r\n192 \xE2\x98\xBA\r\n");
        // Two such files pasted together: the second mark is in the text.
        WriteFileBytes("bom.map", "\xEF\xBB\xBF" "0x80 U+0416\n\xEF\xBB\xBF" "0x81 U+263A\n");
        // An empty folder: one case tries to overwrite it with a sheet, and the Arduino cases
        // refuse it as not glyphsheet's.
        std::filesystem::create_directory("folder");
        // A picture of the display, the size of a labelled sheet image at scale 4; a blank one at scale 1.
        std::ostringstream ignored;
        // Both helper runs ignore their status and streams; only their files are used. A preview
        // at its default scale is 416x544, the size of a labelled sheet at scale 4, and import
        // must still refuse it.
        RunGlyphsheet({"preview", "Chars.inc", "-o", "display.pgm"}, ignored, ignored);
        // 104x136 is a labelled sheet's size at scale 1, but the image is all white, so its band
        // holds no hex digits.
        WriteFileBytes("blank.pgm", "P5 104 136 255\n" + std::string(104 * 136, '\xFF'));
        // A C table of the blank sheet; its bounds fix its layout, so importing it with a
        // different --layout must fail.
        RunGlyphsheet({"export", "Chars.raw", "-o", "table.h"}, ignored, ignored);
    }
    // Empties both streams first, so each check sees only this run's output; returns
    // RunGlyphsheet's exit status.
    int Run(const std::vector<std::string>& args) {
        out.str("");
        err.str("");
        return RunGlyphsheet(args, out, err);
    }
    // Standard output and the error stream of the last Run.
    std::ostringstream out, err;
};

// Shared by most refusal tables below: the arguments, the expected exit status, the exact error
// text or nullptr, and the output file.
struct FailureCase {
    std::vector<std::string> args;
    int status;
    const char* error;   // the whole error stream
    const char* output;  // a file that must not exist afterwards, or nullptr
};

}  // namespace

// Every refusal gives one error line and status 1 or 2, and writes no output. Afterwards no
// temporary entry is left, old.raw and Chars.raw are unchanged, and the folder is still there.
TEST_F(Cli, EachFailureIsOneLineAndLeavesNoOutput) {
    WriteInputs();
    // Command-line faults come first with status 2, then files that cannot be read or written with
    // status 1. The edge.pgm cases succeed with status 0, four with a warning about the display's
    // 21 columns or 8 lines and one with none, so their output field is nullptr.
    const FailureCase cases[] = {
        {{}, 2, "glyphsheet: no command given; see glyphsheet --help\n", nullptr},
        {{"convert", "font.bdf"}, 2,
         "glyphsheet: unknown command 'convert'; the commands are import, export, preview and show; see glyphsheet "
         "--help\n",
         nullptr},
        {{"import"}, 2, "glyphsheet: import needs an input file; see glyphsheet --help\n", "Chars.raw.new"},
        {{"import", "font.bdf", "other.bdf"}, 2,
         "glyphsheet: one input file only: 'font.bdf' and 'other.bdf'; see glyphsheet --help\n", nullptr},
        {{"import", "font.bdf", "-o"}, 2, "glyphsheet: -o needs a value; see glyphsheet --help\n", nullptr},
        {{"import", "font.bdf", "-o", "a.raw", "-o", "b.raw"}, 2,
         "glyphsheet: -o is given twice; see glyphsheet --help\n", "a.raw"},
        {{"import", "font.bdf", "--scale", "2", "-o", "a.raw"}, 2,
         "glyphsheet: unknown option '--scale' for import; see glyphsheet --help\n", "a.raw"},
        {{"export", "Chars.raw"}, 2,
         "glyphsheet: export needs -o IMAGE or -o FILE: an image (.png, .bmp or .pgm) or a font source (.h, .c, .s "
         "or .inc), named so or given --format; or -o FOLDER --format arduino; see glyphsheet --help\n",
         nullptr},
        {{"preview", "Chars.inc"}, 2, "glyphsheet: preview needs -o IMAGE (.png, .bmp or .pgm); see glyphsheet --help\n",
         nullptr},
        {{"import", "font.bdf", "--size", "0", "-o", "a.raw"}, 2,
         "glyphsheet: --size takes one whole number of pixels from 1 to 64, not '0'; see glyphsheet --help\n", "a.raw"},
        {{"import", "font.bdf", "--size", "65", "-o", "a.raw"}, 2,
         "glyphsheet: --size takes one whole number of pixels from 1 to 64, not '65'; see glyphsheet --help\n", "a.raw"},
        {{"export", "font.bdf", "--size", "8", "-o", "x.pgm"}, 2,
         "glyphsheet: font.bdf: --size applies to outline fonts (TrueType) only; this is not one, and its pixels are "
         "taken as they are\n", "x.pgm"},
        {{"show", "Chars.raw", "--size", "8"}, 2,
         "glyphsheet: Chars.raw: --size applies to outline fonts (TrueType) only; this is not one, and its pixels "
         "are taken as they are\n", nullptr},
        {{"import", "font.bdf", "--size", "8", "-o", "a.raw"}, 2,
         "glyphsheet: font.bdf: --size applies to outline fonts (TrueType) only; this is not one, and its pixels are "
         "taken as they are\n", "a.raw"},
        {{"export", "Chars.raw", "-o", "x.pgm", "--scale", "0"}, 2,
         "glyphsheet: --scale takes one whole number from 1 to 32, not '0'; see glyphsheet --help\n", "x.pgm"},
        {{"export", "Chars.raw", "-o", "x.pgm", "--scale", "33"}, 2,
         "glyphsheet: --scale takes one whole number from 1 to 32, not '33'; see glyphsheet --help\n", "x.pgm"},
        {{"export", "Chars.raw", "-o", "x.pgm", "--scale", "-4"}, 2,
         "glyphsheet: --scale takes one whole number from 1 to 32, not '-4'; see glyphsheet --help\n", "x.pgm"},
        {{"export", "Chars.raw", "-o", "x.pgm", "--text", "A"}, 2,
         "glyphsheet: unknown option '--text' for export; see glyphsheet --help\n", "x.pgm"},
        {{"preview", "Chars.inc", "-o", "p.pgm", "--scale", "17"}, 2,
         "glyphsheet: --scale takes one whole number from 1 to 16, not '17'; see glyphsheet --help\n", "p.pgm"},
        {{"preview", "Chars.inc", "-o", "p.pgm", "--text", "a\\qb"}, 2,
         "glyphsheet: --text: a backslash must begin \\xHH (two hexadecimal digits), \\n (a new line) or \\\\; see "
         "glyphsheet --help\n",
         "p.pgm"},
        {{"preview", "Chars.inc", "-o", "p.pgm", "--text", "\\x4"}, 2,
         "glyphsheet: --text: a backslash must begin \\xHH (two hexadecimal digits), \\n (a new line) or \\\\; see "
         "glyphsheet --help\n",
         "p.pgm"},
        {{"preview", "Chars.inc", "-o", "edge.pgm", "--text", std::string(64, 'A')}, 0,
         "glyphsheet: warning: --text line 1 has 64 codes; the display shows the first 21\n", nullptr},
        // The display's own bounds, as the page and simulate-display.sh warn of them.
        {{"preview", "Chars.inc", "-o", "edge.pgm", "--text", std::string(21, 'A') + "\\n" + std::string(22, 'B')},
         0, "glyphsheet: warning: --text line 2 has 22 codes; the display shows the first 21\n", nullptr},
        {{"preview", "Chars.inc", "-o", "edge.pgm", "--text", std::string(21, 'A') + "\\x41"}, 0,
         "glyphsheet: warning: --text line 1 has 22 codes; the display shows the first 21\n", nullptr},
        {{"preview", "Chars.inc", "-o", "edge.pgm", "--text", "1\n2\n3\n4\n5\n6\n7\n8"}, 0, "", nullptr},
        {{"preview", "Chars.inc", "-o", "edge.pgm", "--text", "1\n2\n3\n4\n5\n6\n7\n8\n9"}, 0,
         "glyphsheet: warning: --text has 9 lines; the display shows the first 8\n", nullptr},
        {{"preview", "Chars.inc", "-o", "p.pgm", "--text", std::string(65, 'A')}, 2,
         "glyphsheet: --text holds 65 codes; 64 a line at most; see glyphsheet --help\n", "p.pgm"},
        {{"show", "Chars.inc", "0x41", "--text", "A"}, 2,
         "glyphsheet: show draws the glyphs of CODES or the text of --text, not both; see glyphsheet --help\n", nullptr},
        {{"preview", "Chars.inc", "-o", "p.pgm", "--plain"}, 2,
         "glyphsheet: --plain draws the text alone: give it --text with one code or more; see glyphsheet --help\n",
         "p.pgm"},
        {{"preview", "Chars.inc", "-o", "p.pgm", "--plain", "--text", ""}, 2,
         "glyphsheet: --plain draws the text alone: give it --text with one code or more; see glyphsheet --help\n",
         "p.pgm"},
        {{"preview", "Chars.inc", "-o", "p.pgm", "--plain", "--text", "A", "--grid"}, 2,
         "glyphsheet: --plain draws the text alone: --labels and --grid apply to the chart; see glyphsheet --help\n",
         "p.pgm"},
        {{"export", "Chars.raw", "-o", "x.pgm", "--plain"}, 2,
         "glyphsheet: unknown option '--plain' for export; see glyphsheet --help\n", "x.pgm"},
        {{"import", "missing.bdf", "-o", "a.raw"}, 1,
         "glyphsheet: missing.bdf: cannot open it: No such file or directory\n", "a.raw"},
        {{"import", "broken.bdf", "-o", "a.raw"}, 1,
         "glyphsheet: broken.bdf: line 3: CHARS should give the number of glyphs\n", "a.raw"},
        {{"import", "small.pgm", "-o", "a.raw"}, 1,
         "glyphsheet: small.pgm: image is 10x10 pixels; a sheet image is 96x128 or a whole-number enlargement of "
         "it (192x256, 288x384, ... up to 3072x4096), or with export's labels 104x136 enlarged the same way "
         "(208x272, ... up to 3328x4352)\n",
         "a.raw"},
        {{"import", "colour.ppm", "-o", "a.raw"}, 1,
         "glyphsheet: colour.ppm: a PPM colour image; save it as PNG, BMP or grey PGM\n", "a.raw"},
        {{"import", "notes.txt", "-o", "a.raw"}, 1,
         "glyphsheet: notes.txt: no format glyphsheet reads; it reads BDF, PCF, PSF 1 and 2 and unifont .hex fonts, "
         "TrueType outline fonts (with --size), PNG, BMP and PGM images of the sheet, include files, "
         "GNU as and C font tables and raw sheets, each plain or gzip-compressed\n", "a.raw"},
        {{"import", "broken.bdf", "-o", "old.raw"}, 1,
         "glyphsheet: broken.bdf: line 3: CHARS should give the number of glyphs\n", nullptr},
        {{"export", "short.raw", "-o", "x.pgm"}, 1,
         "glyphsheet: short.raw: 12287 bytes of no format glyphsheet reads (a raw sheet has 12288); "
         "it reads BDF, PCF, PSF 1 and 2 and unifont .hex fonts, "
         "TrueType outline fonts (with --size), PNG, BMP and PGM images of the sheet, include files, "
         "GNU as and C font tables and raw sheets, each plain or gzip-compressed\n", "x.pgm"},
        {{"export", "Chars.raw", "-o", "x.gif"}, 2,
         "glyphsheet: x.gif: name the image .png, .bmp or .pgm, or the font source .h, .c, .s or .inc; its name "
         "chooses the format (or give --format); see glyphsheet --help\n",
         "x.gif"},
        {{"export", "Chars.raw", "-o", "x.inc", "--org", "0x1FF80"}, 2,
         "glyphsheet: --org 0x1FF80: the table of 1536 bytes would end past the largest AVR flash (256 KiB); see "
         "glyphsheet --help\n",
         "x.inc"},
        {{"export", "Chars.raw", "-o", "x.inc", "--org", "0x1FF00", "--codes", "0x20-0x7E", "--label", "F"}, 2,
         "glyphsheet: --org 0x1FF00: the table of 570 bytes would end past the largest AVR flash (256 KiB); see "
         "glyphsheet --help\n",
         "x.inc"},
        {{"export", "Chars.raw", "-o", "x.txt"}, 2,
         "glyphsheet: x.txt: name the image .png, .bmp or .pgm, or the font source .h, .c, .s or .inc; its name "
         "chooses the format (or give --format); see glyphsheet --help\n",
         "x.txt"},
        // A font that fills no code would replace a sheet with a blank one.
        {{"import", "cjk.bdf", "--codepage", "cp437", "-o", "old.raw"}, 1,
         "glyphsheet: cjk.bdf: no code gets a glyph: none of the font's 2 characters is one that cp437 puts on a "
         "code (--map can name the character of each code)\n",
         nullptr},
        {{"import", "cjk.bdf"}, 1,
         "glyphsheet: cjk.bdf: no code gets a glyph: none of the font's 2 characters is on a code from 0 to 255 "
         "(--codepage or --map chooses the characters of the codes)\n",
         nullptr},
        {{"preview", "broken.inc", "-o", "p.pgm"}, 1,
         "glyphsheet: broken.inc: an include file, but line 2, column 1: expected 1,536 values (256 codes x 6 columns), found the end of "
         "the file after 0\n",
         "p.pgm"},
        {{"import", "display.pgm", "-o", "a.raw"}, 1,
         "glyphsheet: display.pgm: a PGM image of 416x544 pixels, the size of a sheet image at scale 4 with export's "
         "labels, but its top and left band has no hex digits where export draws them: it looks like a picture of "
         "the display (glyphsheet preview), which import does not read; import the include file it shows\n",
         "a.raw"},
        {{"import", "blank.pgm", "-o", "a.raw"}, 1,
         "glyphsheet: blank.pgm: a PGM image of 104x136 pixels, the size of a sheet image at scale 1 with export's "
         "labels, but its top and left band has no hex digits where export draws them: it is no sheet image\n",
         "a.raw"},
        {{"import", "Chars.raw", "--layout", "glyphs", "-o", "a.raw"}, 2,
         "glyphsheet: Chars.raw: a raw sheet; --layout and --bits apply to include files and GNU as and C font tables "
         "only\n",
         "a.raw"},
        {{"import", "font.bdf", "--bits", "msb-top", "-o", "a.raw"}, 2,
         "glyphsheet: font.bdf: a font; --layout and --bits apply to include files and GNU as and C font tables "
         "only\n",
         "a.raw"},
        {{"import", "table.h", "--layout", "planes", "-o", "a.raw"}, 1,
         "glyphsheet: table.h: a C table, but its bounds say --layout glyphs, not the --layout planes given\n",
         "a.raw"},
        {{"import", "Chars.inc", "--layout", "rows", "-o", "a.raw"}, 2,
         "glyphsheet: --layout is glyphs or planes, not 'rows'; see glyphsheet --help\n", "a.raw"},
        {{"preview", "folder", "-o", "p.pgm"}, 1,
         "glyphsheet: folder: a folder with no library.properties; glyphsheet reads a folder that is an Arduino "
         "library (library.properties and src/NAME.c)\n",
         "p.pgm"},
        {{"import", "sheet.pgm", "-o", "no/such/folder/a.raw"}, 1,
         "glyphsheet: cannot write no/such/folder/a.raw: the folder no/such/folder does not exist\n", nullptr},
        {{"import", "sheet.pgm", "-o", "notes.txt/a.raw"}, 1,
         "glyphsheet: cannot write notes.txt/a.raw: notes.txt is not a folder\n", nullptr},
        // Codes the font has no glyph for would only put a blank sheet over the old one.
        {{"import", "font.bdf", "--codes", "0x01-0x02", "-o", "old.raw"}, 1,
         "glyphsheet: font.bdf: no code gets a glyph: the font has none for the 2 codes --codes names "
         "(0x01-0x02)\n",
         nullptr},
        {{"show", "Chars.inc", "0x41,0x20-0x7E"}, 2,
         "glyphsheet: the codes name 0x41 twice; give each code or range once; see glyphsheet --help\n", nullptr},
#ifndef _WIN32
        // A name's control characters reach the terminal as visible text, its
        // other characters as they are (Windows takes no such name).
        {{"import", "bell\x07 \x1B[2J\xC3\xA9\xFF.bdf", "-o", "a.raw"}, 1,
         "glyphsheet: bell<U+0007> <U+001B>[2J\xC3\xA9<byte 0xFF>.bdf: cannot open it: No such file or directory\n",
         "a.raw"},
#endif
        {{"import", "sheet.pgm", "-o", "folder"}, 1, nullptr, nullptr},
    };
    for (const FailureCase& c : cases) {
        std::string command;
        for (const std::string& arg : c.args) command += " " + arg;
        // Labels each failing expectation with the command as typed.
        SCOPED_TRACE("glyphsheet" + command);
        // Where the system's own words vary, the shape does not.
        const int status = Run(c.args);
        // Hands the expected status, error and output name to ExpectRefusedRun together with what
        // the run produced. The last case's error is nullptr: writing a sheet over a folder fails
        // in the system's own words.
        ExpectRefusedRun({c.status, c.error, c.output}, status, out.str(), err.str());
    }
    // Nothing half-written anywhere, and the old file is as it was.
    for (const std::string& name : FolderEntries(Folder)) {
        EXPECT_FALSE(IsTemporaryName(name)) << name;
    }
    // The three cases that named old.raw as output all failed, so it must still read "old".
    EXPECT_EQ(ReadFileBytes("old.raw"), "old");
    // Chars.raw is import's default output, and the bare import case checks for Chars.raw.new; the
    // blank sheet must be unchanged.
    EXPECT_TRUE(ReadFileBytes("Chars.raw") == std::string(12288, '\xFF'));
    // The case that wrote a sheet to "folder" must neither replace it nor remove it.
    EXPECT_TRUE(std::filesystem::is_directory("folder"));
}

// No inputs are needed. Each spelling prints help to standard output with status 0 and leaves the
// error stream empty.
TEST_F(Cli, HelpGoesToStandardOutput) {
    for (const char* flag : {"--help", "-h", "help"}) {
        SCOPED_TRACE(flag);
        EXPECT_EQ(Run({flag}), 0);
        // rfind(s, 0) == 0 tests that the help text begins with import's usage line.
        EXPECT_EQ(out.str().rfind("Usage:\n  glyphsheet import SOURCE [-o SHEET]", 0), 0u);
        // The general help also holds preview's synopsis further on.
        EXPECT_NE(out.str().find("glyphsheet preview SOURCE -o IMAGE [--text TEXT] [--scale N]"), std::string::npos);
        EXPECT_EQ(err.str(), "");
    }
}

TEST_F(Cli, ImportWritesChars_rawByDefaultAndReplacesIt) {
    WriteInputs();
    // Replaces the fixture's blank Chars.raw with 12 bytes, so the size check below proves that
    // import replaced the file.
    WriteFileBytes("Chars.raw", "an old sheet");
    // With no -o, import writes Chars.raw.
    ASSERT_EQ(Run({"import", "font.bdf"}), 0) << err.str();
    // What was left out, in one line: the codes without a glyph, and the one
    // glyph whose ENCODING is beyond 255.
    EXPECT_EQ(err.str(),
              "glyphsheet: warning: font.bdf: 6 of 256 codes filled; 250 have no glyph in this font (0x01-0x40, "
              "0x42-0x66, 0x68-0x7B, 0x7D-0xE8, 0xEA-0xFE); 1 character of the font is on no code (--codepage "
              "chooses the characters); origin at column 0, baseline under row 6\n");
    const std::string sheet = ReadFileBytes("Chars.raw");
    ASSERT_EQ(sheet.size(), 12288u);
    // The replacement leaves no temporary entry beside Chars.raw.
    for (const std::string& name : FolderEntries(Folder)) {
        EXPECT_FALSE(IsTemporaryName(name)) << name;
    }
    // Every pixel of every code is checked against TestFontInk: 0x00 where the font has ink, 0xFF
    // where it has none.
    for (int code = 0; code < 256; ++code) {
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 6; ++column) {
                ASSERT_EQ(static_cast<uint8_t>(sheet[SheetPixelIndex(code, column, row)]), TestFontInk(code, column, row) ? 0x00 : 0xFF)
                    << "code " << code << " column " << column << " row " << row;
            }
        }
    }
}

TEST_F(Cli, WarningsGoToTheErrorStreamAndTheRunStillSucceeds) {
    // One glyph, 7 pixels wide: FE sets the top seven bits of its one row, one pixel more than the
    // 6-pixel cell holds. There is no CHARSET_REGISTRY property.
    WriteFileBytes("wide.bdf",
               "STARTFONT 2.1\nFONTBOUNDINGBOX 7 8 0 -1\nCHARS 1\nSTARTCHAR W\nENCODING 87\nBBX 7 1 0 6\nBITMAP\n"
               "FE\nENDCHAR\nENDFONT\n");
    // Warnings alone leave the status at 0 and the sheet written.
    ASSERT_EQ(Run({"import", "wide.bdf", "-o", "wide.raw"}), 0);
    // One line holds every warning: the codes filled, the Unicode reading of ENCODING, the origin
    // and baseline, and the clip, where 7 pixels of ink in a 6-wide cell lose 1.
    EXPECT_EQ(err.str(),
              "glyphsheet: warning: wide.bdf: 1 of 256 codes filled; 255 have no glyph in this font (0x00-0x56, "
              "0x58-0xFF); the font names no CHARSET_REGISTRY, so its ENCODING values were read as Unicode "
              "(--codepage or --map chooses the characters of the codes); origin at column 0, baseline under row 6; "
              "1 glyph clipped, 1 pixel of ink lost (font box 7x8, cell 6x8)\n");
    EXPECT_EQ(ReadFileBytes("wide.raw").size(), 12288u);

    // 12 bytes more than a raw sheet: export warns and uses the first 12288.
    WriteFileBytes("long.raw", std::string(12300, '\xFF'));
    ASSERT_EQ(Run({"export", "long.raw", "-o", "long.pgm", "--scale", "1"}), 0);
    EXPECT_EQ(err.str(),
              "glyphsheet: warning: long.raw: only the first 12288 bytes are the sheet; the rest is left out, as the "
              "converter does\n");
}

// Each file format names what it is: an image is never written under the
// name of a raw sheet's command; what no format explains, or a damaged file, is
// refused by export too.
TEST_F(Cli, FilesThatAreNotWhatTheCommandTakesAreRefusedWithTheRightCommand) {
    WriteInputs();
    // The 8-byte PNG signature, then zeros where the first chunk should be: it is recognised as
    // PNG and refused as damaged.
    WriteFileBytes("image.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(12288, '\0'));
    // BM and 12 zero bytes, then 40, the info header's size, at offset 2 + 12 = 14, then zeros, so
    // the bit depth reads 0.
    WriteFileBytes("image.bmp", "BM" + std::string(12, '\0') + std::string("\x28\0\0\0", 4) + std::string(12288, '\0'));
    WriteFileBytes("image.pgm", "P5\n96 128\n255\n" + std::string(12288, '\0'));
    WriteFileBytes("long.bdf", TestFontBdf + std::string(12288, '\n'));
    WriteFileBytes("Chars.inc", ".org\t0x80\r\n" + std::string(12288, ' '));
    // Replaces notes.txt with 12289 bytes of text that no reader recognises.
    WriteFileBytes("notes.txt", std::string(12288, 'x') + "\n");
    // import writes only raw sheets, so an image name is refused whatever its case or kind. export
    // refuses damaged files and files it cannot recognise.
    const FailureCase cases[] = {
        {{"import", "font.bdf", "-o", "sheet.png"}, 1,
         "glyphsheet: sheet.png: import writes a raw sheet (96x128 grey bytes, no header), not an image; name it .raw, "
         "or make an image of a sheet with glyphsheet export\n",
         "sheet.png"},
        {{"import", "font.bdf", "-o", "sheet.BMP"}, 1, nullptr, "sheet.BMP"},
        {{"import", "font.bdf", "-o", "made.pgm"}, 1, nullptr, "made.pgm"},
        {{"import", "font.bdf", "-o", "sheet.jpg"}, 1, nullptr, "sheet.jpg"},
        {{"export", "image.png", "-o", "x.png"}, 1, "glyphsheet: image.png: PNG: a chunk's CRC is wrong; the file is damaged\n",
         "x.png"},
        {{"export", "image.bmp", "-o", "x.png"}, 1,
         "glyphsheet: image.bmp: BMP: 0 bits per pixel; glyphsheet reads 1-, 4- and 8-bit palette BMP and 16-, 24- and 32-bit colour\n",
         "x.png"},
        {{"export", "Chars.inc", "-o", "x.png"}, 1,
         "glyphsheet: Chars.inc: an include file, but line 2, column 12289: expected 1,536 values (256 codes x 6 "
         "columns), found the end of the file after 0\n",
         "x.png"},
        {{"export", "notes.txt", "-o", "x.png"}, 1,
         "glyphsheet: notes.txt: no format glyphsheet reads; it reads BDF, PCF, PSF 1 and 2 and unifont .hex fonts, "
         "TrueType outline fonts (with --size), PNG, BMP and PGM images of the sheet, include files, "
         "GNU as and C font tables and raw sheets, each plain or gzip-compressed\n",
         "x.png"},
    };
    for (const FailureCase& c : cases) {
        // Every case here has the form COMMAND SOURCE -o OUTPUT, so args 0, 1 and 3 describe it.
        SCOPED_TRACE(c.args[0] + " " + c.args[1] + " -o " + c.args[3]);
        EXPECT_EQ(Run(c.args), c.status);
        // A nullptr error leaves the wording open; only the phrase shared by those refusals is
        // required.
        if (c.error) {
            EXPECT_EQ(err.str(), c.error);
        } else {
            EXPECT_NE(err.str().find("import writes a raw sheet"), std::string::npos) << err.str();
        }
        // Every case here names an output, so PathExists is never given nullptr.
        EXPECT_FALSE(PathExists(c.output));
    }
    // A sheet whose first pixels happen to read "P5" or "BM" is still a sheet.
    WriteFileBytes("p5.raw", "P5" + std::string(12286, '\xFF'));
    WriteFileBytes("bm.raw", "BM" + std::string(12286, '\x00'));
    // Each must export as a sheet with status 0.
    for (const char* sheet : {"p5.raw", "bm.raw"}) {
        SCOPED_TRACE(sheet);
        EXPECT_EQ(Run({"export", sheet, "-o", "fine.png"}), 0) << err.str();
    }
}

TEST_F(Cli, EachCommandHasItsOwnHelpAndTheVersionIsShown) {
    struct HelpCase {
        std::vector<std::string> args;
        const char* begins;
        const char* absent;  // another command's synopsis
    };
    // help CMD, CMD --help, CMD -h after a source, and --help CMD each print that command's usage
    // alone, without another command's synopsis.
    const HelpCase cases[] = {
        {{"import", "--help"}, "Usage:\n  glyphsheet import SOURCE [-o SHEET] ", "glyphsheet export"},
        {{"export", "Chars.raw", "-h"}, "Usage:\n  glyphsheet export SOURCE -o IMAGE [--scale N] ", "glyphsheet import"},
        {{"help", "preview"}, "Usage:\n  glyphsheet preview SOURCE -o IMAGE [--text TEXT] [--scale N]\n                     [--labels]",
         "glyphsheet export"},
        {{"help", "show"}, "Usage:\n  glyphsheet show SOURCE [CODES] [--text TEXT] [SOURCE OPTIONS]\n", "glyphsheet preview"},
        {{"--help", "import"}, "Usage:\n  glyphsheet import SOURCE [-o SHEET] ", "glyphsheet preview"},
    };
    for (const HelpCase& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        EXPECT_EQ(Run(c.args), 0);
        // The help text must begin with the case's usage prefix.
        EXPECT_EQ(out.str().rfind(c.begins, 0), 0u) << out.str();
        EXPECT_EQ(out.str().find(c.absent), std::string::npos);
        // Every command's help includes the line that explains the exit statuses.
        EXPECT_NE(out.str().find("Exit status: 0 done, 1 failed, 2 wrong command line.\n"), std::string::npos);
        EXPECT_EQ(err.str(), "");
    }
    // help with an unknown command is a command-line fault, status 2, and lists the commands.
    EXPECT_EQ(Run({"help", "convert"}), 2);
    EXPECT_EQ(err.str(), "glyphsheet: no help for 'convert'; the commands are import, export, preview and show\n");
    EXPECT_EQ(Run({"--version"}), 0);
    // GLYPHSHEET_TEST_VERSION is a macro of string literals, joined here to the expected text.
    EXPECT_EQ(out.str(), "glyphsheet " GLYPHSHEET_TEST_VERSION "\n");
    // An option's value is a value, even when it reads --help.
    EXPECT_EQ(Run({"preview", "missing.inc", "--text", "--help", "-o", "p.png"}), 1);
    EXPECT_EQ(err.str(), "glyphsheet: missing.inc: cannot open it: No such file or directory\n");
}

TEST_F(Cli, EachWrongOptionIsOneLine) {
    WriteInputs();
    struct OptionFailure {
        std::vector<std::string> args;
        int status;
        const char* error;  // the whole error stream
    };
    // Font-only options given a raw sheet, an include file or an image are refused with status 2
    // and name the source's kind; a missing or unreadable map gives status 1.
    const OptionFailure cases[] = {
        {{"import", "font.bdf", "-o", "a.raw", "--codepage", "cp999"}, 2,
         "glyphsheet: no code page 'cp999'; glyphsheet knows cp437, cp850, cp852, cp866, cp1250, cp1251, cp1252, "
         "koi8-r, koi8-u, iso8859-1, iso8859-2, iso8859-3, iso8859-4, iso8859-5, iso8859-6, iso8859-7, iso8859-8, "
         "iso8859-9, iso8859-10, iso8859-11, iso8859-13, iso8859-14, iso8859-15, iso8859-16; see glyphsheet --help\n"},
        {{"import", "font.bdf", "-o", "a.raw", "--codepage"}, 2, "glyphsheet: --codepage needs a value; see glyphsheet --help\n"},
        {{"import", "font.bdf", "-o", "a.raw", "--codepage", "cp437", "--codepage", "cp850"}, 2,
         "glyphsheet: --codepage is given twice; see glyphsheet --help\n"},
        {{"import", "font.bdf", "-o", "a.raw", "--map", ""}, 2,
         "glyphsheet: --map needs a file name, not ''; see glyphsheet --help\n"},
        {{"import", "font.bdf", "-o", "a.raw", "--codepage", ""}, 2,
         "glyphsheet: --codepage needs a code page name, not ''; see glyphsheet --help\n"},
        {{"import", "font.bdf", "-o", "a.raw", "--codepage", "cp437", "--map", "missing.map"}, 1,
         "glyphsheet: missing.map: cannot open it: No such file or directory\n"},
        {{"import", "font.bdf", "-o", "a.raw", "--codepage", "cp437", "--map", "bom.map"}, 1,
         "glyphsheet: bom.map: line 2: expected a code such as 0xC0 or 192, found '<U+FEFF>0x81'\n"},
        {{"import", "font.bdf", "-o", "a.raw", "--map", "my.map", "--map", "my.map"}, 2,
         "glyphsheet: --map is given twice; see glyphsheet --help\n"},
        {{"preview", "Chars.inc", "-o", "a.pgm", "--codepage", "cp437", "--codepage", "cp437"}, 2,
         "glyphsheet: --codepage is given twice; see glyphsheet --help\n"},
        {{"preview", "Chars.inc", "-o", "a.pgm", "--codepage", "cp999", "--text", "A"}, 2,
         "glyphsheet: no code page 'cp999'; glyphsheet knows cp437, cp850, cp852, cp866, cp1250, cp1251, cp1252, "
         "koi8-r, koi8-u, iso8859-1, iso8859-2, iso8859-3, iso8859-4, iso8859-5, iso8859-6, iso8859-7, iso8859-8, "
         "iso8859-9, iso8859-10, iso8859-11, iso8859-13, iso8859-14, iso8859-15, iso8859-16; see glyphsheet --help\n"},
        {{"preview", "Chars.inc", "-o", "a.pgm", "--text", "A", "--plain", "--plain"}, 2,
         "glyphsheet: --plain is given twice; see glyphsheet --help\n"},
        {{"import", "font.bdf", "-o", "a.raw", "--verbose", "--verbose"}, 2,
         "glyphsheet: --verbose is given twice; see glyphsheet --help\n"},
        {{"import", "font.bdf", "-o", "a.raw", "--shift", "1"}, 2,
         "glyphsheet: --shift takes X,Y, two whole numbers from -64 to 64 (such as 0,-2), not '1'; see glyphsheet "
         "--help\n"},
        {{"import", "font.bdf", "-o", "a.raw", "--shift", "0,65"}, 2,
         "glyphsheet: --shift takes X,Y, two whole numbers from -64 to 64 (such as 0,-2), not '0,65'; see glyphsheet "
         "--help\n"},
        {{"import", "font.bdf", "-o", "a.raw", "--shift", "-65,0"}, 2,
         "glyphsheet: --shift takes X,Y, two whole numbers from -64 to 64 (such as 0,-2), not '-65,0'; see glyphsheet "
         "--help\n"},
        {{"import", "font.bdf", "-o", "a.raw", "--shift", "+1,x"}, 2,
         "glyphsheet: --shift takes X,Y, two whole numbers from -64 to 64 (such as 0,-2), not '+1,x'; see glyphsheet "
         "--help\n"},
        {{"import", "font.bdf", "-o", "a.raw", "--labels"}, 2,
         "glyphsheet: unknown option '--labels' for import; see glyphsheet --help\n"},
        {{"export", "Chars.raw", "-o", "a.pgm", "--codepage", "cp437"}, 2,
         "glyphsheet: Chars.raw: a raw sheet; --codepage, --map, --shift, --join-lines and --fit apply to fonts only\n"},
        {{"show", "Chars.inc", "--shift", "1,0"}, 2,
         "glyphsheet: Chars.inc: an include file; --codepage, --map, --shift, --join-lines and --fit apply to fonts only\n"},
        {{"export", "Chars.raw", "-o", "a.pgm", "--grid", "--grid"}, 2,
         "glyphsheet: --grid is given twice; see glyphsheet --help\n"},
        {{"preview", "Chars.inc", "-o", "a.pgm", "--codepage", "cp1251", "--text", "Жé"}, 2,
         "glyphsheet: --text: character 2 (U+00E9) has no code in cp1251; see glyphsheet --help\n"},
        {{"preview", "Chars.inc", "-o", "a.pgm", "--codepage", "cp1251", "--text", std::string(65, 'A')}, 2,
         "glyphsheet: --text holds 65 codes; 64 a line at most; see glyphsheet --help\n"},
        {{"import", "font.bdf", "-o", "a.raw", "--map", "missing.map"}, 1,
         "glyphsheet: missing.map: cannot open it: No such file or directory\n"},
        {{"import", "font.bdf", "-o", "a.raw", "--map", "bad.map"}, 1,
         "glyphsheet: bad.map: line 2: code 0xC0 is named a second time\n"},
        {{"import", "sheet.pgm", "-o", "a.raw", "--codepage", "cp437"}, 2,
         "glyphsheet: sheet.pgm: a PGM image; --codepage, --map, --shift, --join-lines and --fit apply to fonts "
         "only\n"},
        {{"show"}, 2, "glyphsheet: show takes a SOURCE and, if wanted, the codes to show; see glyphsheet --help\n"},
        {{"show", "Chars.inc", "0x41", "0x42"}, 2,
         "glyphsheet: show takes a SOURCE and, if wanted, the codes to show; see glyphsheet --help\n"},
        {{"show", "--codes", "Chars.inc"}, 2, "glyphsheet: unknown option '--codes' for show; see glyphsheet --help\n"},
        {{"show", "Chars.inc", "0x41-0x3F"}, 2,
         "glyphsheet: '0x41-0x3F' is no code or range of codes from 0 to 255 (such as 65, 0x41 or 0x41-0x5A); see "
         "glyphsheet --help\n"},
        {{"show", "Chars.inc", "-o", "x.png"}, 2, "glyphsheet: unknown option '-o' for show; see glyphsheet --help\n"},
        {{"show", "missing.inc"}, 1, "glyphsheet: missing.inc: cannot open it: No such file or directory\n"},
        {{"show", "bad.map"}, 1,
         "glyphsheet: bad.map: no format glyphsheet reads; it reads BDF, PCF, PSF 1 and 2 and unifont .hex fonts, "
         "TrueType outline fonts (with --size), PNG, BMP and PGM images of the sheet, include files, "
         "GNU as and C font tables and raw sheets, each plain or gzip-compressed\n"},
    };
    for (const OptionFailure& c : cases) {
        std::string command;
        for (const std::string& arg : c.args) command += " " + arg;
        SCOPED_TRACE("glyphsheet" + command);
        const int status = Run(c.args);
        // The output is nullptr here; every case is checked instead for the absence of both a.raw
        // and a.pgm.
        ExpectRefusedRun({c.status, c.error, nullptr}, status, out.str(), err.str());
        EXPECT_FALSE(PathExists("a.raw"));
        EXPECT_FALSE(PathExists("a.pgm"));
    }
}

TEST_F(Cli, CodePageAndMapChooseTheGlyphOfEachCode) {
    WriteInputs();
    // CP1251 in capitals is accepted; Ж lands at 0xC6.
    ASSERT_EQ(Run({"import", "cyrillic.bdf", "-o", "cp1251.raw", "--codepage", "CP1251"}), 0) << err.str();
    std::string sheet = ReadFileBytes("cp1251.raw");
    EXPECT_TRUE(SheetInk(sheet, 0xC6, 0, 0));  // Ж
    EXPECT_TRUE(SheetInk(sheet, 0x41, 2, 0));
    // cp1251 has no character at 0x98: that code is blank by the page, not for want of a glyph.
    EXPECT_EQ(err.str(),
              "glyphsheet: warning: cyrillic.bdf: 2 of 256 codes filled; 253 have no glyph in this font (0x00-0x40, "
              "0x42-0x97, 0x99-0xC5, 0xC7-0xFF); 1 left blank, as cp1251 has no character there (0x98); 1 character "
              "of the font is on no code; origin at column 0, baseline under row 6\n");

    // cp437 puts ☺ at 0x01; --shift 2,-0 moves every glyph two columns right, -0 being read as
    // zero.
    ASSERT_EQ(Run({"import", "cyrillic.bdf", "-o", "cp437.raw", "--codepage", "cp437", "--shift", "2,-0"}), 0);
    sheet = ReadFileBytes("cp437.raw");
    EXPECT_TRUE(SheetInk(sheet, 0x01, 3, 0));  // ☺, moved two columns right
    EXPECT_TRUE(SheetInk(sheet, 0x41, 4, 0));

    // The largest moves either way are taken, and take every glyph off its cell.
    for (const char* shift : {"64,-64", "-64,64"}) {
        SCOPED_TRACE(shift);
        ASSERT_EQ(Run({"import", "cyrillic.bdf", "-o", "far.raw", "--codepage", "cp437", "--shift", shift}), 0)
            << err.str();
        // The sheet is compared whole with 12288 white bytes.
        EXPECT_TRUE(ReadFileBytes("far.raw") == std::string(12288, '\xFF'));
    }

    // The map names only 0x80 and 0x81, and --verbose adds its own lines to the error stream.
    ASSERT_EQ(Run({"import", "cyrillic.bdf", "-o", "map.raw", "--map", "my.map", "--verbose"}), 0);
    sheet = ReadFileBytes("map.raw");
    EXPECT_TRUE(SheetInk(sheet, 0x80, 0, 0));
    EXPECT_TRUE(SheetInk(sheet, 0x81, 1, 0));
    EXPECT_FALSE(SheetInk(sheet, 0x41, 2, 0));  // the map leaves code 0x41 empty
    // The map names two codes: those are the ones counted and listed. Both
    // are filled and no ink is lost, so the summary is no warning.
    EXPECT_EQ(err.str(), "glyphsheet: cyrillic.bdf: 2 of 2 codes named by --map filled; 1 character of the "
                         "font is on no code; origin at column 0, baseline under row 6\n");

    // The byte-order mark, CR LF endings, and characters written as themselves, with codes in hex
    // or decimal, are all read.
    ASSERT_EQ(Run({"import", "cyrillic.bdf", "-o", "notepad.raw", "--map", "notepad.map"}), 0) << err.str();
    sheet = ReadFileBytes("notepad.raw");
    EXPECT_TRUE(SheetInk(sheet, 0x80, 0, 0));  // Ж
    EXPECT_TRUE(SheetInk(sheet, 0xC0, 1, 0));  // ☺
}

// With --codepage, the map's lines replace the page's codes that they name.
TEST_F(Cli, AMapChangesAFewCodesOfAPage) {
    WriteInputs();
    WriteFileBytes("change.map", "0x80 \xD0\x96\n0x01\n");  // Ж for Ç; the smile's code left empty
    // cp437 fills every code first; the map then gives 0x80 Ж and empties 0x01.
    ASSERT_EQ(Run({"import", "cyrillic.bdf", "-o", "both.raw", "--codepage", "cp437", "--map", "change.map",
                   "--verbose"}),
              0)
        << err.str();
    const std::string sheet = ReadFileBytes("both.raw");
    EXPECT_TRUE(SheetInk(sheet, 0x80, 0, 0));   // Ж, from the map
    EXPECT_FALSE(SheetInk(sheet, 0x01, 1, 0));  // the map took ☺ off its code
    EXPECT_TRUE(SheetInk(sheet, 0x41, 2, 0));   // A, from the page
    // The summary comes first; the --verbose line for code 0x01 follows somewhere after it.
    const std::string listed = err.str();
    // The code the map leaves without a character is blank on purpose, not
    // for want of a glyph.
    EXPECT_EQ(listed.rfind("glyphsheet: warning: cyrillic.bdf: 2 of 256 codes filled; 253 have no glyph in this font "
                           "(0x00, 0x02-0x40, 0x42-0x7F, 0x81-0xFF); 1 left blank, as cp437 with --map has no "
                           "character there (0x01); 1 character of the font is on no code; origin at column 0, "
                           "baseline under row 6\n",
                           0),
              0u)
        << listed;
    EXPECT_NE(listed.find("glyphsheet: warning: cyrillic.bdf: code 0x01: cp437 with --map has no character there\n"),
              std::string::npos)
        << listed;
}

// Lines are known by their characters: without a page there are none.
TEST_F(Cli, JoinLinesWithoutAPageSaysItChangesNothing) {
    WriteInputs();
    // The reference sheet, imported without --join-lines.
    ASSERT_EQ(Run({"import", "font.bdf", "-o", "plain.raw"}), 0);
    ASSERT_EQ(Run({"import", "font.bdf", "-o", "joined.raw", "--join-lines"}), 0);
    // The warning opens the error stream.
    EXPECT_EQ(err.str().rfind("glyphsheet: warning: font.bdf: --join-lines changes nothing without --codepage or "
                              "--map: it knows the line characters by the code page\n",
                              0),
              0u)
        << err.str();
    // With no page or map the option must leave every byte of the sheet as it was.
    EXPECT_TRUE(ReadFileBytes("joined.raw") == ReadFileBytes("plain.raw"));
}

// Text that is not ASCII without a page is drawn byte by byte, and said so.
TEST_F(Cli, PreviewTextThatIsNotAsciiNeedsAPageOrAWarning) {
    WriteInputs();
    const std::string warning =
        "glyphsheet: warning: --text is not ASCII and no --codepage is given, so each byte of its UTF-8 is drawn as "
        "one code; --codepage NAME draws each character at its code on that page\n";
    // A and Å given as UTF-8 bytes with no --codepage still succeed, with only the warning.
    ASSERT_EQ(Run({"preview", "Chars.inc", "-o", "utf8.pgm", "--text", "A\xC3\x85"}), 0) << err.str();
    EXPECT_EQ(err.str(), warning);
    // A\\xC5 reaches glyphsheet as plain ASCII characters that spell an escape for code 0xC5, so
    // it needs no warning; Hello is ASCII too.
    for (const char* text : {"A\\xC5", "Hello"}) {
        SCOPED_TRACE(text);
        ASSERT_EQ(Run({"preview", "Chars.inc", "-o", "codes.pgm", "--text", text}), 0);
        EXPECT_EQ(err.str(), "");
    }
    // With a page each character has its code, so the same UTF-8 text draws without a warning.
    ASSERT_EQ(Run({"preview", "Chars.inc", "-o", "page.pgm", "--codepage", "cp437", "--text", "A\xC3\x85"}), 0);
    EXPECT_EQ(err.str(), "");
}

TEST_F(Cli, PreviewTextIsUtf8OnAPage) {
    WriteInputs();
    // "AÅ" on cp437 is 0x41 0x8F: the letter, then a blank glyph.
    ASSERT_EQ(Run({"preview", "Chars.inc", "-o", "text.pgm", "--scale", "1", "--codepage", "cp437", "--text",
                   "A\xC3\x85"}),
              0)
        << err.str();
    // The file is read whole; its header comes first and is followed by the pixels.
    const std::string image = ReadFileBytes("text.pgm");
    // The text line starts one blank cell row below the chart, inside the margin.
    ASSERT_EQ(image.substr(0, 7), "P5\n104 ");
    // The pixels are the last 104 * 152 bytes, so subtracting that from the size skips a header of
    // any length.
    const size_t pixels = image.size() - 104u * 152u;
    const auto dark = [&](int x, int y) { return static_cast<uint8_t>(image[pixels + y * 104 + x]) < 128; };
    // Chars.inc's A, top row first, '#' for ink. Each include byte is a column with bit 0 at the
    // top: 0x7E sets bits 1 to 6, the first column's six '#'.
    const char* a[8] = {".###..", "#...#.", "#...#.", "#####.", "#...#.", "#...#.", "#...#.", "......"};
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 6; ++column) {
            // A fills x 4 to 9 and rows 140 to 147; the cell after it, code 0x8F, is empty in
            // Chars.inc.
            EXPECT_EQ(dark(4 + column, 140 + row), a[row][column] == '#') << column << "," << row;
            EXPECT_FALSE(dark(10 + column, 140 + row));
        }
    }
}

// Exports with labels and grid at three scales must import back to the same raw sheet, with no
// warning.
TEST_F(Cli, LabelledAndGriddedExportsImportAsTheSheet) {
    WriteInputs();
    ASSERT_EQ(Run({"import", "font.bdf", "-o", "font.raw"}), 0);
    for (const char* scale : {"1", "3", "8"}) {
        SCOPED_TRACE(std::string("scale ") + scale);
        ASSERT_EQ(Run({"export", "font.raw", "-o", "sheet.pgm", "--scale", scale, "--labels", "--grid"}), 0);
        // At scale n a labelled sheet is 104n x 136n: 8 pixels each way more than the 96x128
        // chart, scaled.
        const uint32_t n = static_cast<uint32_t>(atoi(scale));
        const std::string header = "P5\n" + std::to_string(104 * n) + " " + std::to_string(136 * n) + "\n255\n";
        EXPECT_EQ(ReadFileBytes("sheet.pgm").substr(0, header.size()), header);
        ASSERT_EQ(Run({"import", "sheet.pgm", "-o", "back.raw"}), 0) << err.str();
        EXPECT_EQ(err.str(), "");  // the grid and the labels are no mixed blocks
        // EXPECT_TRUE over == keeps the two 12288-byte sheets out of a failure report.
        EXPECT_TRUE(ReadFileBytes("back.raw") == ReadFileBytes("font.raw"));
    }
    // The preview grows by the band; its chart stays as it was drawn.
    ASSERT_EQ(Run({"preview", "Chars.inc", "-o", "plain.pgm", "--scale", "2"}), 0);
    // At scale 2 the plain preview is 208x272; labels and grid add 8 pixels each way at scale 1,
    // so 224x288.
    ASSERT_EQ(Run({"preview", "Chars.inc", "-o", "labelled.pgm", "--scale", "2", "--labels", "--grid"}), 0);
    const std::string plain = ReadFileBytes("plain.pgm"), labelled = ReadFileBytes("labelled.pgm");
    // Only the start of the header is compared: width, height and the first digit of the maximum
    // grey value.
    EXPECT_EQ(plain.substr(0, 12), "P5\n208 272\n2");
    EXPECT_EQ(labelled.substr(0, 12), "P5\n224 288\n2");
}

TEST_F(Cli, ShowPrintsGlyphsOfAnIncludeFileOrSheet) {
    WriteInputs();
    // Each terminal line shows two pixel rows: ▄ is ink in the lower row only, ▀ in the upper row
    // only and █ in both. Row 7 is blank, and the empty sixth column is not printed.
    const std::string letter =
        "0x41\n\u2584\u2580\u2580\u2580\u2584\n\u2588\u2584\u2584\u2584\u2588\n\u2588   \u2588\n\u2580   \u2580\n";
    ASSERT_EQ(Run({"show", "Chars.inc", "0x41"}), 0) << err.str();
    EXPECT_EQ(out.str(), letter);
    EXPECT_EQ(err.str(), "");
    // LF line ends and a comment, as an editor may leave the file.
    std::string edited = "; the display's font\n" + LetterInclude();
    // Removes every CR, so each line ends in LF alone.
    for (size_t at = edited.find('\r'); at != std::string::npos; at = edited.find('\r')) edited.erase(at, 1);
    WriteFileBytes("edited.inc", edited);
    // Code 65 in decimal names the same glyph as 0x41.
    ASSERT_EQ(Run({"show", "edited.inc", "65"}), 0) << err.str();
    EXPECT_EQ(out.str(), letter);

    ASSERT_EQ(Run({"import", "font.bdf", "-o", "font.raw"}), 0);
    // With no codes show draws all 256.
    ASSERT_EQ(Run({"show", "font.raw"}), 0) << err.str();
    // 256 codes, eight to a row: 32 rows of a code line and four pixel lines.
    const std::string all = out.str();
    EXPECT_EQ(static_cast<size_t>(std::count(all.begin(), all.end(), '\n')), 32u * 5u);
    // The first line numbers the codes from 0x00, each taking seven characters: four for the code
    // and three spaces.
    EXPECT_EQ(all.rfind("0x00   0x01   0x02", 0), 0u);
}

namespace {

// What chars2inc writes for a sheet with no ink: the origin line and six
// ".db" lines of 256 "$00", CR LF.
std::string BlankSheetInclude() {
    // Same layout as LetterInclude with every value $00: an 11-byte .org line, then six .db lines.
    std::string text = ".org\t0x80\r\n";
    for (int k = 0; k < 6; ++k) {
        text += ".db\t";
        // Code 0 takes $00 and each later code ,$00, which gives 256 values per line.
        for (int code = 0; code < 256; ++code) text += code ? ",$00" : "$00";
        text += "\r\n";
    }
    return text;
}

}  // namespace

TEST_F(Cli, ExportWritesFontSourcesByNameOrFormat) {
    WriteInputs();
    // A wrong --format, options meant for images or for another kind of source, and names that no
    // source can take are each refused with status 2; the short sheet is the one status 1 case.
    const FailureCase cases[] = {
        {{"export", "Chars.raw", "-o", "-", "--format", "asm"}, 2,
         "glyphsheet: --format is png, bmp, pgm, h, c, s, inc or arduino, not 'asm'; see glyphsheet --help\n", nullptr},
        {{"export", "Chars.raw", "-o", "font.png", "--format", "h"}, 2,
         "glyphsheet: font.png is named as png, but --format is h; see glyphsheet --help\n", "font.png"},
        {{"export", "Chars.raw", "-o", "font.h", "--format", "h", "--format", "h"}, 2,
         "glyphsheet: --format is given twice; see glyphsheet --help\n", "font.h"},
        {{"export", "Chars.raw", "-o", "font.png", "--name", "font"}, 2,
         "glyphsheet: --name is for font sources (.h, .c, .s, .inc), not an image; see glyphsheet --help\n",
         "font.png"},
        {{"export", "Chars.raw", "-o", "-", "--bits", "msb-top"}, 2,
         "glyphsheet: --bits is for font sources (.h, .c, .s, .inc), not an image; -o - needs --format for one; "
         "see glyphsheet --help\n",
         nullptr},
        {{"export", "Chars.raw", "-o", "font.h", "--scale", "2"}, 2,
         "glyphsheet: --scale is for images; a font source (.h) has no picture; see glyphsheet --help\n", "font.h"},
        {{"export", "Chars.raw", "-o", "font.s", "--grid"}, 2,
         "glyphsheet: --grid is for images; a font source (.s) has no picture; see glyphsheet --help\n", "font.s"},
        {{"export", "Chars.raw", "-o", "font.h", "--label", "Font"}, 2,
         "glyphsheet: --label is for an avra include (.inc); name the table with --name; see glyphsheet --help\n",
         "font.h"},
        {{"export", "Chars.raw", "-o", "font.c", "--org", "0x100"}, 2,
         "glyphsheet: --org is for an avra include (.inc); a table in C or GNU as is placed by the linker; see "
         "glyphsheet --help\n",
         "font.c"},
        {{"export", "Chars.raw", "-o", "out.inc", "--name", "font", "--label", "Font"}, 2,
         "glyphsheet: --name and --label both name the label of an avra include (.inc); give one; see glyphsheet "
         "--help\n",
         "out.inc"},
        {{"export", "Chars.raw", "-o", "out.inc", "--name", "ZL"}, 2,
         "glyphsheet: --name 'ZL' is the name of a register; see glyphsheet --help\n", "out.inc"},
        {{"export", "Chars.raw", "-o", "font.h", "--name", "my-font"}, 2,
         "glyphsheet: --name 'my-font' is no C identifier (letters, digits and _, not starting with a digit); see "
         "glyphsheet --help\n",
         "font.h"},
        {{"export", "Chars.raw", "-o", "font.h", "--name", "a", "--name", "b"}, 2,
         "glyphsheet: --name is given twice; see glyphsheet --help\n", "font.h"},
        {{"export", "Chars.raw", "-o", "font.h", "--layout", "rows"}, 2,
         "glyphsheet: --layout is glyphs or planes, not 'rows'; see glyphsheet --help\n", "font.h"},
        {{"export", "Chars.raw", "-o", "font.h", "--bits", "msb"}, 2,
         "glyphsheet: --bits is lsb-top or msb-top, not 'msb'; see glyphsheet --help\n", "font.h"},
        {{"export", "Chars.raw", "-o", "out.inc", "--org", "0x40"}, 2,
         "glyphsheet: --org 0x40: the table would not start on a 256-byte boundary in flash; give a multiple of "
         "0x80 words (0x80, 0x100, 0x180, ...); see glyphsheet --help\n",
         "out.inc"},
        {{"export", "Chars.raw", "-o", "out.inc", "--label", "ZH"}, 2,
         "glyphsheet: --label 'ZH' is the name of a register; see glyphsheet --help\n", "out.inc"},
        {{"export", "short.raw", "-o", "font.h"}, 1,
         "glyphsheet: short.raw: 12287 bytes of no format glyphsheet reads (a raw sheet has 12288); it reads BDF, PCF, "
         "PSF 1 and 2 and unifont .hex fonts, TrueType outline fonts (with --size), PNG, BMP and PGM images of the "
         "sheet, include files, GNU as and C font tables and raw sheets, each plain or gzip-compressed\n",
         "font.h"},
    };
    for (const FailureCase& c : cases) {
        std::string line;
        // The arguments are joined with a trailing space each, for the trace.
        for (const std::string& arg : c.args) line += arg + " ";
        SCOPED_TRACE(line);
        const int status = Run(c.args);
        ExpectRefusedRun({c.status, c.error, c.output}, status, out.str(), err.str());
    }

    // A file takes the format its name says, whatever its case, or that of
    // --format where the name says none or agrees (standard output, which
    // the process test reads, likewise).
    EXPECT_EQ(Run({"export", "Chars.raw", "-o", "font.txt", "--format", "inc"}), 0) << err.str();
    // --format inc overrides .txt, which names no format, and the output matches BlankSheetInclude
    // byte for byte.
    EXPECT_TRUE(ReadFileBytes("font.txt") == BlankSheetInclude());
    EXPECT_EQ(err.str(), "");
    // --format in capitals is accepted, and a name without an extension takes it.
    EXPECT_EQ(Run({"export", "Chars.raw", "-o", "sheet", "--format", "PGM"}), 0) << err.str();
    EXPECT_EQ(ReadFileBytes("sheet").substr(0, 3), "P5\n");
    // --org reads $100 as hexadecimal and writes it back as 0x100, and --label puts Font: after
    // the .org line.
    EXPECT_EQ(Run({"export", "Chars.raw", "-o", "FONT.INC", "--format", "inc", "--label", "Font", "--org", "$100"}), 0)
        << err.str();
    // substr(11) drops ".org\t0x80\r\n", which is 4 + 1 + 4 + 2 = 11 bytes, leaving the six .db
    // lines.
    EXPECT_TRUE(ReadFileBytes("FONT.INC") == ".org\t0x100\r\nFont:\r\n" + BlankSheetInclude().substr(11));
    // Planes layout: the table is declared [6][256], and the flash macro is the table name in
    // capitals.
    EXPECT_EQ(Run({"export", "Chars.raw", "-o", "oled.h", "--name", "oled", "--layout", "planes", "--bits", "msb-top"}),
              0)
        << err.str();
    EXPECT_NE(ReadFileBytes("oled.h").find("static const uint8_t oled[6][256] OLED_FLASH = {\n"), std::string::npos);
    // --name names an avra include's table as --label does.
    EXPECT_EQ(Run({"export", "Chars.raw", "-o", "named.inc", "--name", "Font"}), 0) << err.str();
    // A label given by --name is written exactly as --label would write it.
    EXPECT_TRUE(ReadFileBytes("named.inc") == ".org\t0x80\r\nFont:\r\n" + BlankSheetInclude().substr(11));
    // .S in capitals is a GNU as source; with no --name the table is the global font6x8.
    EXPECT_EQ(Run({"export", "Chars.raw", "-o", "font.S"}), 0) << err.str();
    EXPECT_NE(ReadFileBytes("font.S").find("\t.global font6x8\n"), std::string::npos);
}

// The lines "key=value" of a properties file, and whether key is among them.
bool HasProperty(const std::string& properties, const std::string& line) {
    // The added leading "\n" lets the first line match, and the trailing "\n" makes a line match
    // only whole, so name=x does not match name=xy. A last line with no newline never matches.
    return ("\n" + properties).find("\n" + line + "\n") != std::string::npos;
}

// The "0x.." values between the table's "= {" and its closing "};".
std::vector<std::string> TableValues(const std::string& source) {
    // Empty when either marker is missing.
    std::vector<std::string> values;
    const size_t open = source.find("= {\n"), close = source.find("\n};");
    if (open == std::string::npos || close == std::string::npos) return values;
    // The body runs from "= {" up to the newline before "};".
    std::string body = source.substr(open, close - open);
    // Comments name codes and columns: not values.
    for (size_t at = body.find("/*"); at != std::string::npos; at = body.find("/*"))
        body.erase(at, body.find("*/", at) + 2 - at);
    // Takes four characters at each "0x" left after the comments are removed: one value in the
    // form 0xHH.
    for (size_t at = body.find("0x"); at != std::string::npos; at = body.find("0x", at + 1))
        values.push_back(body.substr(at, 4));
    return values;
}

TEST_F(Cli, ExportWritesAnArduinoLibraryFolderAndReplacesOnlyItsOwn) {
    WriteInputs();
    std::filesystem::create_directories("theirs/src");
    // A library folder that glyphsheet did not write: export must refuse it as output and leave it
    // as it is.
    WriteFileBytes("theirs/library.properties", "name=theirs\nversion=2.0\n");
    WriteFileBytes("theirs/src/theirs.h", "/* their own */\n");
    // Bad names and options for a library are status 2. A file or a foreign folder in the way, a
    // short sheet, a library without its table, and a missing parent folder are status 1.
    const FailureCase cases[] = {
        {{"export", "Chars.raw", "-o", "lib", "--format", "arduino", "--name", "my-font"}, 2,
         "glyphsheet: --name 'my-font' is no C identifier (letters, digits and _, not starting with a digit); see "
         "glyphsheet --help\n",
         "lib"},
        {{"export", "Chars.raw", "-o", "lib", "--format", "arduino", "--name", "setup"}, 2,
         "glyphsheet: --name 'setup' is a name every sketch, Wire or the library's example already uses; see "
         "glyphsheet --help\n",
         "lib"},
        {{"export", "Chars.raw", "-o", "-", "--format", "arduino"}, 2,
         "glyphsheet: an Arduino library is a folder: name it with -o FOLDER, not -; see glyphsheet --help\n",
         nullptr},
        {{"export", "Chars.raw", "-o", "lib", "--format", "arduino", "--label", "Font"}, 2,
         "glyphsheet: --label is for an avra include (.inc); name the table with --name; see glyphsheet --help\n",
         "lib"},
        {{"export", "Chars.raw", "-o", "lib", "--format", "arduino", "--scale", "2"}, 2,
         "glyphsheet: --scale is for images; an Arduino library has no picture; see glyphsheet --help\n", "lib"},
        {{"export", "Chars.raw", "-o", "notes.txt", "--format", "arduino"}, 1,
         "glyphsheet: notes.txt: it is there and is not a folder; an Arduino library is a folder\n", nullptr},
        {{"export", "Chars.raw", "-o", "folder", "--format", "arduino"}, 1,
         "glyphsheet: folder: a folder glyphsheet did not write is there; name a new folder, or remove that one\n",
         nullptr},
        {{"export", "Chars.raw", "-o", "theirs", "--format", "arduino"}, 1,
         "glyphsheet: theirs: a folder glyphsheet did not write is there; name a new folder, or remove that one\n",
         nullptr},
        {{"export", "short.raw", "-o", "lib", "--format", "arduino"}, 1, nullptr, "lib"},
        {{"import", "theirs", "-o", "a.raw"}, 1,
         "glyphsheet: theirs: an Arduino library without its table src/theirs.c\n", "a.raw"},
        {{"export", "Chars.raw", "-o", "no/such/lib", "--format", "arduino"}, 1,
         "glyphsheet: cannot write no/such/lib: the folder no/such does not exist\n", nullptr},
        // Names the Arduino core, avr-libc, the example or Windows already have: the example would not build.
        {{"export", "Chars.raw", "-o", "lib", "--format", "arduino", "--name", "byte"}, 2,
         "glyphsheet: --name 'byte' is a name the Arduino core or avr-libc already defines or gives a header; see "
         "glyphsheet --help\n",
         "lib"},
        {{"export", "Chars.raw", "-o", "lib", "--format", "arduino", "--name", "PORTB"}, 2,
         "glyphsheet: --name 'PORTB' is a name the Arduino core or avr-libc already defines or gives a header (a "
         "name in capitals alone may be one of their macros or registers); see glyphsheet --help\n",
         "lib"},
        {{"export", "Chars.raw", "-o", "lib", "--format", "arduino", "--name", "arduino"}, 2,
         "glyphsheet: --name 'arduino' is a name the Arduino core or avr-libc already defines or gives a header; "
         "see glyphsheet --help\n",
         "lib"},
        {{"export", "Chars.raw", "-o", "lib", "--format", "arduino", "--name", "DataFollows"}, 2,
         "glyphsheet: --name 'DataFollows' is a name every sketch, Wire or the library's example already uses; see "
         "glyphsheet --help\n",
         "lib"},
        {{"export", "Chars.raw", "-o", "lib", "--format", "arduino", "--name", "_font"}, 2,
         "glyphsheet: --name '_font' begins with _, which C and avr-libc keep for their own names; see glyphsheet "
         "--help\n",
         "lib"},
        {{"export", "Chars.raw", "-o", "lib", "--format", "arduino", "--name", "Com9"}, 2,
         "glyphsheet: --name 'Com9' is a device name on Windows (CON, PRN, AUX, NUL, COM0 to COM9, LPT0 to LPT9), "
         "where the library's files could not be made or copied; see glyphsheet --help\n",
         "lib"},
        {{"export", "Chars.raw", "-o", "lib", "--format", "arduino", "--name", "nul"}, 2,
         "glyphsheet: --name 'nul' is a device name on Windows (CON, PRN, AUX, NUL, COM0 to COM9, LPT0 to LPT9), "
         "where the library's files could not be made or copied; see glyphsheet --help\n",
         "lib"},
    };
    for (const FailureCase& c : cases) {
        std::string line;
        for (const std::string& arg : c.args) line += arg + " ";
        SCOPED_TRACE(line);
        const int status = Run(c.args);
        ExpectRefusedRun({c.status, c.error, c.output}, status, out.str(), err.str());
    }
    // notes.txt was refused as a library because it is a file, and its content is unchanged.
    EXPECT_EQ(ReadFileBytes("notes.txt"), "hello\n");
    // The foreign, empty folder is still empty.
    EXPECT_TRUE(FolderEntries("folder").empty());
    // The names nearest the refused ones are taken.
    for (const char* name : {"com10", "Con1", "lpt", "nulls", "font_", "Portb"}) {
        SCOPED_TRACE(name);
        // Each accepted name gets a folder of its own, so no run meets an earlier library.
        EXPECT_EQ(Run({"export", "Chars.raw", "-o", std::string("near_") + name, "--format", "arduino", "--name", name}),
                  0)
            << err.str();
    }
    // theirs keeps exactly its two entries and its header.
    EXPECT_EQ(FolderEntries("theirs"), (std::vector<std::string>{"library.properties", "src"}));
    EXPECT_EQ(ReadFileBytes("theirs/src/theirs.h"), "/* their own */\n");

    // --name wins over the folder's name.
    ASSERT_EQ(Run({"export", "Chars.raw", "-o", "lib", "--format", "arduino", "--name", "font6x8"}), 0) << err.str();
    // A valid --name gives no naming note, and the run writes nothing to the error stream.
    EXPECT_EQ(err.str(), "");
    // The library is the properties file, src with the table's .c and .h, and one example sketch,
    // Hello.
    EXPECT_EQ(FolderEntries("lib"), (std::vector<std::string>{"examples", "library.properties", "src"}));
    EXPECT_EQ(FolderEntries("lib/src"), (std::vector<std::string>{"font6x8.c", "font6x8.h"}));
    EXPECT_EQ(FolderEntries("lib/examples"), (std::vector<std::string>{"Hello"}));
    EXPECT_EQ(FolderEntries("lib/examples/Hello"), (std::vector<std::string>{"Hello.ino"}));
    const std::string properties = ReadFileBytes("lib/library.properties");
    // Each of these must appear in the properties file as a whole line.
    for (const char* line : {"name=font6x8", "version=1.0.0", "architectures=avr", "includes=font6x8.h"})
        EXPECT_TRUE(HasProperty(properties, line)) << line << " in\n" << properties;
    const size_t sentence = properties.find("\nsentence=");
    ASSERT_NE(sentence, std::string::npos);
    // sentence points at the newline before "sentence=". The line ends more than 20 bytes later,
    // so after the 9 characters of "sentence=" its text has at least 11.
    EXPECT_GT(properties.find('\n', sentence + 1), sentence + 20) << "a sentence of some words";
    const std::string header = ReadFileBytes("lib/src/font6x8.h");
    // The macros are the table name in capitals: FONT6X8_COUNT, FONT6X8_FLASH.
    EXPECT_NE(header.find("extern const uint8_t font6x8[FONT6X8_COUNT][6] FONT6X8_FLASH;"), std::string::npos);
    EXPECT_NE(header.find("#define FONT6X8_FIRST 0\n"), std::string::npos);
    EXPECT_NE(header.find("#define FONT6X8_COUNT 256\n"), std::string::npos);
    const std::string source = ReadFileBytes("lib/src/font6x8.c");
    EXPECT_NE(source.find("const uint8_t font6x8[FONT6X8_COUNT][6] FONT6X8_FLASH = {"), std::string::npos);
    // 256 codes x 6 columns = 1536 values, all 0x00 because Chars.raw has no ink.
    const std::vector<std::string> values = TableValues(source);
    EXPECT_EQ(values.size(), 1536u);
    EXPECT_EQ(std::count(values.begin(), values.end(), "0x00"), 1536) << "the blank sheet's values";
    // The example sketch includes the header by the library's name.
    EXPECT_NE(ReadFileBytes("lib/examples/Hello/Hello.ino").find("#include <font6x8.h>"), std::string::npos);

    // --codes: a library of printable ASCII alone, its table 95 glyphs from
    // 0x20, named after its folder.
    ASSERT_EQ(Run({"export", "Chars.raw", "-o", "ascii", "--format", "arduino", "--codes", "0x20-0x7E"}), 0)
        << err.str();
    // With no --name the library is named after its folder; ascii is already a C identifier, so
    // there is no note.
    EXPECT_EQ(err.str(), "");
    const std::string asciiHeader = ReadFileBytes("ascii/src/ascii.h");
    // 0x20 is 32, and 0x20 to 0x7E is 0x7E - 0x20 + 1 = 95 codes, so the table holds 95 * 6 = 570
    // values.
    EXPECT_NE(asciiHeader.find("#define ASCII_FIRST 32\n"), std::string::npos) << asciiHeader;
    EXPECT_NE(asciiHeader.find("#define ASCII_COUNT 95\n"), std::string::npos) << asciiHeader;
    EXPECT_EQ(TableValues(ReadFileBytes("ascii/src/ascii.c")).size(), 95u * 6);
    EXPECT_TRUE(HasProperty(ReadFileBytes("ascii/library.properties"), "name=ascii"));
    // A folder name that is no C identifier is made one, and the summary says so.
    ASSERT_EQ(Run({"export", "Chars.raw", "-o", "my-font", "--format", "arduino"}), 0) << err.str();
    // The '-' of my-font becomes '_', and the note says so.
    EXPECT_EQ(err.str(), "glyphsheet: the library is named my_font after its folder my-font, made a C identifier; "
                         "--name NAME names it otherwise\n");
    EXPECT_EQ(FolderEntries("my-font/src"), (std::vector<std::string>{"my_font.c", "my_font.h"}));
    // A library is read by the header its properties include, else by its name.
    ASSERT_EQ(Run({"show", "my-font", "0x41"}), 0) << err.str();
    // The glyph as shown through the properties that glyphsheet wrote.
    const std::string shown = out.str();
    std::string renamed = ReadFileBytes("my-font/library.properties");
    // Replaces the 18 characters of "includes=my_font.h" with a header that the library lacks.
    renamed.replace(renamed.find("includes=my_font.h"), 18, "includes=wire_h");
    WriteFileBytes("my-font/library.properties", renamed);
    ASSERT_EQ(Run({"show", "my-font", "0x41"}), 0) << err.str();
    EXPECT_EQ(out.str(), shown);
    // The properties of the --codes library count its 95 glyphs.
    EXPECT_NE(ReadFileBytes("ascii/library.properties").find("95 glyphs"), std::string::npos);

    // glyphsheet's own folder is replaced whole: its files of the old name
    // are gone, and nothing of the run is left beside it.
    ASSERT_EQ(Run({"export", "Chars.raw", "-o", "lib/", "--format", "arduino", "--name", "oled", "--layout", "planes"}),
              0)
        << err.str();
    // The old font6x8 files are gone; only the new name's pair is left in src.
    EXPECT_EQ(FolderEntries("lib/src"), (std::vector<std::string>{"oled.c", "oled.h"}));
    // The planes layout puts the column first: [6][OLED_COUNT].
    EXPECT_NE(ReadFileBytes("lib/src/oled.h").find("extern const uint8_t oled[6][OLED_COUNT] OLED_FLASH;"),
              std::string::npos);
    // Planes or glyphs, the blank sheet is still 1536 values.
    EXPECT_EQ(TableValues(ReadFileBytes("lib/src/oled.c")).size(), 1536u);
    for (const std::string& name : FolderEntries(Folder)) EXPECT_FALSE(IsTemporaryName(name)) << name;

    // What the user put in glyphsheet's library is named, and the library kept as it is.
    WriteFileBytes("lib/README.md", "mine\n");
    std::filesystem::create_directories("lib/examples/Mine");
    WriteFileBytes("lib/examples/Mine/Mine.ino", "// mine\n");
    // A file and an example added by the user make the library partly foreign, so the run is
    // refused with status 1.
    EXPECT_EQ(Run({"export", "Chars.raw", "-o", "lib", "--format", "arduino", "--name", "oled"}), 1);
    EXPECT_EQ(err.str(),
              "glyphsheet: lib: glyphsheet wrote this library, but it now holds what glyphsheet did not write "
              "(README.md, examples/Mine, examples/Mine/Mine.ino), which replacing it would remove; move that out "
              "of it, or name a new folder\n");
    // Nothing was removed: the user's file is still there, and src still holds oled's pair.
    EXPECT_EQ(ReadFileBytes("lib/README.md"), "mine\n");
    EXPECT_EQ(FolderEntries("lib/src"), (std::vector<std::string>{"oled.c", "oled.h"}));
    // Its own files alone, whatever the library was named, it replaces.
    std::filesystem::remove("lib/README.md");
    std::filesystem::remove_all("lib/examples/Mine");
    WriteFileBytes("lib/extra.txt", "");
    // A file in src under another table's name counts as foreign too, as the list below shows.
    WriteFileBytes("lib/src/font6x8.h", "/* another name's */\n");
    EXPECT_EQ(Run({"export", "Chars.raw", "-o", "lib", "--format", "arduino"}), 1);
    // Both foreign paths are listed, relative to the library.
    EXPECT_NE(err.str().find("(extra.txt, src/font6x8.h)"), std::string::npos) << err.str();
    std::filesystem::remove("lib/extra.txt");
    std::filesystem::remove("lib/src/font6x8.h");
    // Without --name the library takes its folder's name.
    ASSERT_EQ(Run({"export", "Chars.raw", "-o", "lib", "--format", "arduino"}), 0) << err.str();
    // The folder's name, lib, names the files.
    EXPECT_EQ(FolderEntries("lib/src"), (std::vector<std::string>{"lib.c", "lib.h"}));
#ifndef _WIN32
    // A link to a library is followed, as cp follows it, and one that leads
    // nowhere yet tells where the library goes.
    std::filesystem::create_directory_symlink("lib", "linked");
    // Writing through the link replaces the library it points to; the link itself stays a link.
    ASSERT_EQ(Run({"export", "Chars.raw", "-o", "linked", "--format", "arduino", "--name", "oled"}), 0) << err.str();
    EXPECT_TRUE(std::filesystem::is_symlink("linked"));
    EXPECT_EQ(FolderEntries("lib/src"), (std::vector<std::string>{"oled.c", "oled.h"}));
    // dangling points to made, which does not exist yet.
    std::filesystem::create_directory_symlink("made", "dangling");
    // The export creates made through the link and succeeds.
    ASSERT_EQ(Run({"export", "Chars.raw", "-o", "dangling", "--format", "arduino"}), 0) << err.str();
    EXPECT_TRUE(std::filesystem::is_symlink("dangling"));
    // The name is the one given, as the folder a sketch includes it by is the link.
    EXPECT_EQ(FolderEntries("made/src"), (std::vector<std::string>{"dangling.c", "dangling.h"}));
#endif
    // No temporary entry is left in the scratch folder after all the library runs.
    for (const std::string& name : FolderEntries(Folder)) EXPECT_FALSE(IsTemporaryName(name)) << name;
}

#ifndef _WIN32
// A FIFO or a device would have a read wait for a writer or never end: as a
// source, a base or a library's properties it is refused before it is read.
TEST_F(Cli, WhatIsNoRegularFileIsRefusedBeforeItIsRead) {
    WriteInputs();
    // A FIFO has no writer here, so reading it would wait.
    ASSERT_EQ(mkfifo("fifo", 0644), 0);
    std::filesystem::create_directory("piped");
    // A FIFO in place of the properties file: export must refuse at that path.
    ASSERT_EQ(mkfifo("piped/library.properties", 0644), 0);
    const FailureCase cases[] = {
        {{"import", "fifo", "-o", "a.raw"}, 1, "glyphsheet: fifo: cannot open it: it is not a regular file\n", "a.raw"},
        {{"import", "font.bdf", "--base", "fifo", "-o", "a.raw"}, 1,
         "glyphsheet: fifo: cannot open it: it is not a regular file\n", "a.raw"},
        {{"show", "/dev/zero"}, 1, "glyphsheet: /dev/zero: cannot open it: it is not a regular file\n", nullptr},
        {{"export", "Chars.raw", "-o", "piped", "--format", "arduino"}, 1,
         "glyphsheet: piped/library.properties: cannot open it: it is not a regular file\n", nullptr},
    };
    for (const FailureCase& c : cases) {
        // args[1] differs in every case here, so it names the case.
        SCOPED_TRACE(c.args[1]);
        const int status = Run(c.args);
        ExpectRefusedRun({c.status, c.error, c.output}, status, out.str(), err.str());
    }
}
#endif

// export and show take what import takes and draw what import puts down.
TEST_F(Cli, ExportAndShowOfAFontDrawWhatImportMakes) {
    WriteInputs();
    ASSERT_EQ(Run({"import", "font.bdf", "-o", "font.raw"}), 0) << err.str();
    // The same export from the font and from the sheet that import made of it.
    for (const std::string source : {"font.bdf", "font.raw"}) {
        SCOPED_TRACE(source);
        ASSERT_EQ(Run({"export", source, "-o", source + ".pgm", "--scale", "1"}), 0) << err.str();
    }
    // The two images are byte for byte the same.
    EXPECT_EQ(ReadFileBytes("font.raw.pgm"), ReadFileBytes("font.bdf.pgm"));
    ASSERT_EQ(Run({"show", "font.bdf", "0x41"}), 0) << err.str();
    const std::string fromFont = out.str();
    ASSERT_EQ(Run({"show", "font.raw", "0x41"}), 0) << err.str();
    // show of code 0x41 prints the same from the font and from the sheet.
    EXPECT_EQ(fromFont, out.str());
}

namespace {

// The folder of the test fonts, given by a macro.
const std::string TestFontsFolder = GLYPHSHEET_TEST_FONTS_DIR;
// A pixel font in TrueType: 100 units a pixel, 8 pixels from ascent to descent.
const std::string PixelTtf = TestFontsFolder + "/../../fuzz/seeds/pixel.ttf";

}  // namespace

TEST_F(Cli, CodesBaseFitAndThresholdRefuseWhatTheyCannotDo) {
    WriteInputs();
    // Copies the TrueType font into the scratch folder.
    WriteFileBytes("pixel.ttf", ReadFileBytes(PixelTtf));
    // The gzip magic 1F 8B, method 08 and a flags byte, then nothing, so the file ends inside the
    // gzip header.
    WriteFileBytes("cut.gz", std::string("\x1F\x8B\x08\x00", 4));
    // A --codes range must run forward and name each code once. An include of some codes needs
    // --label. --base takes only a sheet. --fit has three words, and --threshold takes 1 to 99 and
    // applies to outline fonts only.
    const FailureCase cases[] = {
        {{"import", "font.bdf", "-o", "a.raw", "--codes", "0x7E-0x20"}, 2,
         "glyphsheet: --codes: 0x7E-0x20 runs backwards; write it 0x20-0x7E; see glyphsheet --help\n", "a.raw"},
        {{"import", "font.bdf", "-o", "a.raw", "--codes", "0x20-0x7E,0x41"}, 2,
         "glyphsheet: --codes names 0x41 twice; give each code or range once; see glyphsheet --help\n", "a.raw"},
        {{"import", "font.bdf", "-o", "a.raw", "--codes", "0x41", "--codes", "0x42"}, 2,
         "glyphsheet: --codes is given twice; see glyphsheet --help\n", "a.raw"},
        {{"export", "Chars.raw", "-o", "Font.inc", "--codes", "0x20-0x7E"}, 2,
         "glyphsheet: --codes: an avra include (.inc) of a part of the codes names its first code and count after "
         "its label: give it --label; see glyphsheet --help\n",
         "Font.inc"},
        {{"export", "Chars.raw", "-o", "Font.inc", "--codes", "0x20-0x7E,0xB0"}, 2,
         "glyphsheet: --codes: an avra include (.inc) of a part of the codes names its first code and count after "
         "its label: give it --label; see glyphsheet --help\n",
         "Font.inc"},
        {{"import", "font.bdf", "-o", "a.raw", "--base", "cyrillic.bdf"}, 1,
         "glyphsheet: cyrillic.bdf: --base takes a sheet (a raw sheet, an image of one or an include file), not a "
         "font; import the font on its own first\n",
         "a.raw"},
        {{"import", "font.bdf", "-o", "a.raw", "--base", "short.raw"}, 1,
         "glyphsheet: short.raw: --base takes a sheet; 12287 bytes of no format glyphsheet reads (a raw sheet has "
         "12288); it reads BDF, PCF, PSF 1 and 2 and unifont .hex fonts, TrueType outline fonts (with --size), PNG, "
         "BMP and PGM images of the sheet, include files, GNU as and C font tables and raw sheets, each plain or "
         "gzip-compressed\n",
         "a.raw"},
        {{"import", "font.bdf", "-o", "a.raw", "--base", "cut.gz"}, 1,
         "glyphsheet: cut.gz: --base takes a sheet; bad gzip: the file ends inside its header\n", "a.raw"},
        {{"import", "font.bdf", "-o", "a.raw", "--base", "missing.raw"}, 1,
         "glyphsheet: missing.raw: cannot open it: No such file or directory\n", "a.raw"},
        {{"import", "font.bdf", "-o", "a.raw", "--base", ""}, 2,
         "glyphsheet: --base needs a sheet's file name, not ''; see glyphsheet --help\n", "a.raw"},
        {{"import", "font.bdf", "-o", "a.raw", "--fit", "left"}, 2,
         "glyphsheet: --fit is common, each or centre, not 'left'; see glyphsheet --help\n", "a.raw"},
        {{"show", "font.bdf", "--fit", "each", "--fit", "common"}, 2,
         "glyphsheet: --fit is given twice; see glyphsheet --help\n", nullptr},
        {{"import", "sheet.pgm", "-o", "a.raw", "--fit", "each"}, 2,
         "glyphsheet: sheet.pgm: a PGM image; --codepage, --map, --shift, --join-lines and --fit apply to fonts "
         "only\n",
         "a.raw"},
        {{"import", "pixel.ttf", "--size", "8", "-o", "a.raw", "--threshold", "0"}, 2,
         "glyphsheet: --threshold takes one whole number of percent from 1 to 99, not '0'; see glyphsheet --help\n",
         "a.raw"},
        {{"import", "pixel.ttf", "--size", "8", "-o", "a.raw", "--threshold", "100"}, 2,
         "glyphsheet: --threshold takes one whole number of percent from 1 to 99, not '100'; see glyphsheet --help\n",
         "a.raw"},
        {{"import", "font.bdf", "-o", "a.raw", "--threshold", "40"}, 2,
         "glyphsheet: font.bdf: --threshold applies to outline fonts (TrueType) only; this is not one, and its "
         "pixels are taken as they are\n",
         "a.raw"},
    };
    for (const FailureCase& c : cases) {
        std::string command;
        for (const std::string& arg : c.args) command += " " + arg;
        SCOPED_TRACE("glyphsheet" + command);
        const int status = Run(c.args);
        // Each case is judged by ExpectRefusedRun, with its output file named.
        ExpectRefusedRun({c.status, c.error, c.output}, status, out.str(), err.str());
    }
    // The threshold's edges are taken; a pixel font at its design size keeps
    // its pixels at either.
    ASSERT_EQ(Run({"import", "pixel.ttf", "--size", "8", "-o", "plain.raw"}), 0) << err.str();
    // 1 and 99, the ends of --threshold's range, are both accepted.
    for (const char* threshold : {"1", "99"}) {
        SCOPED_TRACE(threshold);
        ASSERT_EQ(Run({"import", "pixel.ttf", "--size", "8", "--threshold", threshold, "-o", "t.raw"}), 0) << err.str();
        // At its design size the pixel font's coverage leaves each pixel fully in or fully out, so
        // either threshold gives the same sheet.
        EXPECT_TRUE(ReadFileBytes("t.raw") == ReadFileBytes("plain.raw"));
        // The summary notes that --size 8 is the largest size at which the ink fits.
        EXPECT_NE(err.str().find("--size 8 is the largest at which the glyphs' ink fits the 8 rows"),
                  std::string::npos)
            << err.str();
    }
}

// ASCII from one font, box drawing from another, one import each onto the
// same sheet: every cell is what importing its own font alone gives, and the
// codes neither takes stay blank.
TEST_F(Cli, FontsMergeOneImportAtATime) {
    // Two fonts from the test fonts folder; the test needs no other inputs.
    const std::string ascii = TestFontsFolder + "/5x7.bdf", boxes = TestFontsFolder + "/5x8.bdf";
    // Each font is imported alone on cp437, as the reference for its codes.
    ASSERT_EQ(Run({"import", ascii, "--codepage", "cp437", "-o", "ascii.raw"}), 0) << err.str();
    ASSERT_EQ(Run({"import", boxes, "--codepage", "cp437", "-o", "boxes.raw"}), 0) << err.str();
    // The first import takes only 0x20 to 0x7E and has no --base, so every other code is blank.
    ASSERT_EQ(Run({"import", ascii, "--codepage", "cp437", "--codes", "0x20-0x7E", "-o", "merged.raw"}), 0)
        << err.str();
    // With --codes, the summary counts only the codes named: 95 of 95.
    EXPECT_EQ(err.str().rfind("glyphsheet: " + ascii + ": 95 of 95 codes named by --codes filled", 0), 0u)
        << err.str();
    // The base is the output itself.
    ASSERT_EQ(Run({"import", boxes, "--codepage", "cp437", "--codes", "0xB0-0xDF", "--base", "merged.raw", "-o",
                   "merged.raw"}),
              0)
        << err.str();
    const std::string a = ReadFileBytes("ascii.raw"), b = ReadFileBytes("boxes.raw"), merged = ReadFileBytes("merged.raw");
    ASSERT_EQ(merged.size(), 12288u);
    // The fonts differ, so a cell copied from the wrong one would be caught.
    EXPECT_FALSE(a == b);
    for (int code = 0; code < 256; ++code) {
        // Codes outside both ranges must stay blank, 0xFF.
        const bool fromA = code >= 0x20 && code <= 0x7E, fromB = code >= 0xB0 && code <= 0xDF;
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 6; ++column) {
                const size_t at = SheetPixelIndex(code, column, row);
                const char expected = fromA ? a[at] : fromB ? b[at] : '\xFF';
                ASSERT_EQ(merged[at], expected) << "code " << code << " column " << column << " row " << row;
            }
        }
    }
    for (const std::string& name : FolderEntries(Folder)) EXPECT_FALSE(IsTemporaryName(name)) << name;
    // A sheet is a source like a font: a third import takes two codes back from the first.
    WriteFileBytes("blank.raw", std::string(12288, '\xFF'));
    // A blank sheet as the source with --codes 0x41,0xC4 over merged.raw clears those two codes.
    ASSERT_EQ(Run({"import", "blank.raw", "--codes", "0x41,0xC4", "--base", "merged.raw", "-o", "cleared.raw"}), 0)
        << err.str();
    const std::string cleared = ReadFileBytes("cleared.raw");
    for (int code = 0; code < 256; ++code) {
        // Row 3, column 0 of each code: one pixel per code tells cleared from kept.
        const size_t at = SheetPixelIndex(code, 0, 3);
        EXPECT_EQ(cleared[at], code == 0x41 || code == 0xC4 ? '\xFF' : merged[at]) << code;
    }
}

// export --codes: the font source holds those codes only, from its first;
// show and export read a font as import does with --fit.
TEST_F(Cli, ExportOfSomeCodesAndFitForEveryCommandThatReadsAFont) {
    WriteInputs();
    ASSERT_EQ(Run({"import", "font.bdf", "-o", "font.raw"}), 0) << err.str();
    // A .h of codes 0x20 to 0x7E starts its table at 0x20 and holds 95 glyphs, the last one tagged
    // 0x7E.
    ASSERT_EQ(Run({"export", "font.raw", "-o", "ascii.h", "--codes", "0x20-0x7E"}), 0) << err.str();
    const std::string header = ReadFileBytes("ascii.h");
    for (const char* part : {"#define FONT6X8_FIRST 0x20\n", "#define FONT6X8_COUNT 95\n",
                             "static const uint8_t font6x8[95][6] FONT6X8_FLASH = {\n", "}, /* 0x7E */\n};\n"}) {
        EXPECT_NE(header.find(part), std::string::npos) << part;
    }
    // An include of some codes needs --label. It writes .equ lines for the first code and the
    // count, named after the label in capitals, before .org and the label.
    ASSERT_EQ(Run({"export", "font.raw", "-o", "Ascii.inc", "--codes", "0x20-0x7E", "--label", "Ascii"}), 0)
        << err.str();
    EXPECT_EQ(ReadFileBytes("Ascii.inc").rfind(".equ\tASCII_FIRST = 0x20\r\n.equ\tASCII_COUNT = 95\r\n.org\t0x80\r\n"
                                               "Ascii:\r\n",
                                               0),
              0u);

    // --org leaves room for the table written: one code fits at the last 256 bytes.
    ASSERT_EQ(Run({"export", "font.raw", "-o", "last.inc", "--codes", "0x41", "--label", "F", "--org", "0x1FF80"}), 0)
        << err.str();
    // .org is a word address, so 0x1FF80 is byte 0x3FF00, 256 bytes below the 256 KiB flash end at
    // 0x40000. One code's 6 bytes fit there; the full 1536-byte table was refused. At 0x1FF00, 512
    // bytes remain, fewer than 95 codes' 570.
    EXPECT_NE(ReadFileBytes("last.inc").find(".org\t0x1FF80\r\nF:\r\n"), std::string::npos);

    // Import reads a table of a part of the codes back at its codes; the
    // others keep the --base sheet's glyphs, and the summary says which it held.
    ASSERT_EQ(Run({"export", "font.raw", "-o", "ascii.s", "--codes", "0x20-0x7E"}), 0) << err.str();
    ASSERT_EQ(Run({"export", "font.raw", "-o", "ascii.c", "--codes", "0x20-0x7E"}), 0) << err.str();
    // The base is dark everywhere, byte 0, so any code taken from it shows.
    WriteFileBytes("ink.raw", std::string(96 * 128, '\0'));
    const std::string font = ReadFileBytes("font.raw");
    // Each of the four sources holds the same 95 codes and is imported onto the same base.
    for (const char* part : {"ascii.h", "ascii.c", "ascii.s", "Ascii.inc"}) {
        SCOPED_TRACE(part);
        ASSERT_EQ(Run({"import", part, "--base", "ink.raw", "-o", "part.raw"}), 0) << err.str();
        EXPECT_NE(err.str().find(std::string("glyphsheet: ") + part + ": "), std::string::npos) << err.str();
        // The summary gives the range read and says the other codes keep the base's glyphs.
        EXPECT_NE(err.str().find(" of codes 0x20 to 0x7E (95 of 256); the other codes keep the --base sheet's "
                                 "glyphs\n"),
                  std::string::npos)
            << err.str();
        const std::string back = ReadFileBytes("part.raw");
        ASSERT_EQ(back.size(), font.size());
        for (int code = 0; code < 256; ++code) {
            for (int row = 0; row < 8; ++row) {
                for (int column = 0; column < 6; ++column) {
                    const size_t at = SheetPixelIndex(code, column, row);
                    // Codes 0x20 to 0x7E come from the font; all others keep the base's 0.
                    EXPECT_EQ(back[at], code >= 0x20 && code <= 0x7E ? font[at] : '\0') << code;
                }
            }
        }
    }

    // An image of some codes: the others are blank.
    ASSERT_EQ(Run({"import", "font.bdf", "--codes", "0x41", "-o", "a.raw"}), 0) << err.str();
    ASSERT_EQ(Run({"export", "font.bdf", "--codes", "0x41", "-o", "a.pgm", "--scale", "1"}), 0) << err.str();
    ASSERT_EQ(Run({"import", "a.pgm", "-o", "back.raw"}), 0) << err.str();
    EXPECT_TRUE(ReadFileBytes("back.raw") == ReadFileBytes("a.raw"));
    const std::string some = ReadFileBytes("a.raw"), all = ReadFileBytes("font.raw");
    for (int code = 0; code < 256; ++code) {
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 6; ++column) {
                const size_t at = SheetPixelIndex(code, column, row);
                // Only 0x41 carries the font's pixels; every other pixel is white.
                ASSERT_EQ(some[at], code == 0x41 ? all[at] : '\xFF') << code;
            }
        }
    }

    const std::string helvetica = TestFontsFolder + "/helvR08.bdf";
    // --fit each moves each glyph to the cell's left edge, and the summary says so.
    ASSERT_EQ(Run({"import", helvetica, "--fit", "each", "-o", "each.raw"}), 0) << err.str();
    EXPECT_NE(err.str().find("glyphs moved from that origin to the cell's left edge (--fit each)"), std::string::npos)
        << err.str();
    ASSERT_EQ(Run({"show", "each.raw", "0x4D"}), 0);
    const std::string fromSheet = out.str();
    // show of the font with --fit each matches show of the sheet imported with it; without the
    // option it differs.
    ASSERT_EQ(Run({"show", helvetica, "0x4D", "--fit", "each"}), 0) << err.str();
    EXPECT_EQ(out.str(), fromSheet);
    ASSERT_EQ(Run({"show", helvetica, "0x4D"}), 0);
    EXPECT_NE(out.str(), fromSheet);
    // export also honours --fit: its image equals the image of the fitted sheet.
    ASSERT_EQ(Run({"export", helvetica, "--fit", "each", "-o", "each.pgm", "--scale", "1"}), 0) << err.str();
    ASSERT_EQ(Run({"export", "each.raw", "-o", "sheet.pgm", "--scale", "1"}), 0) << err.str();
    EXPECT_TRUE(ReadFileBytes("each.pgm") == ReadFileBytes("sheet.pgm"));
}

// Every command that reads a source takes the same source options and reads
// it as import does: a font through a page, shifted, drawn by export, preview
// and show exactly as from the sheet import makes of it.
TEST_F(Cli, EveryCommandReadsASourceThroughTheSameOptions) {
    WriteInputs();
    // These source options are appended to every font run through with.
    const std::vector<std::string> through = {"--codepage", "cp1251", "--shift", "1,0"};
    // Takes the arguments by copy, appends the source options and returns the copy.
    const auto with = [&](std::vector<std::string> args) {
        args.insert(args.end(), through.begin(), through.end());
        return args;
    };
    ASSERT_EQ(Run(with({"import", "cyrillic.bdf", "-o", "font.raw"})), 0) << err.str();
    // The summary of import; every font run below must repeat it exactly.
    const std::string summary = err.str();
    struct SameCase {
        std::vector<std::string> fromFont, fromSheet;
        const char* output;  // the file both write, or nullptr for standard output
    };
    // Each pair runs one command on the font with the source options and on the imported sheet
    // without them; both must write the same bytes.
    const SameCase cases[] = {
        {with({"export", "cyrillic.bdf", "-o", "a.pgm", "--scale", "1"}), {"export", "font.raw", "-o", "a.pgm", "--scale", "1"}, "a.pgm"},
        // A font source says the page its codes follow: the sheet's is given.
        {with({"export", "cyrillic.bdf", "-o", "a.h"}), {"export", "font.raw", "-o", "a.h", "--codepage", "cp1251"},
         "a.h"},
        {with({"preview", "cyrillic.bdf", "-o", "p.pgm", "--text", "\\xC6A"}),
         {"preview", "font.raw", "-o", "p.pgm", "--text", "\\xC6A"}, "p.pgm"},
        {with({"show", "cyrillic.bdf", "0xC6"}), {"show", "font.raw", "0xC6"}, nullptr},
        {with({"show", "cyrillic.bdf", "--text", "\xD0\x96" "A"}), {"show", "font.raw", "--text", "\\xC6A"}, nullptr},
    };
    for (const SameCase& c : cases) {
        // Arguments 0, 1 and 2 are the command, the source and the next argument.
        SCOPED_TRACE(c.fromFont[0] + " " + c.fromFont[1] + " " + c.fromFont[2]);
        ASSERT_EQ(Run(c.fromFont), 0) << err.str();
        EXPECT_EQ(err.str(), summary);  // what import says of the font, each time
        // The output is the named file, or standard output for show.
        const std::string fromFont = c.output ? ReadFileBytes(c.output) : out.str();
        ASSERT_EQ(Run(c.fromSheet), 0) << err.str();
        // A sheet needs no reading options, so the sheet run warns of nothing.
        EXPECT_EQ(err.str(), "");
        EXPECT_TRUE((c.output ? ReadFileBytes(c.output) : out.str()) == fromFont);
        // Guards against two empty outputs comparing equal.
        EXPECT_FALSE(fromFont.empty());
    }
    // preview draws any source, a sheet and an image among them.
    ASSERT_EQ(Run({"export", "font.raw", "-o", "sheet.png", "--scale", "2"}), 0) << err.str();
    ASSERT_EQ(Run({"preview", "font.raw", "-o", "from-raw.pgm"}), 0) << err.str();
    ASSERT_EQ(Run({"preview", "sheet.png", "-o", "from-png.pgm"}), 0) << err.str();
    // A preview of the sheet and of its image are byte for byte the same.
    EXPECT_TRUE(ReadFileBytes("from-raw.pgm") == ReadFileBytes("from-png.pgm"));
    // --codepage reads --text even where the source is no font.
    ASSERT_EQ(Run({"show", "font.raw", "--codepage", "cp1251", "--text", "\xD0\x96"}), 0) << err.str();
    const std::string shown = out.str();
    ASSERT_EQ(Run({"show", "font.raw", "--text", "\\xC6"}), 0) << err.str();
    // Ж given as UTF-8 on cp1251 draws the same as the escape \\xC6 with no page.
    EXPECT_EQ(out.str(), shown);
}

// show draws text as the display shows it; preview takes several lines.
TEST_F(Cli, TextIsDrawnOnTheTerminalAndInLinesOnThePreview) {
    WriteInputs();
    // A, a space and A are drawn as one row of four terminal lines.
    ASSERT_EQ(Run({"show", "Chars.inc", "--text", "A A"}), 0) << err.str();
    // Seven blanks separate the two A's: the first A's empty sixth column and the space glyph's
    // six columns. No blank column follows the last A.
    EXPECT_EQ(out.str(),
              "\u2584\u2580\u2580\u2580\u2584       \u2584\u2580\u2580\u2580\u2584\n"
              "\u2588\u2584\u2584\u2584\u2588       \u2588\u2584\u2584\u2584\u2588\n"
              "\u2588   \u2588       \u2588   \u2588\n"
              "\u2580   \u2580       \u2580   \u2580\n");
    EXPECT_EQ(err.str(), "");
    // Two lines: the preview grows by one cell row for each.
    ASSERT_EQ(Run({"preview", "Chars.inc", "-o", "one.pgm", "--scale", "1", "--text", "A"}), 0) << err.str();
    ASSERT_EQ(Run({"preview", "Chars.inc", "-o", "two.pgm", "--scale", "1", "--text", "A\\nA"}), 0) << err.str();
    EXPECT_EQ(ReadFileBytes("one.pgm").substr(0, 11), "P5\n104 152\n");
    EXPECT_EQ(ReadFileBytes("two.pgm").substr(0, 11), "P5\n104 160\n");
    // --plain draws only the text, two lines at most two codes wide, so 12x16 pixels. 48x64 is
    // that at scale 4, the scale preview uses when none is given; display.pgm came out 416x544 the
    // same way.
    ASSERT_EQ(Run({"preview", "Chars.inc", "-o", "plain.pgm", "--plain", "--text", "AA\nA"}), 0) << err.str();
    EXPECT_EQ(ReadFileBytes("plain.pgm").substr(0, 9), "P5\n48 64\n");
}

namespace {

// The strings of a sketch: "°C" and the ü of "Grüße" are outside ASCII; the
// comment's Ω must not count.
const char SketchSource[] = "// Ω is only in this comment\nvoid loop() { print(\"Gr\xC3\xBC\xC3\x9F" "e, 21\xC2\xB0" "C\\n\"); }\n";

}  // namespace

TEST_F(Cli, CodesFromRefusesWhatItCannotReadWithOneLineAndNothingWritten) {
    WriteInputs();
    WriteFileBytes("main.c", SketchSource);
    // Two lines of strings, the second holding a NUL byte; the length 9 is given so that the NUL
    // is kept.
    WriteFileBytes("binary.c", std::string("\"a\"\n\"b\0\"\n", 9));
    WriteFileBytes("latin1.c", "\"ok\"\n\n\"Gr\xFC\xDF" "e\"\n");
    // Only escapes for control characters, so the file prints no character that has a glyph.
    WriteFileBytes("controls.c", "char c = '\\n'; const char* s = \"\\t\\r\";\n");
    // One CJK character, U+4E00 in UTF-8, which no page gives a code.
    WriteFileBytes("han.txt", "\xE4\xB8\x80\n");
    // A folder whose name looks like a source file.
    std::filesystem::create_directory("folder.c");
    // missing.c and folder.c give no fixed wording here; every other case gives the whole error
    // line.
    const FailureCase cases[] = {
        {{"export", "Chars.raw", "-o", "font.h", "--codes-from", "missing.c"}, 1, nullptr, "font.h"},
        {{"export", "Chars.raw", "-o", "font.h", "--codes-from", "folder.c"}, 1, nullptr, "font.h"},
        {{"export", "Chars.raw", "-o", "font.h", "--codes-from", "main.c", "--codes-from", "binary.c"}, 1,
         "glyphsheet: binary.c: line 2 holds a NUL byte: a binary file, not text\n", "font.h"},
        {{"export", "Chars.raw", "-o", "font.h", "--codes-from", "latin1.c"}, 1,
         "glyphsheet: latin1.c: line 3 is not UTF-8 text\n", "font.h"},
        {{"export", "Chars.raw", "-o", "font.h", "--codes-from", "controls.c"}, 1,
         "glyphsheet: --codes-from controls.c: the files print no character this font has (on iso8859-1)\n",
         "font.h"},
        {{"export", "Chars.raw", "-o", "font.h", "--codes-from", "han.txt", "--codepage", "cp437"}, 1,
         "glyphsheet: --codes-from han.txt: the files print no character this font has (on cp437)\n", "font.h"},
        {{"export", "Chars.raw", "-o", "font.h", "--codes-from", "main.c", "--codepage", "cp999"}, 2,
         "glyphsheet: no code page 'cp999'; glyphsheet knows cp437, cp850, cp852, cp866, cp1250, cp1251, cp1252, "
         "koi8-r, koi8-u, iso8859-1, iso8859-2, iso8859-3, iso8859-4, iso8859-5, iso8859-6, iso8859-7, iso8859-8, "
         "iso8859-9, iso8859-10, iso8859-11, iso8859-13, iso8859-14, iso8859-15, iso8859-16; see glyphsheet --help\n",
         "font.h"},
        {{"export", "Chars.raw", "-o", "font.h", "--codes-from", ""}, 2,
         "glyphsheet: --codes-from needs a file name, not ''; see glyphsheet --help\n", "font.h"},
        {{"import", "font.bdf", "-o", "a.raw", "--codes-from", "binary.c"}, 1,
         "glyphsheet: binary.c: line 2 holds a NUL byte: a binary file, not text\n", "a.raw"},
        {{"export", "Chars.raw", "-o", "a.png", "--codes-from", "binary.c"}, 1,
         "glyphsheet: binary.c: line 2 holds a NUL byte: a binary file, not text\n", "a.png"},
        {{"export", "Chars.raw", "-o", "lib", "--format", "arduino", "--codes-from", "controls.c"}, 1,
         "glyphsheet: --codes-from controls.c: the files print no character this font has (on iso8859-1)\n", "lib"},
    };
    for (const FailureCase& c : cases) {
        std::string line;
        for (const std::string& arg : c.args) line += arg + " ";
        SCOPED_TRACE(line);
        const int status = Run(c.args);
        // Each case is judged by ExpectRefusedRun, with the output it must not leave.
        ExpectRefusedRun({c.status, c.error, c.output}, status, out.str(), err.str());
    }
}

// --codes-from keeps exactly the characters of the strings, on the page
// given, with --codes joined; the summary counts glyphs and bytes.
TEST_F(Cli, CodesFromKeepsTheCharactersTheSourcesPrint) {
    WriteInputs();
    WriteFileBytes("main.c", SketchSource);
    // A has a code, but U+4E00 has none in iso8859-1.
    WriteFileBytes("han.txt", "A\xE4\xB8\x80\n");
    // Two --codes-from files and --codes are joined into one set; with no --codepage the page is
    // iso8859-1, as the warning shows.
    ASSERT_EQ(Run({"export", "Chars.raw", "-o", "font.h", "--codes-from", "main.c", "--codes-from", "han.txt",
                   "--codes", "0x30"}),
              0)
        << err.str();
    // G r ü ß e , space 2 1 ° C, A, and 0x30: 13 codes.
    EXPECT_EQ(err.str(), "glyphsheet: warning: --codes-from: 1 character has no code in iso8859-1 and no glyph: "
                         "U+4E00\nglyphsheet: --codes-from: the table holds 13 glyphs, 78 bytes\n");
    const std::string header = ReadFileBytes("font.h");
    // On iso8859-1, ° is 0xB0, ß 0xDF and ü 0xFC. Together with the ASCII codes and 0x30 that
    // gives the 13.
    EXPECT_NE(header.find("13 glyphs of 6 x 8 pixels, codes 0x20, 0x2C, 0x30 to 0x32, 0x41, 0x43, 0x47, 0x65, "
                          "0x72, 0xB0, 0xDF, 0xFC,"),
              std::string::npos)
        << header.substr(0, 200);
    // The same sketch on cp437 has no A and no 0x30, so 0x31 to 0x32 stands alone.
    ASSERT_EQ(Run({"export", "Chars.raw", "-o", "cp437.h", "--codes-from", "main.c", "--codepage", "cp437"}), 0)
        << err.str();
    // In cp437 ü is 0x81, ß 0xE1 and ° 0xF8.
    EXPECT_NE(ReadFileBytes("cp437.h").find("codes 0x20, 0x2C, 0x31 to 0x32, 0x43, 0x47, 0x65, 0x72, 0x81, 0xE1, "
                                            "0xF8,"),
              std::string::npos);
}

// The warning names the first 20 characters without a code and counts them
// all: 20 are named in full, the 21st is not.
TEST_F(Cli, CodesFromNamesTwentyCharactersWithoutACodeAndCountsTheRest) {
    WriteInputs();
    // 20 characters are all named; a 21st adds ", ..." after the 20th.
    for (const int count : {20, 21}) {
        SCOPED_TRACE(count);
        std::string text = "A";
        std::string named;
        for (int i = 0; i < count; ++i) {
            const int character = 0x4E00 + i;  // three bytes of UTF-8 each
            // Standard three-byte UTF-8: 0xE0 with the top 4 bits, then two bytes of 0x80 with 6
            // bits each. 0x4E00 becomes E4 B8 80.
            text += static_cast<char>(0xE0 | (character >> 12));
            text += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (character & 0x3F));
            char name[16];
            // The widest entry, ", U+4E14", is 8 characters, which fits in 16 bytes with the NUL;
            // only the first 20 are added to named.
            snprintf(name, sizeof name, "%sU+%04X", i == 0 ? "" : ", ", static_cast<unsigned>(character));
            if (i < 20) named += name;
        }
        WriteFileBytes("han.txt", text);
        // Only A has a code in iso8859-1, so the table holds 1 glyph of 6 bytes.
        ASSERT_EQ(Run({"export", "Chars.raw", "-o", "font.h", "--codes-from", "han.txt"}), 0) << err.str();
        EXPECT_EQ(err.str(), "glyphsheet: warning: --codes-from: " + std::to_string(count) +
                                 " characters have no code in iso8859-1 and no glyph: " + named +
                                 (count > 20 ? ", ..." : "") +
                                 "\nglyphsheet: --codes-from: the table holds 1 glyph, 6 bytes\n");
    }
}
