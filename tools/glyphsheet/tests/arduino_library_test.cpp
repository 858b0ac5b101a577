/*
 * Checks the Arduino library output and library naming. ArduinoLibraryFiles turns the sample
 * font's table and options into a list of files keyed by path, and each test picks files out by
 * path and searches their text. The fixture's table and sample come from SampleFontTest. Expected
 * bytes are read from sample.Columns, indexed by column then code, and compared with the hex
 * values parsed out of the generated C source. Cases are table-driven, and SCOPED_TRACE names each
 * row so a failure points to its row. LibraryNameOfFolder is tested without the fixture, since it
 * needs no font.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/option_values.h"
#include "model/codepage.h"
#include "outputs/arduino_library.h"
#include "sample_font.h"
#include "tests/support/sheets.h"

using namespace glyphsheet;
using glyphsheet_test::HexValuesIn;
using glyphsheet_test::WithoutComments;

namespace {

// Adds a by-path lookup to the shared sample-font fixture, so each test can take one generated
// file and search it.
class ArduinoLibrary : public glyphsheet_test::SampleFontTest {
protected:
    // The file at path among files; fails the test when it is not there.
    std::string FileAt(const std::vector<LibraryFile>& files, const std::string& path) {
        // Takes the first file whose path matches exactly, so a difference in case or separator
        // counts as a miss.
        for (const LibraryFile& file : files)
            if (file.Path == path) return file.Bytes;
        // ADD_FAILURE records the miss but lets the test run on; the empty string returned then
        // makes the caller's Has checks fail as well.
        ADD_FAILURE() << "no " << path;
        return "";
    }
};

// True when part occurs anywhere in text; callers end part with a newline when it must close a
// line, so a longer value cannot match.
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

// The range of codes at its edges: all 256, the last code alone; none, one
// past the last, a first code past 255.
TEST_F(ArduinoLibrary, CodesRunFromFirstForCountWithinTheSheet) {
    // Taken says whether ArduinoLibraryFiles must accept the range; each refused range must give
    // the range message checked below.
    struct RangeCase {
        uint32_t First;
        uint32_t Count;
        bool Taken;
    };
    // Accepted rows end at 255 or below: 255 for 1 ends at 255, and 32 for 95 ends at 126. Among
    // the refused rows, 0 for 0 holds nothing, 255 for 2 would end at 256, 0 for 257 runs one past
    // 255, and 256 for 1 starts past it.
    const RangeCase cases[] = {
        {0, 256, true},  {255, 1, true},  {32, 95, true},  {0, 0, false},
        {255, 2, false}, {0, 257, false}, {256, 1, false},
    };
    for (const RangeCase& row : cases) {
        SCOPED_TRACE(std::to_string(row.First) + " for " + std::to_string(row.Count));
        std::vector<LibraryFile> files;
        std::string error;
        // The return value must equal Taken; the error text is printed when it does not.
        EXPECT_EQ(ArduinoLibraryFiles(table, FontSourceOptions(), row.First, row.Count, files, error), row.Taken)
            << error;
        if (!row.Taken) {
            // The message repeats the range as given: 255 for 2 must read "the codes 255 and on, 2
            // of them, are not within 0 to 255".
            EXPECT_EQ(error, "the codes " + std::to_string(row.First) + " and on, " + std::to_string(row.Count) +
                                 " of them, are not within 0 to 255");
            // A refused range produces no files to check.
            continue;
        }
        // With default options the library is named font6x8, so its header is src/font6x8.h and
        // its macros begin with FONT6X8_.
        const std::string header = FileAt(files, "src/font6x8.h");
        // The closing newline keeps a first code of 3 from matching a header that says 32.
        EXPECT_TRUE(Has(header, "#define FONT6X8_FIRST " + std::to_string(row.First) + "\n")) << header;
        EXPECT_TRUE(Has(header, "#define FONT6X8_COUNT " + std::to_string(row.Count) + "\n")) << header;
        // Refused rows have already gone on, so Count is at least 1 here and First + Count - 1 is
        // the last code: 32 for 95 gives "codes 32 to 126".
        EXPECT_TRUE(Has(FileAt(files, "library.properties"),
                        "codes " + std::to_string(row.First) + " to " + std::to_string(row.First + row.Count - 1)));
    }
}

// The definition's values are the converter's, for the codes asked for, in
// either layout and bit order; the declaration matches the definition.
TEST_F(ArduinoLibrary, TableValuesAreTheConvertersForTheCodesInEitherLayoutAndBitOrder) {
    struct TableCase {
        const char* Name;
        FontLayout Layout;
        FontBits Bits;
        uint32_t First, Count;
        const char* Declaration;  // in the .c file, and in the header with extern and ";"
    };
    // One name per combination tried: glyph rows of 6 for all 256 codes, planes for the printable
    // range, and msb-top glyphs from 0xC0. The macro prefix is the name in capitals, so Big_2
    // gives BIG_2_COUNT and BIG_2_FLASH.
    const TableCase cases[] = {
        {"font6x8", FontLayout::Glyphs, FontBits::LsbTop, 0, 256,
         "const uint8_t font6x8[FONT6X8_COUNT][6] FONT6X8_FLASH"},
        {"oled", FontLayout::Planes, FontBits::LsbTop, 32, 95, "const uint8_t oled[6][OLED_COUNT] OLED_FLASH"},
        {"Big_2", FontLayout::Glyphs, FontBits::MsbTop, 0xC0, 64, "const uint8_t Big_2[BIG_2_COUNT][6] BIG_2_FLASH"},
    };
    for (const TableCase& row : cases) {
        SCOPED_TRACE(row.Name);
        FontSourceOptions options;
        options.Name = row.Name;
        // LayoutGiven marks Layout as chosen, so the row's layout is the one written.
        options.LayoutGiven = true;
        options.Layout = row.Layout;
        options.Bits = row.Bits;
        std::vector<LibraryFile> files;
        std::string error;
        ASSERT_TRUE(ArduinoLibraryFiles(table, options, row.First, row.Count, files, error)) << error;
        const std::string name = row.Name;
        // The header must carry the definition's exact text after extern, so declaration and
        // definition agree in type and bounds.
        EXPECT_TRUE(Has(FileAt(files, "src/" + name + ".h"), std::string("extern ") + row.Declaration + ";\n"));
        const std::string source = FileAt(files, "src/" + name + ".c");
        // The source includes its own header, so a C compiler sees the extern declaration and the
        // definition together and rejects any mismatch.
        ASSERT_TRUE(Has(source, "#include \"" + name + ".h\"\n"));
        ASSERT_TRUE(Has(source, std::string(row.Declaration) + " = {\n")) << source.substr(0, 400);
        // Only the text from the declaration on is parsed, with comments removed, so hex numbers
        // in the file's preamble or its comments are not taken as table values.
        const std::vector<uint8_t> values = HexValuesIn(WithoutComments(source.substr(source.find(row.Declaration))));
        // Six columns per code, so 95 codes must give 570 values.
        ASSERT_EQ(values.size(), 6 * row.Count);
        for (uint32_t k = 0; k < 6; ++k) {
            for (uint32_t i = 0; i < row.Count; ++i) {
                const uint8_t value = sample.Columns[k][row.First + i];
                // The glyphs layout keeps a code's six columns together, at i * 6 + k; planes keep
                // each column's run of Count codes together, at k * Count + i. For oled (first 32,
                // count 95), column 2 of code 33 has i = 1 and k = 2, so it sits at 2 * 95 + 1 =
                // 191.
                const size_t at = row.Layout == FontLayout::Glyphs ? i * 6 + k : k * row.Count + i;
                // Msb-top bytes are the converter's lsb-top bytes passed through MirroredBits.
                ASSERT_EQ(values[at], row.Bits == FontBits::LsbTop ? value : MirroredBits(value))
                    << "code " << row.First + i << " column " << k;
            }
        }
        const std::string properties = FileAt(files, "library.properties");
        // library.properties must open with ArduinoLibraryMark as its whole first line.
        EXPECT_EQ(properties.substr(0, properties.find('\n') + 1), std::string(ArduinoLibraryMark) + "\n");
        EXPECT_TRUE(Has(properties, "\nname=" + name + "\n"));
        EXPECT_TRUE(Has(properties, "\nincludes=" + name + ".h\n"));
        EXPECT_TRUE(Has(properties, "\narchitectures=avr\n"));
        const std::string example = FileAt(files, "examples/Hello/Hello.ino");
        EXPECT_TRUE(Has(example, "#include <" + name + ".h>\n"));
        // The sketch reads the table as it is laid out, and turns msb-top round.
        EXPECT_TRUE(Has(example, row.Layout == FontLayout::Glyphs ? name + "[index][k]" : name + "[k][index]"));
        // The bit-turning loop must be present exactly when the bits are msb-top, so an lsb-top
        // sketch carries none.
        EXPECT_EQ(Has(example, "turned |= 0x80 >> bit"), row.Bits == FontBits::MsbTop);
    }
}

// The example's line uses codes the font holds: "Hello, world!" where it
// can, else the font's own first codes.
TEST_F(ArduinoLibrary, TheExamplesLineIsOneTheFontCanDraw) {
    struct LineCase {
        uint32_t First, Count;
        const char* Call;
    };
    // Where the line cannot be drawn, it is the font's first codes in order: 0x20 for 0x57 gives
    // the 21 codes 0x20 to 0x34, and 0x41 for 3 gives ABC. Each \x escape is followed by a closed
    // string literal, because a C hex escape goes on through any hex digits after it; 0xFE for 2
    // shows this even after the last code.
    const LineCase cases[] = {
        {0, 256, "drawText(0, 0, \"Hello, world!\");"},
        {32, 95, "drawText(0, 0, \"Hello, world!\");"},
        // The line's codes run from the space to 'w': the library's last code
        // at 'w' keeps it, one short loses it; likewise its first at the space.
        {0x20, 0x58, "drawText(0, 0, \"Hello, world!\");"},
        {0x20, 0x57, "drawText(0, 0, \" !\\x22\" \"#$%&'()*+,-./01234\");"},
        {0x21, 0x57, "drawText(0, 0, \"!\\x22\" \"#$%&'()*+,-./012345\");"},
        {0x41, 3, "drawText(0, 0, \"ABC\");"},
        {0x20, 4, "drawText(0, 0, \" !\\x22\" \"#\");"},
        {0xFE, 2, "drawText(0, 0, \"\\xFE\" \"\\xFF\" \"\");"},
    };
    for (const LineCase& row : cases) {
        SCOPED_TRACE(row.Call);
        std::vector<LibraryFile> files;
        std::string error;
        ASSERT_TRUE(ArduinoLibraryFiles(table, FontSourceOptions(), row.First, row.Count, files, error)) << error;
        // Only the sketch is checked here; the line must appear in it as one exact call.
        EXPECT_TRUE(Has(FileAt(files, "examples/Hello/Hello.ino"), row.Call));
    }
}

// Each name is tried as --name on a 256-code library. An empty expected error means the name must
// be accepted with error left empty. The refusals fall into six kinds: no C identifier, a C or C++
// keyword, a name the sketch, Wire or the example uses, an Arduino core or avr-libc name, a
// Windows device name, or a leading underscore.
TEST_F(ArduinoLibrary, NamesASketchCannotTakeAndAvraOptionsAreRefused) {
    struct NameCase {
        const char* Name;
        const char* Error;  // "" when taken
    };
    // The last rows are accepted: aux1, lptx and com are not device names, because only CON, PRN,
    // AUX, NUL, or COM or LPT followed by one digit, are. The rows lpt0 and prn show that case
    // does not matter. A name all in capitals gets an extra note, as F_CPU and STDLIB show, while
    // Stdlib gets none.
    const NameCase cases[] = {
        {"font6x8", ""},
        {"loop", "--name 'loop' is a name every sketch, Wire or the library's example already uses"},
        {"Wire", "--name 'Wire' is a name every sketch, Wire or the library's example already uses"},
        {"2font", "--name '2font' is no C identifier (letters, digits and _, not starting with a digit)"},
        {"int", "--name 'int' is a keyword of C or C++"},
        {"CommandsFollow", "--name 'CommandsFollow' is a name every sketch, Wire or the library's example already "
                           "uses"},
        {"column", "--name 'column' is a name every sketch, Wire or the library's example already uses"},
        {"map", "--name 'map' is a name the Arduino core or avr-libc already defines or gives a header"},
        {"F_CPU", "--name 'F_CPU' is a name the Arduino core or avr-libc already defines or gives a header (a name in "
                  "capitals alone may be one of their macros or registers)"},
        {"STDLIB", "--name 'STDLIB' is a name the Arduino core or avr-libc already defines or gives a header (a name "
                   "in capitals alone may be one of their macros or registers)"},
        {"Stdlib", "--name 'Stdlib' is a name the Arduino core or avr-libc already defines or gives a header"},
        {"yield", "--name 'yield' is a name the Arduino core or avr-libc already defines or gives a header"},
        {"ADC_vect", "--name 'ADC_vect' is a name the Arduino core or avr-libc already defines or gives a header"},
        {"AUX", "--name 'AUX' is a device name on Windows (CON, PRN, AUX, NUL, COM0 to COM9, LPT0 to LPT9), where the "
                "library's files could not be made or copied"},
        {"lpt0", "--name 'lpt0' is a device name on Windows (CON, PRN, AUX, NUL, COM0 to COM9, LPT0 to LPT9), where "
                 "the library's files could not be made or copied"},
        {"prn", "--name 'prn' is a device name on Windows (CON, PRN, AUX, NUL, COM0 to COM9, LPT0 to LPT9), where the "
                "library's files could not be made or copied"},
        {"_", "--name '_' begins with _, which C and avr-libc keep for their own names"},
        {"aux1", ""},
        {"lptx", ""},
        {"com", ""},
        {"a", ""},
        {"z9", ""},
        {"zzzz", ""},
        {"A0x", ""},
    };
    for (const NameCase& row : cases) {
        SCOPED_TRACE(row.Name);
        FontSourceOptions options;
        options.Name = row.Name;
        std::vector<LibraryFile> files;
        std::string error;
        // Acceptance must match an empty expected error, and the error text is compared in every
        // case, so an accepted name must leave error empty.
        EXPECT_EQ(ArduinoLibraryFiles(table, options, 0, 256, files, error), *row.Error == '\0');
        EXPECT_EQ(error, row.Error);
    }
    // A label belongs to the avra include output; giving one for a library is refused, with a hint
    // to use --name.
    FontSourceOptions avra;
    avra.Label = "Font";
    std::vector<LibraryFile> files;
    std::string error;
    EXPECT_FALSE(ArduinoLibraryFiles(table, avra, 0, 256, files, error));
    EXPECT_EQ(error, "--label and --org are for an avra include (.inc); name the library with --name");
}

// Without --name a library takes its folder's name, made a C identifier the
// library takes where it is none, and how is said only when it was changed.
TEST(ArduinoLibraryName, ALibraryIsNamedAfterItsFolder) {
    // The name is the folder path's last part, with trailing separators of either kind dropped. A
    // character C does not allow becomes _, a leading digit gets font_ put before it, and a name
    // the library cannot take, such as Wire or int, gets _font after it. Said is true exactly for
    // the rows whose name was changed.
    const struct {
        const char* Folder;
        const char* Name;
        bool Said;
    } cases[] = {
        {"misaki", "misaki", false},
        {"/home/me/Arduino/libraries/helv", "helv", false},
        {"libraries/misaki/", "misaki", false},
        {"libraries\\font_2", "font_2", false},
        {"my-font", "my_font", true},
        {"Arduino/libraries/misaki", "misaki", false},
        {"8x8", "font_8x8", true},
        {"Wire", "Wire_font", true},
        {"int", "int_font", true},
        {"a.b", "a_b", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Folder);
        std::string how;
        EXPECT_EQ(LibraryNameOfFolder(c.Folder, how), c.Name);
        EXPECT_EQ(how.empty(), !c.Said) << how;
    }
    // A name longer than C's 63 significant characters is cut there.
    std::string how;
    // Exactly 63 characters come back unchanged with how left empty; a 64th is dropped, and how
    // must then say so.
    const std::string longest(63, 'f');
    EXPECT_EQ(LibraryNameOfFolder(longest, how), longest);
    EXPECT_EQ(how, "");
    EXPECT_EQ(LibraryNameOfFolder(longest + "g", how), longest);
    EXPECT_NE(how, "");
}

// With a code page the example's line is UTF-8 text, drawn through NAME_code,
// where the table holds the code of each of its characters; else a line of
// codes as without one. A set with gaps finds its rows by NAME_glyph.
TEST_F(ArduinoLibrary, WithACodePageTheExampleDrawsUtf8TextWhereTheTableHoldsIt) {
    const std::string utf8Line = "drawText(0, 0, \"Gr\xC3\xBC\xC3\x9F" "e, 21\xC2\xB0" "C\");";
    const std::string asciiLine = "drawText(0, 0, \"Hello, world!\");";
    struct PageCase {
        const char* Page;
        const char* Codes;
        bool Utf8;
    };
    // Each cp437 row leaves out codes the UTF-8 line needs: one row lacks one code, another lacks
    // a different code, and 0x20-0x7F lacks all three. In each such row the example falls back to
    // the ASCII line.
    const PageCase cases[] = {
        {"iso8859-1", "0x00-0xFF", true},
        {"cp437", "0x20-0x7E,0x81,0xE1,0xF8", true},
        {"cp437", "0x20-0x7E,0x81,0xF8", false},  // no sharp s
        {"cp437", "0x20-0x7E,0xE1,0xF8", false},  // no u-umlaut
        {"cp437", "0x20-0x7F", false},
    };
    for (const PageCase& row : cases) {
        SCOPED_TRACE(std::string(row.Page) + " " + row.Codes);
        CodeMap page;
        // FindCodePage fills page with the named page's name and its CharacterCount characters.
        ASSERT_TRUE(FindCodePage(row.Page, page));
        std::vector<bool> codes;
        std::string error;
        ASSERT_TRUE(ParseCodeSet(row.Codes, codes, error)) << error;
        FontSourceOptions options;
        // SetHeldCodes sets FirstCode and CodeCount from the parsed set; both are passed to
        // ArduinoLibraryFiles below.
        ASSERT_TRUE(SetHeldCodes(codes, options));
        options.CodePageName = page.Name;
        // The page's characters are copied into the options, so the generated code can turn a
        // codepoint into the code that holds it.
        options.PageCharacters.assign(page.Characters, page.Characters + CharacterCount);
        std::vector<LibraryFile> files;
        ASSERT_TRUE(ArduinoLibraryFiles(table, options, options.FirstCode, options.CodeCount, files, error)) << error;
        const std::string example = FileAt(files, "examples/Hello/Hello.ino");
        EXPECT_EQ(Has(example, utf8Line), row.Utf8);
        EXPECT_EQ(Has(example, asciiLine), !row.Utf8);
        // Every row here gives a page, so the code lookup is always present, whether or not the
        // line is UTF-8.
        EXPECT_TRUE(Has(example, "const int code = font6x8_code(codepoint);"));
        // The glyph lookup appears only for a set with gaps, such as the cp437 ranges with single
        // codes added, where code minus the first code is no row index.
        EXPECT_EQ(Has(example, "const int index = font6x8_glyph(code);"), HasGaps(options));
        EXPECT_TRUE(Has(FileAt(files, "src/font6x8.h"), std::string("#define FONT6X8_CODEPAGE \"") + row.Page + "\"\n"));
    }
}
