// The way out of the process: the report line, the stream layer's exit hooks
// around it, the exit status of codes whose low 8 bits are 0, console output
// lost at the final close, and faults on the way out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/io_check.h"
#include "runtime/text_stream.h"
#include "tests/expected_output.h"
#include "tests/unit/recording_platform.h"

namespace {

using namespace recording;

ProcessSetup CompleteSetup(Endpoint output) {
    ProcessSetup setup;
    setup.files[SheetName].bytes = RandomSheet(SheetBytes, 21);
    setup.output = output;
    return setup;
}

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

// The whole of standard output: the line with fixed columns, a NUL, CR LF.
TEST(ReportLine, FixedColumnsFromCodeAndSite) {
    for (const ReportCase& c : kReportCases) {
        SCOPED_TRACE(c.line);
        Outcome run = RunProcess(ProcessSetup(), [&] {
            StartRuntime();
            ReportRuntimeError(static_cast<uint8_t>(c.result & 0xFF), c.site);
        });
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.status, StatusFor(c.result));
        EXPECT_EQ(run.out, std::string(c.line) + std::string("\0\r\n", 3));
    }
}

TEST(ExitHooks, WaitingConsoleBytesComeBeforeTheReport) {
    ProcessSetup setup;
    setup.output = Endpoint::DiskFile;
    Outcome run = RunProcess(setup, [] {
        StartRuntime();
        StartTextStreams();
        WriteText(ConsoleOut, "abc", 3);
        EndWrite(ConsoleOut);
        SetLastIoError(ERROR_ACCESS_DENIED);
        CheckIo(SiteChartChar);
    });
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 5u);
    EXPECT_EQ(run.out, "abc" + ExpectedReport(5, SiteChartChar));
    EXPECT_EQ(run.WriteSizes(StdoutTarget), (std::vector<DWORD>{3, 30, 2}));
}

TEST(ExitHooks, ShutdownLeavesTheStandardHandlesOpen) {
    for (Endpoint output : {Endpoint::Console, Endpoint::DiskFile, Endpoint::Pipe}) {
        SCOPED_TRACE(EndpointName(output));
        Outcome run = RunProcess(CompleteSetup(output));
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.status, 0u);
        EXPECT_EQ(run.Count(Call::CloseHandle, StdinTarget), 0u);
        EXPECT_EQ(run.Count(Call::CloseHandle, StdoutTarget), 0u);
        EXPECT_EQ(ConsoleIn.State, Reading);
        EXPECT_EQ(ConsoleOut.State, Writing);
        EXPECT_EQ(ConsoleOut.Cursor, 0u);
        EXPECT_EQ(run.out, ExpectedChart());
    }
}

TEST(ExitHooks, RunThatNeverOpenedTheConsoleEndsCleanly) {
    // The final close of a never-opened ConsoleOut records 103, unexamined.
    Outcome run = RunProcess(ProcessSetup(), [] {
        StartRuntime();
        StartTextStreams();
        EndRun();
    });
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 0u);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.calls.empty());
}

struct LostOutputCase {
    const char* name;
    Endpoint output;
    DWORD code;
    uint32_t status;
};

// The last 32 chart bytes go out only at the final close; when that write
// fails, a run that recorded no failure must not exit with 0.
TEST(LostOutput, FailedFinalCloseSetsTheExitStatus) {
    const LostOutputCase cases[] = {
        {"disk, 112", Endpoint::DiskFile, ERROR_DISK_FULL, 112},
        {"pipe, 232", Endpoint::Pipe, ERROR_NO_DATA, 232},
        {"disk, 256: low 8 bits are 0", Endpoint::DiskFile, 256, 255},
        {"pipe, 1392", Endpoint::Pipe, 1392, 112},
    };
    const std::string chart = ExpectedChart();
    for (const LostOutputCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessSetup setup = CompleteSetup(c.output);
        setup.injections = {FailCall(Call::WriteFile, 3, c.code, StdoutTarget)};
        Outcome run = RunProcess(setup);
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, chart.substr(0, 256));  // and no report line
        EXPECT_EQ(run.Count(Call::WriteFile, StdoutTarget), 3u);
        EXPECT_EQ(run.files[IncludeName].bytes, ExpectedIncludeFile(setup.files[SheetName].bytes));
    }
}

// A run and how it must end: its exit status and all of standard output.
struct EndingCase {
    const char* name;
    ProcessSetup setup;
    uint32_t status;
    std::string out;
};

void ExpectEndings(const std::vector<EndingCase>& cases) {
    for (const EndingCase& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome run = RunProcess(c.setup);
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.out);
    }
}

