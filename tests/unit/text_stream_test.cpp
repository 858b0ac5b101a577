// The text streams over the recording platform: when the 128-byte buffer
// reaches the system, what a failed write leaves, how a line is skipped on each
// kind of input, and the standard streams' opening and closing rules.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/io_check.h"
#include "runtime/text_stream.h"
#include "tests/unit/recording_platform.h"

namespace {

using namespace recording;

const char* const ScratchName = "scratch.txt";
// A stream of the program's own kind on a disk file, as the include file's is.
TextStream DiskStream;

// Runs body as a process that has done the stream layer's start-up.
Outcome RunStreams(const ProcessSetup& setup, const std::function<void()>& body) {
    // The entry does the runtime and text stream start-up before the body, so each test's body
    // sees streams ready as the program itself would.
    return RunProcess(setup, [&body] {
        StartRuntime();
        StartTextStreams();
        body();
    });
}

std::string Letters(uint32_t from, uint32_t count) {
    std::string text;
    // Letters wrap from 'z' back to 'a', and starting at `from` continues the same sequence, so
    // the bytes a test writes after OpenScratchWithWaiting always equal Letters(0, total).
    for (uint32_t i = from; i < from + count; ++i) text += static_cast<char>('a' + i % 26);
    return text;
}

// A disk file stream holding `waiting` bytes put in one WriteChar at a time,
// which never writes them out by itself.
void OpenScratchWithWaiting(uint32_t waiting) {
    // DiskStream is a global outside the simulated process, so tests can read its Cursor and State
    // after RunProcess has returned.
    BindStream(DiskStream, ScratchName);
    OpenForWriting(DiskStream);
    for (char byte : Letters(0, waiting)) WriteChar(DiskStream, static_cast<uint8_t>(byte));
}

struct FillCase {
    const char* name;
    uint32_t waiting;
    bool single;     // WriteChar of one byte, else WriteText of `length`
    uint32_t length;
    std::vector<DWORD> writes;
    uint32_t cursor;
};

// Each case gives the waiting bytes, what is then written, the WriteFile sizes and the bytes left
// buffered; e.g. 300 bytes into an empty buffer go out as 128 and 128 and leave 300 - 256 = 44
// waiting.
const FillCase kFillCases[] = {
    {"127 waiting: the 128th byte waits", 127, true, 1, {}, 128},
    {"128 waiting: the next byte writes them out first", 128, true, 1, {128}, 1},
    {"126 waiting: a 2-byte text fills and writes at once", 126, false, 2, {128}, 0},
    {"125 waiting: a 2-byte text still fits", 125, false, 2, {}, 127},
    {"128 waiting: a text writes the full buffer out first", 128, false, 3, {128}, 3},
    {"empty: a 300-byte text", 0, false, 300, {128, 128}, 44},
    {"empty: a 128-byte text", 0, false, 128, {128}, 0},
    {"empty: an empty text", 0, false, 0, {}, 0},
};

TEST(TextStream, BufferReachesTheFileAtItsBoundaries) {
    for (const FillCase& c : kFillCases) {
        SCOPED_TRACE(c.name);
        uint32_t code = 0;
        Outcome run = RunStreams(ProcessSetup(), [&] {
            OpenScratchWithWaiting(c.waiting);
            const std::string text = Letters(c.waiting, c.length);
            if (c.single) WriteChar(DiskStream, static_cast<uint8_t>(text[0]));
            else WriteText(DiskStream, text.data(), c.length);
            // EndWrite on a disk stream does not write the buffer out, so `writes` lists only the
            // blocks the buffer pushed out when it filled.
            EndWrite(DiskStream);
            code = LastIoError;
        });
        EXPECT_EQ(code, 0u);
        EXPECT_EQ(run.WriteSizes(ScratchName), c.writes);
        EXPECT_EQ(DiskStream.Cursor, c.cursor);
        uint32_t written = 0;
        for (DWORD size : c.writes) written += size;
        // Only the bytes of the WriteFile calls reach the file; whatever is still buffered at the
        // end never does.
        EXPECT_EQ(run.files[ScratchName].bytes, Letters(0, written));
    }
}

struct DrainFailure {
    const char* name;
    uint32_t waiting;
    bool single;
    uint32_t length;
    uint32_t failingWrite;        // which WriteFile fails with 112
    std::vector<DWORD> writes;    // all WriteFile calls, the failed one included
    uint32_t inFile;
};

TEST(TextStream, FailedWriteDropsWhatWasWaiting) {
    // With 100 waiting, the first 128-byte block is those 100 plus 28 of the text; when the second
    // block fails, the remaining text is not written and the file keeps only the first block.
    const DrainFailure cases[] = {
        {"text: the rest after the failed block is dropped", 100, false, 300, 2, {128, 128}, 128},
        {"text: the first block fails", 100, false, 300, 1, {128}, 0},
        {"char: the new byte is not stored", 128, true, 1, 1, {128}, 0},
    };
    for (const DrainFailure& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t code = 0;
        ProcessSetup setup;
        setup.injections = {FailCall(Call::WriteFile, c.failingWrite, ERROR_DISK_FULL, ScratchName)};
        Outcome run = RunStreams(setup, [&] {
            OpenScratchWithWaiting(c.waiting);
            const std::string text = Letters(c.waiting, c.length);
            if (c.single) WriteChar(DiskStream, static_cast<uint8_t>(text[0]));
            else WriteText(DiskStream, text.data(), c.length);
            code = LastIoError;
        });
        EXPECT_EQ(code, ERROR_DISK_FULL);
        EXPECT_EQ(run.WriteSizes(ScratchName), c.writes);
        // After a failed write the buffer is emptied but the stream stays open for writing, so a
        // later write can still succeed.
        EXPECT_EQ(DiskStream.Cursor, 0u);
        EXPECT_EQ(DiskStream.State, Writing);
        EXPECT_EQ(run.files[ScratchName].bytes, Letters(0, c.inFile));
    }
}

TEST(TextStream, WriteReportingFewerBytesCountsAsComplete) {
    uint32_t code = 0;
    ProcessSetup setup;
    // The first WriteFile on the scratch file reports 5 bytes moved although 128 were asked for;
    // the stream does not retry the other 123, and the remaining 2 of the 130 bytes follow in a
    // second write at close.
    setup.injections = {ShortCall(Call::WriteFile, 1, 5, ScratchName)};
    Outcome run = RunStreams(setup, [&] {
        OpenScratchWithWaiting(0);
        const std::string text = Letters(0, 130);
        WriteText(DiskStream, text.data(), 130);
        CloseStream(DiskStream);
        code = LastIoError;
    });
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(run.WriteSizes(ScratchName), (std::vector<DWORD>{128, 2}));
}

struct StatementCase {
    Endpoint output;
    std::vector<DWORD> writes;
    uint32_t waiting;
};

TEST(TextStream, StatementsReachAConsoleAtOnceAndOthersWhenFull) {
    // Console and NUL device each get sixteen 1-byte writes from the EndWrite calls and one 2-byte
    // write for the line end; disk and pipe make no write and keep all 16 + 2 = 18 bytes buffered.
    const std::vector<DWORD> perStatement = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2};
    const StatementCase cases[] = {
        {Endpoint::Console, perStatement, 0},
        {Endpoint::NulDevice, perStatement, 0},
        {Endpoint::DiskFile, {}, 18},
        {Endpoint::Pipe, {}, 18},
    };
    for (const StatementCase& c : cases) {
        SCOPED_TRACE(EndpointName(c.output));
        ProcessSetup setup;
        setup.output = c.output;
        uint32_t code = 0;
        Outcome run = RunStreams(setup, [&] {
            for (int i = 0; i < 16; ++i) {
                WriteChar(ConsoleOut, static_cast<uint8_t>('A' + i));
                EndWrite(ConsoleOut);
            }
            WriteLineEnd(ConsoleOut);
            code = LastIoError;
        });
        EXPECT_EQ(code, 0u);
        EXPECT_EQ(run.WriteSizes(StdoutTarget), c.writes);
        EXPECT_EQ(ConsoleOut.Cursor, c.waiting);
        // The standard output handle is fetched once, on the first write, and kept for the
        // statements after it.
        EXPECT_EQ(run.Count(Call::GetStdHandle, StdoutTarget), 1u);
        EXPECT_EQ(run.out, c.output == Endpoint::Console ? "ABCDEFGHIJKLMNOP\r\n" : "");
    }
}

