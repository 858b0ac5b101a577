/*
 * Moves each test into its own emptied folder under the build tree's scratch directory, returns to
 * the starting directory afterwards, and recognises the temporary names glyphsheet writes.
 */
#include "tests/support/scratch.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

void ScratchTest::SetUp() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    Previous = fs::current_path().string();
    const fs::path folder =
        fs::path(CHARS_TEST_SCRATCH_DIR) / (std::string(info->test_suite_name()) + "." + info->name());
    std::error_code ignored;
    // Errors are ignored here because on a first run the folder does not exist yet.
    // create_directories below has no error_code and throws if it fails.
    fs::remove_all(folder, ignored);
    fs::create_directories(folder);
    fs::current_path(folder);
    Folder = folder.string();
}

void ScratchTest::TearDown() { fs::current_path(Previous); }

bool IsTemporaryName(const std::string& name) {
    const bool windows = name.rfind("gsh", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".tmp";
    return name.rfind(".glyphsheet-", 0) == 0 || windows;
}