TEST(LostOutput, FailuresAfterARecordedOneChangeNothing) {
    const std::string chart = ExpectedChart();
    std::vector<EndingCase> cases;
    {
        // Stage 1 fails; the final close of the unopened ConsoleOut gives 103.
        EndingCase c{"missing sheet", ProcessSetup(), 2, ExpectedReport(2, SiteSheetOpen)};
        c.setup.output = Endpoint::DiskFile;
        cases.push_back(c);
    }
    {
        // The input read fails, then the drain before the report and the
        // report itself fail too.
        EndingCase c{"read fails, then standard output", CompleteSetup(Endpoint::DiskFile), 5,
                           chart.substr(0, 256)};
        c.setup.injections = {FailCall(Call::ReadFile, 1, ERROR_ACCESS_DENIED, StdinTarget),
                              FailCall(Call::WriteFile, 3, ERROR_NO_DATA, StdoutTarget)};
        c.setup.injections.back().onward = true;
        cases.push_back(c);
    }
    {
        EndingCase c{"chart write fails, report lost on a console", CompleteSetup(Endpoint::Console), 112,
                           chart.substr(0, 42)};
        c.setup.injections = {FailCall(Call::WriteFile, 41, ERROR_DISK_FULL, StdoutTarget)};
        c.setup.injections.back().onward = true;
        cases.push_back(c);
    }
    ExpectEndings(cases);
}

struct ZeroLowBitsCase {
    const char* name;
    Injection injection;
    uint32_t site;
    std::string before;  // standard output ahead of the report
};

TEST(ExitStatus, CodeWithLowBitsZeroShowsZeroButExitsWith255) {
    const std::string chart = ExpectedChart();
    const ZeroLowBitsCase cases[] = {
        {"256 at the sheet's open", FailCall(Call::CreateFileA, 1, 256, SheetName), SiteSheetOpen, ""},
        {"512 at the include file's close", FailCall(Call::CloseHandle, 1, 512, IncludeName), SiteIncludeClose, ""},
        {"1280 at the input read", FailCall(Call::ReadFile, 1, 1280, StdinTarget), SiteSkipLine, chart},
    };
    for (const ZeroLowBitsCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessSetup setup = CompleteSetup(Endpoint::Console);
        setup.injections = {c.injection};
        Outcome run = RunProcess(setup);
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.status, 255u);
        EXPECT_EQ(run.out, c.before + ExpectedReport(0, c.site));
    }
}

TEST(Faults, ProcessorFaultEndsTheRunWithItsCodeAndAddress) {
    ProcessSetup setup = CompleteSetup(Endpoint::Console);
    setup.injections = {FaultAt(Call::ReadFile, 1, EXCEPTION_ACCESS_VIOLATION, SheetName)};
    Outcome run = RunProcess(setup);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 216u);
    EXPECT_EQ(run.out, ExpectedReport(216, SimulatedFaultAddress));
    EXPECT_EQ(run.files.count(IncludeName), 0u);
}

// Address 0 as the faulting instruction (a call through a null pointer) must
// still give a report: a site of 0 would mean that nothing is to be reported.
TEST(Faults, FaultAtAddressZeroIsStillReported) {
    ProcessSetup setup = CompleteSetup(Endpoint::Console);
    Injection fault = FaultAt(Call::ReadFile, 1, EXCEPTION_ACCESS_VIOLATION, SheetName);
    fault.faultAddress = 0;
    setup.injections = {fault};
    Outcome run = RunProcess(setup);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 216u);
    ASSERT_EQ(run.out.size(), 32u);
    EXPECT_EQ(run.out.substr(0, 21), "Runtime error 216 at ");
    EXPECT_NE(run.out.substr(21, 8), "00000000");
    EXPECT_EQ(run.out.substr(29), std::string("\0\r\n", 3));
}

TEST(Faults, FaultOnTheWayOutChangesNothing) {
    const std::string chart = ExpectedChart();
    std::vector<EndingCase> cases;
    {
        // The read fails with 5; a fault then hits the report's own write.
        EndingCase c{"during the report", CompleteSetup(Endpoint::Console), 5, chart};
        c.setup.injections = {FailCall(Call::ReadFile, 1, ERROR_ACCESS_DENIED, StdinTarget),
                              FaultAt(Call::WriteFile, 273, EXCEPTION_ACCESS_VIOLATION, StdoutTarget)};
        cases.push_back(c);
    }
    {
        EndingCase c{"during the final close of a complete run", CompleteSetup(Endpoint::DiskFile), 0,
                      chart.substr(0, 256)};
        c.setup.injections = {FaultAt(Call::WriteFile, 3, EXCEPTION_INT_DIVIDE_BY_ZERO, StdoutTarget)};
        cases.push_back(c);
    }
    ExpectEndings(cases);
}

}  // namespace
