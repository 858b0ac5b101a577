// Inputs a reader must refuse, as a table of cases, and the one check each
// case gets: refused, with its own message. The test supplies the reading, as
// a function of the bytes that says whether they were accepted.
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

#endif
