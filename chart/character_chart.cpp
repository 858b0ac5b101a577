/*
 * Prints codes 0 to 255 to ConsoleOut as sixteen rows of sixteen, with bell, line feed and
 * carriage return drawn as spaces; each row ends with a checked line end, then one input line is
 * read, discarded and checked.
 */
#include "chart/character_chart.h"

#include <stdint.h>

#include "runtime/io_check.h"
#include "runtime/text_stream.h"

const uint32_t ChartColumns = 16;
const uint32_t ChartRows = 16;
const uint8_t ChartBlank = ' ';

// Bell, line feed and carriage return would move the console's cursor.
static bool ShownAsBlank(uint32_t code) { return code == 7 || code == 10 || code == 13; }

void ShowCharacterChart(void) {
    for (uint32_t row = 0; row < ChartRows; ++row) {
        for (uint32_t column = 0; column < ChartColumns; ++column) {
            // Row 4, column 1 gives code 4 * 16 + 1 = 65.
            uint32_t code = row * ChartColumns + column;
            if (ShownAsBlank(code))
                WriteCharStatement(ConsoleOut, ChartBlank, SiteChartSpace);
            else
                WriteCharStatement(ConsoleOut, static_cast<uint8_t>(code), SiteChartChar);
        }
        WriteLineEnd(ConsoleOut);
        CheckIo(SiteChartLineEnd);
    }
    SkipLine(ConsoleIn);
    CheckIo(SiteSkipLine);
}
