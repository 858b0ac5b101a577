#include "tests/support/refusals.h"

#include <gtest/gtest.h>

void ExpectRefusals(const std::vector<Refusal>& cases, const RefusingReader& read, const std::string& libraryPrefix) {
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(read(c.bytes, error));
        if (c.error) {
            EXPECT_EQ(error, c.error);
        } else {
            EXPECT_EQ(error.rfind(libraryPrefix, 0), 0u) << error;
            EXPECT_GT(error.size(), libraryPrefix.size());
        }
    }
}
