// SkipLine over arbitrary input, arriving in arbitrary chunks from a console,
// a disk file or a pipe: it must consume exactly up to and including the first
// line feed, stop before a byte 26, record no failure, and never run past the
// 128-byte buffer.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "runtime/io_check.h"
#include "runtime/text_stream.h"
#include "tests/unit/recording_platform.h"

using namespace recording;

static const Endpoint InputKinds[] = {Endpoint::Console, Endpoint::DiskFile, Endpoint::Pipe};
const uint8_t ChunkBreak = 0xFF;  // in the fuzz input: where one read's chunk ends

static size_t ExpectedConsumed(const std::string& input) {
    for (size_t i = 0; i < input.size(); ++i) {
        if (input[i] == '\x1a') return i;
        if (input[i] == '\n') return i + 1;
    }
    return input.size();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    ProcessSetup setup;
    setup.input = InputKinds[data[0] % 3];
    setup.inputChunks.clear();
    std::string chunk, input;
    for (size_t i = 1; i < size; ++i) {
        if (data[i] == ChunkBreak) {
            setup.inputChunks.push_back(chunk);
            chunk.clear();
            continue;
        }
        chunk += static_cast<char>(data[i]);
        input += static_cast<char>(data[i]);
    }
    setup.inputChunks.push_back(chunk);
    uint32_t waiting = 0;
    Outcome outcome = RunProcess(setup, [&waiting] {
        StartRuntime();
        StartTextStreams();
        SkipLine(ConsoleIn);
        if (ConsoleIn.Cursor > ConsoleIn.Limit || ConsoleIn.Limit > TextBufferSize) abort();
        waiting = ConsoleIn.Limit - ConsoleIn.Cursor;
    });
    if (outcome.lastIoError != 0) abort();
    size_t delivered = 0;
    bool lastReadEmpty = false;
    for (const CallRecord& call : outcome.calls) {
        if (call.call != Call::ReadFile) continue;
        delivered += call.bytes.size();
        lastReadEmpty = call.bytes.empty();
    }
    // After a read of nothing the buffer holds the stream's own end mark, which
    // was never input.
    size_t consumed = lastReadEmpty ? delivered : delivered - waiting;
    if (consumed != ExpectedConsumed(input)) abort();
    return 0;
}
