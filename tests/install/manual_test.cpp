// The manual pages: both render without a warning, and glyphsheet's page
// names exactly the commands and options that the program's --help names.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "glyphsheet_help.h"
#include "shell.h"
#include "tests/support/files.h"
#include "tests/support/processes.h"

namespace {

const std::string ManualSource = std::string(INSTALL_SOURCE_DIR) + "/doc/glyphsheet.1.scd";

// The lines of one "# NAME" section of a page's source.
std::string PageSection(const std::string& page, const std::string& name) {
    std::istringstream lines(page);
    std::string line, section;
    bool inside = false;
    while (std::getline(lines, line)) {
        if (line.rfind("# ", 0) == 0) inside = line == "# " + name;
        else if (inside) section += line + "\n";
    }
    return section;
}

// The SYNOPSIS paragraphs of glyphsheet's page by command ("--help" and such
// stand for themselves).
std::map<std::string, std::string> SynopsisByCommand(const std::string& page) {
    std::map<std::string, std::string> synopsis;
    std::istringstream paragraphs(PageSection(page, "SYNOPSIS") + "\n");
    std::string line, paragraph;
    while (std::getline(paragraphs, line)) {
        if (!line.empty()) {
            paragraph += line + "\n";
            continue;
        }
        std::istringstream words(paragraph);
        std::string first, second;
        if (words >> first >> second && first == "*glyphsheet") {
            while (!second.empty() && second.back() == '*') second.pop_back();
            synopsis[second] += paragraph;
        }
        paragraph.clear();
    }
    return synopsis;
}

std::string Joined(const std::set<std::string>& words) {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
    return text;
}

std::set<std::string> Without(std::set<std::string> words, const std::set<std::string>& removed) {
    for (const std::string& word : removed) words.erase(word);
    return words;
}

TEST(ManualPages, RenderWithoutWarnings) {
    if (!HaveProgram("man")) GTEST_SKIP() << "man is not installed (Debian package man-db): the pages cannot be rendered";
    for (const char* page : {"chars2inc.1", "glyphsheet.1"}) {
        SCOPED_TRACE(page);
        const std::string path = std::string(INSTALL_BUILD_DIR) + "/doc/" + page;
        if (ReadFileBytes(path).empty())
            GTEST_SKIP() << path << " was not built: scdoc is missing (Debian package scdoc)";
        // man's own warnings and groff's go to the error stream; the page to a file.
        ShellResult rendered = RunShell("MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l " + ShellQuote(path) +
                                        " 2>&1 >/dev/null");
        EXPECT_EQ(0, rendered.Status);
        EXPECT_EQ("", rendered.Output);
    }
}

TEST(GlyphsheetManual, NamesTheCommandsAndOptionsOfHelp) {
    const GlyphsheetHelp help = ReadGlyphsheetHelp(INSTALL_GLYPHSHEET);
    ASSERT_TRUE(help.Ok) << "glyphsheet --help failed";
    ASSERT_FALSE(help.Commands.empty()) << "no usage lines in glyphsheet --help:\n" << help.Text;
    const std::string page = ReadFileBytes(ManualSource);
    ASSERT_FALSE(page.empty()) << ManualSource;

    // Every option the page mentions anywhere, examples included, exists, and
    // every option of the program is in the page.
    EXPECT_EQ(Joined(help.Options), Joined(OptionsIn(page)))
        << "left: glyphsheet --help and its commands' help; right: " << ManualSource;

    const std::map<std::string, std::string> synopsis = SynopsisByCommand(page);
    std::set<std::string> synopsisCommands;
    for (const auto& entry : synopsis)
        if (entry.first[0] != '-') synopsisCommands.insert(entry.first);
    EXPECT_EQ(Joined(help.Commands), Joined(synopsisCommands)) << "commands: glyphsheet --help, SYNOPSIS";

    // Each command's synopsis shows all of its options (its own help aside).
    const std::set<std::string> helpOptions = {"--help", "-h"};
    for (const std::string& command : help.Commands) {
        SCOPED_TRACE(command);
        auto found = synopsis.find(command);
        if (found == synopsis.end()) continue;  // reported above
        EXPECT_EQ(Joined(Without(help.CommandOptions.at(command), helpOptions)),
                  Joined(Without(OptionsIn(found->second), helpOptions)))
            << "left: the help of " << command << "; right: its SYNOPSIS";
    }
}

}  // namespace
