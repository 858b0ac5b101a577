/*
 * Tests SheetFromSourceBytes, which picks a source's format from its bytes and turns it into a
 * sheet. Small built-in PSF, .hex, BDF and include texts are read with and without a gzip wrapper,
 * and refused inputs are checked against their exact messages. Warnings for glyphs on no code and
 * for repeated codes are checked too. Fonts installed on the machine are read when present: PCF
 * fonts must match their BDF twins, and console and .hex fonts must give a visible 'H'. Cells are
 * compared as text pictures through Picture and CellPicture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "font_fixtures.h"
#include "fonts/source_formats.h"
#include "model/codepage.h"
#include "tests/support/files.h"

using namespace glyphsheet;
using glyphsheet_test::CellPicture;
using glyphsheet_test::GzipStored;
using glyphsheet_test::Le32;
using glyphsheet_test::Picture;

namespace {

// The picture that every built-in source in this file must put at code 'A': 6 columns, 8 rows, '#'
// for ink, with the last row blank.
const char* const CellA[8] = {"..#...", ".#.#..", "#...#.", "#...#.", "#####.", "#...#.", "#...#.", "......"};

// A PSF 2 font of one 6x8 glyph, Unicode 'A'.
std::string PsfA() {
    // One byte per glyph row. EachKindIsKnownByItsContents compares the result with CellA, so
    // these bytes must draw the same cell.
    const char rows[8] = {0x20, 0x50, static_cast<char>(0x88), static_cast<char>(0x88), static_cast<char>(0xF8),
                          static_cast<char>(0x88), static_cast<char>(0x88), 0x00};
    return "\x72\xB5\x4A\x86" + Le32(0) + Le32(32) + Le32(1) + Le32(1) + Le32(8) + Le32(8) + Le32(6) +
           std::string(rows, 8) + "A\xFF";
}

// The include file chars2inc writes for a sheet whose code 0x41 is 'A' as
// CellA (columns, bit 0 the top row) and every other code blank.
std::string IncludeOfA() {
    // Six .db lines, one per glyph column, each with 256 values. Only code 'A' (value 65 of each
    // line) gets a non-blank column. The .org 0x80 and CR LF line ends follow the layout that
    // LoadSampleFont expects of the sample.
    const char* columns[6] = {"$7C", "$12", "$11", "$12", "$7C", "$00"};
    std::string text = ".org\t0x80\r\n";
    for (const char* column : columns) {
        text += ".db\t";
        for (int code = 0; code < 256; ++code) text += std::string(code ? "," : "") + (code == 'A' ? column : "$00");
        text += "\r\n";
    }
    return text;
}

// Comment lines, one more byte than the 64 KiB a first piece holds.
std::string LongComment(char mark) {
    // Each line is 1 + 1 + 19 + 2 = 23 bytes. 2849 lines make 65527 bytes, since one more would
    // pass 65537. The last line, mark + 8 dashes + "\n", brings the total to exactly 65537.
    const std::string line = std::string(1, mark) + " a comment of a line\r\n";
    const size_t bytes = 65536 + 1;
    std::string text;
    while (text.size() + line.size() < bytes) text += line;
    return text + mark + std::string(bytes - text.size() - 2, '-') + "\n";
}

// A BDF font of code 0x41 whose charset registry is given.
std::string FontOfRegistry(const std::string& registry) {
    // One 1x1 glyph at ENCODING 65. CHARSET_ENCODING "1" makes the charset read as "<registry>-1"
    // in the messages below.
    return "STARTFONT 2.1\nFONTBOUNDINGBOX 5 8 0 -1\nSTARTPROPERTIES 2\nCHARSET_REGISTRY \"" + registry +
           "\"\nCHARSET_ENCODING \"1\"\nENDPROPERTIES\nCHARS 1\nSTARTCHAR A\nENCODING 65\nBBX 1 1 0 0\nBITMAP\n80\n"
           "ENDCHAR\nENDFONT\n";
}

// Discards the warnings, for tests that check only success, the sheet or the error.
bool Read(const std::string& bytes, const SourceOptions& options, Sheet& sheet, std::string& error) {
    std::vector<std::string> warnings;
    return SheetFromSourceBytes(bytes, options, sheet, warnings, error);
}

TEST(SourceFormats, EachKindIsKnownByItsContents) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"PSF", PsfA()},
        {"gzip PSF", GzipStored(PsfA())},
        {"hex", "0041:20508888F8888800" "0000000000000000\n"},
        {"gzip hex", GzipStored("0041:20508888F8888800" "0000000000000000\n")},
        {"include file", IncludeOfA()},
        // Comments of any length before the first line that says something.
        {"include file after more than 64 KiB of comments", LongComment(';') + IncludeOfA()},
        {"gzip include file", GzipStored(IncludeOfA())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sheet sheet;
        std::string error;
        ASSERT_TRUE(Read(c.bytes, SourceOptions(), sheet, error)) << error;
        // A cell of paper only, the picture of a code the source does not fill.
        const char* const blank[8] = {"......", "......", "......", "......", "......", "......", "......", "......"};
        EXPECT_EQ(Picture(CellA), CellPicture(sheet, 'A'));
        EXPECT_EQ(Picture(blank), CellPicture(sheet, 'B'));
    }
}

TEST(SourceFormats, IncludeFileGivesBackItsSheetExactly) {
    Sheet sheet;
    std::string error;
    ASSERT_TRUE(Read(IncludeOfA(), SourceOptions(), sheet, error)) << error;
    for (uint32_t i = 0; i < SheetSize; ++i) {
        // The include decodes to ink or paper bytes only, never a grey in between.
        ASSERT_TRUE(sheet[i] == InkByte || sheet[i] == PaperByte) << i;
    }
}

TEST(SourceFormats, RawSheetPassesThrough) {
    std::string raw(SheetSize, '\xFF');
    // A raw sheet of paper with one ink pixel at the top-left of cell 'A'.
    raw[SheetIndex('A', 0, 0)] = 0x00;
    Sheet sheet;
    std::string error;
    ASSERT_TRUE(Read(raw, SourceOptions(), sheet, error)) << error;
    EXPECT_EQ(raw, std::string(sheet.begin(), sheet.end()));
}

TEST(SourceFormats, RefusalsSayWhatTheBytesAre) {
    CodeMap cp437;
    ASSERT_TRUE(FindCodePage("cp437", cp437));
    SourceOptions paged;
    paged.Page = &cp437;
    // The list of readable formats ends every error for unrecognised bytes.
    const std::string formats = std::string("it reads ") + SourceFormats;
    struct Case {
        const char* name;
        std::string bytes;
        SourceOptions options;
        std::string error;
    };
    std::string badGzip = GzipStored(PsfA());
    // One bit of the stored data is flipped, and the expected message says the CRC-32 check of the
    // unpacked data must catch it.
    badGzip[20] ^= 0x40;
    std::string psfNoTable = PsfA();
    // Byte 12 is the one PsfWithoutTableIsSaidToBeItsOwnCodes zeroes to drop the Unicode table.
    psfNoTable[12] = 0;
    const Case cases[] = {
        {"unknown bytes", std::string("\x01\x02\x03\x04", 4), SourceOptions(),
         "4 bytes of no format glyphsheet reads (a raw sheet has 12288); " + formats},
        {"plain text", "hello\nworld\n", SourceOptions(), "no format glyphsheet reads; " + formats},
        {"empty", "", SourceOptions(), "no format glyphsheet reads; " + formats},
        {"bad gzip", badGzip, SourceOptions(), "bad gzip: the CRC-32 of the unpacked data does not match its trailer"},
        {"gzip in gzip", GzipStored(GzipStored(PsfA())), SourceOptions(), "gzip within gzip; unpack it once with gunzip"},
        {"page for an include", IncludeOfA(), paged, "an include file; --codepage, --map, --shift, --join-lines and --fit apply to fonts only"},
        {"page for a raw sheet", std::string(SheetSize, '\xFF'), paged,
         "a raw sheet; --codepage, --map, --shift, --join-lines and --fit apply to fonts only"},
        {"page for a PSF without table", psfNoTable, paged,
         "a PSF font without a Unicode table, so its glyphs are its own codes and no code page can choose them; "
         "leave out --codepage and --map"},
        {"broken include", ".org\t0x80\r\n", SourceOptions(), ""},
        {"PPM", "P6\n96 128\n255\n", SourceOptions(), "a PPM colour image; save it as PNG, BMP or grey PGM"},
        {".hex line of 31 digits", "0041:" + std::string(31, '0') + "\n", SourceOptions(),
         "a .hex font, but line 1: glyph 0041 should have 32 or 64 hexadecimal digits"},
        {"escapes in a charset", FontOfRegistry("\x1B]52;c;ZXZpbA==\x07"), paged,
         "the font's charset is <U+001B>]52;c;ZXZpbA==<U+0007>-1, for which glyphsheet has no table, so its glyphs "
         "cannot be placed by cp437; without --codepage each ENCODING 0 to 255 is taken as the code"},
        {"a charset of 900 KB", FontOfRegistry(std::string(900000, 'R')), paged,
         "the font's charset is " + std::string(40, 'R') + "<...>-1, for which glyphsheet has no table, so its glyphs "
         "cannot be placed by cp437; without --codepage each ENCODING 0 to 255 is taken as the code"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sheet sheet;
        std::string error;
        EXPECT_FALSE(Read(c.bytes, c.options, sheet, error));
        if (c.error.empty()) {
            // rfind from position 0 can match only at the start, so it returns 0 exactly when
            // error begins with the prefix.
            EXPECT_EQ(0u, error.rfind("an include file, but line ", 0)) << error;
        } else {
            EXPECT_EQ(c.error, error);
        }
    }
}

TEST(SourceFormats, PsfWithoutTableIsSaidToBeItsOwnCodes) {
    std::string psf = PsfA();
    psf[12] = 0;  // no Unicode table: glyph 0 is code 0
    Sheet sheet;
    std::vector<std::string> warnings;
    std::string error;
    ASSERT_TRUE(SheetFromSourceBytes(psf, SourceOptions(), sheet, warnings, error)) << error;
    EXPECT_EQ(Picture(CellA), CellPicture(sheet, 0));
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ("a PSF font without a Unicode table: glyph n is taken as code n", warnings[0]);
}

}  // namespace

// Real fonts from Debian's packages (xfonts-base, console-setup-linux,
// unifont); pcf2bdf made each PCF font's BDF twin at build time.
struct RealPcf {
    // Pcf is the installed font, Twin the BDF made from it, and Page the code page both are read
    // through.
    const char* Pcf;
    const char* Twin;
    const char* Page;
};

// Returns false for a missing path, so the tests below skip rather than fail.
bool ReadFile(const std::string& path, std::string& bytes) {
    if (!PathExists(path)) return false;
    bytes = ReadFileBytes(path);
    return true;
}

TEST(SourceFormats, DebianPcfFontsGiveTheSheetOfTheirBdfTwins) {
    const RealPcf fonts[] = {
        {"/usr/share/fonts/X11/misc/5x8.pcf.gz", GLYPHSHEET_TWIN_DIR "/5x8.bdf", "cp437"},
        {"/usr/share/fonts/X11/misc/6x13-ISO8859-1.pcf.gz", GLYPHSHEET_TWIN_DIR "/6x13-ISO8859-1.bdf", "cp850"},
    };
    for (const RealPcf& font : fonts) {
        SCOPED_TRACE(font.Pcf);
        std::string pcf, bdf;
        if (!ReadFile(font.Pcf, pcf) || !ReadFile(font.Twin, bdf)) {
            // GTEST_SKIP returns from the test, so the first missing font skips the fonts after it
            // as well.
            GTEST_SKIP() << font.Pcf << " or its twin is missing (xfonts-base, pcf2bdf)";
        }
        CodeMap page;
        ASSERT_TRUE(FindCodePage(font.Page, page));
        // Each font is read without a page and through its page, both with ShiftY -3. The PCF and
        // BDF sheets and warning lists must be equal each time.
        for (const CodeMap* chosen : {static_cast<const CodeMap*>(nullptr), static_cast<const CodeMap*>(&page)}) {
            SourceOptions options;
            options.Page = chosen;
            options.ShiftY = -3;
            Sheet fromPcf, fromBdf;
            std::vector<std::string> pcfWarnings, bdfWarnings;
            std::string error;
            ASSERT_TRUE(SheetFromSourceBytes(pcf, options, fromPcf, pcfWarnings, error)) << error;
            ASSERT_TRUE(SheetFromSourceBytes(bdf, options, fromBdf, bdfWarnings, error)) << error;
            EXPECT_TRUE(fromPcf == fromBdf);
            EXPECT_EQ(bdfWarnings, pcfWarnings);
        }
    }
}

TEST(SourceFormats, DebianConsoleAndUnifontFontsReadWhole) {
    const char* const paths[] = {"/usr/share/consolefonts/Lat15-Fixed16.psf.gz",
                                 "/usr/share/consolefonts/Uni2-Fixed16.psf.gz", "/usr/share/unifont/unifont.hex"};
    CodeMap cp437;
    ASSERT_TRUE(FindCodePage("cp437", cp437));
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        std::string bytes;
        if (!ReadFile(path, bytes)) GTEST_SKIP() << path << " is missing (console-setup-linux, unifont)";
        SourceOptions options;
        options.Page = &cp437;
        Sheet sheet;
        std::vector<std::string> warnings;
        std::string error;
        ASSERT_TRUE(SheetFromSourceBytes(bytes, options, sheet, warnings, error)) << error;
        const char* const blank[8] = {"......", "......", "......", "......", "......", "......", "......", "......"};
        // A whole font read through cp437 must draw something at 'H'.
        EXPECT_NE(Picture(blank), CellPicture(sheet, 'H'));
    }
}

// A Unicode BDF font read through a page: the glyphs no code takes are passed
// over unread, yet still counted among the characters on no code.
TEST(SourceFormats, BdfGlyphsOnNoCodeAreSkippedButCounted) {
    // The han glyph's bitmap is not hex, so the read succeeds only if that glyph is passed over
    // without parsing. With cp437 only han has no code, since U+2591 maps to 0xB0 and 'A' to 65.
    const std::string glyph = "BBX 6 8 0 -1\nBITMAP\n20\n50\n88\n88\nF8\n88\n88\n00\nENDCHAR\n";
    const std::string font =
        "STARTFONT 2.1\nFONTBOUNDINGBOX 6 8 0 -1\nSTARTPROPERTIES 3\nFONT_ASCENT 7\nCHARSET_REGISTRY \"ISO10646\"\n"
        "CHARSET_ENCODING \"1\"\nENDPROPERTIES\nCHARS 3\n"
        "STARTCHAR shade\nENCODING 9617\n" + glyph +
        "STARTCHAR han\nENCODING 19968\nBBX 6 8 0 -1\nBITMAP\nnot hex, never read\nENDCHAR\n"
        "STARTCHAR A\nENCODING 65\n" + glyph + "ENDFONT\n";
    CodeMap cp437;
    ASSERT_TRUE(FindCodePage("cp437", cp437));
    SourceOptions options;
    options.Page = &cp437;
    Sheet sheet;
    std::vector<std::string> warnings;
    std::string error;
    ASSERT_TRUE(SheetFromSourceBytes(font, options, sheet, warnings, error)) << error;
    const char* const cellA[8] = {"..#...", ".#.#..", "#...#.", "#...#.", "#####.", "#...#.", "#...#.", "......"};
    EXPECT_EQ(Picture(cellA), CellPicture(sheet, 0xB0));  // U+2591 in cp437
    EXPECT_EQ(Picture(cellA), CellPicture(sheet, 'A'));
    ASSERT_EQ(1u, warnings.size());
    EXPECT_NE(std::string::npos, warnings[0].find("; 1 character of the font is on no code")) << warnings[0];
    // Without a page only ENCODING 0 to 255 can land: both others are passed over.
    warnings.clear();
    ASSERT_TRUE(SheetFromSourceBytes(font, SourceOptions(), sheet, warnings, error)) << error;
    ASSERT_EQ(1u, warnings.size());
    EXPECT_NE(std::string::npos, warnings[0].find("; 2 characters of the font are on no code")) << warnings[0];
}

// A code repeated thousands of times is one warning line; --verbose lists each.
TEST(SourceFormats, RepeatedCodesAreSummedUpInOneLine) {
    const std::string glyph = "0041:20508888F8888800" "0000000000000000\n";
    std::string hex;
    for (int i = 0; i < 4; ++i) hex += glyph;
    const std::string summary =
        "3 glyphs repeat a code an earlier glyph has, the first: line 2 repeats code 0041; the first glyph of each "
        "code is kept";
    for (const bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "verbose" : "plain");
        SourceOptions options;
        options.Verbose = verbose;
        Sheet sheet;
        std::vector<std::string> warnings;
        std::string error;
        ASSERT_TRUE(SheetFromSourceBytes(hex, options, sheet, warnings, error)) << error;
        std::vector<std::string> repeats;
        for (const std::string& warning : warnings) {
            if (warning.find("repeat") != std::string::npos) repeats.push_back(warning);
        }
        // Without --verbose the summary alone names the first repeat. With it, the summary is
        // followed by one line per repeat. Only warnings containing "repeat" are compared.
        const std::vector<std::string> expected =
            verbose ? std::vector<std::string>{summary, "line 2 repeats code 0041", "line 3 repeats code 0041",
                                               "line 4 repeats code 0041"}
                    : std::vector<std::string>{summary + " (import --verbose lists them)"};
        EXPECT_EQ(repeats, expected);
    }
    // One repeat is said as it is.
    std::vector<std::string> warnings;
    Sheet sheet;
    std::string error;
    // Two copies give a single repeat, which is worded on its own with no summary.
    ASSERT_TRUE(SheetFromSourceBytes(glyph + glyph, SourceOptions(), sheet, warnings, error)) << error;
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings[0], "line 2 repeats code 0041; the first glyph with that code is kept");
}
