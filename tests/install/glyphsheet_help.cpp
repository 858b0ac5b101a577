/*
 * Reads glyphsheet's help from the running program. The general --help gives the text, its options
 * and the commands named on its "glyphsheet WORD" usage lines, each with the lines from its usage
 * line up to the next. A command's own --help replaces that part where it exits 0 with output, and
 * every command's options also join the overall set.
 */
#include "glyphsheet_help.h"

#include <sstream>
#include <vector>

#include "shell.h"
#include "tests/support/processes.h"

namespace {

// The command named by a usage line "  glyphsheet WORD ...", or "".
std::string UsageCommand(const std::string& line) {
    std::istringstream words(line);
    std::string first, second;
    if (!(words >> first >> second) || first != "glyphsheet") return "";
    // Only a lowercase-letter start counts as a command, so "glyphsheet --help" or "glyphsheet
    // [options]" names none.
    if (second.empty() || second[0] < 'a' || second[0] > 'z') return "";
    return second;
}

}  // namespace

GlyphsheetHelp ReadGlyphsheetHelp(const std::string& program) {
    GlyphsheetHelp help;
    ShellResult general = RunShell(ShellQuote(program) + " --help 2>/dev/null");
    if (general.Status != 0 || general.Output.empty()) return help;
    help.Ok = true;
    help.Text = general.Output;
    help.Options = OptionsIn(general.Output);

    // The general help's part for each command: from its usage line up to the next.
    std::istringstream lines(general.Output);
    std::string line, current;
    bool inUsage = false;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string first;
        if (words >> first && first == "glyphsheet") {
            inUsage = true;
            // A glyphsheet line that names no command empties current, so the lines after it, up
            // to the next usage line, are kept for no command.
            current = UsageCommand(line);
            if (!current.empty()) help.Commands.insert(current);
        }
        if (inUsage && !current.empty()) help.CommandText[current] += line + "\n";
    }
    for (const std::string& command : help.Commands) {
        ShellResult own = RunShell(ShellQuote(program) + " " + command + " --help 2>/dev/null");
        if (own.Status == 0 && !own.Output.empty()) help.CommandText[command] = own.Output;
        help.CommandOptions[command] = OptionsIn(help.CommandText[command]);
        help.Options.insert(help.CommandOptions[command].begin(), help.CommandOptions[command].end());
    }
    return help;
}
