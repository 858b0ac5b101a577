// What a run must produce, stated from the file formats and the buffering rules
// rather than taken from the program: sheets, the include file, the chart, the
// report line, and the calls of a complete run with where each one's failure
// would surface.
#ifndef CHARS_TESTS_UNIT_EXPECTED_RUN_H
#define CHARS_TESTS_UNIT_EXPECTED_RUN_H

#include <stdint.h>

#include <string>
#include <vector>

#include "tests/unit/recording_platform.h"

namespace expected {

const char* const SheetName = "Chars.raw";
const char* const IncludeName = "Chars.inc";
const size_t SheetBytes = 12288;
const size_t IncludeBytes = 6185;
const size_t ChartBytes = 288;
const size_t ReportBytes = 32;  // 29 characters, a zero byte, CR LF

// A sheet of pseudo-random pixels, every value from 0 to 255 likely.
std::string NoisySheet(uint32_t seed);

// "Chars.inc" for a sheet: the origin line, then per glyph column a ".db" line
// of 256 "$hh" values, bit r of a value set when row r of that column is dark.
std::string IncludeFor(const std::string& sheet);

// The 16 chart lines: codes 0..255 in rows of 16, 7, 10 and 13 as spaces.
std::string Chart();

// The report line with its zero byte and line end.
std::string Report(uint32_t code, uint32_t site);

// The status a failure code leaves: its low 8 bits, or 255 where those are 0.
uint32_t StatusFor(uint32_t code);

// One write statement or part of one, as a stream receives it.
struct Piece {
    uint32_t site;        // the check after the statement
    bool single;          // WriteChar: a full buffer waits for the next byte
    bool endsStatement;   // EndWrite follows
    std::string bytes;
};

std::vector<Piece> IncludePieces();
std::vector<Piece> ChartPieces();

// One WriteFile of the stream's buffer and the check it falls under.
struct Drain {
    uint32_t site;
    std::string bytes;
};

// The WriteFile calls a 128-byte stream makes for the pieces; `waiting` gets
// what is left in the buffer at the end.
std::vector<Drain> DrainsFor(const std::vector<Piece>& pieces, bool writeThrough, std::string& waiting);

// A call of a complete run and what a failure of it leads to.
struct Step {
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
std::vector<Step> CompleteRun(recording::Endpoint output, const std::string& sheet);

}  // namespace expected

#endif
