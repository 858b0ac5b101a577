// glyphsheet's bash completion, run in bash with bash-completion loaded: what
// Tab offers must be what the program's --help names.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <sstream>

#include "glyphsheet_help.h"
#include "shell.h"
#include "tests/support/processes.h"

namespace {

const char BashCompletion[] = "/usr/share/bash-completion/bash_completion";
const std::string CompletionScript = std::string(INSTALL_SOURCE_DIR) + "/tools/glyphsheet/glyphsheet.bash-completion";
const std::string Scratch = std::string(INSTALL_SCRATCH_DIR) + "/completion";

std::string ProgramDir() {
    std::string program = INSTALL_GLYPHSHEET;
    return program.substr(0, program.rfind('/'));
}

// Bash with bash-completion and our script loaded, glyphsheet on PATH, in the
// scratch folder.
std::string BashWith(const std::string& script) {
    return "cd " + ShellQuote(Scratch) + " && PATH=" + ShellQuote(ProgramDir()) + ":$PATH bash --norc -c " +
           ShellQuote(". " + std::string(BashCompletion) + " && . " + ShellQuote(CompletionScript) + " && " + script);
}

// What Tab offers after line (the cursor at its end), as a set.
std::set<std::string> Complete(const std::string& line) {
    std::string script = "COMP_LINE=" + ShellQuote(line) + "; COMP_POINT=${#COMP_LINE}; COMP_WORDS=(" + line +
                         (line.back() == ' ' ? " ''" : "") + "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); " +
                         "_glyphsheet; printf '%s\\n' \"${COMPREPLY[@]}\"";
    ShellResult result = RunShell(BashWith(script) + " 2>&1");
    std::set<std::string> offered;
    std::istringstream lines(result.Output);
    std::string word;
    while (std::getline(lines, word))
        if (!word.empty()) offered.insert(word);
    return offered;
}

std::set<std::string> Starting(const std::set<std::string>& words, const std::string& prefix) {
    std::set<std::string> chosen;
    for (const std::string& word : words)
        if (word.rfind(prefix, 0) == 0) chosen.insert(word);
    return chosen;
}

std::string Joined(const std::set<std::string>& words) {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
    return text;
}

bool IsAlnum(char c) { return isalnum(static_cast<unsigned char>(c)) != 0; }

// Words such as cp437, koi8-r or iso8859-15 in a text.
std::set<std::string> CodePageNamesIn(const std::string& text) {
    std::set<std::string> names;
    for (const std::string family : {"cp", "koi8-", "iso8859-"}) {
        for (size_t at = text.find(family); at != std::string::npos; at = text.find(family, at + 1)) {
            size_t end = at + family.size();
            if (end >= text.size() || (family == "cp" && !isdigit(static_cast<unsigned char>(text[end])))) continue;
            if (at > 0 && IsAlnum(text[at - 1])) continue;
            while (end < text.size() && (IsAlnum(text[end]) || text[end] == '-')) ++end;
            if (end > at + family.size()) names.insert(text.substr(at, end - at));
        }
    }
    return names;
}

class GlyphsheetCompletion : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveProgram("bash")) GTEST_SKIP() << "bash is not installed";
        struct stat info;
        if (stat(BashCompletion, &info) != 0)
            GTEST_SKIP() << BashCompletion << " is missing (Debian package bash-completion)";
        help = ReadGlyphsheetHelp(INSTALL_GLYPHSHEET);
        ASSERT_TRUE(help.Ok) << "glyphsheet --help failed";
        RunShell("rm -rf " + ShellQuote(Scratch) + " && mkdir -p " + ShellQuote(Scratch) + " && touch " +
                 ShellQuote(Scratch + "/font.bdf") + " " + ShellQuote(Scratch + "/sheet.png"));
    }
    GlyphsheetHelp help;
};

