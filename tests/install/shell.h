// Runs a shell command for the installation tests and gives back its exit
// status and standard output; finds the programs the tests depend on.
#ifndef INSTALL_SHELL_H
#define INSTALL_SHELL_H

#include <set>
#include <string>

struct ShellResult {
    int Status = -1;  // the exit status, or -1 when the command did not end normally
    std::string Output;
};

// Runs command with /bin/sh, standard input from /dev/null.
ShellResult RunShell(const std::string& command);

// word in single quotes, for a command line.
std::string ShellQuote(const std::string& word);

// Whether program is found on PATH.
bool HaveProgram(const std::string& program);

// The option names in a text: words that begin with "-" or "--" and a letter,
// standing at the start of a line or after a space or one of "[](|,*".
std::set<std::string> OptionsIn(const std::string& text);

#endif
