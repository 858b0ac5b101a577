// What the converter must produce, stated from the file formats alone: the
// include file for a sheet, the character chart, the report line. Written
// without the converter's code so that the two can disagree.
#ifndef CHARS_TESTS_EXPECTED_OUTPUT_H
#define CHARS_TESTS_EXPECTED_OUTPUT_H

#include <stdint.h>

#include <string>
#include <vector>

const size_t SheetBytes = 96 * 128;
const size_t IncludeFileBytes = 6185;

// The 1,536 column bytes, glyph column by glyph column, codes 0 to 255 in each.
std::vector<uint8_t> ColumnBytes(const std::string& sheet);

// ".org<TAB>0x80" and six ".db<TAB>$XX,..." lines, all ending in CR LF.
std::string ExpectedIncludeFile(const std::string& sheet);

// 16 lines of 16 codes, 7, 10 and 13 shown as spaces, each line ending CR LF.
std::string ExpectedChart();

// The report line as it reaches standard output: the 29 characters, a NUL, CR LF.
std::string ReportBytes(const std::string& line29);

// A sheet of the given length whose bytes come from a fixed seed.
std::string RandomSheet(size_t length, uint32_t seed);

#endif
