/*
 * Checks the GNU assembler text that GnuAsText writes from the sample font's column table. Each
 * test sets FontSourceOptions, then searches the output for exact runs of directives. The first
 * test strips comments from the data after the label, parses the bytes with HexValuesIn, and
 * compares them with sample.Columns for every layout and bit order. The other two tests check the
 * .equ symbols and object sizes that describe a part of the codes or a set with gaps.
 */
#include <gtest/gtest.h>

#include <string>

#include "outputs/gnu_as.h"
#include "outputs/terminal_show.h"
#include "sample_font.h"
#include "tests/support/sheets.h"

using namespace glyphsheet;
using glyphsheet_test::HexValuesIn;
using glyphsheet_test::LoadSampleFont;
using glyphsheet_test::SampleFont;
using glyphsheet_test::WithoutComments;

namespace {

// An empty subclass, so these tests report under the GnuAs name while using SampleFontTest's
// setup.
class GnuAs : public glyphsheet_test::SampleFontTest {};

}  // namespace

// avr-as's view of it is the toolchain test's; here, the symbol's directives
// and the bytes in order.
TEST_F(GnuAs, AGlobalObjectInProgmemWithTheConvertersValues) {
    // The same table is checked under all four layout and bit-order pairs, and SCOPED_TRACE names
    // the pair in any failure.
    for (const FontLayout layout : {FontLayout::Glyphs, FontLayout::Planes}) {
        for (const FontBits bits : {FontBits::LsbTop, FontBits::MsbTop}) {
            SCOPED_TRACE(std::string(layout == FontLayout::Glyphs ? "glyphs" : "planes") +
                         (bits == FontBits::LsbTop ? " lsb-top" : " msb-top"));
            FontSourceOptions options;
            options.Name = "Glyphs_8";
            options.LayoutGiven = true;
            options.Layout = layout;
            options.Bits = bits;
            const std::string text = GnuAsText(table, options);
            // 1536 is 256 codes times 6 column bytes. The section, global, type and size lines and
            // the label must appear together in exactly this order, because the whole block is
            // searched for as one string.
            const std::string head =
                "\t.section .progmem.data,\"a\",@progbits\n\t.global Glyphs_8\n\t.type Glyphs_8, @object\n"
                "\t.size Glyphs_8, 1536\nGlyphs_8:\n";
            const size_t at = text.find(head);
            ASSERT_NE(at, std::string::npos) << text.substr(0, 800);
            // Comments are removed first, so hex numbers inside them are not counted among the
            // 1536 values.
            const std::string data = WithoutComments(text.substr(at + head.size()));
            const std::vector<uint8_t> values = HexValuesIn(data);
            ASSERT_EQ(values.size(), 1536u);
            for (size_t k = 0; k < 6; ++k) {
                for (size_t code = 0; code < 256; ++code) {
                    const uint8_t value = sample.Columns[k][code];
                    // Glyphs layout keeps a code's six columns together, so column 2 of code 0x41
                    // is byte 65 * 6 + 2 = 392. Planes layout puts column k of all 256 codes
                    // together, so the same value is byte 2 * 256 + 65 = 577.
                    const size_t i = layout == FontLayout::Glyphs ? code * 6 + k : k * 256 + code;
                    // msb-top output must be the lsb-top value with its bits mirrored, so both bit
                    // orders are checked against one table.
                    ASSERT_EQ(values[i], bits == FontBits::LsbTop ? value : MirroredBits(value))
                        << "code " << code << " column " << k;
                }
            }
            // Nothing but .byte lines after the label.
            size_t lines = 0;
            // Each line must begin with a TAB and .byte. A last line without a newline moves from
            // straight to the end, so it is still counted.
            for (size_t from = 0; from < data.size(); ++lines) {
                const size_t end = data.find('\n', from);
                ASSERT_EQ(data.compare(from, 7, "\t.byte "), 0) << data.substr(from, 40);
                from = end == std::string::npos ? data.size() : end + 1;
            }
            // 256 lines in glyphs layout is one line of six values per code. 96 lines in planes
            // layout means 1536 / 96 = 16 values a line.
            EXPECT_EQ(lines, layout == FontLayout::Glyphs ? 256u : 96u);
        }
    }
}

