// Micro-benchmarks of the converter's inner work: the column encoding over the
// whole table, the value formatter, the include file writer on a disk file and
// the chart on a console, over the counting stand-in of null_platform.cpp.
// Run by hand (bench/run.sh); they are never part of the test suite.
#include <benchmark/benchmark.h>

#include <stdint.h>

#include "bench/null_platform.h"
#include "chart/character_chart.h"
#include "runtime/io_check.h"
#include "runtime/text_stream.h"
#include "sheet/glyph_sheet.h"
#include "sheet/include_file.h"

namespace {

// Random pixels defeat the branch predictor; a blank sheet is the easy case.
enum SheetKind : int64_t { RandomSheet = 0, BlankSheet = 1 };

void FillSheet(int64_t kind) {
    uint32_t state = 0x2545F491u;
    for (uint8_t& pixel : SheetBuffer) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        pixel = kind == BlankSheet ? 0xFF : static_cast<uint8_t>(state >> 24);
    }
}

const int64_t TableSize = GlyphWidth * CharacterCount;  // 1,536 values

void BM_EncodeColumnByteTable(benchmark::State& state) {
    FillSheet(state.range(0));
    for (auto _ : state) {
        for (uint32_t column = 0; column < GlyphWidth; ++column)
            for (uint32_t code = 0; code < CharacterCount; ++code) {
                ColumnByte value = EncodeColumnByte(column, code);
                benchmark::DoNotOptimize(value);
            }
    }
    state.SetItemsProcessed(state.iterations() * TableSize);
}
BENCHMARK(BM_EncodeColumnByteTable)->ArgName("blank")->Arg(RandomSheet)->Arg(BlankSheet);

// Each call allocates the new text and releases the old one, as in a run.
void BM_FormatHexByte(benchmark::State& state) {
    TextValue text = {nullptr, 0};
    uint8_t value = 0;
    for (auto _ : state) {
        FormatHexByte(value++, text);
        benchmark::DoNotOptimize(text.Bytes);
    }
    ReleaseText(text);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatHexByte);

// The whole of stage 2 as a run does it: encoding, formatting, the stream
// write path and the checks.
void BM_WriteIncludeFile(benchmark::State& state) {
    FillSheet(state.range(0));
    StartRuntime();
    ResetNullPlatform(FILE_TYPE_DISK);
    for (auto _ : state) WriteIncludeFile();
    ReleaseText(ValueText);
    if (NullWriteCalls != 49 * static_cast<uint64_t>(state.iterations()))
        state.SkipWithError("the include file took a wrong number of writes");
    if (NullWriteBytes != IncludeFileSize * static_cast<uint64_t>(state.iterations()))
        state.SkipWithError("the include file took a wrong number of bytes");
    state.SetBytesProcessed(static_cast<int64_t>(NullWriteBytes));
}
BENCHMARK(BM_WriteIncludeFile)->ArgName("blank")->Arg(RandomSheet)->Arg(BlankSheet);

// The chart on a console: write-through, one system write per character and
// per line end; the pause meets the end of input at once.
void BM_StreamWritePathConsole(benchmark::State& state) {
    StartRuntime();
    ResetNullPlatform(FILE_TYPE_CHAR);
    for (auto _ : state) {
        StartTextStreams();
        ShowCharacterChart();
    }
    if (NullWriteCalls != 272 * static_cast<uint64_t>(state.iterations()))
        state.SkipWithError("the chart took a wrong number of writes");
    state.SetItemsProcessed(static_cast<int64_t>(NullWriteCalls));
}
BENCHMARK(BM_StreamWritePathConsole);

}  // namespace

BENCHMARK_MAIN();
