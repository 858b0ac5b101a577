// Processor faults end the run like a failed check: the report line with the
// fault's code and the address of the faulting instruction, which must lie in
// the program's own code, and the code as exit status, never a signal.
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <fcntl.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/expected_output.h"
#include "tests/support/processes.h"
#include "target.h"

namespace {

typedef std::pair<uint64_t, uint64_t> AddressRange;  // [first, end)

uint64_t Little(const std::string& image, size_t at, size_t bytes) {
    uint64_t value = 0;
    for (size_t i = bytes; i-- > 0;) value = value << 8 | static_cast<uint8_t>(image.at(at + i));
    return value;
}

// ELF (64-bit): the loadable segments that may execute.
std::vector<AddressRange> ElfCodeRanges(const std::string& image) {
    std::vector<AddressRange> ranges;
    if (image.size() < 64 || image.compare(0, 4, "\x7f" "ELF") != 0 || image[4] != 2) return ranges;
    uint64_t headers = Little(image, 32, 8);
    uint64_t entrySize = Little(image, 54, 2);
    uint64_t count = Little(image, 56, 2);
    for (uint64_t i = 0; i < count; ++i) {
        size_t at = static_cast<size_t>(headers + i * entrySize);
        const uint32_t Loadable = 1, Executable = 1;
        if (Little(image, at, 4) == Loadable && (Little(image, at + 4, 4) & Executable)) {
            uint64_t first = Little(image, at + 16, 8);
            ranges.push_back({first, first + Little(image, at + 40, 8)});
        }
    }
    return ranges;
}

// PE (32- or 64-bit): the sections that may execute, at the preferred base.
std::vector<AddressRange> PeCodeRanges(const std::string& image) {
    std::vector<AddressRange> ranges;
    if (image.size() < 0x40 || image.compare(0, 2, "MZ") != 0) return ranges;
    size_t pe = static_cast<size_t>(Little(image, 0x3C, 4));
    if (image.compare(pe, 4, std::string("PE\0\0", 4)) != 0) return ranges;
    uint64_t sections = Little(image, pe + 6, 2);
    size_t optional = pe + 24;
    uint64_t optionalSize = Little(image, pe + 20, 2);
    bool wide = Little(image, optional, 2) == 0x20B;
    uint64_t base = wide ? Little(image, optional + 24, 8) : Little(image, optional + 28, 4);
    const uint64_t MayExecute = 0x20000000;
    for (uint64_t i = 0; i < sections; ++i) {
        size_t at = static_cast<size_t>(optional + optionalSize + i * 40);
        if (Little(image, at + 36, 4) & MayExecute) {
            uint64_t first = base + Little(image, at + 12, 4);
            ranges.push_back({first, first + Little(image, at + 8, 4)});
        }
    }
    return ranges;
}

struct FaultCase {
    const char* argument;
    int code;
    bool underWine;
};

const FaultCase kFaultCases[] = {
    {"null-write", 216, true},       // access violation
    {"divide-by-zero", 200, true},   // integer division by zero
    // Wine (8.0) leaves one page of stack when the overflow is raised, and
    // its own dispatcher needs more before any filter runs: the process dies
    // with status 1 whatever the program does.
    {"endless-recursion", 202, false},  // stack overflow
};

TEST(FaultProgram, FaultBecomesRunTimeErrorAtItsAddress) {
    SKIP_UNLESS_TARGET_RUNS();
    const Target& target = TheTarget();
    if (target.faultProgram.empty()) GTEST_SKIP() << "the Windows build has no tests/e2e/fault_program.exe";
    std::string image = ReadFileBytes(target.faultProgram);
    std::vector<AddressRange> code = target.windows ? PeCodeRanges(image) : ElfCodeRanges(image);
    ASSERT_FALSE(code.empty()) << "no code found in " << target.faultProgram;

    for (const FaultCase& c : kFaultCases) {
        SCOPED_TRACE(c.argument);
        if (target.windows && !c.underWine) {
            printf("[ SKIPPED  ] %s: Wine cannot express it\n", c.argument);
            continue;
        }
        TempDir scratch;
        Fd input(open("/dev/null", O_RDONLY | O_CLOEXEC));
        Pipe output = MakePipe();
        Fd errors(open((scratch / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        Launch launch;
        launch.argv = target.Command(target.faultProgram, {c.argument});
        launch.directory = scratch.Path();
        launch.stdinFd = input.Get();
        launch.stdoutFd = output.write.Get();
        launch.stderrFd = errors.Get();
        pid_t child = Spawn(launch);
        output.write.Close();
        std::string said;
        ExitInfo info = RunCollecting(child, output.read.Get(), said, target.timeLimitSeconds);

        EXPECT_TRUE(info.exited && info.status == c.code)
            << "expected exit status " << c.code << ", got " << Describe(info) << "\nstderr: " << ReadFileBytes(scratch / "stderr");
        char start[32];
        snprintf(start, sizeof start, "Runtime error %3d at ", c.code);
        ASSERT_EQ(said.size(), 32u) << said;
        ASSERT_EQ(said.substr(0, 21), start);
        ASSERT_EQ(said.substr(29), std::string("\0\r\n", 3));
        std::string digits = said.substr(21, 8);
        ASSERT_EQ(digits.find_first_not_of("0123456789ABCDEF"), std::string::npos) << digits;
        uint64_t site = strtoull(digits.c_str(), nullptr, 16);
        bool inside = false;
        for (const AddressRange& range : code) inside = inside || (site >= range.first && site < range.second);
        EXPECT_TRUE(inside) << "site " << digits << " is not in the program's code";
    }
}

}  // namespace
