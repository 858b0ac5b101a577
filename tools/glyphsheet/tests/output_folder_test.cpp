// The folder writer: what it makes, what a failure leaves, what it refuses.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

#include "files/output_folder.h"
#include "tests/support/files.h"
#include "tests/support/scratch.h"

using namespace glyphsheet;

namespace {

class OutputFolder : public ScratchTest {};

const std::vector<FolderFile> Library = {
    {"library.properties", "name=x\n"}, {"src/x.h", "/* x */\n"}, {"examples/Hello/Hello.ino", "// hi\n"}};

}  // namespace

TEST_F(OutputFolder, WritesEveryFileAndListsThemFoldersFirst) {
    std::string error;
    ASSERT_TRUE(WriteOutputFolder("lib", Library, error)) << error;
    EXPECT_EQ(ReadFileBytes("lib/src/x.h"), "/* x */\n");
    EXPECT_EQ(ReadFileBytes("lib/examples/Hello/Hello.ino"), "// hi\n");
    std::vector<std::string> entries;
    ASSERT_TRUE(ListOutputFolder("lib", entries, error)) << error;
    std::vector<std::string> sorted = entries;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"examples", "examples/Hello", "examples/Hello/Hello.ino",
                                                "library.properties", "src", "src/x.h"}));
    for (size_t i = 0; i < entries.size(); ++i) {
        const size_t slash = entries[i].rfind('/');
        if (slash == std::string::npos) continue;
        const auto folder = std::find(entries.begin(), entries.end(), entries[i].substr(0, slash));
        EXPECT_LT(folder - entries.begin(), static_cast<std::ptrdiff_t>(i)) << entries[i];
    }
    EXPECT_FALSE(ListOutputFolder("absent", entries, error));
    // Written again, the folder holds the new files alone.
    ASSERT_TRUE(WriteOutputFolder("lib/", {{"only.txt", "1"}}, error)) << error;
    EXPECT_EQ(FolderEntries("lib"), (std::vector<std::string>{"only.txt"}));
    for (const std::string& name : FolderEntries(Folder)) EXPECT_FALSE(IsTemporaryName(name)) << name;
}

// A file that cannot be made (its folder is a file) fails the write: the old
// folder stays as it was, and nothing of the run is left beside it.
TEST_F(OutputFolder, AFailureLeavesTheOldFolderAndNothingBesideIt) {
    std::string error;
    ASSERT_TRUE(WriteOutputFolder("lib", Library, error)) << error;
    const std::vector<FolderFile> clash = {{"src", "a file"}, {"src/x.h", "under a file"}};
    EXPECT_FALSE(WriteOutputFolder("lib", clash, error));
    EXPECT_EQ(error.rfind("cannot write lib: ", 0), 0u) << error;
    EXPECT_EQ(ReadFileBytes("lib/src/x.h"), "/* x */\n");
    EXPECT_FALSE(WriteOutputFolder("new", clash, error));
    EXPECT_FALSE(std::filesystem::exists("new"));
    EXPECT_EQ(FolderEntries(Folder), (std::vector<std::string>{"lib"}));
    EXPECT_FALSE(WriteOutputFolder("no/such/lib", Library, error));
    EXPECT_EQ(error, "cannot write no/such/lib: the folder no/such does not exist");
    WriteFileBytes("file", "");
    EXPECT_FALSE(WriteOutputFolder("file", Library, error));
    EXPECT_EQ(error, "cannot write file: it is there and is not a folder");
    EXPECT_EQ(ReadFileBytes("file"), "");
}

#ifndef _WIN32
// Folders 0777 and files 0666 less the umask, as mkdir and cp make them.
TEST_F(OutputFolder, ModesFollowTheUmask) {
    const mode_t before = umask(022);
    std::string error;
    const bool written = WriteOutputFolder("lib", Library, error);
    umask(077);
    const bool tight = WriteOutputFolder("tight", Library, error);
    umask(before);
    ASSERT_TRUE(written && tight) << error;
    const struct {
        const char* path;
        mode_t mode;
    } cases[] = {
        {"lib", 0755}, {"lib/src", 0755}, {"lib/examples/Hello", 0755}, {"lib/src/x.h", 0644},
        {"lib/library.properties", 0644}, {"tight", 0700}, {"tight/src", 0700}, {"tight/src/x.h", 0600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        struct stat status;
        ASSERT_EQ(stat(c.path, &status), 0);
        EXPECT_EQ(status.st_mode & 07777, c.mode);
    }
}

// A folder in the old library that keeps its entries would leave the old
// library half removed beside the new one: refused before anything changes.
TEST_F(OutputFolder, AWriteProtectedFolderInsideIsRefused) {
    if (geteuid() == 0) GTEST_SKIP() << "root may remove what a write-protected folder holds";
    std::string error;
    ASSERT_TRUE(WriteOutputFolder("lib", Library, error)) << error;
    ASSERT_EQ(chmod("lib/src", 0555), 0);
    EXPECT_FALSE(WriteOutputFolder("lib", Library, error));
    chmod("lib/src", 0755);
    EXPECT_EQ(error, "cannot write lib: lib/src is write-protected, so what it holds cannot be replaced");
    EXPECT_EQ(FolderEntries(Folder), (std::vector<std::string>{"lib"}));
}

// A link is followed, as cp follows it; the link stays a link.
TEST_F(OutputFolder, ALinkIsFollowed) {
    std::string error;
    ASSERT_TRUE(WriteOutputFolder("lib", Library, error)) << error;
    ASSERT_EQ(symlink("lib", "link"), 0);
    ASSERT_TRUE(WriteOutputFolder("link", {{"only.txt", "1"}}, error)) << error;
    EXPECT_TRUE(std::filesystem::is_symlink("link"));
    EXPECT_EQ(FolderEntries("lib"), (std::vector<std::string>{"only.txt"}));
    ASSERT_EQ(symlink("later", "dangling"), 0);
    ASSERT_TRUE(WriteOutputFolder("dangling", {{"only.txt", "2"}}, error)) << error;
    EXPECT_EQ(ReadFileBytes("later/only.txt"), "2");
    ASSERT_EQ(symlink("loop", "loop"), 0);
    EXPECT_FALSE(WriteOutputFolder("loop", Library, error));
    EXPECT_EQ(error.rfind("cannot write loop: ", 0), 0u) << error;
}
#endif
