// The sample sheet and the column bytes chars2inc wrote from it
// (examples/Chars.inc), read here without glyphsheet's own decoder, for
// the tests of the font source writers.
#ifndef GLYPHSHEET_TESTS_SAMPLE_FONT_H
#define GLYPHSHEET_TESTS_SAMPLE_FONT_H

#include <gtest/gtest.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "model/sheet_image.h"

namespace glyphsheet_test {

struct SampleFont {
    glyphsheet::Sheet Sheet;
    std::string IncludeText;                 // examples/Chars.inc as it is
    std::vector<std::vector<uint8_t>> Columns;  // [k][code], from its ".db" lines
};

// False (with the reason) when the sample files are missing or not as expected.
bool LoadSampleFont(SampleFont& font, std::string& problem);

// Every "0x" or "$" followed by two hex digits in text, in order.
std::vector<uint8_t> HexValuesIn(const std::string& text);

// text less its /* ... */ comments.
std::string WithoutComments(const std::string& text);

// The writers' tests start from the sample and its column table; without the
// sample files they are skipped, with the reason.
class SampleFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string problem;
        if (!LoadSampleFont(sample, problem)) GTEST_SKIP() << problem;
        table = glyphsheet::ColumnTableOfSheet(sample.Sheet);
    }
    SampleFont sample;
    glyphsheet::ColumnTable table = {};
};

}  // namespace glyphsheet_test

#endif