struct UnusableOutput {
    const char* name;
    Endpoint output;
    std::vector<Injection> injections;
    bool stdoutClosed;  // the stream handed the standard handle back
};

TEST(TextStream, UnusableStandardOutputGives105) {
    // Only when GetFileType fails has the stream already taken the handle, so only that case hands
    // it back with CloseHandle.
    const UnusableOutput cases[] = {
        {"null handle", Endpoint::NullHandle, {}, false},
        {"GetStdHandle fails", Endpoint::InvalidHandle, {}, false},
        {"type unknown", Endpoint::Console, {FailCall(Call::GetFileType, 1, ERROR_INVALID_FUNCTION)}, true},
    };
    for (const UnusableOutput& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessSetup setup;
        setup.output = c.output;
        setup.injections = c.injections;
        uint32_t afterWrite = 0;
        uint32_t afterEndWrite = 0;
        Outcome run = RunStreams(setup, [&] {
            WriteChar(ConsoleOut, 'A');
            afterWrite = LastIoError;
            EndWrite(ConsoleOut);  // must not overwrite the 105
            afterEndWrite = LastIoError;
        });
        EXPECT_EQ(afterWrite, ErrorNotOpenForWriting);
        EXPECT_EQ(afterEndWrite, ErrorNotOpenForWriting);
        // An output that cannot be used leaves the stream Closed, and no WriteFile is ever made.
        EXPECT_EQ(ConsoleOut.State, Closed);
        EXPECT_EQ(run.Count(Call::WriteFile), 0u);
        EXPECT_EQ(run.Count(Call::CloseHandle, StdoutTarget), c.stdoutClosed ? 1u : 0u);
    }
}

