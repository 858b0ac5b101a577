/*
 * Checks refusals against their tables. A reader case must be refused either with its exact
 * message or with a library message that starts with the prefix and adds more. A refused
 * glyphsheet run must match its status and error stream, print nothing, and leave no output file.
 */
#include "tests/support/refusals.h"

#include <gtest/gtest.h>

#include "tests/support/files.h"

void ExpectRefusals(const std::vector<Refusal>& cases, const RefusingReader& read, const std::string& libraryPrefix) {
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(read(c.bytes, error));
        if (c.error) {
            // Comparing against a const char* compares the text, not the pointer.
            EXPECT_EQ(error, c.error);
        } else {
            EXPECT_EQ(error.rfind(libraryPrefix, 0), 0u) << error;
            EXPECT_GT(error.size(), libraryPrefix.size());
        }
    }
}

void ExpectRefusedRun(const RefusedRun& expected, int status, const std::string& out, const std::string& err) {
    EXPECT_EQ(status, expected.status);
    if (expected.error) {
        EXPECT_EQ(err, expected.error);
    } else {
        EXPECT_EQ(err.rfind("glyphsheet: ", 0), 0u) << err;
        // The first newline being the last character means the error stream is exactly one line,
        // ending with its line break.
        EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    }
    EXPECT_EQ(out, "");
    if (expected.output) {
        EXPECT_FALSE(PathExists(expected.output));
    }
}
