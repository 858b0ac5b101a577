#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "test_files.h"

using namespace glyphsheet;
using glyphsheet_test::Exists;
using glyphsheet_test::FolderEntries;
using glyphsheet_test::ReadBytes;
using glyphsheet_test::ScratchTest;
using glyphsheet_test::TestFontBdf;
using glyphsheet_test::TestFontInk;
using glyphsheet_test::WriteBytes;

namespace {

class Cli : public ScratchTest {
protected:
    // Inputs every case may use, each in a file of its own.
    void WriteInputs() {
        WriteBytes("font.bdf", TestFontBdf);
        WriteBytes("broken.bdf", "STARTFONT 2.1\nFONTBOUNDINGBOX 5 8 0 -1\nCHARS x\n");
        WriteBytes("Chars.raw", std::string(12288, '\xFF'));
        WriteBytes("short.raw", std::string(12287, '\xFF'));
        WriteBytes("small.pgm", "P5 10 10 255\n" + std::string(100, '\0'));
        WriteBytes("sheet.pgm", "P5 96 128 255\n" + std::string(12288, '\x80'));
        WriteBytes("colour.ppm", "P6 96 128 255\n");
        WriteBytes("notes.txt", "hello\n");
        WriteBytes("broken.inc", ".org 0x81\r\n");
        WriteBytes("old.raw", "old");
        std::filesystem::create_directory("folder");
    }
    int Run(const std::vector<std::string>& args) {
        out.str("");
        err.str("");
        return RunGlyphsheet(args, out, err);
    }
    std::ostringstream out, err;
};

struct FailureCase {
    std::vector<std::string> args;
    int status;
    const char* error;   // the whole error stream
    const char* output;  // a file that must not exist afterwards, or nullptr
};

}  // namespace

TEST_F(Cli, EachFailureIsOneLineAndLeavesNoOutput) {
    WriteInputs();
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
        {{"export", "Chars.raw"}, 2, "glyphsheet: export needs -o IMAGE; see glyphsheet --help\n", nullptr},
        {{"import", "font.bdf", "--size", "0", "-o", "a.raw"}, 2,
         "glyphsheet: --size takes one whole number of pixels from 1 to 64, not '0'; see glyphsheet --help\n", "a.raw"},
        {{"import", "font.bdf", "--size", "65", "-o", "a.raw"}, 2,
         "glyphsheet: --size takes one whole number of pixels from 1 to 64, not '65'; see glyphsheet --help\n", "a.raw"},
        {{"export", "font.bdf", "--size", "8", "-o", "x.pgm"}, 2,
         "glyphsheet: unknown option '--size' for export; see glyphsheet --help\n", "x.pgm"},
        {{"import", "font.bdf", "--size", "8", "-o", "a.raw"}, 1,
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
         "glyphsheet: --text: a backslash must begin \\xHH (two hexadecimal digits) or \\\\; see glyphsheet --help\n",
         "p.pgm"},
        {{"preview", "Chars.inc", "-o", "p.pgm", "--text", "\\x4"}, 2,
         "glyphsheet: --text: a backslash must begin \\xHH (two hexadecimal digits) or \\\\; see glyphsheet --help\n",
         "p.pgm"},
        {{"preview", "Chars.inc", "-o", "p.pgm", "--text", std::string(65, 'A')}, 2,
         "glyphsheet: --text holds 65 codes; 64 at most; see glyphsheet --help\n", "p.pgm"},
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
         "it (192x256, 288x384, ... up to 3072x4096)\n",
         "a.raw"},
        {{"import", "colour.ppm", "-o", "a.raw"}, 1,
         "glyphsheet: colour.ppm: a PPM colour image; save it as PNG, BMP or grey PGM\n", "a.raw"},
        {{"import", "notes.txt", "-o", "a.raw"}, 1,
         "glyphsheet: notes.txt: no format glyphsheet reads; it reads BDF, PCF, PSF 1 and 2 and unifont .hex fonts, "
         "TrueType outline fonts (with --size), PNG, BMP and PGM images of the sheet, include files and raw sheets, each plain or gzip-compressed\n", "a.raw"},
        {{"import", "broken.bdf", "-o", "old.raw"}, 1,
         "glyphsheet: broken.bdf: line 3: CHARS should give the number of glyphs\n", nullptr},
        {{"export", "short.raw", "-o", "x.pgm"}, 1,
         "glyphsheet: short.raw: 12287 bytes of no format glyphsheet reads (a raw sheet has 12288); "
         "it reads BDF, PCF, PSF 1 and 2 and unifont .hex fonts, TrueType outline fonts (with --size), "
         "PNG, BMP and PGM images of the sheet, include files and raw sheets, each plain or gzip-compressed\n", "x.pgm"},
        {{"export", "Chars.raw", "-o", "x.gif"}, 1,
         "glyphsheet: x.gif: name the image .png, .bmp or .pgm; its name chooses the format\n", "x.gif"},
        {{"preview", "broken.inc", "-o", "p.pgm"}, 1,
         "glyphsheet: broken.inc: line 1, column 9: expected \"0x80\", found '1'\n", "p.pgm"},
        {{"preview", "folder", "-o", "p.pgm"}, 1, nullptr, "p.pgm"},
        {{"import", "sheet.pgm", "-o", "no/such/folder/a.raw"}, 1,
         "glyphsheet: cannot write no/such/folder/a.raw: No such file or directory\n", nullptr},
        {{"import", "sheet.pgm", "-o", "folder"}, 1, nullptr, nullptr},
    };
    for (const FailureCase& c : cases) {
        std::string command;
        for (const std::string& arg : c.args) command += " " + arg;
        SCOPED_TRACE("glyphsheet" + command);
        EXPECT_EQ(Run(c.args), c.status);
        const std::string message = err.str();
        if (c.error) {
            EXPECT_EQ(message, c.error);
        } else {
            // The system's own words vary; the shape does not.
            EXPECT_EQ(message.rfind("glyphsheet: ", 0), 0u) << message;
            EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
        }
        EXPECT_EQ(out.str(), "");
        if (c.output) {
            EXPECT_FALSE(Exists(c.output));
        }
    }
    // Nothing half-written anywhere, and the old file is as it was.
    for (const std::string& name : FolderEntries(Folder)) {
        EXPECT_FALSE(glyphsheet_test::IsTemporaryName(name)) << name;
    }
    EXPECT_EQ(ReadBytes("old.raw"), "old");
    EXPECT_TRUE(std::filesystem::is_directory("folder"));
}

