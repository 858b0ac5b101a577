// glyphsheet and chars2inc as real processes: what a user or a script sees.
// The two programs' paths come as the first two arguments.
#include <gtest/gtest.h>
#include <stdlib.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <string>
#include <vector>

#include "include_decode.h"
#include "test_files.h"

using glyphsheet_test::Exists;
using glyphsheet_test::ReadBytes;
using glyphsheet_test::ScratchTest;
using glyphsheet_test::TestFontBdf;
using glyphsheet_test::TestFontInk;
using glyphsheet_test::WriteBytes;

namespace {

std::string GlyphsheetPath, ConverterPath;

#ifdef _WIN32
std::string Quote(const std::string& word) { return "\"" + word + "\""; }
const char NullInput[] = "NUL";
// cmd.exe drops the first and last quote of a line that starts with one.
int RunCommand(const std::string& line) { return system(("\"" + line + "\"").c_str()); }
#else
std::string Quote(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}
const char NullInput[] = "/dev/null";
int RunCommand(const std::string& line) {
    const int status = system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

struct Outcome {
    int Status;
    std::string Out, Err;
};

// Runs program with no standard input, its output streams caught in files.
Outcome RunProgram(const std::string& program, const std::vector<std::string>& args) {
    std::string line = Quote(program);
    for (const std::string& arg : args) line += " " + Quote(arg);
    line += std::string(" <") + NullInput + " >" + Quote("stdout.txt") + " 2>" + Quote("stderr.txt");
    Outcome outcome;
    outcome.Status = RunCommand(line);
    outcome.Out = ReadBytes("stdout.txt");
    outcome.Err = ReadBytes("stderr.txt");
    return outcome;
}

class Process : public ScratchTest {};

}  // namespace

TEST_F(Process, HelpSucceedsOnStandardOutput) {
    const Outcome run = RunProgram(GlyphsheetPath, {"--help"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out.rfind("Usage:", 0), 0u) << run.Out;
    EXPECT_EQ(run.Err, "");
}

TEST_F(Process, FailuresExitNonZeroWithOneLineOnStandardError) {
    WriteBytes("short.raw", std::string(100, '\0'));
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
        EXPECT_EQ(run.Status, c.status);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err.rfind("glyphsheet: ", 0), 0u) << run.Err;
        EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << run.Err;
        if (c.output) {
            EXPECT_FALSE(Exists(c.output));
        }
    }
}

// Font -> glyphsheet import -> chars2inc -> include file: the glyphs that come
// back out of the converter's file are the font's bitmaps, and the preview
// draws them dot for dot.
TEST_F(Process, FontThroughTheConverterComesBackAsDrawn) {
    WriteBytes("font.bdf", TestFontBdf);
    const Outcome import = RunProgram(GlyphsheetPath, {"import", "font.bdf"});
    ASSERT_EQ(import.Status, 0) << import.Err;
    EXPECT_EQ(import.Err.rfind("glyphsheet: warning: font.bdf: 6 of 256 codes filled; ", 0), 0u) << import.Err;
    EXPECT_EQ(import.Err.find('\n'), import.Err.size() - 1) << import.Err;

    const Outcome convert = RunProgram(ConverterPath, {});
    ASSERT_EQ(convert.Status, 0) << convert.Out;
    const std::string include = ReadBytes("Chars.inc");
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
    const std::string image = ReadBytes("preview.pgm");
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
