/*
 * Checks FormatReportLine's fixed-width line: the code right-aligned in three columns and the site
 * as eight uppercase hex digits.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/io_check.h"

struct ReportCase {
    uint32_t result;  // what LastIoError held
    uint32_t site;
    const char* line;
};

const ReportCase kReportCases[] = {
    {2, 1, "Runtime error   2 at 00000001"},
    {0, 0x2A, "Runtime error   0 at 0000002A"},
    {100, 2, "Runtime error 100 at 00000002"},
    {1392, 0xDEADBEEF, "Runtime error 112 at DEADBEEF"},  // low 8 bits of 1392
    {256, 14, "Runtime error   0 at 0000000E"},
    {32, 0x00ABCDEF, "Runtime error  32 at 00ABCDEF"},
};

TEST(ReportLine, FixedColumnsFromCodeAndSite) {
    for (const ReportCase& c : kReportCases) {
        SCOPED_TRACE(c.line);
        char line[ReportLineLength];
        // Only the low byte reaches the code: 1392 is 5×256+112, giving 112, and 256 gives 0.
        FormatReportLine(static_cast<uint8_t>(c.result & 0xFF), c.site, line);
        EXPECT_EQ(std::string(line, ReportLineLength), c.line);
    }
}