TEST_F(Cli, HelpGoesToStandardOutput) {
    for (const char* flag : {"--help", "-h", "help"}) {
        SCOPED_TRACE(flag);
        EXPECT_EQ(Run({flag}), 0);
        EXPECT_EQ(out.str().rfind("Usage:\n  glyphsheet import SOURCE [-o SHEET]", 0), 0u);
        EXPECT_NE(out.str().find("glyphsheet preview INCLUDE -o IMAGE [--text TEXT] [--scale N]"), std::string::npos);
        EXPECT_EQ(err.str(), "");
    }
}

TEST_F(Cli, ImportWritesChars_rawByDefaultAndReplacesIt) {
    WriteInputs();
    WriteBytes("Chars.raw", "an old sheet");
    ASSERT_EQ(Run({"import", "font.bdf"}), 0) << err.str();
    // What was left out, in one line: the codes without a glyph, and the one
    // glyph whose ENCODING is beyond 255.
    EXPECT_EQ(err.str(),
              "glyphsheet: warning: font.bdf: 6 of 256 codes filled; 250 have no glyph in this font (0x01-0x40, "
              "0x42-0x66, 0x68-0x7B, 0x7D-0xE8, 0xEA-0xFE); 1 character of the font is on no code (--codepage "
              "chooses the characters)\n");
    const std::string sheet = ReadBytes("Chars.raw");
    ASSERT_EQ(sheet.size(), 12288u);
    for (const std::string& name : FolderEntries(Folder)) {
        EXPECT_FALSE(glyphsheet_test::IsTemporaryName(name)) << name;
    }
    for (int code = 0; code < 256; ++code) {
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 6; ++column) {
                const size_t at = static_cast<size_t>((code / 16 * 8 + row) * 96 + code % 16 * 6 + column);
                ASSERT_EQ(static_cast<uint8_t>(sheet[at]), TestFontInk(code, column, row) ? 0x00 : 0xFF)
                    << "code " << code << " column " << column << " row " << row;
            }
        }
    }
}

