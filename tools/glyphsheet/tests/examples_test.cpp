#include <gtest/gtest.h>

#include <string>

#include "commands.h"
#include "include_decode.h"
#include "png_io.h"
#include "test_files.h"

using namespace glyphsheet;
using glyphsheet_test::Exists;
using glyphsheet_test::ReadBytes;
using glyphsheet_test::ScratchTest;

namespace {

const std::string ExamplesFolder = GLYPHSHEET_EXAMPLES_DIR;

class Examples : public ScratchTest {};

}  // namespace

// The sample files are made from each other; this keeps them that way.
TEST_F(Examples, SheetIncludeFileAndPreviewAgree) {
    if (!Exists(ExamplesFolder + "/Chars.raw")) GTEST_SKIP() << "no sample files in " << ExamplesFolder;
    const std::string sheet = ReadBytes(ExamplesFolder + "/Chars.raw");
    ASSERT_EQ(sheet.size(), 12288u);

    Warnings warnings;
    std::string error;
    ASSERT_TRUE(ImportSheet(ExamplesFolder + "/font/5x8-ISO8859-1.bdf", "Chars.raw", warnings, error)) << error;
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], ExamplesFolder + "/font/5x8-ISO8859-1.bdf: 223 of 256 codes filled; 33 have no glyph in this "
                                            "font (0x7F-0x9F)");
    EXPECT_TRUE(ReadBytes("Chars.raw") == sheet) << "examples/Chars.raw is not the font's sheet";

    // Bit r of column byte c of code ch is set when that sheet pixel is below 128.
    ColumnTable table;
    ASSERT_TRUE(DecodeIncludeFile(ReadBytes(ExamplesFolder + "/Chars.inc"), table, error)) << error;
    for (int code = 0; code < 256; ++code) {
        for (int column = 0; column < 6; ++column) {
            for (int row = 0; row < 8; ++row) {
                const size_t at = static_cast<size_t>((code / 16 * 8 + row) * 96 + code % 16 * 6 + column);
                ASSERT_EQ((table.Columns[column][code] >> row) & 1, static_cast<uint8_t>(sheet[at]) < 128 ? 1 : 0)
                    << "code " << code << " column " << column << " row " << row;
            }
        }
    }
    EXPECT_TRUE(LooksLikePng(ReadBytes(ExamplesFolder + "/preview.png")));
}
