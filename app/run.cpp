/*
 * Starts the run-time and text streams, then loads the sheet, writes the include file and shows
 * the chart, releasing the value text before the run ends.
 */
#include "app/run.h"

#include "chart/character_chart.h"
#include "runtime/block_file.h"
#include "runtime/io_check.h"
#include "runtime/text_stream.h"
#include "sheet/glyph_sheet.h"
#include "sheet/include_file.h"

void RunConverter(void) {
    StartRuntime();
    FileOpenMode = DefaultFileOpenMode;
    StartTextStreams();

    LoadGlyphSheet();
    WriteIncludeFile();
    ShowCharacterChart();

    ReleaseText(ValueText);
    EndRun();
}
