// What the converter must produce, stated from the file formats and the
// buffering rules alone: sheets to feed it, the include file for a sheet, the
// chart, the report line, and the calls of a complete run over the recording
// platform with where each one's failure would surface. Written without the
// converter's code so that the two can disagree.
#ifndef CHARS_TESTS_EXPECTED_OUTPUT_H
#define CHARS_TESTS_EXPECTED_OUTPUT_H

#include <stdint.h>

#include <string>
#include <vector>

#include "tests/unit/recording_platform.h"

const char* const SheetName = "Chars.raw";
const char* const IncludeName = "Chars.inc";
const size_t SheetBytes = 96 * 128;
const size_t IncludeFileBytes = 6185;  // ".org" line and six ".db" lines of 256 values

// A sheet of the given length whose bytes come from a fixed seed: every pixel
// value from 0 to 255 is likely.
std::string RandomSheet(size_t length, uint32_t seed);

// The 1,536 column bytes, glyph column by glyph column, codes 0 to 255 in each;
// bit r of a value is set when row r of that column is dark.
std::vector<uint8_t> ColumnBytes(const std::string& sheet);

// ".org<TAB>0x80" and six ".db<TAB>$XX,..." lines, all ending in CR LF.
std::string ExpectedIncludeFile(const std::string& sheet);

// 16 lines of 16 codes, 7, 10 and 13 shown as spaces, each line ending CR LF.
std::string ExpectedChart();

// The report line as it reaches standard output: the 29 characters, a NUL, CR LF.
std::string ReportBytes(const std::string& line29);
// The same for a failure code (its low 8 bits are shown) and a site.
std::string ExpectedReport(uint32_t code, uint32_t site);

// The status a failure code leaves: its low 8 bits, or 255 where those are 0.
uint32_t StatusFor(uint32_t code);

// One write statement or part of one, as a stream receives it.
struct StatementPiece {
    uint32_t site;        // the check after the statement
    bool single;          // WriteChar: a full buffer waits for the next byte
    bool endsStatement;   // EndWrite follows
    std::string bytes;
};

std::vector<StatementPiece> IncludePieces();
std::vector<StatementPiece> ChartPieces();

// One WriteFile of the stream's buffer and the check it falls under.
struct BufferDrain {
    uint32_t site;
    std::string bytes;
};

// The WriteFile calls a 128-byte stream makes for the pieces; `waiting` gets
// what is left in the buffer at the end.
std::vector<BufferDrain> DrainsFor(const std::vector<StatementPiece>& pieces, bool writeThrough,
                                   std::string& waiting);

// A call of a complete run and what a failure of it leads to.
struct ExpectedCall {
    recording::Call call;
    std::string target;
    uint32_t count = 0;   // bytes asked of ReadFile / WriteFile
    std::string bytes;    // WriteFile: the bytes
    uint32_t stage;       // 1..4, 5 for the way out
    uint32_t site;        // where its failure is checked; 0: never checked
    uint32_t code = 0;    // the code the layer puts in its place, or 0: the system's
    bool closesStdout = false;  // its failure makes the stream close standard output
};

// The calls of a complete run over a sheet, with one line ready on a console.
std::vector<ExpectedCall> CompleteRunCalls(recording::Endpoint output, const std::string& sheet);

#endif
