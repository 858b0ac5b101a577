// Which converter the end-to-end tests run: this build's native program, or a
// Windows build's chars2inc.exe under Wine (CHARS_E2E_TARGET=windows). The
// Windows run takes the first of the build directories (CMake's
// CHARS_E2E_WINDOWS_BUILDS, or the variable of that name, ':'-separated) whose
// program Wine can start on this machine, and skips every test if none can.
#ifndef CHARS_TESTS_E2E_TARGET_H
#define CHARS_TESTS_E2E_TARGET_H

#include <string>
#include <vector>

struct Target {
    bool windows = false;
    std::string converter;
    std::string faultProgram;  // empty when the build has none
    std::string holdOpen;      // empty when the build has none
    std::string launcher;      // runs a Windows program under Wine
    std::string unavailable;   // why nothing can run; empty when all is well
    int timeLimitSeconds = 30;

    // The argument vector that starts program with args on this target.
    std::vector<std::string> Command(const std::string& program, const std::vector<std::string>& args = {}) const;
};

const Target& TheTarget();

// For use at the start of a test body.
#define SKIP_UNLESS_TARGET_RUNS()                                          \
    do {                                                                   \
        if (!TheTarget().unavailable.empty()) GTEST_SKIP() << TheTarget().unavailable; \
    } while (0)

#endif
