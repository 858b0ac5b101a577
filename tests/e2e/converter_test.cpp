// The converter as a real process: what it leaves in its directory, on its
// standard output and in its exit status, for the sheets, include files and
// standard streams it may meet.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/expected_output.h"
#include "tests/support/processes.h"
#include "target.h"

namespace {

// IncludeFile: the case's own Chars.inc, opened as a command shell opens
// "< Chars.inc", "> Chars.inc" or ">> Chars.inc".
enum class Input { DevNull, File, PipeClosed, PipeHeldOpen, Closed, IncludeFile };
enum class Output { File, Pipe, DevNull, DevFull, PipeWithoutReader, Closed, IncludeFile, IncludeFileAppended, FileTakingNoBlock };
enum class SheetKind { Missing, Bytes, Directory };
enum class IncludeKind { Absent, Old10000, Directory, LinkToDevFull };
enum class Protect { None, NoWriteBits, Immutable };
// Redirected: what was there before the run (after ">>") and then the run's
// standard output.
enum class IncludeAfter { Complete, Unchanged, Prefix, Redirected };

const size_t Whole = SheetBytes;
const rlim_t NoLimit = RLIM_INFINITY;

// The defaults are a complete run's: a whole sheet of random bytes, no
// Chars.inc yet, input from the null device, output to a file.
struct Setup {
    SheetKind sheet = SheetKind::Bytes;
    size_t sheetLength = Whole;
    Protect sheetProtect = Protect::None;
    IncludeKind include = IncludeKind::Absent;
    Protect includeProtect = Protect::None;
};

struct Io {
    Input in = Input::DevNull;
    std::string input = "";
    Output out = Output::File;
};

// status -1: the target cannot express the case.
struct Outcome {
    int status;
    const char* report;  // the 29 characters of the report line, or none
};
const Outcome NotExpressed = {-1, nullptr};
const Outcome Complete = {0, nullptr};
const Outcome AsNative = {-2, nullptr};  // Wine: the same as natively

const char* const SheetName = "Chars.raw";
const char* const IncludeName = "Chars.inc";

struct RunResult {
    ExitInfo exit;
    std::string output;  // standard output, where it can be seen
    std::string errors;
};

// The folder a run works in, inside scratch (whose other files stand for the
// standard streams), holding the sheet.
std::string CaseFolder(const TempDir& scratch, const std::string& sheet) {
    std::string dir = scratch / "case";
    mkdir(dir.c_str(), 0755);
    WriteFileBytes(dir + "/" + SheetName, sheet);
    return dir;
}

bool OutputVisible(Output out) {
    return out == Output::File || out == Output::Pipe || out == Output::IncludeFile ||
           out == Output::IncludeFileAppended || out == Output::FileTakingNoBlock;
}

// Runs the target's converter in dir with the given standard streams; scratch
// holds the files that stand for them.
RunResult RunConverter(const TempDir& scratch, const std::string& dir, const Io& io,
                       const std::vector<std::string>& args = {}, rlim_t fileSizeLimit = RLIM_INFINITY) {
    const Target& target = TheTarget();
    Launch launch;
    launch.argv = target.Command(target.converter, args);
    launch.directory = dir;
    launch.fileSizeLimit = fileSizeLimit;

    Fd input, output;
    Pipe inputPipe, outputPipe;
    switch (io.in) {
        case Input::DevNull: input = Fd(open("/dev/null", O_RDONLY | O_CLOEXEC)); break;
        case Input::File:
            WriteFileBytes(scratch / "stdin", io.input);
            input = Fd(open((scratch / "stdin").c_str(), O_RDONLY | O_CLOEXEC));
            break;
        case Input::PipeClosed:
        case Input::PipeHeldOpen:
            inputPipe = MakePipe();
            if (!io.input.empty() && write(inputPipe.write.Get(), io.input.data(), io.input.size()) != static_cast<ssize_t>(io.input.size()))
                ADD_FAILURE() << "could not fill the input pipe";
            if (io.in == Input::PipeClosed) inputPipe.write.Close();
            input = std::move(inputPipe.read);
            break;
        case Input::Closed: break;
        case Input::IncludeFile: input = Fd(open((dir + "/Chars.inc").c_str(), O_RDONLY | O_CLOEXEC)); break;
    }
    switch (io.out) {
        case Output::File: output = Fd(open((scratch / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)); break;
        case Output::Pipe:
        case Output::PipeWithoutReader:
            outputPipe = MakePipe();
            output = std::move(outputPipe.write);
            if (io.out == Output::PipeWithoutReader) outputPipe.read.Close();
            break;
        case Output::DevNull: output = Fd(open("/dev/null", O_WRONLY | O_CLOEXEC)); break;
        case Output::DevFull: output = Fd(open("/dev/full", O_WRONLY | O_CLOEXEC)); break;
        case Output::Closed: break;
        case Output::IncludeFile:
            output = Fd(open((dir + "/Chars.inc").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
            break;
        case Output::IncludeFileAppended:
            output = Fd(open((dir + "/Chars.inc").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
            break;
        case Output::FileTakingNoBlock:
            // Every full buffer's write() answers 0; the report line's get through.
            output = Fd(open((scratch / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
            launch.fruitlessWriteSize = 128;
            break;
    }
    // What the standard output file held before the run, when it is Chars.inc.
    size_t before = io.out == Output::IncludeFileAppended ? ReadFileBytes(dir + "/Chars.inc").size() : 0;
    Fd errors(open((scratch / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    launch.stdinFd = input.Get();
    launch.stdoutFd = output.Get();
    launch.stderrFd = errors.Get();

    pid_t child = Spawn(launch);
    input.Close();
    output.Close();
    RunResult run;
    if (io.out == Output::Pipe)
        run.exit = RunCollecting(child, outputPipe.read.Get(), run.output, target.timeLimitSeconds);
    else
        run.exit = WaitForExit(child, target.timeLimitSeconds);
    inputPipe.write.Close();
    if (io.out == Output::File || io.out == Output::FileTakingNoBlock) run.output = ReadFileBytes(scratch / "stdout");
    if (io.out == Output::IncludeFile || io.out == Output::IncludeFileAppended)
        run.output = ReadFileBytes(dir + "/Chars.inc").substr(before);
    run.errors = ReadFileBytes(scratch / "stderr");
    return run;
}

// What a path holds, so that "untouched" can be compared before and after.
std::string Snapshot(const std::string& path) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) return "absent";
    if (S_ISDIR(info.st_mode)) return "directory";
    if (S_ISLNK(info.st_mode)) {
        char target[256] = {};
        ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
        return "link to " + std::string(target, length > 0 ? static_cast<size_t>(length) : 0);
    }
    return "file, mode " + std::to_string(info.st_mode & 07777) + ", " + std::to_string(info.st_size) +
           " bytes: " + ReadFileBytes(path);
}

std::set<std::string> Entries(const std::string& dir) {
    std::set<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (struct dirent* entry = readdir(d))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..") names.insert(entry->d_name);
        closedir(d);
    }
    return names;
}

// False when the file system or our privileges refuse the immutable flag.
bool Protection(const std::string& path, Protect protect) {
    if (protect == Protect::NoWriteBits) chmod(path.c_str(), 0444);
    if (protect == Protect::Immutable) return SetImmutable(path, true);
    return true;
}

bool IsRegularFile(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

class ConverterRun : public testing::Test {
protected:
    void SetUp() override { SKIP_UNLESS_TARGET_RUNS(); }
};

// A row names only what differs from a complete run.
struct RunCase {
    const char* name = nullptr;
    Setup setup = {};
    Io io = {};
    Outcome native = Complete;
    Outcome wine = AsNative;
    bool chartShown = true;
    IncludeAfter includeAfter = IncludeAfter::Complete;
    rlim_t fileSizeLimit = NoLimit;
    bool withArguments = false;
};
const std::string LongLine = std::string(300, 'x') + "\n";

// Every row runs in a fresh directory with a sheet of random bytes of the
// given length. The report strings are the first 29 bytes of the line; a NUL
// and CR LF follow them on standard output.
const RunCase kRunCases[] = {
    // Stage 1: the sheet. Nothing printed but the report, Chars.inc untouched.
    {.name = "missing sheet", .setup = {.sheet = SheetKind::Missing},
     .native = {2, "Runtime error   2 at 00000001"}, .chartShown = false, .includeAfter = IncludeAfter::Unchanged},
    {.name = "missing sheet, an old Chars.inc stays as it was",
     .setup = {.sheet = SheetKind::Missing, .include = IncludeKind::Old10000}, .io = {.out = Output::Pipe},
     .native = {2, "Runtime error   2 at 00000001"}, .chartShown = false, .includeAfter = IncludeAfter::Unchanged},
    {.name = "empty sheet, an old Chars.inc stays as it was", .setup = {.sheetLength = 0, .include = IncludeKind::Old10000},
     .native = {100, "Runtime error 100 at 00000002"}, .chartShown = false, .includeAfter = IncludeAfter::Unchanged},
    {.name = "sheet one byte short", .setup = {.sheetLength = Whole - 1},
     .native = {100, "Runtime error 100 at 00000002"}, .chartShown = false, .includeAfter = IncludeAfter::Unchanged},
    // Wine run as root opens a file without write bits for writing.
    {.name = "sheet without write bits (read-only)", .setup = {.sheetProtect = Protect::NoWriteBits},
     .native = {5, "Runtime error   5 at 00000001"}, .wine = NotExpressed, .chartShown = false,
     .includeAfter = IncludeAfter::Unchanged},
    {.name = "immutable sheet (readable, not writable)", .setup = {.sheetProtect = Protect::Immutable},
     .native = {5, "Runtime error   5 at 00000001"}, .chartShown = false, .includeAfter = IncludeAfter::Unchanged},
    {.name = "a directory named Chars.raw", .setup = {.sheet = SheetKind::Directory},
     .native = {5, "Runtime error   5 at 00000001"}, .chartShown = false, .includeAfter = IncludeAfter::Unchanged},

    // Complete runs: the whole chart on standard output, status 0.
    {.name = "sheet of exactly 12,288 bytes, output to a file"},
    {.name = "sheet one byte longer", .setup = {.sheetLength = Whole + 1}},
    {.name = "sheet of 20,000 bytes: the tail is ignored", .setup = {.sheetLength = 20000}},
    {.name = "arguments change nothing", .withArguments = true},
    {.name = "output to a pipe", .io = {.out = Output::Pipe}},
    {.name = "output to the null device", .io = {.out = Output::DevNull}},
    {.name = "an old Chars.inc of 10,000 bytes is replaced", .setup = {.include = IncludeKind::Old10000}},

    // Standard input: every ending of the wait is a complete run.
    {.name = "input: an empty file", .io = {.in = Input::File}},
    {.name = "input: the bytes 65 26 10", .io = {.in = Input::File, .input = "A\x1a\n"}},
    {.name = "input: a pipe closed by its writer", .io = {.in = Input::PipeClosed, .out = Output::Pipe}},
    // The writer keeps these pipes open: only the line feed can end the wait.
    {.name = "input: a line in a pipe that stays open",
     .io = {.in = Input::PipeHeldOpen, .input = "hello\r\n", .out = Output::Pipe}},
    {.name = "input: a 300-byte line in a pipe that stays open", .io = {.in = Input::PipeHeldOpen, .input = LongLine}},
    {.name = "input: a 300-byte line in a file", .io = {.in = Input::File, .input = LongLine + "more\n"}},
    // A null input handle: the read fails after the whole chart. Wine gives
    // the process a handle of its own that refuses with 1.
    {.name = "input closed when the program starts", .io = {.in = Input::Closed},
     .native = {6, "Runtime error   6 at 0000000E"}, .wine = {1, "Runtime error   1 at 0000000E"}},

    // Chars.inc cannot be made or written: no chart.
    {.name = "Chars.inc without write bits (read-only)",
     .setup = {.include = IncludeKind::Old10000, .includeProtect = Protect::NoWriteBits},
     .native = {5, "Runtime error   5 at 00000004"}, .wine = NotExpressed, .chartShown = false,
     .includeAfter = IncludeAfter::Unchanged},
    {.name = "immutable Chars.inc", .setup = {.include = IncludeKind::Old10000, .includeProtect = Protect::Immutable},
     .native = {5, "Runtime error   5 at 00000004"}, .chartShown = false, .includeAfter = IncludeAfter::Unchanged},
    {.name = "a directory named Chars.inc", .setup = {.include = IncludeKind::Directory},
     .native = {5, "Runtime error   5 at 00000004"}, .chartShown = false, .includeAfter = IncludeAfter::Unchanged},
    // A character device writes through at the origin line's end.
    {.name = "Chars.inc a link to /dev/full", .setup = {.include = IncludeKind::LinkToDevFull},
     .native = {112, "Runtime error 112 at 00000005"}, .chartShown = false, .includeAfter = IncludeAfter::Unchanged},
    // Eight blocks of 128 bytes fit. The ninth is due when the value text of
    // code 27 in data line 1 follows the separator at byte 1,151. Wine does
    // not ignore SIGXFSZ and dies of it.
    {.name = "a file size limit of 1,024 bytes", .native = {223, "Runtime error 223 at 00000008"},
     .wine = NotExpressed, .chartShown = false, .includeAfter = IncludeAfter::Prefix, .fileSizeLimit = 1024},

    // Standard output refuses the chart; Chars.inc is complete by then.
    {.name = "output to /dev/full", .io = {.out = Output::DevFull}, .native = {112, nullptr}, .chartShown = false},
    // Windows says 232 (ERROR_NO_DATA); Wine says 233 (ERROR_PIPE_NOT_CONNECTED).
    // Either way a code, never death by SIGPIPE.
    {.name = "output to a pipe whose reader has gone", .io = {.out = Output::PipeWithoutReader},
     .native = {232, nullptr}, .wine = {233, nullptr}, .chartShown = false},
    // A null output handle. Wine gives the process a handle that refuses with 6.
    {.name = "output closed when the program starts", .io = {.out = Output::Closed},
     .native = {105, nullptr}, .wine = {6, nullptr}, .chartShown = false},
    // A write that takes nothing and names no reason fails with 29 rather
    // than being asked again forever. Windows knows no such device.
    {.name = "output whose every block write takes nothing", .io = {.out = Output::FileTakingNoBlock},
     .native = {29, "Runtime error  29 at 0000000C"}, .wine = NotExpressed, .chartShown = false},

    // Standard handles on Chars.inc itself. The shell's handle shares reading
    // and writing, the converter's create shares reading only: writing into
    // its own output is refused (32) and the file is not truncated again.
    // Under Wine the shell's descriptor is no Windows handle with a share
    // mode: the create succeeds and the chart lands in Chars.inc (status 0).
    {.name = "output redirected into Chars.inc", .setup = {.include = IncludeKind::Old10000},
     .io = {.out = Output::IncludeFile}, .native = {32, "Runtime error  32 at 00000004"}, .wine = NotExpressed,
     .chartShown = false, .includeAfter = IncludeAfter::Redirected},
    {.name = "output appended to Chars.inc", .setup = {.include = IncludeKind::Old10000},
     .io = {.out = Output::IncludeFileAppended}, .native = {32, "Runtime error  32 at 00000004"},
     .wine = NotExpressed, .chartShown = false, .includeAfter = IncludeAfter::Redirected},
    // Reading shares with the create; the line read is the new file's first.
    {.name = "input from Chars.inc", .setup = {.include = IncludeKind::Old10000}, .io = {.in = Input::IncludeFile},
     .wine = Complete},
};

bool Prepare(const std::string& dir, const RunCase& c, const std::string& sheet) {
    std::string sheetPath = dir + "/" + SheetName;
    std::string includePath = dir + "/" + IncludeName;
    if (c.setup.sheet == SheetKind::Bytes) WriteFileBytes(sheetPath, sheet);
    if (c.setup.sheet == SheetKind::Directory) mkdir(sheetPath.c_str(), 0755);
    switch (c.setup.include) {
        case IncludeKind::Absent: break;
        case IncludeKind::Old10000: WriteFileBytes(includePath, RandomSheet(10000, 99)); break;
        case IncludeKind::Directory: mkdir(includePath.c_str(), 0755); break;
        case IncludeKind::LinkToDevFull: symlink("/dev/full", includePath.c_str()); break;
    }
    return Protection(sheetPath, c.setup.sheetProtect) && Protection(includePath, c.setup.includeProtect);
}

TEST_F(ConverterRun, StatusOutputAndIncludeFilePerCase) {
    const bool windows = TheTarget().windows;
    uint32_t seed = 1;
    for (const RunCase& c : kRunCases) {
        SCOPED_TRACE(c.name);
        const Outcome& expected = windows && c.wine.status != AsNative.status ? c.wine : c.native;
        ++seed;
        if (expected.status < 0) {
            printf("[ SKIPPED  ] row \"%s\": Wine cannot express it\n", c.name);
            continue;
        }
        TempDir scratch;
        std::string dir = scratch / "case";
        mkdir(dir.c_str(), 0755);
        std::string sheet = RandomSheet(c.setup.sheetLength, seed);
        if (!Prepare(dir, c, sheet)) {
            // Without the flag the row would pass for the wrong reason.
            printf("[ SKIPPED  ] row \"%s\": the immutable flag cannot be set here\n", c.name);
            continue;
        }
        std::string includeBefore = Snapshot(dir + "/" + IncludeName);
        std::string includeBytesBefore = IsRegularFile(dir + "/" + IncludeName) ? ReadFileBytes(dir + "/" + IncludeName) : "";

        std::vector<std::string> args;
        if (c.withArguments) args = {"Other.raw", "-o", "Other.inc", "/?"};
        RunResult run = RunConverter(scratch, dir, c.io, args, c.fileSizeLimit);

        EXPECT_TRUE(run.exit.exited && run.exit.status == expected.status)
            << "expected exit status " << expected.status << ", got " << Describe(run.exit) << "\nstderr: " << run.errors;
        if (OutputVisible(c.io.out)) {
            std::string want = (c.chartShown ? ExpectedChart() : "") + (expected.report ? ReportBytes(expected.report) : "");
            EXPECT_EQ(run.output, want);
        }
        std::string includePath = dir + "/" + IncludeName;
        std::string complete = ExpectedIncludeFile(sheet.size() >= SheetBytes ? sheet : std::string(SheetBytes, '\0'));
        switch (c.includeAfter) {
            case IncludeAfter::Complete:
                EXPECT_TRUE(IsRegularFile(includePath));
                EXPECT_EQ(ReadFileBytes(includePath), complete);
                break;
            case IncludeAfter::Unchanged: EXPECT_EQ(Snapshot(includePath), includeBefore); break;
            case IncludeAfter::Prefix: EXPECT_EQ(ReadFileBytes(includePath), complete.substr(0, c.fileSizeLimit)); break;
            case IncludeAfter::Redirected: {
                std::string kept = c.io.out == Output::IncludeFileAppended ? includeBytesBefore : "";
                EXPECT_EQ(ReadFileBytes(includePath), kept + run.output);
                break;
            }
        }
        // Nothing goes to standard error (Wine may speak there itself), and no
        // chart byte or report lands in any file.
        if (!windows) {
            EXPECT_EQ(run.errors, "");
        }
        std::set<std::string> allowed = {SheetName, IncludeName};
        for (const std::string& name : Entries(dir)) EXPECT_TRUE(allowed.count(name)) << "unexpected file " << name;
        if (c.setup.sheet == SheetKind::Bytes) {
            EXPECT_EQ(ReadFileBytes(dir + "/" + SheetName), sheet) << "the sheet was changed";
        }
    }
}

// A sheet whose every byte is the same gives the same value everywhere.
std::string UniformInclude(const char* value) {
    std::string line = ".db\t";
    for (int code = 0; code < 256; ++code) line += std::string(code > 0 ? "," : "") + value;
    line += "\r\n";
    std::string text = ".org\t0x80\r\n";
    for (int column = 0; column < 6; ++column) text += line;
    return text;
}

struct SheetCase {
    std::string name;
    std::string sheet;
    std::string include;
};

std::vector<SheetCase> SheetCases() {
    std::vector<SheetCase> cases = {
        {"all 0x7F: every pixel set", std::string(SheetBytes, '\x7f'), UniformInclude("$FF")},
        {"all 0x00", std::string(SheetBytes, '\0'), UniformInclude("$FF")},
        {"all 0x80: every pixel clear", std::string(SheetBytes, '\x80'), UniformInclude("$00")},
        {"all 0xFF", std::string(SheetBytes, '\xff'), UniformInclude("$00")},
    };
    for (uint32_t seed = 1000; seed < 1004; ++seed) {
        std::string sheet = RandomSheet(SheetBytes, seed);
        cases.push_back({"random sheet " + std::to_string(seed), sheet, ExpectedIncludeFile(sheet)});
    }
    std::string sample = ReadFileBytes(std::string(CHARS_E2E_SOURCE_DIR) + "/examples/Chars.raw");
    if (sample.size() >= SheetBytes) cases.push_back({"examples/Chars.raw", sample, ExpectedIncludeFile(sample)});
    return cases;
}

TEST_F(ConverterRun, IncludeFileFollowsTheSheet) {
    std::string examples = std::string(CHARS_E2E_SOURCE_DIR) + "/examples/";
    if (!PathExists(examples + "Chars.raw")) {
        printf("examples/Chars.raw does not exist yet; the sample sheet is not run\n");
    } else if (PathExists(examples + "Chars.inc")) {
        // The include file shipped beside the sample must be what it gives.
        EXPECT_EQ(ReadFileBytes(examples + "Chars.inc"), ExpectedIncludeFile(ReadFileBytes(examples + "Chars.raw")));
    }
    for (const SheetCase& c : SheetCases()) {
        SCOPED_TRACE(c.name);
        TempDir scratch;
        std::string dir = CaseFolder(scratch, c.sheet);
        RunResult run = RunConverter(scratch, dir, {Input::DevNull, "", Output::File});
        EXPECT_TRUE(run.exit.exited && run.exit.status == 0) << Describe(run.exit);
        EXPECT_EQ(run.output, ExpectedChart());
        EXPECT_EQ(ReadFileBytes(dir + "/" + IncludeName), c.include);
    }
}

// A terminal in raw mode, so that the bytes pass both ways unchanged.
struct Terminal {
    Fd controller;
    Fd device;
};

Terminal OpenTerminal() {
    Terminal t;
    t.controller = Fd(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (t.controller.Get() < 0 || grantpt(t.controller.Get()) != 0 || unlockpt(t.controller.Get()) != 0) return t;
    t.device = Fd(open(ptsname(t.controller.Get()), O_RDWR | O_NOCTTY | O_CLOEXEC));
    struct termios mode;
    if (t.device.Get() >= 0 && tcgetattr(t.device.Get(), &mode) == 0) {
        cfmakeraw(&mode);
        tcsetattr(t.device.Get(), TCSANOW, &mode);
    }
    return t;
}

// Natively: whether the child sits in a read of its standard input.
bool ReadingStandardInput(pid_t child) {
    std::string call = ReadFileBytes("/proc/" + std::to_string(child) + "/syscall");
    return call.rfind("0 0x0 ", 0) == 0;
}

// Waits until the program sits in its read (natively), or a moment (Wine).
bool SettlesIntoRead(pid_t child) {
    for (int i = 0; i < 3000; ++i) {
        if (!TheTarget().windows && ReadingStandardInput(child)) return true;
        if (TheTarget().windows && i == 100) return true;
        usleep(5000);
    }
    return false;
}

TEST_F(ConverterRun, TerminalShowsTheWholeChartBeforeEnter) {
    if (TheTarget().windows)
        GTEST_SKIP() << "Wine's console draws the chart on a terminal with escape sequences and in UTF-8 "
                        "(code page 437), so its bytes cannot be compared";
    TempDir scratch;
    std::string sheet = RandomSheet(SheetBytes, 7);
    std::string dir = CaseFolder(scratch, sheet);
    Terminal terminal = OpenTerminal();
    ASSERT_GE(terminal.device.Get(), 0) << "no pseudo-terminal";

    Launch launch;
    launch.argv = TheTarget().Command(TheTarget().converter);
    launch.directory = dir;
    launch.stdinFd = launch.stdoutFd = terminal.device.Get();
    launch.environment = {"LC_ALL=C"};  // the bytes themselves, not the console's glyphs
    Fd errors(open((scratch / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    launch.stderrFd = errors.Get();
    pid_t child = Spawn(launch);
    terminal.device.Close();

    std::string shown;
    ExitInfo info;
    bool ended = false;
    for (int i = 0; i < 6000 && shown.size() < ExpectedChart().size() && !ended; ++i) {
        ReadAvailable(terminal.controller.Get(), shown, 10);
        ended = HasExited(child, info);
    }
    ASSERT_FALSE(ended) << "ended before Enter: " << Describe(info);
    EXPECT_TRUE(SettlesIntoRead(child));
    ReadAvailable(terminal.controller.Get(), shown, 0);
    EXPECT_EQ(shown, ExpectedChart());
    EXPECT_FALSE(HasExited(child, info)) << "ended before Enter: " << Describe(info);
    EXPECT_EQ(ReadFileBytes(dir + "/" + IncludeName), ExpectedIncludeFile(sheet));

    ASSERT_EQ(write(terminal.controller.Get(), "ok\r\n", 4), 4);
    info = WaitForExit(child, TheTarget().timeLimitSeconds);
    EXPECT_TRUE(info.exited && info.status == 0) << Describe(info);
    ReadAvailable(terminal.controller.Get(), shown, 0);
    EXPECT_EQ(shown, ExpectedChart()) << "nothing may follow the chart";
}

// Output to a file waits in the 128-byte buffer: 256 bytes are out while the
// program waits, the last 32 only when it ends.
TEST_F(ConverterRun, FileOutputHoldsTwoBlocksWhileWaitingAtTheTerminal) {
    TempDir scratch;
    std::string dir = CaseFolder(scratch, RandomSheet(SheetBytes, 8));
    Terminal terminal = OpenTerminal();
    ASSERT_GE(terminal.device.Get(), 0) << "no pseudo-terminal";

    Launch launch;
    launch.argv = TheTarget().Command(TheTarget().converter);
    launch.directory = dir;
    launch.stdinFd = terminal.device.Get();
    Fd output(open((scratch / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    launch.stdoutFd = output.Get();
    Fd errors(open((scratch / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    launch.stderrFd = errors.Get();
    pid_t child = Spawn(launch);
    terminal.device.Close();
    output.Close();

    ExitInfo info;
    bool ended = false;
    for (int i = 0; i < 6000 && ReadFileBytes(scratch / "stdout").size() < 256 && !ended; ++i) {
        ended = HasExited(child, info);
        usleep(10000);
    }
    ASSERT_FALSE(ended) << "ended before Enter: " << Describe(info);
    EXPECT_TRUE(SettlesIntoRead(child));
    EXPECT_EQ(ReadFileBytes(scratch / "stdout"), ExpectedChart().substr(0, 256));
    EXPECT_FALSE(HasExited(child, info)) << "ended before Enter: " << Describe(info);

    // CR is Enter to Wine's console; LF ends the line natively.
    ASSERT_EQ(write(terminal.controller.Get(), "\r\n", 2), 2);
    info = WaitForExit(child, TheTarget().timeLimitSeconds);
    EXPECT_TRUE(info.exited && info.status == 0) << Describe(info);
    EXPECT_EQ(ReadFileBytes(scratch / "stdout"), ExpectedChart());
}

// What a Windows console with code page 437 draws for each byte, written as
// the characters themselves. The console acts on 7, 8, 9, 10 and 13 instead.
const char* const kLowGlyphs = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
const char* const kHighGlyphs =
    "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";

std::vector<std::string> Characters(const char* utf8) {
    std::vector<std::string> characters;
    for (const char* at = utf8; *at;) {
        size_t length = 1;
        while ((static_cast<uint8_t>(at[length]) & 0xC0) == 0x80) ++length;
        characters.emplace_back(at, length);
        at += length;
    }
    return characters;
}

std::string AsTheConsoleDrawsIt(const std::string& bytes) {
    static const std::vector<std::string> low = Characters(kLowGlyphs);
    static const std::vector<std::string> high = Characters(kHighGlyphs);
    std::string drawn;
    for (char c : bytes) {
        uint8_t b = static_cast<uint8_t>(c);
        if (b == 7 || b == 8 || b == 9 || b == 10 || b == 13) drawn += c;
        else if (b < 32) drawn += low.at(b);
        else if (b == 127) drawn += "⌂";
        else if (b >= 128) drawn += high.at(b - 128u);
        else drawn += c;
    }
    return drawn;
}

// Bytes that the process has handed to write() so far.
size_t BytesWritten(pid_t child) {
    std::string io = ReadFileBytes("/proc/" + std::to_string(child) + "/io");
    size_t at = io.find("wchar: ");
    return at == std::string::npos ? 0 : strtoull(io.c_str() + at + 7, nullptr, 10);
}

enum class Screen { Terminal, Pipe, DevNull, File };

struct GlyphCase {
    const char* name;
    std::vector<std::string> locale;  // on top of an environment without LC_ALL, LC_CTYPE, LANG
    Screen screen;
    bool inputOpen;  // false: standard input closed, the read fails with 6
    bool glyphs;     // the chart arrives as the console's glyphs in UTF-8
};

const GlyphCase kGlyphCases[] = {
    {"terminal, LANG=C.UTF-8", {"LANG=C.UTF-8"}, Screen::Terminal, true, true},
    {"terminal, LC_CTYPE=C.utf8 over LANG=C", {"LC_CTYPE=C.utf8", "LANG=C"}, Screen::Terminal, true, true},
    // Not installed: the C library stays at "C", the name says UTF-8.
    {"terminal, LANG=xx_XX.UTF-8 alone", {"LANG=xx_XX.UTF-8"}, Screen::Terminal, true, true},
    {"terminal, an empty LC_ALL counts as unset", {"LC_ALL=", "LANG=C.UTF-8"}, Screen::Terminal, true, true},
    {"terminal, LC_ALL=C over LANG=C.UTF-8", {"LC_ALL=C", "LANG=C.UTF-8"}, Screen::Terminal, true, false},
    {"terminal, no locale at all", {}, Screen::Terminal, true, false},
    {"terminal, LANG=xx_XX.ISO-8859-1", {"LANG=xx_XX.ISO-8859-1"}, Screen::Terminal, true, false},
    {"pipe, LANG=C.UTF-8", {"LANG=C.UTF-8"}, Screen::Pipe, true, false},
    {"null device, LC_ALL=C.UTF-8", {"LC_ALL=C.UTF-8"}, Screen::DevNull, true, false},
    {"file, LANG=C.UTF-8", {"LANG=C.UTF-8"}, Screen::File, true, false},
    // The report line is ASCII; its NUL goes out as a NUL.
    {"terminal, LANG=C.UTF-8, the read fails", {"LANG=C.UTF-8"}, Screen::Terminal, false, true},
};

// A Linux terminal that speaks UTF-8 shows the chart as the Windows console
// does; every other file, and a terminal in another locale, gets the bytes.
TEST_F(ConverterRun, TerminalInAUtf8LocaleShowsTheConsolesGlyphs) {
    if (TheTarget().windows)
        GTEST_SKIP() << "Wine's console draws the chart itself, with escape sequences of its own";
    for (const GlyphCase& c : kGlyphCases) {
        SCOPED_TRACE(c.name);
        TempDir scratch;
        std::string sheet = RandomSheet(SheetBytes, 9);
        std::string dir = CaseFolder(scratch, sheet);

        Terminal terminal;
        Pipe input, output;
        Fd screen;
        Launch launch;
        launch.argv = TheTarget().Command(TheTarget().converter);
        launch.directory = dir;
        launch.environment = {"LC_ALL", "LC_CTYPE", "LANG"};
        launch.environment.insert(launch.environment.end(), c.locale.begin(), c.locale.end());
        switch (c.screen) {
            case Screen::Terminal:
                terminal = OpenTerminal();
                ASSERT_GE(terminal.device.Get(), 0) << "no pseudo-terminal";
                launch.stdoutFd = terminal.device.Get();
                break;
            case Screen::Pipe:
                output = MakePipe();
                launch.stdoutFd = output.write.Get();
                break;
            case Screen::DevNull: screen = Fd(open("/dev/null", O_WRONLY | O_CLOEXEC)); break;
            case Screen::File: screen = Fd(open((scratch / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)); break;
        }
        if (screen.Get() >= 0) launch.stdoutFd = screen.Get();
        if (c.inputOpen) {
            input = MakePipe();
            launch.stdinFd = input.read.Get();
        }
        Fd errors(open((scratch / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        launch.stderrFd = errors.Get();
        pid_t child = Spawn(launch);
        terminal.device.Close();
        output.write.Close();
        input.read.Close();
        screen.Close();
        int shownFd = c.screen == Screen::Terminal ? terminal.controller.Get() : output.read.Get();

        std::string chart = c.glyphs ? AsTheConsoleDrawsIt(ExpectedChart()) : ExpectedChart();
        std::string shown;
        ExitInfo info;
        if (c.inputOpen) {
            bool reading = false;
            for (int i = 0; i < 3000 && !reading; ++i) {
                if (shownFd >= 0) ReadAvailable(shownFd, shown, 5);
                else usleep(5000);
                reading = ReadingStandardInput(child);
            }
            ASSERT_TRUE(reading) << "the program never waited for its line";
            // Disk files and pipes hold the last 32 chart bytes until the end.
            bool buffered = c.screen == Screen::Pipe || c.screen == Screen::File;
            EXPECT_EQ(BytesWritten(child), IncludeFileBytes + (buffered ? 256 : chart.size()));
            ASSERT_EQ(write(input.write.Get(), "\n", 1), 1);
            input.write.Close();
        }
        if (c.screen == Screen::Pipe) {
            info = RunCollecting(child, shownFd, shown, TheTarget().timeLimitSeconds);
        } else {
            info = WaitForExit(child, TheTarget().timeLimitSeconds);
            if (shownFd >= 0)
                while (ReadAvailable(shownFd, shown, 50) && !shown.empty()) {
                }
        }
        int status = c.inputOpen ? 0 : 6;
        EXPECT_TRUE(info.exited && info.status == status) << Describe(info);
        std::string report = c.inputOpen ? "" : ReportBytes("Runtime error   6 at 0000000E");
        if (c.screen == Screen::File) shown = ReadFileBytes(scratch / "stdout");
        if (c.screen != Screen::DevNull) {
            EXPECT_EQ(shown, chart + report);
        }
        EXPECT_EQ(ReadFileBytes(dir + "/" + IncludeName), ExpectedIncludeFile(sheet));
    }
}

// Another process holds the file open with a share mode that excludes the
// converter's access: on Windows, and natively between processes of the
// POSIX stand-in (two runs at once in one folder meet the same way).
struct ShareCase {
    const char* name;
    const char* file;
    const char* share;  // the holder's share mode, as hold_open takes it
    const char* access;  // the holder's access: read or write
    int status;
    const char* report;
    bool chartShown;
};

const ShareCase kShareCases[] = {
    {"Chars.raw held without sharing", "Chars.raw", "none", "read", 32, "Runtime error  32 at 00000001", false},
    // The converter asks for writing too.
    {"Chars.raw held, shared for reading only", "Chars.raw", "read", "read", 32, "Runtime error  32 at 00000001", false},
    {"Chars.raw held, shared for both", "Chars.raw", "read-write", "read", 0, nullptr, true},
    {"Chars.inc held, shared for reading only", "Chars.inc", "read", "read", 32, "Runtime error  32 at 00000004", false},
    {"Chars.inc held, shared for both", "Chars.inc", "read-write", "read", 0, nullptr, true},
    // As another run of the converter holds it while it writes the file.
    {"Chars.inc held for writing, shared for reading", "Chars.inc", "read", "write", 32, "Runtime error  32 at 00000004", false},
};

TEST_F(ConverterRun, SharingViolation) {
    if (TheTarget().holdOpen.empty()) GTEST_SKIP() << "the build has no tests/e2e/hold_open";
    for (const ShareCase& c : kShareCases) {
        SCOPED_TRACE(c.name);
        TempDir scratch;
        std::string sheet = RandomSheet(SheetBytes, 11);
        std::string dir = CaseFolder(scratch, sheet);
        std::string oldInclude = RandomSheet(10000, 12);
        WriteFileBytes(dir + "/" + IncludeName, oldInclude);

        Pipe holderInput = MakePipe();
        Pipe holderOutput = MakePipe();
        Launch launch;
        launch.argv = TheTarget().Command(TheTarget().holdOpen, {c.file, c.share, c.access});
        launch.directory = dir;
        launch.stdinFd = holderInput.read.Get();
        launch.stdoutFd = holderOutput.write.Get();
        launch.stderrFd = holderOutput.write.Get();
        pid_t holder = Spawn(launch);
        holderInput.read.Close();
        holderOutput.write.Close();
        std::string said;
        for (int i = 0; i < 6000 && said.find('\n') == std::string::npos; ++i)
            if (!ReadAvailable(holderOutput.read.Get(), said, 20)) break;
        EXPECT_EQ(said, "held\n");

        RunResult run = RunConverter(scratch, dir, {Input::DevNull, "", Output::File});
        holderInput.write.Close();
        ExitInfo holderExit = WaitForExit(holder, TheTarget().timeLimitSeconds);
        EXPECT_TRUE(holderExit.exited && holderExit.status == 0) << Describe(holderExit);

        EXPECT_TRUE(run.exit.exited && run.exit.status == c.status) << Describe(run.exit);
        EXPECT_EQ(run.output, (c.chartShown ? ExpectedChart() : "") + (c.report ? ReportBytes(c.report) : ""));
        EXPECT_EQ(ReadFileBytes(dir + "/" + IncludeName), c.status == 0 ? ExpectedIncludeFile(sheet) : oldInclude);
    }
}

}  // namespace

namespace {

// Natively: whether the child sits in a write to its standard output.
bool WritingStandardOutput(pid_t child) {
    std::string call = ReadFileBytes("/proc/" + std::to_string(child) + "/syscall");
    return call.rfind("1 0x1 ", 0) == 0;
}

bool WaitFor(bool (*condition)(pid_t), pid_t child) {
    for (int i = 0; i < 3000; ++i) {
        if (condition(child)) return true;
        usleep(2000);
    }
    return false;
}

void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// A pipe of 4,096 bytes whose first bytes are already taken, so that the
// chart's writes meet a full pipe where the case wants them to.
const size_t SmallPipe = 4096;
Pipe FilledPipe(size_t filler) {
    Pipe p = MakePipe();
    fcntl(p.write.Get(), F_SETPIPE_SZ, static_cast<int>(SmallPipe));
    std::string bytes(filler, '.');
    if (filler > 0 && write(p.write.Get(), bytes.data(), filler) != static_cast<ssize_t>(filler))
        ADD_FAILURE() << "could not fill the pipe";
    return p;
}

TempDir* NewCase(std::string& dir) {
    TempDir* scratch = new TempDir;
    dir = CaseFolder(*scratch, RandomSheet(SheetBytes, 21));
    return scratch;
}

// Windows handles block. Natively a parent may hand over a non-blocking
// descriptor; the program must wait on it as on any other.
enum class NonBlocking { InputPipe, InputTerminal, OutputPipe };

struct WaitCase {
    const char* name;
    NonBlocking which;
};

const WaitCase kWaitCases[] = {
    {"non-blocking input pipe, the line comes later", NonBlocking::InputPipe},
    {"non-blocking terminal input, Enter comes later", NonBlocking::InputTerminal},
    {"non-blocking output pipe, full, read later", NonBlocking::OutputPipe},
};

TEST_F(ConverterRun, NonBlockingStandardHandlesWait) {
    if (TheTarget().windows) GTEST_SKIP() << "Windows handles are never non-blocking";
    for (const WaitCase& c : kWaitCases) {
        SCOPED_TRACE(c.name);
        std::string dir;
        std::unique_ptr<TempDir> scratch(NewCase(dir));
        Launch launch;
        launch.argv = TheTarget().Command(TheTarget().converter);
        launch.directory = dir;
        Terminal terminal;
        Pipe input, output;
        Fd file(open((*scratch / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        Fd null(open("/dev/null", O_RDONLY | O_CLOEXEC));
        size_t filler = c.which == NonBlocking::OutputPipe ? SmallPipe : 0;
        switch (c.which) {
            case NonBlocking::InputPipe:
                input = MakePipe();
                SetNonBlocking(input.read.Get());
                launch.stdinFd = input.read.Get();
                launch.stdoutFd = file.Get();
                break;
            case NonBlocking::InputTerminal:
                terminal = OpenTerminal();
                ASSERT_GE(terminal.device.Get(), 0) << "no pseudo-terminal";
                SetNonBlocking(terminal.device.Get());
                launch.stdinFd = terminal.device.Get();
                launch.stdoutFd = file.Get();
                break;
            case NonBlocking::OutputPipe:
                output = FilledPipe(filler);
                SetNonBlocking(output.write.Get());
                launch.stdinFd = null.Get();
                launch.stdoutFd = output.write.Get();
                break;
        }
        pid_t child = Spawn(launch);
        input.read.Close();
        terminal.device.Close();
        output.write.Close();
        file.Close();

        // Long enough for a run that does not wait to have ended.
        usleep(300000);
        ExitInfo info;
        ASSERT_FALSE(HasExited(child, info)) << "did not wait: " << Describe(info);
        std::string shown;
        int lineFd = c.which == NonBlocking::InputPipe ? input.write.Get() : terminal.controller.Get();
        if (c.which != NonBlocking::OutputPipe) {
            ASSERT_EQ(write(lineFd, "\n", 1), 1);
        }
        if (c.which == NonBlocking::OutputPipe) {
            info = RunCollecting(child, output.read.Get(), shown, TheTarget().timeLimitSeconds);
        } else {
            info = WaitForExit(child, TheTarget().timeLimitSeconds);
            shown = ReadFileBytes(*scratch / "stdout");
        }
        EXPECT_TRUE(info.exited && info.status == 0) << Describe(info);
        EXPECT_EQ(shown, std::string(filler, '.') + ExpectedChart());
    }
}

// Ctrl-C natively (SIGINT). It ends the run with 217 wherever it arrives,
// and no byte ever reaches standard output twice.
enum class Moment {
    WaitingForEnter,       // the usual case
    LastBytesBlocked,      // the chart's last 32 bytes wait on a full pipe at exit
    SecondPress,           // the first press's way out waits on a full pipe
    IgnoredByParent,       // a background job: the press changes nothing
    JustAfterABlockWrite,  // the first 128 bytes have just gone out
};

struct InterruptCase {
    const char* name;
    Moment moment;
    int status;
    size_t chartBytes;  // how much of the chart standard output gets
    bool report;        // a report line "Runtime error 217 at ..." follows
    bool underWine;     // Wine turns SIGINT into the console's Ctrl-C
};

const InterruptCase kInterruptCases[] = {
    {"Ctrl-C while waiting for Enter", Moment::WaitingForEnter, 217, 288, true, true},
    // The moments below are found through /proc and ptrace, natively.
    {"Ctrl-C while the last 32 bytes wait on a full pipe", Moment::LastBytesBlocked, 217, 256, false, false},
    {"second Ctrl-C while the way out waits on a full pipe", Moment::SecondPress, 217, 256, false, false},
    {"Ctrl-C that the parent ignores", Moment::IgnoredByParent, 0, 288, false, false},
    {"Ctrl-C just as the first block is written", Moment::JustAfterABlockWrite, 217, 128, true, false},
};

// Runs the traced child to the end of its first 128-byte write to standard
// output, sends it SIGINT there and lets it go: the signal arrives as the
// program returns from that write.
bool InterruptAfterFirstBlock(pid_t child) {
    int raw = 0;
    if (waitpid(child, &raw, 0) != child || !WIFSTOPPED(raw)) return false;  // stopped at exec
    ptrace(PTRACE_SETOPTIONS, child, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
    bool inside = false;
    for (;;) {
        if (ptrace(PTRACE_SYSCALL, child, nullptr, nullptr) != 0) return false;
        if (waitpid(child, &raw, 0) != child || !WIFSTOPPED(raw)) return false;
        if (WSTOPSIG(raw) != (SIGTRAP | 0x80)) continue;
        inside = !inside;
        struct user_regs_struct regs;
        ptrace(PTRACE_GETREGS, child, nullptr, &regs);
        if (!inside && regs.orig_rax == SYS_write && regs.rdi == 1 && regs.rdx == 128) break;
    }
    kill(child, SIGINT);
    return ptrace(PTRACE_DETACH, child, nullptr, nullptr) == 0;
}

TEST_F(ConverterRun, CtrlCEndsTheRunWith217) {
#if !defined(__x86_64__)
    GTEST_SKIP() << "the traced case reads x86-64 registers";
#endif
    for (const InterruptCase& c : kInterruptCases) {
        SCOPED_TRACE(c.name);
        if (TheTarget().windows && !c.underWine) {
            printf("[ SKIPPED  ] row \"%s\": Wine cannot express it\n", c.name);
            continue;
        }
        std::string dir;
        std::unique_ptr<TempDir> scratch(NewCase(dir));
        bool fullPipe = c.moment == Moment::LastBytesBlocked || c.moment == Moment::SecondPress;
        size_t filler = fullPipe ? SmallPipe - 256 : 0;
        Pipe output = FilledPipe(filler);
        Pipe input = MakePipe();
        Fd null(open("/dev/null", O_RDONLY | O_CLOEXEC));
        Launch launch;
        launch.argv = TheTarget().Command(TheTarget().converter);
        launch.directory = dir;
        launch.stdinFd = c.moment == Moment::LastBytesBlocked ? null.Get() : input.read.Get();
        launch.stdoutFd = output.write.Get();
        launch.ignoreInterrupt = c.moment == Moment::IgnoredByParent;
        launch.traced = c.moment == Moment::JustAfterABlockWrite;
        pid_t child = Spawn(launch);
        input.read.Close();
        output.write.Close();

        std::string shown;
        switch (c.moment) {
            case Moment::WaitingForEnter:
                for (int i = 0; i < 6000 && shown.size() < 256; ++i) ReadAvailable(output.read.Get(), shown, 10);
                ASSERT_TRUE(SettlesIntoRead(child));
                kill(child, SIGINT);
                break;
            case Moment::LastBytesBlocked:
                ASSERT_TRUE(WaitFor(WritingStandardOutput, child));
                kill(child, SIGINT);
                break;
            case Moment::SecondPress:
                ASSERT_TRUE(WaitFor(ReadingStandardInput, child));
                kill(child, SIGINT);
                ASSERT_TRUE(WaitFor(WritingStandardOutput, child));
                kill(child, SIGINT);
                usleep(200000);
                break;
            case Moment::IgnoredByParent: {
                ASSERT_TRUE(WaitFor(ReadingStandardInput, child));
                kill(child, SIGINT);
                usleep(200000);
                ExitInfo early;
                ASSERT_FALSE(HasExited(child, early)) << "the ignored Ctrl-C ended the run: " << Describe(early);
                ASSERT_EQ(write(input.write.Get(), "\n", 1), 1);
                break;
            }
            case Moment::JustAfterABlockWrite: ASSERT_TRUE(InterruptAfterFirstBlock(child)); break;
        }
        // The pipe is still full: the press alone must end the run.
        ExitInfo info;
        bool ended = false;
        for (int i = 0; fullPipe && i < 2500 && !ended; ++i) {
            ended = HasExited(child, info);
            if (!ended) usleep(2000);
        }
        if (fullPipe && !ended) kill(child, SIGKILL);
        if (ended) {
            while (ReadAvailable(output.read.Get(), shown, 100)) {
            }
        } else {
            info = RunCollecting(child, output.read.Get(), shown, TheTarget().timeLimitSeconds);
        }
        ASSERT_TRUE(!fullPipe || ended) << "Ctrl-C did not end the run while the pipe was full";
        input.write.Close();
        EXPECT_TRUE(info.exited && info.status == c.status) << Describe(info);
        std::string want = std::string(filler, '.') + ExpectedChart().substr(0, c.chartBytes);
        ASSERT_EQ(shown.substr(0, want.size()), want);
        std::string rest = shown.substr(want.size());
        if (!c.report) {
            EXPECT_EQ(rest, "");
            continue;
        }
        ASSERT_EQ(rest.size(), 32u) << rest;
        EXPECT_EQ(rest.substr(0, 21), "Runtime error 217 at ");
        EXPECT_EQ(rest.substr(29), std::string("\0\r\n", 3));
    }
}

}  // namespace
