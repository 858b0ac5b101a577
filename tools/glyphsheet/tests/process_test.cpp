// glyphsheet and chars2inc as real processes: what a user or a script sees.
// The two programs' paths come as the first two arguments.
#include <gtest/gtest.h>
#include <stdlib.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#endif

#include <string>
#include <vector>

#include "fonts/include_decode.h"
#include "tests/support/files.h"
#include "tests/support/scratch.h"
#include "tests/support/fonts.h"
#include "tests/support/messages.h"
#include "tests/support/refusals.h"
#include "tests/support/sheets.h"
#ifndef _WIN32
#include "tests/support/processes.h"
#endif


namespace {

std::string GlyphsheetPath, ConverterPath;

struct Outcome {
    int Status;
    std::string Out, Err;
};

#ifdef _WIN32
std::string Quote(const std::string& word) { return "\"" + word + "\""; }
// cmd.exe drops the first and last quote of a line that starts with one. The
// line goes as UTF-16, so that names in any script reach the program whole.
int RunCommand(const std::string& line) {
    const std::string quoted = "\"" + line + "\"";
    std::wstring wide(quoted.size() + 1, L'\0');
    const int length = MultiByteToWideChar(CP_UTF8, 0, quoted.c_str(), -1, &wide[0], static_cast<int>(wide.size()));
    wide.resize(length > 0 ? static_cast<size_t>(length) - 1 : 0);
    return _wsystem(wide.c_str());
}

// Runs program with no standard input, its output streams caught in files.
Outcome RunProgram(const std::string& program, const std::vector<std::string>& args) {
    std::string line = Quote(program);
    for (const std::string& arg : args) line += " " + Quote(arg);
    line += " <NUL >" + Quote("stdout.txt") + " 2>" + Quote("stderr.txt");
    Outcome outcome;
    outcome.Status = RunCommand(line);
    outcome.Out = ReadFileBytes("stdout.txt");
    outcome.Err = ReadFileBytes("stderr.txt");
    return outcome;
}
#else
// Longer than any run here takes on a loaded machine; a run killed at the
// limit fails its test.
const int RunSeconds = 120;

Launch ProgramWith(const std::string& program, const std::vector<std::string>& args) {
    Launch launch;
    launch.argv = {program};
    launch.argv.insert(launch.argv.end(), args.begin(), args.end());
    return launch;
}

Fd OpenForChild(const char* path, int flags) { return Fd(open(path, flags | O_CLOEXEC, 0644)); }

// The exit status, or -1 when the program did not end by itself.
int StatusOf(const ExitInfo& info) { return info.exited ? info.status : -1; }

// Runs the program with standard input from /dev/null and standard output to
// the file or device given, standard error caught in stderr.txt.
int RunTo(const std::string& program, const std::vector<std::string>& args, const char* output) {
    Fd input = OpenForChild("/dev/null", O_RDONLY);
    Fd out = OpenForChild(output, O_WRONLY | O_CREAT | O_TRUNC);
    Fd err = OpenForChild("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC);
    Launch launch = ProgramWith(program, args);
    launch.stdinFd = input.Get();
    launch.stdoutFd = out.Get();
    launch.stderrFd = err.Get();
    return StatusOf(WaitForExit(Spawn(launch), RunSeconds));
}

// Runs program with no standard input, its output streams caught in files.
Outcome RunProgram(const std::string& program, const std::vector<std::string>& args) {
    Outcome outcome;
    outcome.Status = RunTo(program, args, "stdout.txt");
    outcome.Out = ReadFileBytes("stdout.txt");
    outcome.Err = ReadFileBytes("stderr.txt");
    return outcome;
}
#endif

class Process : public ScratchTest {};

}  // namespace

TEST_F(Process, HelpSucceedsOnStandardOutput) {
    const Outcome run = RunProgram(GlyphsheetPath, {"--help"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out.rfind("Usage:", 0), 0u) << run.Out;
    EXPECT_EQ(run.Err, "");
}

TEST_F(Process, FailuresExitNonZeroWithOneLineOnStandardError) {
    WriteFileBytes("short.raw", std::string(100, '\0'));
    struct FailureCase {
        std::vector<std::string> args;
        int status;
        const char* output;
    };
    const FailureCase cases[] = {
        {{}, 2, nullptr},
        {{"export", "short.raw", "-o", "sheet.pgm", "--scale", "x"}, 2, "sheet.pgm"},
        {{"import", "missing.bdf"}, 1, "Chars.raw"},
        {{"export", "short.raw", "-o", "sheet.pgm"}, 1, "sheet.pgm"},
        {{"preview", "missing.inc", "-o", "preview.pgm"}, 1, "preview.pgm"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.args.empty() ? std::string("no arguments") : c.args[0] + " " + c.args[1]);
        const Outcome run = RunProgram(GlyphsheetPath, c.args);
        ExpectRefusedRun({c.status, nullptr, c.output}, run.Status, run.Out, run.Err);
    }
}

TEST_F(Process, ExitStatusesAreAsTheHelpSays) {
    WriteFileBytes("font.bdf", TestFontBdf);
    struct StatusCase {
        std::vector<std::string> args;
        int status;
        bool output;  // something on standard output, nothing on the error stream
    };
    const StatusCase cases[] = {
        {{"import", "--help"}, 0, true},
        {{"preview", "-h"}, 0, true},
        {{"--version"}, 0, true},
        {{"import", "font.bdf", "-o", "sheet.raw"}, 0, false},
        {{"import", "missing.bdf", "-o", "sheet.raw"}, 1, false},
        {{"import", "font.bdf", "-o", "sheet.png"}, 1, false},
        {{"convert", "font.bdf"}, 2, false},
        {{"import", "font.bdf", "--frobnicate"}, 2, false},
        // Options the source has no use for are the command line's mistake.
        {{"import", "font.bdf", "--size", "8", "-o", "sheet.raw"}, 2, false},
        {{"show", "font.bdf", "--size", "8"}, 2, false},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1 % c.args.size()]);
        const Outcome run = RunProgram(GlyphsheetPath, c.args);
        EXPECT_EQ(run.Status, c.status) << run.Err;
        EXPECT_EQ(run.Out.empty(), !c.output);
        EXPECT_EQ(WithoutWarnings(run.Err).empty(), c.status == 0);
    }
}

