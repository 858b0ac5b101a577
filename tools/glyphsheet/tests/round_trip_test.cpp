/*
 * Checks that sheets survive a trip out and back. The image sampler is tested alone. Image
 * encoding and reading are tested in PGM, PNG and BMP at many scales, with fixed byte fingerprints
 * for PNG and BMP. The glyphsheet command line is tested exporting to images, font sources and
 * partial code tables and importing them back. The file tests drive RunGlyphsheet with argument
 * lists and ostringstreams, write inputs with WriteFileBytes and compare what import writes using
 * ReadFileBytes. Most expected sheets come from PatternSheet, thresholded to 0x00 and 0xFF for
 * font sources, with the 6x8 cells of codes a table does not hold blanked or taken from a base
 * sheet.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "images/bmp_io.h"
#include "cli/cli.h"
#include "outputs/drawing.h"
#include "images/image_formats.h"
#include "images/png_io.h"
#include "model/hex_digit.h"
#include "tests/support/sheets.h"
#include "tests/support/files.h"
#include "tests/support/scratch.h"

using namespace glyphsheet;

namespace {

// Every byte value, in no simple order, with values either side of 128.
Sheet PatternSheet() {
    Sheet sheet;
    // i * 7 steps through byte values and i / 96 adds one per row, so rows do not repeat: i = 1
    // gives 7 and i = 96 gives (672 + 1) & 0xFF = 161. The & 0xFF keeps the value a byte once i *
    // 7 passes 255.
    for (uint32_t i = 0; i < SheetSize; ++i) sheet[i] = static_cast<uint8_t>((i * 7 + i / 96) & 0xFF);
    return sheet;
}

// Copies the sheet's pixels in index order into a byte string, the form that WriteFileBytes writes
// and that ReadFileBytes results are compared with.
std::string SheetBytes(const Sheet& sheet) { return std::string(sheet.begin(), sheet.end()); }

// Small scales (where the grid crowds the centre), odd and even ones, and the
// largest; every scale would only add time.
const uint32_t RoundTripScales[] = {1, 2, 3, 4, 5, 6, 7, 8, 11, 16, 31, 32};

}  // namespace

// Only the pixel at offset scale / 2 in both axes of each block holds the sheet value, so
// SampleSheet matches the sheet only if it reads exactly that pixel of every block.
TEST(RoundTrip, SamplesTheCentreOfEachBlockOnly) {
    const Sheet sheet = PatternSheet();
    for (uint32_t scale : {1u, 2u, 3u, 4u, 7u}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        Image grey;
        // A 96 by 128 sheet scaled up, each sheet pixel becoming a scale-by-scale block.
        grey.Width = 96 * scale;
        grey.Height = 128 * scale;
        // Every pixel off the centre carries a value the sheet pixel does not have.
        grey.Pixels.resize(static_cast<size_t>(grey.Width) * grey.Height);
        for (uint32_t y = 0; y < grey.Height; ++y) {
            for (uint32_t x = 0; x < grey.Width; ++x) {
                const uint8_t value = sheet[(y / scale) * 96 + x / scale];
                // At scale 4 the centre is offset 2 in x and y, and at scale 2 it is offset 1. At
                // scale 1 both x % 1 and 1 / 2 are 0, so every pixel is a centre and the image is
                // the sheet itself.
                const bool centre = x % scale == scale / 2 && y % scale == scale / 2;
                // The bitwise complement differs from the value in every bit, so no off-centre
                // pixel can be mistaken for the sheet pixel.
                grey.Pixels[static_cast<size_t>(y) * grey.Width + x] = centre ? value : static_cast<uint8_t>(~value);
            }
        }
        EXPECT_TRUE(SampleSheet(grey, scale) == sheet);
    }
}

// For each format and scale, the export image is drawn and encoded, then read back with
// ReadSheetImage. ReadSheetImage must find the scale from the image alone before SampleSheet
// recovers the sheet.
TEST(RoundTrip, ExportThenImportGivesTheSameSheetInEveryFormatAtAnyScale) {
    struct FormatCase {
        const char* name;
        ImageFormat format;
    };
    const FormatCase formats[] = {{"PGM", ImageFormat::Pgm}, {"PNG", ImageFormat::Png}, {"BMP", ImageFormat::Bmp}};
    const Sheet sheet = PatternSheet();
    for (const FormatCase& f : formats) {
        for (uint32_t scale : RoundTripScales) {
            SCOPED_TRACE(std::string(f.name) + ", scale " + std::to_string(scale));
            std::string bytes, error;
            // ASSERT ends the whole test, with the encoder's error shown, at the first format or
            // scale that cannot be encoded.
            ASSERT_TRUE(EncodeImage(f.format, DrawSheetExport(sheet, scale), bytes, error)) << error;
            Image grey;
            // Starts at 0, so a read that never sets the scale fails the EXPECT_EQ below.
            uint32_t readScale = 0;
            ASSERT_TRUE(ReadSheetImage(bytes, grey, readScale, error)) << error;
            EXPECT_EQ(readScale, scale);
            EXPECT_TRUE(SampleSheet(grey, readScale) == sheet);
        }
    }
}

// The same fingerprints are checked by the native and the Windows suite: an
// image is the same bytes whichever build wrote it (same encoder, same settings).
TEST(RoundTrip, ImagesAreTheSameBytesOnEveryTarget) {
    struct BytesCase {
        uint32_t scale;
        uint64_t png, bmp;
    };
    // FNV-1a 64-bit hashes of the PNG and BMP files for the pattern sheet at scales 1 and 8. Any
    // change to the drawing or to either encoder's output changes them.
    const BytesCase cases[] = {
        {1, 0x54915b7e572df36bull, 0x6777492b323f746dull},
        {8, 0xcbbc132a0c803528ull, 0x9333cd81cfb1f310ull},
    };
    for (const BytesCase& c : cases) {
        SCOPED_TRACE("scale " + std::to_string(c.scale));
        const Image image = DrawSheetExport(PatternSheet(), c.scale);
        std::string png, error;
        ASSERT_TRUE(EncodePng(image, png, error)) << error;
        // On a mismatch the actual hash is printed in hex, for comparison with the table.
        EXPECT_EQ(Fnv1a64(png), c.png) << std::hex << Fnv1a64(png);
        EXPECT_EQ(Fnv1a64(EncodeBmp(image)), c.bmp) << std::hex << Fnv1a64(EncodeBmp(image));
    }
}

class RoundTripFiles : public ScratchTest {};

// The pattern sheet is used unthresholded, so all its grey levels must come back byte for byte
// through an image file. The upper-case .PGM and .BMP names check that such names are accepted
// too.
TEST_F(RoundTripFiles, ExportThenImportThroughTheCommandLineIsByteForByte) {
    const std::string sheet = SheetBytes(PatternSheet());
    WriteFileBytes("Chars.raw", sheet);
    struct FileCase {
        const char* image;
        const char* scale;
    };
    const FileCase cases[] = {{"sheet.pgm", "1"}, {"sheet.pgm", "8"}, {"sheet.PGM", "5"}, {"sheet.png", "1"},
                              {"sheet.png", "2"}, {"sheet.png", "8"}, {"sheet.png", "32"}, {"sheet.bmp", "1"},
                              {"sheet.BMP", "3"}, {"sheet.bmp", "8"}};
    for (const FileCase& c : cases) {
        SCOPED_TRACE(std::string(c.image) + " at scale " + c.scale);
        // Export and import write to the same out and err, so the empty err checked below means
        // neither command wrote anything to it.
        std::ostringstream out, err;
        ASSERT_EQ(RunGlyphsheet({"export", "Chars.raw", "-o", c.image, "--scale", c.scale}, out, err), 0)
            << err.str();
        ASSERT_EQ(RunGlyphsheet({"import", c.image, "-o", "back.raw"}, out, err), 0) << err.str();
        // Compared with the bytes first written to Chars.raw.
        EXPECT_TRUE(ReadFileBytes("back.raw") == sheet);
        EXPECT_EQ(err.str(), "");
    }
}

// Every font source export writes comes back to the same sheet: each format in
// each layout and bit order, with the format's own naming options or without.
TEST_F(RoundTripFiles, EveryFontSourceVariantImportsBackToTheSameSheet) {
    // Pixels below 128 become ink 0x00 and the rest 0xFF, since a font source carries only ink or
    // paper and the grey pattern could not come back. The loops run 4 formats x 3 layouts x 3 bit
    // orders x with and without naming, 72 export and import pairs.
    std::string sheet = SheetBytes(PatternSheet());
    for (char& pixel : sheet) pixel = static_cast<uint8_t>(pixel) < 128 ? '\x00' : '\xFF';
    WriteFileBytes("Chars.raw", sheet);
    struct FormatCase {
        const char* output;
        std::vector<std::string> naming;  // the options only this format takes
    };
    const FormatCase formats[] = {
        {"font.h", {"--name", "oled_Font"}},
        {"font.c", {"--name", "f"}},
        {"font.s", {"--name", "font_table_2"}},
        {"Chars.inc", {"--label", "Font", "--org", "0x100"}},
    };
    const std::vector<std::string> layouts[] = {{}, {"--layout", "glyphs"}, {"--layout", "planes"}};
    const std::vector<std::string> bitOrders[] = {{}, {"--bits", "lsb-top"}, {"--bits", "msb-top"}};
    for (const FormatCase& format : formats) {
        for (const std::vector<std::string>& layout : layouts) {
            for (const std::vector<std::string>& bits : bitOrders) {
                for (const bool named : {false, true}) {
                    std::vector<std::string> args = {"export", "Chars.raw", "-o", format.output};
                    // A null entry stands for no naming options, so the unnamed pass exports with
                    // only layout and bit order. The empty layout and bit-order lists leave the
                    // defaults in force.
                    for (const auto* part : {&layout, &bits, named ? &format.naming : nullptr}) {
                        if (part) args.insert(args.end(), part->begin(), part->end());
                    }
                    // The trace spells out the whole export command, so a failure names its
                    // combination.
                    std::string trace;
                    for (const std::string& arg : args) trace += arg + " ";
                    SCOPED_TRACE(trace);
                    std::ostringstream out, err;
                    ASSERT_EQ(RunGlyphsheet(args, out, err), 0) << err.str();
                    ASSERT_EQ(RunGlyphsheet({"import", format.output, "-o", "back.raw"}, out, err), 0) << err.str();
                    EXPECT_TRUE(ReadFileBytes("back.raw") == sheet);
                    // err is shared by export and import, so both must have written nothing to it.
                    EXPECT_EQ(err.str(), "");
                }
            }
        }
    }
}

// The codes of ranges, for a table's expected sheet.
std::vector<bool> HeldCodes(const std::vector<std::pair<uint32_t, uint32_t>>& ranges) {
    // Each pair is an inclusive range, so {{0x41, 0x46}} marks 6 codes. Codes index the 256 flags
    // directly, so every pair must lie within 0 to 255.
    std::vector<bool> held(256, false);
    for (const auto& range : ranges) {
        for (uint32_t code = range.first; code <= range.second; ++code) held[code] = true;
    }
    return held;
}

// 0x00, 0x02, ... up to last: a run of one code each.
std::string EveryOtherCodeList(uint32_t last) {
    std::string list;
    // Entries are joined by commas with none before the first, giving last / 2 + 1 codes: last =
    // 14 gives the 8 codes 0x00 to 0x0E, and last = 16 gives 9.
    for (uint32_t code = 0; code <= last; code += 2) list += (list.empty() ? "" : ",") + CodeText(code);
    return list;
}

std::vector<bool> EveryOtherCode(uint32_t last) {
    // Steps the same way as EveryOtherCodeList, so the list and these flags name the same codes
    // for any last.
    std::vector<bool> held(256, false);
    for (uint32_t code = 0; code <= last; code += 2) held[code] = true;
    return held;
}

// A table of a part of the codes in every format, the Arduino library read as
// its folder, its src/NAME.c and its src/NAME.h among them, comes back with
// its glyphs at their codes and every other code blank; the summary says
// which codes it held. With gaps, C holds its runs in NAME_runs (or, past 85
// runs, NAME_index) and the assemblers as symbols; a page adds C tables of
// its characters that are no font; a table of six codes has bounds [6][6],
// which do not say its layout.
TEST_F(RoundTripFiles, EveryTableOfSomeCodesImportsBackAtItsCodesTheRestBlank) {
    // Thresholded to ink and paper as in the font source test, so each held cell comes back
    // unchanged.
    std::string sheet = SheetBytes(PatternSheet());
    for (char& pixel : sheet) pixel = static_cast<uint8_t>(pixel) < 128 ? '\x00' : '\xFF';
    WriteFileBytes("Chars.raw", sheet);
    struct FormatCase {
        const char* output;
        std::vector<std::string> options;  // the format's own
        std::vector<std::string> readBack;  // what import is given; the output itself when empty
    };
    // The last two cases export a library folder. Each of its three paths must import to the same
    // sheet, and the folder is given once with a trailing slash.
    const FormatCase formats[] = {
        {"font.h", {}, {}},
        {"font.c", {"--name", "f"}, {}},
        {"font.s", {}, {}},
        {"Chars.inc", {"--label", "Font", "--org", "0x100"}, {}},
        {"misaki", {"--format", "arduino"}, {"misaki", "misaki/src/misaki.c", "misaki/src/misaki.h"}},
        {"lib", {"--format", "arduino", "--name", "oled"}, {"lib/", "lib/src/oled.c", "lib/src/oled.h"}},
    };
    struct CodesCase {
        std::string codes;  // empty: all 256
        std::vector<bool> held;
        const char* summary;  // the codes the summary names; null for all 256
    };
    // The bracketed count is the number of held codes: 0x20-0x7E gives 0x7E - 0x20 + 1 = 95. The
    // summary names at most 8 runs and counts the rest, so 128 one-code runs up to 0xFE read as 8
    // named and 120 more.
    const CodesCase codeSets[] = {
        {"", std::vector<bool>(256, true), nullptr},
        {"0x20-0x7E", HeldCodes({{0x20, 0x7E}}), "0x20 to 0x7E (95 of 256)"},
        {"0x00", HeldCodes({{0, 0}}), "0x00 (1 of 256)"},
        {"0xFF", HeldCodes({{0xFF, 0xFF}}), "0xFF (1 of 256)"},
        {"0x01-0xFF", HeldCodes({{1, 255}}), "0x01 to 0xFF (255 of 256)"},
        {"0x41-0x46", HeldCodes({{0x41, 0x46}}), "0x41 to 0x46 (6 of 256)"},
        {"0x20-0x7E,0xB0", HeldCodes({{0x20, 0x7E}, {0xB0, 0xB0}}), "0x20 to 0x7E, 0xB0 (96 of 256)"},
        {"0x00,0xFF", HeldCodes({{0, 0}, {0xFF, 0xFF}}), "0x00, 0xFF (2 of 256)"},
        {"0x00-0x7F,0x81-0xFF", HeldCodes({{0, 0x7F}, {0x81, 0xFF}}), "0x00 to 0x7F, 0x81 to 0xFF (255 of 256)"},
        {"0x41-0x43,0x61-0x63", HeldCodes({{0x41, 0x43}, {0x61, 0x63}}), "0x41 to 0x43, 0x61 to 0x63 (6 of 256)"},
        // The most runs the summary names, and one more.
        {EveryOtherCodeList(14), EveryOtherCode(14), "0x00, 0x02, 0x04, 0x06, 0x08, 0x0A, 0x0C, 0x0E (8 of 256)"},
        {EveryOtherCodeList(16), EveryOtherCode(16),
         "0x00, 0x02, 0x04, 0x06, 0x08, 0x0A, 0x0C, 0x0E and 1 more run up to 0x10 (9 of 256)"},
        // The most runs C holds in NAME_runs (255 bytes), and the fewest it
        // looks up in NAME_index, which is then the smaller.
        {EveryOtherCodeList(168), EveryOtherCode(168),
         "0x00, 0x02, 0x04, 0x06, 0x08, 0x0A, 0x0C, 0x0E and 77 more runs up to 0xA8 (85 of 256)"},
        {EveryOtherCodeList(170), EveryOtherCode(170),
         "0x00, 0x02, 0x04, 0x06, 0x08, 0x0A, 0x0C, 0x0E and 78 more runs up to 0xAA (86 of 256)"},
        {EveryOtherCodeList(254), EveryOtherCode(254),
         "0x00, 0x02, 0x04, 0x06, 0x08, 0x0A, 0x0C, 0x0E and 120 more runs up to 0xFE (128 of 256)"},
    };
    // Every format and code set is exported in each of these three forms, 6 x 15 x 3 = 270 exports
    // in all.
    const std::vector<std::string> forms[] = {{"--layout", "glyphs"},
                                              {"--layout", "planes", "--bits", "msb-top"},
                                              {"--layout", "planes", "--codepage", "cp437"}};
    for (const FormatCase& format : formats) {
        for (const CodesCase& codes : codeSets) {
            for (const std::vector<std::string>& form : forms) {
                std::vector<std::string> args = {"export", "Chars.raw", "-o", format.output};
                args.insert(args.end(), format.options.begin(), format.options.end());
                args.insert(args.end(), form.begin(), form.end());
                if (!codes.codes.empty()) args.insert(args.end(), {"--codes", codes.codes});
                std::string trace;
                // Each argument is cut to 60 characters, so the 128-code --codes lists do not
                // flood the trace.
                for (const std::string& arg : args) trace += arg.substr(0, 60) + " ";
                SCOPED_TRACE(trace);
                std::ostringstream out, err;
                ASSERT_EQ(RunGlyphsheet(args, out, err), 0) << err.str();
                std::string expected = sheet;
                for (uint32_t at = 0; at < SheetSize; ++at) {
                    // Rows are 96 pixels and a cell is 6 wide and 8 tall, 16 cells across. Pixel
                    // 3078 is row 32, column 6, so cell row 4 and cell 1, and its code is 4 * 16 +
                    // 1 = 65 ('A'). Pixels of codes the table does not hold become 0xFF, the blank
                    // that import leaves.
                    const uint32_t code = (at / 96 / 8) * 16 + at % 96 / 6;
                    if (!codes.held[code]) expected[at] = '\xFF';
                }
                const std::vector<std::string> readBack =
                    format.readBack.empty() ? std::vector<std::string>{format.output} : format.readBack;
                for (const std::string& source : readBack) {
                    SCOPED_TRACE("import " + source);
                    std::ostringstream readOut, readErr;
                    ASSERT_EQ(RunGlyphsheet({"import", source, "-o", "back.raw"}, readOut, readErr), 0)
                        << readErr.str();
                    EXPECT_TRUE(ReadFileBytes("back.raw") == expected);
                    // With all 256 codes held, import must write nothing to its error stream. With
                    // fewer, that stream must contain the line naming the held codes.
                    if (!codes.summary) {
                        EXPECT_EQ(readErr.str(), "");
                    } else {
                        const std::string held = std::string(" of codes ") + codes.summary +
                                                 "; the other codes are blank\n";
                        EXPECT_NE(readErr.str().find(held), std::string::npos) << readErr.str();
                    }
                    std::ostringstream showOut, showErr;
                    // show of 0x41 must succeed even for tables that do not hold 0x41, such as the
                    // 0x00 and 0xFF sets.
                    EXPECT_EQ(RunGlyphsheet({"show", source, "0x41"}, showOut, showErr), 0) << showErr.str();
                }
                // The display shows the table as it shows the sheet it came from.
                WriteFileBytes("expected.raw", expected);
                std::ostringstream previewOut, previewErr;
                ASSERT_EQ(RunGlyphsheet({"preview", readBack.front(), "-o", "table.pgm"}, previewOut, previewErr), 0)
                    << previewErr.str();
                ASSERT_EQ(RunGlyphsheet({"preview", "expected.raw", "-o", "sheet.pgm"}, previewOut, previewErr), 0)
                    << previewErr.str();
                EXPECT_TRUE(ReadFileBytes("table.pgm") == ReadFileBytes("sheet.pgm"));
            }
        }
    }
}

// A table with gaps whose runs (or index) a hand has damaged is refused in
// one line that names what disagrees, in each format's own names.
TEST_F(RoundTripFiles, ATableWithGapsWhoseRunsDisagreeIsRefusedInOneLine) {
    // The export runs on the unthresholded pattern sheet, and only the damaged tables are
    // compared.
    WriteFileBytes("Chars.raw", SheetBytes(PatternSheet()));
    struct DamageCase {
        const char* name;
        std::vector<std::string> exportArgs;
        const char* file;
        std::string was, becomes;  // the damage
        std::string error;
    };
    const std::vector<std::string> gaps = {"--codes", "0x20-0x7E,0xB0"};
    const std::vector<std::string> cHeader = {"-o", "font.h", "--codes", "0x20-0x7E,0xB0"};
    const std::vector<std::string> gnuAs = {"-o", "font.s", "--codes", "0x20-0x7E,0xB0"};
    const std::vector<std::string> avra = {"-o", "Chars.inc", "--label", "Font", "--codes", "0x20-0x7E,0xB0"};
    // 128 one-code runs, more than the 85 that NAME_runs holds, so font.c carries an f_index that
    // the two index cases damage.
    const std::vector<std::string> index = {"-o", "font.c", "--name", "f", "--codes", EveryOtherCodeList(254)};
    const std::vector<std::string> library = {"-o", "lib", "--format", "arduino", "--codes", "0x20-0x7E,0xB0"};
    // Prefixes shared by the expected errors: the tool name, the file, and the kind of source it
    // was taken for.
    const std::string c = "glyphsheet: font.h: a C table, but ";
    const std::string s = "glyphsheet: font.s: a GNU as file, but ";
    const std::string inc = "glyphsheet: Chars.inc: an include file, but ";
    // Each case swaps one text the exporter wrote ('was') for 'becomes' and gives the exact error
    // line. The symbol names come from the default name (font6x8) or from --label and --name.
    const DamageCase cases[] = {
        {"C, a run past 0xFF", cHeader, "font.h", "{0xB0, 1, 95}", "{0xFF, 2, 94}",
         c + "font6x8_runs[1] holds 2 codes from 0xFF, past 0xFF\n"},
        {"C, runs out of order", cHeader, "font.h", "{0x20, 95, 0},\n    {0xB0, 1, 95}",
         "{0xB0, 1, 0},\n    {0x20, 95, 1}",
         c + "font6x8_runs[1] begins at 0x20, not past font6x8_runs[0] (0xB0): runs go up in code order without "
             "overlapping\n"},
        {"C, runs overlapping", cHeader, "font.h", "{0xB0, 1, 95}", "{0x7E, 1, 95}",
         c + "font6x8_runs[1] begins at 0x7E, not past font6x8_runs[0] (0x20 to 0x7E): runs go up in code order "
             "without overlapping\n"},
        {"C, a count the runs do not hold", cHeader, "font.h", "{0x20, 95, 0}", "{0x20, 94, 0}",
         c + "its runs hold 95 codes, but FONT6X8_COUNT says 96\n"},
        {"C, a run past the table's rows", cHeader, "font.h", "{0xB0, 1, 95}", "{0xB0, 1, 96}",
         c + "font6x8_runs[1] puts 1 code from row 96, past the table's 96 rows\n"},
        {"C, its first code another", cHeader, "font.h", "#define FONT6X8_FIRST 0x20", "#define FONT6X8_FIRST 0x21",
         c + "its FONT6X8_FIRST says 0x21, but its lowest code is 0x20\n"},
        {"C, the index gives two codes one row", index, "font.c", "    0, 0xFF, 1,", "    0, 0, 1,",
         "glyphsheet: font.c: a C table, but its index holds 129 codes, but F_COUNT says 128\n"},
        {"C, the index past the rows", index, "font.c", "    0, 0xFF, 1,", "    128, 0xFF, 1,",
         "glyphsheet: font.c: a C table, but f_index puts code 0x00 on row 128, past the table's 128 rows\n"},
        {"the library, more runs said than held", library, "lib/src/lib.h", "#define LIB_RUNS 2",
         "#define LIB_RUNS 3",
         "glyphsheet: lib/src/lib.c: a C table, but line 107, column 1: expected 9 values (3 runs x 3: first code, "
         "count and row), found '}' after 6\n"},
        {"GNU as, a run past 0xFF", gnuAs, "font.s", ".equ FONT6X8_RUN1_FIRST, 0xB0", ".equ FONT6X8_RUN1_FIRST, 0x100",
         s + "FONT6X8_RUN1 holds 1 code from 0x100, past 0xFF\n"},
        {"GNU as, runs overlapping", gnuAs, "font.s", ".equ FONT6X8_RUN1_FIRST, 0xB0",
         ".equ FONT6X8_RUN1_FIRST, 0x7E",
         s + "FONT6X8_RUN1 begins at 0x7E, not past FONT6X8_RUN0 (0x20 to 0x7E): runs go up in code order without "
             "overlapping\n"},
        {"GNU as, a count the runs do not hold", gnuAs, "font.s", ".equ FONT6X8_RUN0_COUNT, 95",
         ".equ FONT6X8_RUN0_COUNT, 94", s + "its runs hold 95 codes, but FONT6X8_COUNT says 96\n"},
        {"GNU as, a run it does not define", gnuAs, "font.s", ".equ FONT6X8_RUNS, 2", ".equ FONT6X8_RUNS, 3",
         s + "it says FONT6X8_RUNS is 3 but defines no FONT6X8_RUN2_FIRST\n"},
        {"avra, runs out of order", avra, "Chars.inc", ".equ\tFONT_RUN1_FIRST = 0xB0", ".equ\tFONT_RUN1_FIRST = 0x10",
         inc + "FONT_RUN1 begins at 0x10, not past FONT_RUN0 (0x20 to 0x7E): runs go up in code order without "
               "overlapping\n"},
        {"avra, a count the runs do not hold", avra, "Chars.inc", ".equ\tFONT_RUN1_COUNT = 1",
         ".equ\tFONT_RUN1_COUNT = 2", inc + "FONT_RUN1 puts 2 codes from row 95, past the table's 96 rows\n"},
    };
    for (const DamageCase& damage : cases) {
        SCOPED_TRACE(damage.name);
        std::vector<std::string> args = {"export", "Chars.raw"};
        args.insert(args.end(), damage.exportArgs.begin(), damage.exportArgs.end());
        std::ostringstream out, err;
        ASSERT_EQ(RunGlyphsheet(args, out, err), 0) << err.str();
        std::string text = ReadFileBytes(damage.file);
        // If the exporter no longer writes 'was', the test stops here and prints the file, so a
        // case cannot pass without its damage being applied.
        const size_t at = text.find(damage.was);
        ASSERT_NE(at, std::string::npos) << text;
        // Only the first occurrence of 'was' is replaced.
        WriteFileBytes(damage.file, text.replace(at, damage.was.size(), damage.becomes));
        // Both import and show must exit with 1 and print the same single error line.
        for (const char* command : {"import", "show"}) {
            std::ostringstream readOut, readErr;
            const std::vector<std::string> read = command == std::string("import")
                                                      ? std::vector<std::string>{"import", damage.file, "-o", "back.raw"}
                                                      : std::vector<std::string>{"show", damage.file, "0x41"};
            EXPECT_EQ(RunGlyphsheet(read, readOut, readErr), 1) << command;
            EXPECT_EQ(readErr.str(), damage.error) << command;
        }
    }
}

// On a --base sheet a table with gaps puts its glyphs at its codes and leaves
// the base's everywhere else, in C (runs and index) and in both assemblers.
TEST_F(RoundTripFiles, ATableWithGapsOnABaseSheetKeepsTheBaseBetweenItsRuns) {
    std::string sheet = SheetBytes(PatternSheet());
    for (char& pixel : sheet) pixel = static_cast<uint8_t>(pixel) < 128 ? '\x00' : '\xFF';
    WriteFileBytes("Chars.raw", sheet);
    // The base is the complement of the thresholded sheet, so every pixel differs between the two
    // and a cell taken from the wrong one shows in the comparison.
    std::string base = sheet;
    for (char& pixel : base) pixel = static_cast<char>(~pixel);
    WriteFileBytes("base.raw", base);
    struct BaseCase {
        std::vector<std::string> exportArgs;
        std::vector<bool> held;
        const char* summary;
    };
    const BaseCase cases[] = {
        {{"-o", "font.h", "--codes", "0x20-0x7E,0xB0"}, HeldCodes({{0x20, 0x7E}, {0xB0, 0xB0}}),
         "a C table of codes 0x20 to 0x7E, 0xB0 (96 of 256)"},
        {{"-o", "font.c", "--codes", EveryOtherCodeList(254)}, EveryOtherCode(254),
         "a C table of codes 0x00, 0x02, 0x04, 0x06, 0x08, 0x0A, 0x0C, 0x0E and 120 more runs up to 0xFE (128 of 256)"},
        {{"-o", "font.s", "--codes", "0x00,0xFF"}, HeldCodes({{0, 0}, {0xFF, 0xFF}}),
         "a GNU as file of codes 0x00, 0xFF (2 of 256)"},
        {{"-o", "Chars.inc", "--label", "Font", "--codes", "0x41-0x43,0x61-0x63"},
         HeldCodes({{0x41, 0x43}, {0x61, 0x63}}), "an include file of codes 0x41 to 0x43, 0x61 to 0x63 (6 of 256)"},
    };
    for (const BaseCase& c : cases) {
        // exportArgs[0] is "-o", so [1] is the file the export writes and the import reads.
        const std::string& output = c.exportArgs[1];
        SCOPED_TRACE(output);
        std::vector<std::string> args = {"export", "Chars.raw"};
        args.insert(args.end(), c.exportArgs.begin(), c.exportArgs.end());
        std::ostringstream out, err;
        ASSERT_EQ(RunGlyphsheet(args, out, err), 0) << err.str();
        std::ostringstream readOut, readErr;
        ASSERT_EQ(RunGlyphsheet({"import", output, "--base", "base.raw", "-o", "back.raw"}, readOut, readErr), 0)
            << readErr.str();
        std::string expected = base;
        // Starts from the base and copies sheet pixels only into the cells of held codes, using
        // the same pixel-to-code mapping as the test above.
        for (uint32_t at = 0; at < SheetSize; ++at) {
            if (c.held[(at / 96 / 8) * 16 + at % 96 / 6]) expected[at] = sheet[at];
        }
        EXPECT_TRUE(ReadFileBytes("back.raw") == expected);
        EXPECT_NE(readErr.str().find(std::string(c.summary) + "; the other codes keep the --base sheet's glyphs\n"),
                  std::string::npos)
            << readErr.str();
    }
}
