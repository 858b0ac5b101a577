/*
 * Picks, once per test program, the converter the end-to-end tests run and keeps it in one Target
 * that TheTarget hands out. A gtest global environment chooses in SetUp before any test runs.
 * Natively it takes paths from CMake or CHARS_E2E_PROGRAM. For Windows it walks the build
 * directories, sets Wine's variables per architecture, starts a persistent wineserver and keeps
 * the first candidate whose probe run passes, and TearDown stops that server. When no candidate
 * passes, unavailable carries the reasons and SKIP_UNLESS_TARGET_RUNS skips each test.
 */
#include "target.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/expected_output.h"
#include "tests/support/processes.h"

static Target Chosen;

// The launcher, when set, comes first: launcher wine-run.sh, program x.exe and args {"a"} give
// {wine-run.sh, x.exe, a}.
std::vector<std::string> Target::Command(const std::string& program, const std::vector<std::string>& args) const {
    std::vector<std::string> argv;
    if (!launcher.empty()) argv.push_back(launcher);
    argv.push_back(program);
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

const Target& TheTarget() { return Chosen; }

// The machine field of a PE header: 0x14c for i386, 0x8664 for x86-64.
static unsigned PeMachine(const std::string& path) {
    // Reads the 32-bit little-endian offset stored at 0x3C, then the two bytes four past it as a
    // little-endian value; 0 means the file is too short for either read.
    std::string image = ReadFileBytes(path);
    if (image.size() < 0x40) return 0;
    uint32_t offset = 0;
    for (int i = 3; i >= 0; --i) offset = offset << 8 | static_cast<uint8_t>(image[0x3C + i]);
    if (image.size() < offset + 6) return 0;
    return static_cast<uint8_t>(image[offset + 4]) | static_cast<unsigned>(static_cast<uint8_t>(image[offset + 5])) << 8;
}

static std::string WineServer() {
    if (access("/usr/lib/wine/wineserver64", X_OK) == 0) return "/usr/lib/wine/wineserver64";
    if (access("/usr/lib/wine/wineserver32", X_OK) == 0) return "/usr/lib/wine/wineserver32";
    return "/usr/bin/wineserver";
}

static void RunWineServer(const std::string& option) {
    Launch launch;
    launch.argv = {WineServer(), option};
    // All three streams go to /dev/null, and the wait for the server command ends after at most 60
    // seconds.
    Fd null(open("/dev/null", O_RDWR | O_CLOEXEC));
    launch.stdinFd = launch.stdoutFd = launch.stderrFd = null.Get();
    WaitForExit(Spawn(launch), 60);
}

// A program that Wine can run ends with status 2 and the report line for the
// missing sheet when it starts in an empty directory.
static std::string Probe(const Target& target) {
    TempDir empty;
    Fd input(open("/dev/null", O_RDONLY | O_CLOEXEC));
    Pipe output = MakePipe();
    Launch launch;
    launch.argv = target.Command(target.converter);
    launch.directory = empty.Path();
    launch.stdinFd = input.Get();
    launch.stdoutFd = output.write.Get();
    // Wine says things on standard error when it sets up a prefix.
    Fd quiet(open("/dev/null", O_WRONLY | O_CLOEXEC));
    launch.stderrFd = quiet.Get();
    pid_t child = Spawn(launch);
    output.write.Close();
    std::string said;
    // The first start of a fresh Wine prefix sets it up, which takes a while.
    ExitInfo info = RunCollecting(child, output.read.Get(), said, 300);
    // Success is exit status 2 with exactly the bytes ReportBytes builds; anything else comes back
    // as a description with at most 200 bytes of the output.
    if (info.exited && info.status == 2 && said == ReportBytes("Runtime error   2 at 00000001")) return "";
    return Describe(info) + (said.empty() ? "" : ", said: " + said.substr(0, 200));
}

static void ChooseWindowsTarget() {
    const char* builds = getenv("CHARS_E2E_WINDOWS_BUILDS");
    std::string list = builds ? builds : CHARS_E2E_WINDOWS_BUILDS;
    std::string notes;
    size_t start = 0;
    // The <= test lets the last entry, which has no ':' after it, be read; empty entries such as
    // the middle of "a::b" are skipped, and an empty list yields one empty entry and ends.
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        std::string dir = list.substr(start, end - start);
        start = end + 1;
        if (dir.empty()) continue;
        Target candidate;
        candidate.windows = true;
        candidate.timeLimitSeconds = 120;
        candidate.launcher = std::string(CHARS_E2E_SOURCE_DIR) + "/scripts/wine-run.sh";
        candidate.converter = dir + "/chars2inc.exe";
        if (!PathExists(candidate.converter)) {
            notes += "\n  " + candidate.converter + ": missing";
            continue;
        }
        unsigned machine = PeMachine(candidate.converter);
        // A prefix of our own per architecture, in this build's tree.
        std::string prefix = std::string(CHARS_E2E_WORK_DIR) + (machine == 0x8664 ? "/wineprefix-win64" : "/wineprefix-win32");
        // Wine reads these variables, so they are set before the probe and stay in place for the
        // tests; a machine value of neither kind gets the win32 prefix name but no WINEARCH.
        setenv("WINEPREFIX", prefix.c_str(), 1);
        setenv("WINEDEBUG", "-all", 1);
        if (machine == 0x14c) setenv("WINEARCH", "win32", 1);
        else unsetenv("WINEARCH");
        // A server that stays up between the tests' runs makes each start cheap.
        RunWineServer("-p30");
        std::string failure = Probe(candidate);
        if (!failure.empty()) {
            // The persistent server started for this candidate is stopped again once the candidate
            // is given up.
            RunWineServer("-k");
            notes += "\n  " + candidate.converter + ": Wine cannot run it here (" + failure + ")";
            continue;
        }
        std::string helpers = dir + "/tests/e2e/";
        if (PathExists(helpers + "fault_program.exe")) candidate.faultProgram = helpers + "fault_program.exe";
        if (PathExists(helpers + "hold_open.exe")) candidate.holdOpen = helpers + "hold_open.exe";
        Chosen = candidate;
        return;
    }
    Chosen.windows = true;
    // Reached only when no candidate passed; the notes name each one tried and why it failed.
    Chosen.unavailable = "no Windows build of chars2inc.exe that Wine can run here; looked at:" +
                         (notes.empty() ? std::string("\n  (no build directories given)") : notes);
}

namespace {
class TargetEnvironment : public testing::Environment {
public:
    void SetUp() override {
        const char* which = getenv("CHARS_E2E_TARGET");
        if (which && std::string(which) == "windows") {
            ChooseWindowsTarget();
            if (Chosen.unavailable.empty())
                printf("Windows target: %s\n", Chosen.converter.c_str());
            return;
        }
        const char* program = getenv("CHARS_E2E_PROGRAM");
        // An empty CHARS_E2E_PROGRAM counts as unset.
        Chosen.converter = program && *program ? program : CHARS_E2E_PROGRAM;
        Chosen.faultProgram = CHARS_E2E_FAULT_PROGRAM;
        Chosen.holdOpen = CHARS_E2E_HOLD_OPEN;
    }
    void TearDown() override {
        // Only a chosen Windows target started a persistent server, so only that case stops it.
        if (Chosen.windows && Chosen.unavailable.empty()) RunWineServer("-k");
    }
};

// Static initialisation registers the environment before main runs the tests, and gtest takes
// ownership of it.
testing::Environment* const Registered = testing::AddGlobalTestEnvironment(new TargetEnvironment);
}  // namespace
