#include <gtest/gtest.h>

#include <string>

#include "cli/commands.h"
#include "fonts/include_decode.h"
#include "images/png_io.h"
#include "model/codepage.h"
#include "tests/support/sheets.h"
#include "tests/support/files.h"
#include "tests/support/scratch.h"

using namespace glyphsheet;

namespace {

const std::string ExamplesFolder = GLYPHSHEET_EXAMPLES_DIR;

class Examples : public ScratchTest {};

}  // namespace

// The sample files are made from each other; this keeps them that way.
TEST_F(Examples, SheetIncludeFileAndPreviewAgree) {
    if (!PathExists(ExamplesFolder + "/Chars.raw")) GTEST_SKIP() << "no sample files in " << ExamplesFolder;
    const std::string sheet = ReadFileBytes(ExamplesFolder + "/Chars.raw");
    ASSERT_EQ(sheet.size(), 12288u);

    Remarks remarks;
    std::string error;
    ASSERT_TRUE(ImportSheet(ExamplesFolder + "/font/5x8-ISO8859-1.bdf", "Chars.raw", ReadOptions(), remarks, error)) << error;
    ASSERT_EQ(remarks.Warnings.size(), 1u);
    EXPECT_EQ(remarks.Warnings[0], ExamplesFolder + "/font/5x8-ISO8859-1.bdf: 223 of 256 codes filled; 33 have no glyph in this "
                                            "font (0x7F-0x9F); origin at column 0, baseline under row 6");
    EXPECT_TRUE(ReadFileBytes("Chars.raw") == sheet) << "examples/Chars.raw is not the font's sheet";

    // Bit r of column byte c of code ch is set when that sheet pixel is below 128.
    ColumnTable table;
    ASSERT_TRUE(DecodeIncludeFile(ReadFileBytes(ExamplesFolder + "/Chars.inc"), table, error)) << error;
    for (int code = 0; code < 256; ++code) {
        for (int column = 0; column < 6; ++column) {
            for (int row = 0; row < 8; ++row) {
                ASSERT_EQ((table.Columns[column][code] >> row) & 1, SheetInk(sheet, code, column, row) ? 1 : 0)
                    << "code " << code << " column " << column << " row " << row;
            }
        }
    }
    EXPECT_TRUE(LooksLikePng(ReadFileBytes(ExamplesFolder + "/preview.png")));
}

namespace {

}  // namespace

// The Unicode 5x8 font of xfonts-base through cp437: the PC's box drawing and
// symbols where a console shows them, and the very same sheet on every target.
TEST_F(Examples, AUnicodeFontThroughCp437) {
    const std::string font = ExamplesFolder + "/font/5x8.bdf";
    if (!PathExists(font)) GTEST_SKIP() << "no " << font;
    CodeMap cp437;
    ASSERT_TRUE(FindCodePage("cp437", cp437));
    ReadOptions options;
    options.CodePage = &cp437;
    Remarks remarks;
    std::string error;
    ASSERT_TRUE(ImportSheet(font, "cp437.raw", options, remarks, error)) << error;
    // Every code filled and no ink lost: a note, not a warning.
    EXPECT_TRUE(remarks.Warnings.empty());
    ASSERT_EQ(remarks.Notes.size(), 1u);
    EXPECT_EQ(remarks.Notes[0], font + ": 256 of 256 codes filled; 1170 characters of the font are on no code; origin at "
                                  "column 0, baseline under row 6");
    const std::string sheet = ReadFileBytes("cp437.raw");
    ASSERT_EQ(sheet.size(), 12288u);

    // ASCII is drawn as in the font's Latin-1 version, the sample sheet.
    const std::string latin1 = ReadFileBytes(ExamplesFolder + "/Chars.raw");
    for (int code = 0x20; code <= 0x7E; ++code) {
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 6; ++column) {
                ASSERT_EQ(SheetInk(sheet, code, column, row), SheetInk(latin1, code, column, row))
                    << "code " << code << " column " << column << " row " << row;
            }
        }
    }
    // 0xDB is the full block: the font's whole 5x8 box. 0xC4 is a horizontal
    // line: one row, all five columns. 0xB3 a vertical one.
    int fullBlock = 0, lineRows = 0, lineInk = 0, barColumns = 0;
    for (int row = 0; row < 8; ++row) {
        int inRow = 0;
        for (int column = 0; column < 6; ++column) {
            fullBlock += SheetInk(sheet, 0xDB, column, row) == (column < 5);
            inRow += SheetInk(sheet, 0xC4, column, row);
        }
        lineRows += inRow > 0;
        lineInk += inRow;
    }
    for (int column = 0; column < 6; ++column) {
        int inColumn = 0;
        for (int row = 0; row < 8; ++row) inColumn += SheetInk(sheet, 0xB3, column, row);
        barColumns += inColumn == 8;
    }
    EXPECT_EQ(fullBlock, 48);
    EXPECT_EQ(lineRows, 1);
    EXPECT_EQ(lineInk, 5);
    EXPECT_EQ(barColumns, 1);
    // The whole sheet, pinned: the native and the Windows build must both give it.
    EXPECT_EQ(Fnv1a64(sheet), 0x8d3937dccba225a4ull) << std::hex << Fnv1a64(sheet);
}

// The C demo's font is what export writes from the sample sheet, and the sheet
// is the one above, so the demo shows the sample's glyphs.
TEST_F(Examples, TheCDemosHeaderIsWhatExportWritesFromTheSampleSheet) {
    const std::string header = ExamplesFolder + "/avr/c/font6x8.h";
    if (!PathExists(header)) GTEST_SKIP() << "no " << header;
    Remarks remarks;
    std::string error;
    // --codes 0x20-0xFF: the demo's text has no control codes.
    FontSourceOptions options;
    options.FirstCode = 0x20;
    options.CodeCount = 0x100 - 0x20;
    ASSERT_TRUE(ExportFontSource(ExamplesFolder + "/Chars.raw", "font6x8.h", "h", options, ReadOptions(), remarks,
                                 error))
        << error;
    EXPECT_TRUE(remarks.Warnings.empty());
    EXPECT_TRUE(ReadFileBytes("font6x8.h") == ReadFileBytes(header))
        << header << " is out of date: glyphsheet export examples/Chars.raw -o examples/avr/c/font6x8.h --codes "
                     "0x20-0xFF";
}

// The Arduino demo's library is what export writes from the sample sheet.
TEST_F(Examples, TheArduinoDemosLibraryIsWhatExportWritesFromTheSampleSheet) {
    const std::string library = ExamplesFolder + "/arduino/libraries/font6x8";
    if (!PathExists(library)) GTEST_SKIP() << "no " << library;
    Remarks remarks;
    std::string error;
    ASSERT_TRUE(ExportArduinoLibrary(ExamplesFolder + "/Chars.raw", "font6x8", FontSourceOptions(), 0, 256,
                                     ReadOptions(), remarks, error))
        << error;
    EXPECT_TRUE(remarks.Warnings.empty());
    for (const char* file : {"library.properties", "src/font6x8.h", "src/font6x8.c", "examples/Hello/Hello.ino"}) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(ReadFileBytes(std::string("font6x8/") + file) == ReadFileBytes(library + "/" + file))
            << library << " is out of date: glyphsheet export examples/Chars.raw -o " << library
            << " --format arduino";
    }
}