TEST_F(GlyphsheetCompletion, OffersWhatHelpNames) {
    // The first word: the commands and the options that stand alone, each
    // option of a line such as "glyphsheet --help | --version".
    std::set<std::string> first = help.Commands;
    std::istringstream lines(help.Text);
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find("glyphsheet -");
        if (at == std::string::npos || line.find_first_not_of(' ') != at) continue;
        for (const std::string& option : OptionsIn(line)) first.insert(option);
    }
    EXPECT_TRUE(first.count("--version")) << "the help names no --version";
    EXPECT_EQ(Joined(first), Joined(Complete("glyphsheet ")));

    for (const std::string& command : help.Commands) {
        SCOPED_TRACE(command);
        const std::set<std::string>& options = help.CommandOptions.at(command);
        EXPECT_EQ(Joined(options), Joined(Complete("glyphsheet " + command + " -")));
        EXPECT_EQ(Joined(Starting(options, "--")), Joined(Complete("glyphsheet " + command + " x --")));
        EXPECT_EQ(Joined(Starting(help.Commands, command.substr(0, 2))), Joined(Complete("glyphsheet " + command.substr(0, 2))));
    }
}

TEST_F(GlyphsheetCompletion, OffersFilesForFilesOnly) {
    struct Case { const char* line; const char* offered; };
    const Case cases[] = {
        {"glyphsheet import ", "font.bdf sheet.png"},            // the source
        {"glyphsheet import font.bdf -o ", "font.bdf sheet.png"}, // the sheet
        {"glyphsheet export x -o s", "sheet.png"},
        {"glyphsheet export x --scale ", ""},                     // a number
        {"glyphsheet preview x --text ", ""},                     // free text
        {"glyphsheet nonsense ", "font.bdf sheet.png"},           // no command: never run
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(c.offered, Joined(Complete(c.line)));
    }
}

// The choices of export and --fit: those the help spells out as a|b|c, and the formats.
TEST_F(GlyphsheetCompletion, OffersExportsChoices) {
    struct Case { const char* line; const char* offered; };
    const Case cases[] = {
        {"glyphsheet export x --layout ", "glyphs planes"},
        {"glyphsheet export x --bits m", "msb-top"},
        {"glyphsheet export x --format ", "arduino bmp c h inc pgm png s"},
        {"glyphsheet export x --name ", ""},   // a name of one's own
        {"glyphsheet export x --org ", ""},    // a number
        {"glyphsheet import x --fit ", "centre common each"},
        {"glyphsheet show x --fit e", "each"},
        {"glyphsheet import x --base ", "font.bdf sheet.png"},  // a sheet
        {"glyphsheet import x --codes ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(c.offered, Joined(Complete(c.line)));
    }
}

// The code-page names are the one list the completion holds itself: each must
// be one the program takes, and every name its help shows must be in it.
TEST_F(GlyphsheetCompletion, CodePagesAreTheProgramsOwn) {
    if (!help.CommandOptions["import"].count("--codepage")) GTEST_SKIP() << "glyphsheet import has no --codepage";
    std::set<std::string> listed;
    std::istringstream names(RunShell(BashWith("echo $_glyphsheet_codepages")).Output);
    for (std::string name; names >> name;) listed.insert(name);
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(Joined(listed), Joined(Complete("glyphsheet import --codepage ")));

    const std::string font = std::string(INSTALL_SOURCE_DIR) + "/examples/font/5x8-ISO8859-1.bdf";
    const std::string import = ShellQuote(INSTALL_GLYPHSHEET) + " import " + ShellQuote(font) + " -o " +
                               ShellQuote(Scratch + "/Chars.raw") + " --codepage ";
    for (const std::string& name : listed) {
        SCOPED_TRACE(name);
        ShellResult run = RunShell(import + ShellQuote(name) + " 2>&1");
        EXPECT_EQ(0, run.Status) << run.Output;
    }
    EXPECT_NE(0, RunShell(import + "no-such-page 2>/dev/null").Status);

    // Names in the help text that look like code pages must be listed.
    for (const std::string& name : CodePageNamesIn(help.CommandText["import"]))
        EXPECT_TRUE(listed.count(name)) << name << " is in the help of import but not in the completion";
}

}  // namespace
