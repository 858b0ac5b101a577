#include <gtest/gtest.h>

#include <string>

#include "font_fixtures.h"
#include "fonts/gzip.h"
#include "tests/support/files.h"

using namespace glyphsheet;
using glyphsheet_test::GzipStored;

namespace {

TEST(Gunzip, StoredBlocksWithAndWithoutHeaderFields) {
    const std::string big(70000, 'x');  // two stored blocks
    for (const std::string& contents : {std::string(), std::string("123456789"), big}) {
        for (uint8_t flags : {0x00, 0x08}) {
            SCOPED_TRACE(std::to_string(contents.size()) + " bytes, flags " + std::to_string(flags));
            std::string out, error;
            ASSERT_TRUE(Gunzip(GzipStored(contents, flags), out, error)) << error;
            EXPECT_EQ(contents, out);
        }
    }
}

TEST(Gunzip, DamagedFilesAreRefusedAndGiveNothing) {
    const std::string good = GzipStored("123456789");
    struct Case {
        const char* name;
        std::string bytes;
        const char* error;
    };
    std::string flippedData = good;
    flippedData[15] ^= 0x01;  // a byte of the stored data
    std::string wrongSize = good;
    wrongSize[wrongSize.size() - 4] = 8;
    std::string hugeSize = good;
    hugeSize.replace(hugeSize.size() - 4, 4, "\xFF\xFF\xFF\xFF");
    std::string notDeflate = good;
    notDeflate[2] = 7;
    std::string reserved = good;
    reserved[3] = static_cast<char>(0x20);
    std::string unterminatedName = good.substr(0, 10) + "name";
    unterminatedName[3] = 0x08;
    unterminatedName += std::string(8, 'x');
    std::string badBlockType = good;
    badBlockType[10] = 0x07;  // BFINAL and the reserved block type 11
    const Case cases[] = {
        {"data changed", flippedData, "bad gzip: the CRC-32 of the unpacked data does not match its trailer"},
        {"size in trailer wrong", wrongSize, "bad gzip: it unpacks to 9 bytes, but its trailer says 8"},
        {"size of 4 GB", hugeSize, "bad gzip: it unpacks to 4294967295 bytes, more than the 67108864 glyphsheet reads"},
        {"cut short", good.substr(0, good.size() - 3), nullptr},
        {"header only", good.substr(0, 12), "bad gzip: the file ends inside its header"},
        {"not deflate", notDeflate, "bad gzip: compression method is not deflate"},
        {"reserved flags", reserved, "bad gzip: reserved header flags are set"},
        {"name without end", unterminatedName, "bad gzip: the file name in the header is not terminated"},
        {"reserved block type", badBlockType, "bad gzip: the compressed data is damaged or truncated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out = "left over", error;
        EXPECT_FALSE(Gunzip(c.bytes, out, error));
        EXPECT_TRUE(out.empty());
        if (c.error) {
            EXPECT_EQ(c.error, error);
        } else {
            EXPECT_EQ(0u, error.rfind("bad gzip: ", 0)) << error;
        }
    }
}

}  // namespace

namespace {

// Debian's console fonts are gzip files of every size and block layout, some
// ending their deflate stream right at the trailer.
TEST(Gunzip, EveryDebianConsoleFontUnpacks) {
    const std::string folder = "/usr/share/consolefonts";
    if (!PathExists(folder)) GTEST_SKIP() << folder << " is missing (console-setup-linux)";
    size_t count = 0;
    for (const std::string& name : FolderEntries(folder)) {
        if (name.size() < 3 || name.compare(name.size() - 3, 3, ".gz") != 0) continue;
        SCOPED_TRACE(name);
        std::string out, error;
        EXPECT_TRUE(Gunzip(ReadFileBytes(folder + "/" + name), out, error)) << error;
        ++count;
    }
    EXPECT_GT(count, 0u);
}

}  // namespace