TEST(TextStream, FailedImplicitOpenIsTriedAgain) {
    ProcessSetup setup;
    // Only the first GetStdHandle for standard output fails; the second write calls it again and
    // succeeds, so a failed implicit open does not leave the stream stuck.
    setup.injections = {FailCall(Call::GetStdHandle, 1, ERROR_INVALID_HANDLE, StdoutTarget)};
    uint32_t first = 0;
    uint32_t second = 0;
    Outcome run = RunStreams(setup, [&] {
        WriteChar(ConsoleOut, 'A');
        first = LastIoError;
        // Cleared so that `second` shows only the result of the retry.
        LastIoError = 0;
        WriteChar(ConsoleOut, 'B');
        EndWrite(ConsoleOut);
        second = LastIoError;
    });
    EXPECT_EQ(first, ErrorNotOpenForWriting);
    EXPECT_EQ(second, 0u);
    EXPECT_EQ(run.Count(Call::GetStdHandle, StdoutTarget), 2u);
    EXPECT_EQ(run.out, "B");
}

struct NameCase {
    size_t length;
    size_t opened;  // characters CreateFileA receives
};

// The name array holds 259 characters and the NUL; a longer name is cut.
const NameCase kNameCases[] = {{9, 9}, {258, 258}, {259, 259}, {260, 259}, {400, 259}};

TEST(TextStream, BoundNameIsCutAt259Characters) {
    for (const NameCase& c : kNameCases) {
        SCOPED_TRACE(c.length);
        std::string name(c.length, 'n');
        Outcome run = RunStreams(ProcessSetup(), [&] {
            BindStream(DiskStream, name.c_str());
            OpenForWriting(DiskStream);
        });
        ASSERT_EQ(run.Count(Call::CreateFileA), 1u);
        // The open is the first logged call, since binding a name makes no platform call.
        EXPECT_EQ(run.calls[0].target, name.substr(0, c.opened));
    }
}

struct SkipCase {
    const char* name;
    Endpoint input;
    std::vector<std::string> chunks;
    uint32_t code;
    size_t reads;           // ReadFile calls of the first SkipLine
    std::string left;       // bytes still in the buffer afterwards
    size_t readsAfter;      // ReadFile calls of a second SkipLine
};

