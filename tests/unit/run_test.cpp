// Whole runs of the converter over the recording platform: the calls a
// complete run makes for each kind of standard output, the checks it passes,
// the include file it leaves, and the run without a sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/io_check.h"
#include "tests/expected_output.h"
#include "tests/unit/recording_platform.h"

namespace {

using namespace recording;

// Gives a setup whose only file is the sheet; input keeps its default of one Enter on a console,
// so each run that reaches the prompt ends without further input.
ProcessSetup RunWithSheet(const std::string& sheet, Endpoint output) {
    ProcessSetup setup;
    setup.files[SheetName].bytes = sheet;
    setup.output = output;
    return setup;
}

struct OutputCase {
    Endpoint output;
    std::vector<DWORD> stdoutWrites;  // empty: one per statement, 1 or 2 bytes each
    size_t writesBeforeRead;          // stdout writes that come before the input is read
    bool chartVisible;
};

// Console and NUL device are both character devices, so each chart statement is written by itself
// (272 writes); disk and pipe output is buffered in 128-byte blocks, so 288 bytes leave as 128,
// 128 and a final 32, of which only the two full blocks precede the read.
const OutputCase kOutputCases[] = {
    {Endpoint::Console, {}, 272, true},
    {Endpoint::NulDevice, {}, 272, false},
    {Endpoint::DiskFile, {128, 128, 32}, 2, true},
    {Endpoint::Pipe, {128, 128, 32}, 2, true},
};

TEST(CompleteRun, CallsPerKindOfStandardOutput) {
    const std::string sheet = RandomSheet(SheetBytes, 7);
    const std::string chart = ExpectedChart();
    for (const OutputCase& c : kOutputCases) {
        SCOPED_TRACE(EndpointName(c.output));
        Outcome run = RunProcess(RunWithSheet(sheet, c.output));
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.status, 0u);
        EXPECT_EQ(run.out, c.chartVisible ? chart : "");
        EXPECT_EQ(run.files[IncludeName].bytes, ExpectedIncludeFile(sheet));

        // The call sequence, against the model of the buffering rules.
        std::vector<ExpectedCall> steps = CompleteRunCalls(c.output, sheet);
        // Asserted, not expected, so that the loop below can index both vectors without running
        // past the shorter one.
        ASSERT_EQ(run.calls.size(), steps.size());
        for (size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE("call " + std::to_string(i + 1));
            const CallRecord& call = run.calls[i];
            EXPECT_EQ(call.call, steps[i].call);
            EXPECT_EQ(call.target, steps[i].target);
            EXPECT_TRUE(call.ok);
            if (call.call == Call::ReadFile || call.call == Call::WriteFile) {
                EXPECT_EQ(call.count, steps[i].count);
            }
            if (call.call == Call::WriteFile) {
                EXPECT_EQ(call.bytes, steps[i].bytes);
            }
        }

        // The same facts as plain numbers.
        const CallRecord& open = run.calls[run.Find(Call::CreateFileA, SheetName)];
        // The sheet is opened for reading and writing, sharing both (3 is FILE_SHARE_READ |
        // FILE_SHARE_WRITE), with FILE_ATTRIBUTE_NORMAL as flags.
        EXPECT_EQ(open.access, GENERIC_READ | GENERIC_WRITE);
        EXPECT_EQ(open.share, 3u);
        EXPECT_EQ(open.disposition, static_cast<DWORD>(OPEN_EXISTING));
        EXPECT_EQ(open.flags, 0x80u);
        // The include file is created write-only with CREATE_ALWAYS, so any earlier file of that
        // name is cut to zero first, and other readers may share it.
        const CallRecord& create = run.calls[run.Find(Call::CreateFileA, IncludeName)];
        EXPECT_EQ(create.access, GENERIC_WRITE);
        EXPECT_EQ(create.share, static_cast<DWORD>(FILE_SHARE_READ));
        EXPECT_EQ(create.disposition, static_cast<DWORD>(CREATE_ALWAYS));
        EXPECT_EQ(create.flags, 0x80u);

        // Forty-eight full 128-byte blocks plus a 41-byte tail: 48 * 128 + 41 = 6185, the include
        // file size that IncludeModel checks.
        std::vector<DWORD> includeWrites(48, 128);
        includeWrites.push_back(41);
        EXPECT_EQ(run.WriteSizes(IncludeName), includeWrites);
        // "Chars.raw" is closed before "Chars.inc" is created, which is closed
        // before the chart's first byte.
        EXPECT_LT(run.Find(Call::CloseHandle, SheetName), run.Find(Call::CreateFileA, IncludeName));
        // The standard output handle is fetched only after the include file is closed, so no chart
        // byte can appear while that file is still open.
        EXPECT_LT(run.Find(Call::CloseHandle, IncludeName), run.Find(Call::GetStdHandle, StdoutTarget));

        std::vector<DWORD> stdoutWrites = run.WriteSizes(StdoutTarget);
        // For character devices the 272 writes are 16 of 2 bytes and 256 of 1 byte, 16 * 2 + 256 =
        // 288 bytes, the same total as 128 + 128 + 32 on the buffered kinds.
        if (c.stdoutWrites.empty()) {
            ASSERT_EQ(stdoutWrites.size(), 272u);
            EXPECT_EQ(std::count(stdoutWrites.begin(), stdoutWrites.end(), 2u), 16);
            EXPECT_EQ(std::count(stdoutWrites.begin(), stdoutWrites.end(), 1u), 256);
        } else {
            EXPECT_EQ(stdoutWrites, c.stdoutWrites);
            // The buffer fills as code 114, then code 228, is written.
            size_t first = run.Find(Call::WriteFile, StdoutTarget);
            size_t second = run.Find(Call::WriteFile, StdoutTarget, first + 1);
            ASSERT_LT(second, run.calls.size());
            EXPECT_EQ(run.calls[first].bytes.back(), '\x71');
            EXPECT_EQ(run.calls[second].bytes.back(), '\xE3');
        }
        // Counts stdout writes made before the first read of standard input: on a console the
        // whole chart is out before waiting for Enter, while buffered outputs still hold 32 bytes
        // at that point.
        size_t read = run.Find(Call::ReadFile, StdinTarget);
        ASSERT_LT(read, run.calls.size());
        size_t before = 0;
        for (size_t i = 0; i < read; ++i)
            if (run.calls[i].call == Call::WriteFile && run.calls[i].target == StdoutTarget) ++before;
        EXPECT_EQ(before, c.writesBeforeRead);
        // Neither standard handle is ever closed by the run, whatever its kind.
        EXPECT_EQ(run.Count(Call::CloseHandle, StdoutTarget), 0u);
        EXPECT_EQ(run.Count(Call::CloseHandle, StdinTarget), 0u);
    }
}

