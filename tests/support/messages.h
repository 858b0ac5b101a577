// The error streams of glyphsheet's runs, as the tests compare them.
#ifndef CHARS_TESTS_SUPPORT_MESSAGES_H
#define CHARS_TESTS_SUPPORT_MESSAGES_H

#include <string>

// An error stream less its "glyphsheet: warning: " lines (such as import's
// summary of what the small test font leaves out).
inline std::string WithoutWarnings(const std::string& err) {
    const std::string warning = "glyphsheet: warning: ";
    std::string kept;
    for (size_t at = 0; at < err.size();) {
        size_t end = err.find('\n', at);
        end = end == std::string::npos ? err.size() : end + 1;
        if (err.compare(at, warning.size(), warning) != 0) kept += err.substr(at, end - at);
        at = end;
    }
    return kept;
}

#endif
