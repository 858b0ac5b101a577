// What glyphsheet's own --help says: its commands, and the options of each,
// read from the running program so that the documents are checked against it.
#ifndef INSTALL_GLYPHSHEET_HELP_H
#define INSTALL_GLYPHSHEET_HELP_H

#include <map>
#include <set>
#include <string>

struct GlyphsheetHelp {
    bool Ok = false;                    // glyphsheet --help ran and said something
    std::string Text;                   // glyphsheet --help
    std::set<std::string> Commands;     // import, export, ...: the words after "glyphsheet" on usage lines
    std::set<std::string> Options;      // every option named by any help text
    // Per command: the options of "glyphsheet COMMAND --help" where the program
    // has it, else those of the command's part of the general help.
    std::map<std::string, std::set<std::string>> CommandOptions;
    std::map<std::string, std::string> CommandText;
};

GlyphsheetHelp ReadGlyphsheetHelp(const std::string& program);

#endif
