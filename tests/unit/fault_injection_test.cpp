// Every call of a complete run, made to fail in turn, for each kind of
// standard output. The outcome each time follows from the failure rules: the
// check where the failure surfaces, the status its code gives, what reached
// standard output before the report line, and how much of "Chars.inc" exists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/io_check.h"
#include "tests/expected_output.h"
#include "tests/unit/recording_platform.h"

namespace {

using namespace recording;

struct Scenario {
    const char* name;
    Effect effect;
    DWORD value;
    bool onward;  // every call from the failing one on fails as well
};

const Scenario kScenarios[] = {
    {"fails with 112", Effect::Fail, ERROR_DISK_FULL, false},
    {"fails with 5", Effect::Fail, ERROR_ACCESS_DENIED, false},
    {"fails with 256", Effect::Fail, 256, false},
    {"fails with 1392", Effect::Fail, 1392, false},
    {"fails with 109", Effect::Fail, ERROR_BROKEN_PIPE, false},
    {"fails with 232, as does every later call", Effect::Fail, ERROR_NO_DATA, true},
    {"reads a single byte", Effect::Short, 1, false},
    {"meets an access violation first", Effect::Fault, EXCEPTION_ACCESS_VIOLATION, false},
};

const uint32_t AccessViolationCode = 216;

struct Expectation {
    uint32_t status;
    std::string out;
    bool includeExists;
    std::string include;
};

// What the run must leave when the call at `position` meets the scenario.
Expectation Expect(const std::vector<ExpectedCall>& steps, size_t position, const Scenario& scenario,
                   const std::string& sheet, const std::string& earlierInclude) {
    const ExpectedCall& step = steps[position];
    const std::string chart = ExpectedChart();
    const std::string complete = ExpectedIncludeFile(sheet);

    // What reached standard output and "Chars.inc" through the calls before.
    std::string outBefore;
    std::string includeBefore;
    bool created = false;
    for (size_t i = 0; i < position; ++i) {
        if (steps[i].call == Call::CreateFileA && steps[i].target == IncludeName) created = true;
        if (steps[i].call != Call::WriteFile) continue;
        if (steps[i].target == StdoutTarget) outBefore += steps[i].bytes;
        if (steps[i].target == IncludeName) includeBefore += steps[i].bytes;
    }
    Expectation failed{0, "", created || earlierInclude.size() > 0, created ? includeBefore : earlierInclude};

    // Outcomes that are no failure: the end of the input.
    bool inputRead = step.call == Call::ReadFile && step.target == StdinTarget;
    if (inputRead && (scenario.effect == Effect::Short ||
                      (scenario.effect == Effect::Fail && scenario.value == ERROR_BROKEN_PIPE)))
        return {0, chart, true, complete};

    if (scenario.effect == Effect::Fault) {
        // A fault on the way out keeps the status; the bytes of that write are gone.
        if (step.site == 0) return {0, outBefore, true, complete};
        // A fault hits before the call: ConsoleOut still holds what it accepted.
        std::string accepted = outBefore;
        if (step.stage == 3 && step.call == Call::WriteFile) accepted += step.bytes;
        if (step.stage == 4) accepted = chart;
        failed.status = AccessViolationCode;
        failed.out = accepted + ExpectedReport(AccessViolationCode, SimulatedFaultAddress);
        return failed;
    }

    // The short read of the sheet is the layer's own failure.
    uint32_t code = scenario.effect == Effect::Short ? ErrorShortRead : scenario.value;
    if (step.code != 0) code = step.code;
    failed.status = StatusFor(code);
    if (step.site == 0) {
        // The final close could not write the chart's end: no report line.
        return {failed.status, outBefore, true, complete};
    }
    // A failed write of ConsoleOut empties its buffer; before the input read
    // the rest of the chart is still waiting and goes out ahead of the report.
    std::string waiting = step.stage == 4 ? chart.substr(outBefore.size()) : "";
    if (scenario.onward) failed.out = outBefore;
    else if (step.closesStdout) failed.out = outBefore + waiting;
    else failed.out = outBefore + waiting + ExpectedReport(code, step.site);
    return failed;
}

struct OutputKind {
    Endpoint output;
    size_t calls;  // in a complete run
};

TEST(FaultInjection, EveryCallOfACompleteRun) {
    const OutputKind kinds[] = {
        {Endpoint::Console, 331},
        {Endpoint::DiskFile, 62},
        {Endpoint::Pipe, 62},
    };
    const std::string sheet = RandomSheet(SheetBytes, 42);
    const std::string earlierInclude(7000, '#');
    size_t positions = 0;
    size_t runs = 0;
    for (const OutputKind& kind : kinds) {
        SCOPED_TRACE(EndpointName(kind.output));
        ProcessSetup base;
        base.files[SheetName].bytes = sheet;
        base.files[IncludeName].bytes = earlierInclude;
        base.output = kind.output;
        const std::vector<ExpectedCall> steps = CompleteRunCalls(kind.output, sheet);
        ASSERT_EQ(steps.size(), kind.calls);
        Outcome clean = RunProcess(base);
        ASSERT_EQ(clean.calls.size(), steps.size());
        for (size_t i = 0; i < steps.size(); ++i) {
            ASSERT_EQ(clean.calls[i].call, steps[i].call) << "call " << i + 1;
            ASSERT_EQ(clean.calls[i].target, steps[i].target) << "call " << i + 1;
        }

        for (size_t position = 0; position < steps.size(); ++position) {
            ++positions;
            const ExpectedCall& step = steps[position];
            for (const Scenario& scenario : kScenarios) {
                if (scenario.effect == Effect::Short && step.call != Call::ReadFile) continue;
                SCOPED_TRACE("call " + std::to_string(position + 1) + " " + CallName(step.call) + " " + step.target +
                             " " + scenario.name);
                ProcessSetup setup = base;
                uint32_t nth = static_cast<uint32_t>(position + 1);
                switch (scenario.effect) {
                    case Effect::Fail:
                        setup.injections = {scenario.onward ? FailFrom(nth, scenario.value)
                                                            : FailCall(Call::Any, nth, scenario.value)};
                        break;
                    case Effect::Short: setup.injections = {ShortCall(Call::Any, nth, scenario.value)}; break;
                    case Effect::Fault: setup.injections = {FaultAt(Call::Any, nth, scenario.value)}; break;
                }
                Outcome run = RunProcess(setup);
                ++runs;
                Expectation want = Expect(steps, position, scenario, sheet, earlierInclude);
                ASSERT_TRUE(run.exited);
                EXPECT_EQ(run.status, want.status);
                EXPECT_EQ(run.out, want.out);
                ASSERT_EQ(run.files.count(IncludeName), want.includeExists ? 1u : 0u);
                if (want.includeExists) {
                    EXPECT_EQ(run.files[IncludeName].bytes, want.include);
                }
                EXPECT_EQ(run.files[SheetName].bytes, sheet);
                if (want.status != 0) {
                    // After the failing operation nothing touches a file or
                    // the input again; an open that met an unknown file type
                    // gives its handle back first.
                    size_t after = position + (step.call == Call::GetFileType ? 2 : 1);
                    for (size_t i = after; i < run.calls.size(); ++i) {
                        EXPECT_NE(run.calls[i].target, SheetName);
                        EXPECT_NE(run.calls[i].target, IncludeName);
                        EXPECT_NE(run.calls[i].target, StdinTarget);
                    }
                }
            }
        }
    }
    RecordProperty("positions", static_cast<int>(positions));
    RecordProperty("runs", static_cast<int>(runs));
}

}  // namespace