TEST_F(Cli, WarningsGoToTheErrorStreamAndTheRunStillSucceeds) {
    WriteBytes("wide.bdf",
               "STARTFONT 2.1\nFONTBOUNDINGBOX 7 8 0 -1\nCHARS 1\nSTARTCHAR W\nENCODING 87\nBBX 7 1 0 6\nBITMAP\n"
               "FE\nENDCHAR\nENDFONT\n");
    ASSERT_EQ(Run({"import", "wide.bdf", "-o", "wide.raw"}), 0);
    EXPECT_EQ(err.str(),
              "glyphsheet: warning: wide.bdf: 1 of 256 codes filled; 255 have no glyph in this font (0x00-0x56, "
              "0x58-0xFF); 1 glyph clipped (font box 7x8, cell 6x8)\n");
    EXPECT_EQ(ReadBytes("wide.raw").size(), 12288u);

    WriteBytes("long.raw", std::string(12300, '\xFF'));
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
    WriteBytes("image.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(12288, '\0'));
    WriteBytes("image.bmp", "BM" + std::string(12, '\0') + std::string("\x28\0\0\0", 4) + std::string(12288, '\0'));
    WriteBytes("Chars.inc", ".org\t0x80\r\n" + std::string(12288, ' '));
    WriteBytes("notes.txt", std::string(12288, 'x') + "\n");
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
         "glyphsheet: image.bmp: BMP: 0 bits per pixel; glyphsheet reads 24-bit and 1-, 4- and 8-bit palette BMP\n",
         "x.png"},
        {{"export", "Chars.inc", "-o", "x.png"}, 1,
         "glyphsheet: Chars.inc: an include file, but line 2, column 12289: expected \".db\", found the end of the file\n",
         "x.png"},
        {{"export", "notes.txt", "-o", "x.png"}, 1,
         "glyphsheet: notes.txt: no format glyphsheet reads; it reads BDF, PCF, PSF 1 and 2 and unifont .hex fonts, "
         "TrueType outline fonts (with --size), PNG, BMP and PGM images of the sheet, include files and raw sheets, each plain or gzip-compressed\n",
         "x.png"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1] + " -o " + c.args[3]);
        EXPECT_EQ(Run(c.args), c.status);
        if (c.error) {
            EXPECT_EQ(err.str(), c.error);
        } else {
            EXPECT_NE(err.str().find("import writes a raw sheet"), std::string::npos) << err.str();
        }
        EXPECT_FALSE(Exists(c.output));
    }
    // A sheet whose first pixels happen to read "P5" or "BM" is still a sheet.
    WriteBytes("p5.raw", "P5" + std::string(12286, '\xFF'));
    WriteBytes("bm.raw", "BM" + std::string(12286, '\x00'));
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
    const HelpCase cases[] = {
        {{"import", "--help"}, "Usage:\n  glyphsheet import SOURCE [-o SHEET] ", "glyphsheet export"},
        {{"export", "Chars.raw", "-h"}, "Usage:\n  glyphsheet export SHEET -o IMAGE [--scale N] ", "glyphsheet import"},
        {{"help", "preview"}, "Usage:\n  glyphsheet preview INCLUDE -o IMAGE [--text TEXT] [--scale N]\n                     [--codepage NAME]",
         "glyphsheet export"},
        {{"--help", "import"}, "Usage:\n  glyphsheet import SOURCE [-o SHEET] ", "glyphsheet preview"},
    };
    for (const HelpCase& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        EXPECT_EQ(Run(c.args), 0);
        EXPECT_EQ(out.str().rfind(c.begins, 0), 0u) << out.str();
        EXPECT_EQ(out.str().find(c.absent), std::string::npos);
        EXPECT_NE(out.str().find("Exit status: 0 done, 1 failed, 2 wrong command line.\n"), std::string::npos);
        EXPECT_EQ(err.str(), "");
    }
    EXPECT_EQ(Run({"help", "convert"}), 2);
    EXPECT_EQ(err.str(), "glyphsheet: no help for 'convert'; the commands are import, export, preview and show\n");
    EXPECT_EQ(Run({"--version"}), 0);
    EXPECT_EQ(out.str(), "glyphsheet " GLYPHSHEET_TEST_VERSION "\n");
    // An option's value is a value, even when it reads --help.
    EXPECT_EQ(Run({"preview", "missing.inc", "--text", "--help", "-o", "p.png"}), 1);
    EXPECT_EQ(err.str(), "glyphsheet: missing.inc: cannot open it: No such file or directory\n");
}

TEST(CliText, EscapesGiveAnyCode) {
    struct TextCase {
        const char* argument;
        std::string text;
    };
    const TextCase cases[] = {
        {"Hello", "Hello"},
        {"caf\\xE9", "caf\xE9"},
        {"\\x00\\xff", std::string("\0\xFF", 2)},
        {"a\\\\b", "a\\b"},
        {"\\\\x41", "\\x41"},
        {"", ""},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.argument);
        std::string text, error;
        ASSERT_TRUE(UnescapeText(c.argument, text, error)) << error;
        EXPECT_EQ(text, c.text);
    }
}

// export and show take what import takes and draw what import puts down.
TEST_F(Cli, ExportAndShowOfAFontDrawWhatImportMakes) {
    WriteInputs();
    ASSERT_EQ(Run({"import", "font.bdf", "-o", "font.raw"}), 0) << err.str();
    for (const std::string source : {"font.bdf", "font.raw"}) {
        SCOPED_TRACE(source);
        ASSERT_EQ(Run({"export", source, "-o", source + ".pgm", "--scale", "1"}), 0) << err.str();
    }
    EXPECT_EQ(ReadBytes("font.raw.pgm"), ReadBytes("font.bdf.pgm"));
    ASSERT_EQ(Run({"show", "font.bdf", "0x41"}), 0) << err.str();
    const std::string fromFont = out.str();
    ASSERT_EQ(Run({"show", "font.raw", "0x41"}), 0) << err.str();
    EXPECT_EQ(fromFont, out.str());
}
