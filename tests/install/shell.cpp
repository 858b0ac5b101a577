/*
 * Shell helpers for the installation tests: single-quoting a word, looking a program up on PATH,
 * and scanning a text for option names.
 */
#include "shell.h"

#include "tests/support/processes.h"

std::string ShellQuote(const std::string& word) {
    std::string quoted = "'";
    // Each quote becomes '\'' (close, escaped quote, reopen), so it's gives 'it'\''s'.
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

bool HaveProgram(const std::string& program) { return !FindOnPath(program.c_str()).empty(); }

static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
static bool IsNameChar(char c) { return IsLetter(c) || (c >= '0' && c <= '9') || c == '-'; }

std::set<std::string> OptionsIn(const std::string& text) {
    const std::string before = " \t\n[](|,*";
    std::set<std::string> options;
    for (size_t i = 0; i < text.size(); ++i) {
        // A dash counts only at the text's start or after one of before, so "a-b" and "x--y" yield
        // nothing.
        if (text[i] != '-' || (i > 0 && before.find(text[i - 1]) == std::string::npos)) continue;
        size_t start = i, name = text.compare(i, 2, "--") == 0 ? i + 2 : i + 1;
        if (name >= text.size() || !IsLetter(text[name])) continue;
        size_t end = name;
        while (end < text.size() && IsNameChar(text[end])) ++end;
        options.insert(text.substr(start, end - start));
        i = end - 1;
    }
    return options;
}
