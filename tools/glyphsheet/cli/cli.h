// glyphsheet's command line: the commands and their options (one table each,
// so that a new one is a row), the help texts, and the one-line messages on
// the error stream. Exit status: 0 done, 1 failed, 2 usage error.
#ifndef GLYPHSHEET_CLI_H
#define GLYPHSHEET_CLI_H

#include <ostream>
#include <string>
#include <vector>

namespace glyphsheet {

const int ExitSuccess = 0;
const int ExitFailure = 1;  // the command could not be carried out
const int ExitUsage = 2;    // the command line itself is wrong

// args are the arguments after the program name, UTF-8. Help and the version
// go to out; warnings and the error line, each prefixed "glyphsheet: ", go to err.
int RunGlyphsheet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace glyphsheet

#endif