TEST(TextStream, SkipLineOnEachKindOfInput) {
    const std::string longLine = std::string(300, 'x') + "\nZ";
    // Each case gives the input, the error after the first SkipLine, its reads, the bytes left in
    // the buffer and the reads of a second SkipLine; e.g. a 302-byte line on disk takes reads of
    // 128, 128 and 46 and leaves "Z".
    const SkipCase cases[] = {
        {"CR LF ends the line", Endpoint::Console, {"AB\r\nCD"}, 0, 1, "CD", 1},
        {"a lone CR does not", Endpoint::Console, {"AB\rCD\n"}, 0, 1, "", 1},
        {"byte 26 stops the read, unread", Endpoint::DiskFile, {"AB\x1a" "CD\n"}, 0, 1, "\x1a" "CD\n", 0},
        {"empty file", Endpoint::DiskFile, {}, 0, 1, "\x1a", 0},
        {"NUL device", Endpoint::NulDevice, {}, 0, 1, "\x1a", 0},
        {"pipe whose writer has gone", Endpoint::Pipe, {}, 0, 1, "\x1a", 0},
        {"pipe: the line comes in two writes", Endpoint::Pipe, {"AB", "C\r\nD"}, 0, 2, "D", 1},
        {"line longer than the buffer", Endpoint::DiskFile, {longLine}, 0, 3, "Z", 1},
        {"console line longer than the buffer", Endpoint::Console, {std::string(200, 'y') + "\r\n"}, 0, 2, "", 1},
        {"null handle", Endpoint::NullHandle, {}, ERROR_INVALID_HANDLE, 1, "", 1},
        {"GetStdHandle fails", Endpoint::InvalidHandle, {}, ErrorNotOpenForReading, 0, "", 0},
    };
    for (const SkipCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessSetup setup;
        setup.input = c.input;
        setup.inputChunks = c.chunks;
        uint32_t code = 0;
        size_t reads = 0;
        std::string left;
        Outcome run = RunStreams(setup, [&] {
            SkipLine(ConsoleIn);
            code = LastIoError;
            reads = CountSoFar(Call::ReadFile);
            // Read inside the process, before the second SkipLine refills or moves the buffer.
            left.assign(reinterpret_cast<const char*>(ConsoleIn.Data) + ConsoleIn.Cursor,
                        ConsoleIn.Limit - ConsoleIn.Cursor);
            LastIoError = 0;
            SkipLine(ConsoleIn);
        });
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(reads, c.reads);
        // After byte 26 or an empty input the buffer is left holding byte 26, so a second SkipLine
        // stops at once without reading; after a read failing with 6 on the null handle it reads
        // again.
        EXPECT_EQ(run.Count(Call::ReadFile) - reads, c.readsAfter);
        // Every ReadFile asks for the full 128-byte buffer, also on a console where a read returns
        // a single typed line.
        for (const CallRecord& call : run.calls)
            if (call.call == Call::ReadFile) {
                EXPECT_EQ(call.count, 128u);
            }
    }
}

TEST(TextStream, ClosingStandardStreamsThatWereNeverOpened) {
    uint32_t afterIn = 0;
    uint32_t afterOut = 0;
    Outcome run = RunStreams(ProcessSetup(), [&] {
        CloseStream(ConsoleIn);
        afterIn = LastIoError;
        CloseStream(ConsoleOut);
        afterOut = LastIoError;
    });
    // Closing standard input that was never opened is no error, while standard output gives
    // ErrorNotOpen; neither makes any platform call.
    EXPECT_EQ(afterIn, 0u);
    EXPECT_EQ(afterOut, ErrorNotOpen);
    EXPECT_TRUE(run.calls.empty());
    EXPECT_EQ(run.out, "");
}

TEST(TextStream, ClosingConsoleOutWritesWaitingBytesAndKeepsTheHandle) {
    ProcessSetup setup;
    setup.output = Endpoint::DiskFile;
    uint32_t code = 0;
    Outcome run = RunStreams(setup, [&] {
        // On a disk file EndWrite keeps the 3 bytes buffered, so it is CloseStream that writes
        // them.
        WriteText(ConsoleOut, "abc", 3);
        EndWrite(ConsoleOut);
        CloseStream(ConsoleOut);
        WriteText(ConsoleOut, "de", 2);
        CloseStream(ConsoleOut);
        code = LastIoError;
    });
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(run.WriteSizes(StdoutTarget), (std::vector<DWORD>{3, 2}));
    EXPECT_EQ(run.out, "abcde");
    // Closing standard output writes out the waiting bytes but keeps the handle and the Writing
    // state, so the later "de" is written by the second close without a new GetStdHandle.
    EXPECT_EQ(run.Count(Call::CloseHandle), 0u);
    EXPECT_EQ(ConsoleOut.State, Writing);
}

}  // namespace
