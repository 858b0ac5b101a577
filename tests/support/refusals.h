// Refusals as the tests check them. A reader's: inputs it must refuse, as a
// table of cases, each refused with its own message; the test supplies the
// reading, as a function of the bytes that says whether they were accepted.
// A glyphsheet run's: its status, one message, nothing written.
#ifndef CHARS_TESTS_SUPPORT_REFUSALS_H
#define CHARS_TESTS_SUPPORT_REFUSALS_H

#include <functional>
#include <string>
#include <vector>

struct Refusal {
    const char* name;
    std::string bytes;
    // The whole message; nullptr where the words are a library's own, which
    // then only have to follow the reader's prefix.
    const char* error;
};

// Reads bytes; false, with the message in error, when it refuses them.
using RefusingReader = std::function<bool(const std::string& bytes, std::string& error)>;

// Each case refused by read with exactly its message; a case without one with
// a message that begins with libraryPrefix and says more.
void ExpectRefusals(const std::vector<Refusal>& cases, const RefusingReader& read, const std::string& libraryPrefix = "");

// What a glyphsheet run that refuses must leave: the exit status, the whole
// error stream, nothing on standard output and no output file.
struct RefusedRun {
    int status;
    // The whole error stream; nullptr where the words are the system's own,
    // which then only have to make one line that begins "glyphsheet: ".
    const char* error;
    const char* output;  // a file that must not exist afterwards, or nullptr
};

// The status and the two streams of a finished run held against expected.
void ExpectRefusedRun(const RefusedRun& expected, int status, const std::string& out, const std::string& err);

#endif
