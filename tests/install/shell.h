// What the installation tests build their shell commands from (the commands
// run with RunShell of tests/support/processes.h): quoted words, whether a
// program is there, the option names a text mentions.
#ifndef INSTALL_SHELL_H
#define INSTALL_SHELL_H

#include <set>
#include <string>

// word in single quotes, for a command line.
std::string ShellQuote(const std::string& word);

// Whether program is found on PATH.
bool HaveProgram(const std::string& program);

// The option names in a text: words that begin with "-" or "--" and a letter,
// standing at the start of a line or after a space or one of "[](|,*".
std::set<std::string> OptionsIn(const std::string& text);

#endif