// A part of the codes: the object's size is six bytes a code, and the
// symbols the assembler file defines say where the table starts.
TEST_F(GnuAs, APartOfTheCodesStatesItsFirstCodeAndCount) {
    for (const FontLayout layout : {FontLayout::Glyphs, FontLayout::Planes}) {
        SCOPED_TRACE(layout == FontLayout::Glyphs ? "glyphs" : "planes");
        FontSourceOptions options;
        options.LayoutGiven = true;
        options.Layout = layout;
        // Codes 0x20 to 0x7E: 95 codes make an object of 95 * 6 = 570 bytes.
        options.FirstCode = 0x20;
        options.CodeCount = 95;
        const std::string text = GnuAsText(table, options);
        EXPECT_NE(text.find("\t.equ FONT6X8_FIRST, 0x20\n\t.equ FONT6X8_COUNT, 95\n"), std::string::npos) << text;
        // No Name is set here, and the symbol comes out as font6x8.
        const std::string head = "\t.size font6x8, 570\nfont6x8:\n";
        const size_t at = text.find(head);
        ASSERT_NE(at, std::string::npos) << text.substr(0, 800);
        const std::vector<uint8_t> values = HexValuesIn(WithoutComments(text.substr(at + head.size())));
        ASSERT_EQ(values.size(), 570u);
        for (size_t k = 0; k < 6; ++k) {
            for (size_t i = 0; i < 95; ++i) {
                // Planes index by the part's count, not by 256. Column 1 of code 0x21 (i = 1) is
                // byte 1 * 95 + 1 = 96; in glyphs layout it is 1 * 6 + 1 = 7.
                ASSERT_EQ(values[layout == FontLayout::Glyphs ? i * 6 + k : k * 95 + i], sample.Columns[k][0x20 + i])
                    << "code " << 0x20 + i << " column " << k;
            }
        }
    }
    // With default options the whole font is written, and its symbols still state first 0x00 and
    // count 256.
    const std::string whole = GnuAsText(table, FontSourceOptions());
    EXPECT_NE(whole.find("\t.equ FONT6X8_FIRST, 0x00\n\t.equ FONT6X8_COUNT, 256\n"), std::string::npos);
}

// A set with gaps: its glyphs one after another, and its runs as symbols in
// this order, which import's reader of these files knows.
TEST_F(GnuAs, ASetWithGapsNamesEachRunsFirstCodeCountAndRow) {
    FontSourceOptions options;
    std::vector<bool> codes(CharacterCount, false);
    for (uint32_t code : {0x00u, 0x20u, 0x21u, 0xFFu}) codes[code] = true;
    // If SetHeldCodes refuses the selection, the test stops here rather than checking output for
    // default options.
    ASSERT_TRUE(SetHeldCodes(codes, options));
    const std::string text = GnuAsText(table, options);
    EXPECT_NE(text.find("4 glyphs of 6 x 8 pixels, codes 0x00, 0x20 to 0x21, 0xFF,"), std::string::npos) << text;
    // Codes 0x00, 0x20 to 0x21 and 0xFF form three runs. ROW is the packed row of a run's first
    // code: the run at 0xFF starts at row 3, after rows 0, 1 and 2. The symbols must end right
    // before the .section line.
    EXPECT_NE(text.find("\t.equ FONT6X8_FIRST, 0x00\n\t.equ FONT6X8_COUNT, 4\n\t.equ FONT6X8_RUNS, 3\n"
                        "\t.equ FONT6X8_RUN0_FIRST, 0x00\n\t.equ FONT6X8_RUN0_COUNT, 1\n\t.equ FONT6X8_RUN0_ROW, 0\n"
                        "\t.equ FONT6X8_RUN1_FIRST, 0x20\n\t.equ FONT6X8_RUN1_COUNT, 2\n\t.equ FONT6X8_RUN1_ROW, 1\n"
                        "\t.equ FONT6X8_RUN2_FIRST, 0xFF\n\t.equ FONT6X8_RUN2_COUNT, 1\n\t.equ FONT6X8_RUN2_ROW, 3\n"
                        "\t.section"),
              std::string::npos)
        << text;
    // Four glyphs of six bytes each give an object of 24 bytes.
    EXPECT_NE(text.find("\t.size font6x8, 24\n"), std::string::npos);
    // Each glyph line names its code.
    for (const char* code : {"0x00", "0x20", "0x21", "0xFF"}) {
        EXPECT_NE(text.find(std::string("\t/* ") + code + " */\n"), std::string::npos) << code;
    }
}