TEST(CompleteRun, PassesEveryCheckSiteAsOften) {
    Outcome run = RunProcess(RunWithSheet(RandomSheet(SheetBytes, 1), Endpoint::Console));
    ASSERT_TRUE(run.exited);
    // Asserted so that the tally is only compared for a run that completed with status 0.
    ASSERT_EQ(run.status, 0u);
    const uint32_t passes[CheckSiteCount] = {0, 1, 1, 1, 1, 1, 6, 1530, 1536, 6, 1, 3, 253, 16, 1, 0};
    for (uint32_t site = 0; site < CheckSiteCount; ++site) {
        SCOPED_TRACE("site " + std::to_string(site));
        EXPECT_EQ(run.tally[site], passes[site]);
    }
}

TEST(IncludeModel, HasTheFixedSizeAndOpening) {
    // The generator the tests compare with, held to the format's own numbers.
    const std::string include = ExpectedIncludeFile(RandomSheet(SheetBytes, 3));
    // The include size is fixed whatever the sheet holds, since this seed differs from the other
    // tests' and the same 6185 is expected.
    EXPECT_EQ(include.size(), 6185u);
    EXPECT_EQ(include.substr(0, 16), std::string("\x2E\x6F\x72\x67\x09\x30\x78\x38\x30\x0D\x0A\x2E\x64\x62\x09\x24"));
    EXPECT_EQ(include.substr(6183), "\r\n");
}

struct SheetCase {
    const char* name;
    std::string sheet;
    std::string oldInclude;  // an earlier "Chars.inc", or none
};

TEST(CompleteRun, IncludeFileFollowsTheSheet) {
    const std::string noisy = RandomSheet(SheetBytes, 11);
    const SheetCase cases[] = {
        {"noisy sheet", noisy, ""},
        {"all 0x7F: every value $FF", std::string(12288, '\x7F'), ""},
        {"all 0x80: every value $00", std::string(12288, '\x80'), ""},
        {"bytes past 12,288 ignored", noisy + std::string(500, '\0'), ""},
        {"longer earlier file replaced", noisy, std::string(10000, 'x')},
    };
    for (const SheetCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessSetup setup = RunWithSheet(c.sheet, Endpoint::Console);
        // A 10,000-byte earlier file is longer than the new 6185 bytes, so a leftover tail would
        // show if the create did not truncate.
        if (!c.oldInclude.empty()) setup.files[IncludeName].bytes = c.oldInclude;
        Outcome run = RunProcess(setup);
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.status, 0u);
        // substr leaves the shorter sheets whole and drops the 500 extra bytes of the long one, so
        // every case is compared against at most 12,288 sheet bytes.
        EXPECT_EQ(run.files[IncludeName].bytes, ExpectedIncludeFile(c.sheet.substr(0, 12288)));
        // The sheet is opened with write access but must come back byte for byte unchanged.
        EXPECT_EQ(run.files[SheetName].bytes, c.sheet);
    }
    // A separate run whose output is read at a fixed offset, showing the $FF values of an all-0x7F
    // sheet right after the file's opening.
    Outcome dark = RunProcess(RunWithSheet(std::string(12288, '\x7F'), Endpoint::Console));
    EXPECT_EQ(dark.files[IncludeName].bytes.substr(11, 12), ".db\t$FF,$FF,");
}

TEST(FailedRun, MissingSheetGivesOnlyTheReport) {
    for (bool earlierInclude : {false, true}) {
        SCOPED_TRACE(earlierInclude ? "earlier Chars.inc" : "no Chars.inc");
        ProcessSetup setup;
        if (earlierInclude) setup.files[IncludeName].bytes = "old";
        Outcome run = RunProcess(setup);
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.status, 2u);
        // Built with an explicit length of 32 because the report holds a NUL; without it the
        // string would end before that byte and lose the CR LF.
        EXPECT_EQ(run.out, std::string("Runtime error   2 at 00000001\0\r\n", 32));
        EXPECT_EQ(run.files.count(IncludeName), earlierInclude ? 1u : 0u);
        if (earlierInclude) {
            EXPECT_EQ(run.files[IncludeName].bytes, "old");
        }
        // The single CreateFileA is the failed open of the sheet, so the include file is never
        // created and an earlier one keeps its "old" contents.
        EXPECT_EQ(run.Count(Call::CreateFileA), 1u);
        EXPECT_EQ(run.Count(Call::Any, StdinTarget), 0u);
        // The 30 bytes up to and including the NUL, then the 2-byte line end.
        EXPECT_EQ(run.WriteSizes(StdoutTarget), (std::vector<DWORD>{30, 2}));
    }
}

}  // namespace