#ifndef _WIN32
// Standard output that takes nothing fails the run, whatever went there: help,
// the version, shown glyphs or an image.
TEST_F(Process, AFullStandardOutputFailsTheRun) {
    WriteFileBytes("font.bdf", TestFontBdf);
    ASSERT_EQ(RunProgram(GlyphsheetPath, {"import", "font.bdf", "-o", "sheet.raw"}).Status, 0);
    const std::vector<std::vector<std::string>> cases = {
        {"--help"}, {"--version"}, {"import", "--help"}, {"help", "show"},
        {"show", "sheet.raw"}, {"export", "sheet.raw", "-o", "-"},
    };
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        EXPECT_EQ(RunTo(GlyphsheetPath, args, "/dev/full"), 1);
        EXPECT_EQ(ReadFileBytes("stderr.txt"), "glyphsheet: cannot write standard output: No space left on device\n");
    }
}

// The sanitizers map far more than any limit here leaves a program.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define GLYPHSHEET_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define GLYPHSHEET_SANITIZED 1
#endif
#endif

// Memory that cannot be had, however deep, ends the run with one line naming
// the file, status 1 and nothing written: never an abort.
TEST_F(Process, MemoryThatCannotBeHadFailsTheRunWithOneLine) {
#ifdef GLYPHSHEET_SANITIZED
    GTEST_SKIP() << "a sanitized program cannot run under a limit on its memory";
#else
    const size_t limit = size_t(64) << 20;
    // A raw sheet the limit cannot hold while it is read; all of it is read.
    WriteFileBytes("big.raw", std::string(limit - (size_t(1) << 20), '\0'));
    Fd input = OpenForChild("/dev/null", O_RDONLY);
    Fd out = OpenForChild("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC);
    Fd err = OpenForChild("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC);
    Launch launch = ProgramWith(GlyphsheetPath, {"import", "big.raw", "-o", "sheet.raw"});
    launch.stdinFd = input.Get();
    launch.stdoutFd = out.Get();
    launch.stderrFd = err.Get();
    launch.addressSpaceLimit = limit;
    const ExitInfo info = WaitForExit(Spawn(launch), RunSeconds);
    ASSERT_TRUE(info.exited) << Describe(info);
    ExpectRefusedRun({1, "glyphsheet: big.raw: out of memory\n", "sheet.raw"}, info.status,
                     ReadFileBytes("stdout.txt"), ReadFileBytes("stderr.txt"));
#endif
}

// As compressors do, binary data (images, sheets) is not sent to a terminal;
// text (show's glyphs, font sources) still is.
TEST_F(Process, BinaryDataIsNotWrittenToATerminal) {
    WriteFileBytes("font.bdf", TestFontBdf);
    ASSERT_EQ(RunProgram(GlyphsheetPath, {"import", "font.bdf", "-o", "sheet.raw"}).Status, 0);
    struct TerminalCase {
        std::vector<std::string> args;
        int status;
    };
    const TerminalCase cases[] = {
        {{"import", "font.bdf", "-o", "-"}, 1},
        {{"export", "sheet.raw", "-o", "-"}, 1},
        {{"export", "sheet.raw", "-o", "-", "--format", "bmp"}, 1},
        {{"show", "sheet.raw"}, 0},
        {{"show", "sheet.raw", "--text", "Ab"}, 0},
        // A font source is text, and goes to a terminal as show's glyphs do.
        {{"export", "sheet.raw", "-o", "-", "--format", "h"}, 0},
        {{"export", "sheet.raw", "-o", "-", "--format", "inc"}, 0},
    };
    for (const TerminalCase& c : cases) {
        SCOPED_TRACE(c.args[0]);
        Fd master(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
        ASSERT_GE(master.Get(), 0);
        ASSERT_EQ(grantpt(master.Get()), 0);
        ASSERT_EQ(unlockpt(master.Get()), 0);
        Fd terminal = OpenForChild(ptsname(master.Get()), O_WRONLY | O_NOCTTY);
        Fd err = OpenForChild("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC);
        ASSERT_GE(terminal.Get(), 0);
        ASSERT_GE(err.Get(), 0);
        Launch launch = ProgramWith(GlyphsheetPath, c.args);
        launch.stdinFd = STDIN_FILENO;
        launch.stdoutFd = terminal.Get();
        launch.stderrFd = err.Get();
        const pid_t child = Spawn(launch);
        terminal.Close();
        // The terminal's output is drained, so that no write of the child waits.
        std::string shown;
        const ExitInfo info = RunCollecting(child, master.Get(), shown, RunSeconds);
        ASSERT_TRUE(info.exited) << Describe(info);
        EXPECT_EQ(info.status, c.status);
        if (c.status != 0) {
            EXPECT_EQ(ReadFileBytes("stderr.txt"),
                      "glyphsheet: standard output is a terminal: binary data is not written there; redirect it to a "
                      "file or a program\n");
            EXPECT_EQ(shown, "");
        } else {
            EXPECT_NE(shown, "");
        }
    }
}

// A non-blocking pipe that fills (a slow reader) is waited on, as a blocking
// one would be, and every byte arrives.
TEST_F(Process, ANonBlockingPipeIsWaitedOn) {
    WriteFileBytes("font.bdf", TestFontBdf);
    ASSERT_EQ(RunProgram(GlyphsheetPath, {"import", "font.bdf", "-o", "sheet.raw"}).Status, 0);
    ASSERT_EQ(RunProgram(GlyphsheetPath, {"export", "sheet.raw", "-o", "big.png", "--scale", "32"}).Status, 0);
    const std::string expected = ReadFileBytes("big.png");
    ASSERT_GT(expected.size(), 65536u);  // more than a pipe holds
    Pipe output = MakePipe();
    ASSERT_EQ(fcntl(output.write.Get(), F_SETFL, fcntl(output.write.Get(), F_GETFL) | O_NONBLOCK), 0);
    Launch launch = ProgramWith(GlyphsheetPath, {"export", "sheet.raw", "-o", "-", "--scale", "32"});
    launch.stdinFd = STDIN_FILENO;
    launch.stdoutFd = output.write.Get();
    launch.stderrFd = STDERR_FILENO;
    const pid_t child = Spawn(launch);
    output.write.Close();
    usleep(200000);  // the pipe fills first
    std::string got;
    const ExitInfo info = RunCollecting(child, output.read.Get(), got, RunSeconds);
    EXPECT_TRUE(info.exited && info.status == 0) << Describe(info);
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected);
}

// Interruption and a second run at once, each with a library or a sheet that
// matters: Ctrl-C at any moment of a library's export leaves the old library
// or the new one at its name and nothing beside it; two merges into one
// sheet at once both land, the second merging into the first's result.
TEST_F(Process, InterruptedAndSimultaneousRunsLoseNothing) {
    WriteFileBytes("font.bdf", TestFontBdf);
    ASSERT_EQ(RunProgram(GlyphsheetPath, {"import", "font.bdf", "-o", "sheet.raw"}).Status, 0);
    ASSERT_EQ(RunProgram(GlyphsheetPath, {"export", "sheet.raw", "-o", "lib", "--format", "arduino", "--name", "first"})
                  .Status,
              0);
    const int Runs = 40;
    Fd input = OpenForChild("/dev/null", O_RDONLY);
    Fd output = OpenForChild("/dev/null", O_WRONLY);
    for (int run = 0; run < Runs; ++run) {
        SCOPED_TRACE("Ctrl-C, run " + std::to_string(run));
        const std::string name = run % 2 ? "first" : "second";
        Launch launch = ProgramWith(GlyphsheetPath, {"export", "sheet.raw", "-o", "lib", "--format", "arduino",
                                                     "--name", name});
        launch.stdinFd = input.Get();
        launch.stdoutFd = output.Get();
        launch.stderrFd = output.Get();
        const pid_t child = Spawn(launch);
        usleep(static_cast<useconds_t>(run * 500));  // from its start to after its end
        kill(child, SIGINT);
        const ExitInfo info = WaitForExit(child, RunSeconds);
        EXPECT_TRUE(info.exited ? info.status == 0 : info.signal == SIGINT) << Describe(info);
        EXPECT_EQ(FolderEntries(Folder), (std::vector<std::string>{"font.bdf", "lib", "sheet.raw", "stderr.txt",
                                                                   "stdout.txt"}));
        const std::vector<std::string> sources = FolderEntries("lib/src");
        EXPECT_TRUE(sources == (std::vector<std::string>{"first.c", "first.h"}) ||
                    sources == (std::vector<std::string>{"second.c", "second.h"}));
    }
    WriteFileBytes("blank.raw", std::string(12288, '\xFF'));
    for (int run = 0; run < Runs / 2; ++run) {
        SCOPED_TRACE("two merges, run " + std::to_string(run));
        WriteFileBytes("merged.raw", ReadFileBytes("blank.raw"));
        std::vector<pid_t> children;
        for (const char* code : {"0x41", "0x67"}) {
            Launch launch = ProgramWith(GlyphsheetPath, {"import", "font.bdf", "--codes", code, "--base", "merged.raw",
                                                         "-o", "merged.raw"});
            launch.stdinFd = input.Get();
            launch.stdoutFd = output.Get();
            launch.stderrFd = output.Get();
            children.push_back(Spawn(launch));
        }
        for (pid_t child : children) {
            const ExitInfo info = WaitForExit(child, RunSeconds);
            EXPECT_TRUE(info.exited && info.status == 0) << Describe(info);
        }
        const std::string merged = ReadFileBytes("merged.raw");
        ASSERT_EQ(merged.size(), 12288u);
        for (int code : {0x41, 0x67}) {
            bool ink = false;
            for (int row = 0; row < 8; ++row)
                for (int column = 0; column < 6; ++column) ink = ink || SheetInk(merged, code, column, row);
            EXPECT_TRUE(ink) << "code " << code << " lost";
        }
    }
}
#endif

// "-o -" pipes the bytes on; the same bytes a file would have got.
TEST_F(Process, StandardOutputTakesTheBytesAFileWould) {
    WriteFileBytes("font.bdf", TestFontBdf);
    ASSERT_EQ(RunProgram(GlyphsheetPath, {"import", "font.bdf", "-o", "sheet.raw"}).Status, 0);
    ASSERT_EQ(RunProgram(GlyphsheetPath, {"export", "sheet.raw", "-o", "sheet.png"}).Status, 0);
    for (const char* name : {"sheet.bmp", "font.h", "font.inc"})
        ASSERT_EQ(RunProgram(GlyphsheetPath, {"export", "sheet.raw", "-o", name}).Status, 0) << name;
    struct PipeCase {
        std::vector<std::string> args;
        const char* sameAs;
    };
    std::vector<PipeCase> cases = {
        {{"import", "font.bdf", "-o", "-"}, "sheet.raw"},
        {{"export", "sheet.raw", "-o", "-"}, "sheet.png"},
        {{"export", "sheet.raw", "-o", "-", "--format", "bmp"}, "sheet.bmp"},
        {{"export", "sheet.raw", "-o", "-", "--format", "h"}, "font.h"},
        {{"export", "sheet.raw", "-o", "-", "--format", "inc"}, "font.inc"},
#ifndef _WIN32
        // Standard output is a file here: the bytes go through it, not round it.
        {{"import", "font.bdf", "-o", "/dev/stdout"}, "sheet.raw"},
#endif
    };
#ifdef _WIN32
    // The null device is written, not replaced by a file of that name.
    const Outcome null = RunProgram(GlyphsheetPath, {"import", "font.bdf", "-o", "NUL"});
    EXPECT_EQ(null.Status, 0) << null.Err;
    EXPECT_EQ(FolderEntries(Folder),
              (std::vector<std::string>{"font.bdf", "font.h", "font.inc", "sheet.bmp", "sheet.png", "sheet.raw",
                                        "stderr.txt", "stdout.txt"}));
#endif
    for (const PipeCase& c : cases) {
        SCOPED_TRACE(c.args[0] + " -o " + c.args[3]);
        const Outcome run = RunProgram(GlyphsheetPath, c.args);
        EXPECT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(WithoutWarnings(run.Err), "");
        EXPECT_TRUE(run.Out == ReadFileBytes(c.sameAs)) << run.Out.size() << " bytes";
    }
}

// A font's own text on the error stream is escaped and cut short: a glyph
// name or charset that would set the terminal's title, clear it or write its
// clipboard (OSC 52) reaches it only as visible characters, in one short line.
TEST_F(Process, TextFromAFontNeverReachesTheTerminalRaw) {
    const std::string evil = "\x1B]0;owned\x07\x1B[2J\x1B]52;c;ZXZpbA==\x07";
    const std::string glyph = "STARTCHAR " + evil + "\nENCODING 65\nBBX 5 9 0 -1\nBITMAP\n" + std::string("F8\n") +
                              "F8\nF8\nF8\nF8\nF8\nF8\nF8\nF8\nENDCHAR\n";
    WriteFileBytes("name.bdf", BoxFont("STARTCHAR " + evil + "\nENCODING 65\nENDCHAR\n", 1));
    WriteFileBytes("repeat.bdf", BoxFont(glyph + glyph, 2));
    WriteFileBytes("charset.bdf",
                   "STARTFONT 2.1\nFONTBOUNDINGBOX 5 8 0 -1\nSTARTPROPERTIES 2\nCHARSET_REGISTRY \"" + evil +
                       std::string(900000, 'R') + "\"\nCHARSET_ENCODING \"" + evil +
                       "\"\nENDPROPERTIES\nCHARS 0\nENDFONT\n");
    struct EscapeCase {
        std::vector<std::string> args;
        int status;
    };
    const EscapeCase cases[] = {
        {{"import", "name.bdf", "-o", "name.raw"}, 1},
        {{"import", "repeat.bdf", "-o", "repeat.raw", "--verbose"}, 0},  // a repeat, and a glyph clipped
        {{"import", "charset.bdf", "-o", "charset.raw", "--codepage", "cp437"}, 1},
    };
    const size_t MaxLine = 400;
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE(c.args[1]);
        const Outcome run = RunProgram(GlyphsheetPath, c.args);
        EXPECT_EQ(run.Status, c.status) << run.Err;
        EXPECT_NE(run.Err.find("<U+001B>]0;owned<U+0007>"), std::string::npos) << run.Err;
        size_t lineStart = 0;
        for (size_t i = 0; i < run.Err.size(); ++i) {
            const unsigned char value = static_cast<unsigned char>(run.Err[i]);
            if (value == '\n') {
                EXPECT_LE(i - lineStart, MaxLine);
                lineStart = i + 1;
                continue;
            }
            ASSERT_TRUE(value >= 0x20 && value < 0x7F) << "byte " << static_cast<int>(value) << " at " << i;
        }
        if (c.status != 0) ExpectRefusedRun({c.status, nullptr, c.args[3].c_str()}, run.Status, run.Out, run.Err);
    }
}

// Names in other scripts, with spaces and accents, through the command line,
// the files and the messages (UTF-8 on the error stream when it is a file).
TEST_F(Process, AnyFileNameWorks) {
    const std::string font = "\xD1\x88\xD1\x80\xD0\xB8\xD1\x84\xD1\x82 \xC3\xBC.bdf";      // шрифт ü.bdf
    const std::string sheet = "\xD0\xBB\xD0\xB8\xD1\x81\xD1\x82 \xC3\xA9.raw";             // лист é.raw
    const std::string image = "\xC3\xB1\xC3\xA0\xC3\xA7 \xCE\xB1\xCE\xB2.bmp";            // ñàç αβ.bmp
    WriteFileBytes(font, TestFontBdf);
    const Outcome import = RunProgram(GlyphsheetPath, {"import", font, "-o", sheet});
    ASSERT_EQ(import.Status, 0) << import.Err;
    ASSERT_EQ(ReadFileBytes(sheet).size(), 12288u);
    const Outcome exported = RunProgram(GlyphsheetPath, {"export", sheet, "-o", image});
    ASSERT_EQ(exported.Status, 0) << exported.Err;
    const Outcome back = RunProgram(GlyphsheetPath, {"import", image, "-o", "back.raw"});
    ASSERT_EQ(back.Status, 0) << back.Err;
    EXPECT_TRUE(ReadFileBytes("back.raw") == ReadFileBytes(sheet));
    const std::string missing = "\xD0\xBD\xD0\xB5\xD1\x82.bdf";  // нет.bdf
    const Outcome failed = RunProgram(GlyphsheetPath, {"import", missing, "-o", sheet});
    EXPECT_EQ(failed.Status, 1);
    EXPECT_EQ(failed.Err, "glyphsheet: " + missing + ": cannot open it: No such file or directory\n");
}

// Font -> glyphsheet import -> chars2inc -> include file: the glyphs that come
// back out of the converter's file are the font's bitmaps, and the preview
// draws them dot for dot.
TEST_F(Process, FontThroughTheConverterComesBackAsDrawn) {
    WriteFileBytes("font.bdf", TestFontBdf);
    const Outcome import = RunProgram(GlyphsheetPath, {"import", "font.bdf"});
    ASSERT_EQ(import.Status, 0) << import.Err;
    EXPECT_EQ(import.Err.rfind("glyphsheet: warning: font.bdf: 6 of 256 codes filled; ", 0), 0u) << import.Err;
    EXPECT_EQ(import.Err.find('\n'), import.Err.size() - 1) << import.Err;

    const Outcome convert = RunProgram(ConverterPath, {});
    ASSERT_EQ(convert.Status, 0) << convert.Out;
    const std::string include = ReadFileBytes("Chars.inc");
    glyphsheet::ColumnTable table;
    std::string error;
    ASSERT_TRUE(glyphsheet::DecodeIncludeFile(include, table, error)) << error;
    for (int code = 0; code < 256; ++code) {
        for (int column = 0; column < 6; ++column) {
            for (int row = 0; row < 8; ++row) {
                ASSERT_EQ((table.Columns[column][code] >> row) & 1, TestFontInk(code, column, row) ? 1 : 0)
                    << "code " << code << " column " << column << " row " << row;
            }
        }
    }

    const Outcome preview =
        RunProgram(GlyphsheetPath, {"preview", "Chars.inc", "-o", "preview.pgm", "--scale", "2", "--text", "Ag|\\xE9"});
    ASSERT_EQ(preview.Status, 0) << preview.Err;
    EXPECT_EQ(preview.Err, "");
    // 96x128 display pixels for the chart, a blank cell row and the 4-code
    // text line, all inside a margin of 4; each display pixel 2x2.
    const std::string header = "P5\n208 304\n255\n";
    const std::string image = ReadFileBytes("preview.pgm");
    ASSERT_EQ(image.size(), header.size() + 208u * 304u);
    ASSERT_EQ(image.substr(0, header.size()), header);
    const auto dark = [&](int dotX, int dotY) {
        return static_cast<uint8_t>(image[header.size() + static_cast<size_t>(dotY * 2) * 208 + dotX * 2]) < 128;
    };
    for (int code = 0; code < 256; ++code) {
        for (int column = 0; column < 6; ++column) {
            for (int row = 0; row < 8; ++row) {
                ASSERT_EQ(dark(4 + code % 16 * 6 + column, 4 + code / 16 * 8 + row), TestFontInk(code, column, row))
                    << "code " << code << " column " << column << " row " << row;
            }
        }
    }
    const int text[4] = {'A', 'g', '|', 0xE9};
    for (int i = 0; i < 4; ++i) {
        for (int column = 0; column < 6; ++column) {
            for (int row = 0; row < 8; ++row) {
                ASSERT_EQ(dark(4 + i * 6 + column, 4 + 128 + 8 + row), TestFontInk(text[i], column, row))
                    << "text code " << i << " column " << column << " row " << row;
            }
        }
    }
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 3) {
        fprintf(stderr, "usage: glyphsheet_process_tests GLYPHSHEET CHARS2INC\n");
        return 2;
    }
    GlyphsheetPath = argv[1];
    ConverterPath = argv[2];
    return RUN_ALL_TESTS();
}
