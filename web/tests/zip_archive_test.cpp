// The stored .zip, read back field by field: each entry's local header and
// bytes, the central directory pointing at them, and the bounds of a zip
// without zip64 at their edges.
#include "zip_archive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/byte_reader.h"

namespace {

using glyphsheet::ZipEntry;

// Little-endian 16-bit read: bytes 0x50, 0x4B give 0x4B50.
uint32_t Read16(const std::string& zip, size_t at) {
    return static_cast<uint8_t>(zip[at]) | static_cast<uint8_t>(zip[at + 1]) << 8;
}
// The low half comes from at and the high half from at + 2, as the format stores them.
uint32_t Read32(const std::string& zip, size_t at) {
    return Read16(zip, at) | Read16(zip, at + 2) << 16;
}

TEST(ZipArchive, EachEntryIsStoredWhereTheDirectorySays) {
    const std::vector<ZipEntry> entries = {
        {"lib/", ""}, {"lib/a.txt", "hello\n"}, {"lib/src/empty.c", ""}, {"lib/b", std::string("\0\xFF", 2)}};
    std::string zip, error;
    ASSERT_TRUE(glyphsheet::ZipStored(entries, zip, error)) << error;
    // With no archive comment, the end record is exactly the last 22 bytes.
    const size_t end = zip.size() - 22;
    ASSERT_EQ(Read32(zip, end), 0x06054B50u);
    EXPECT_EQ(Read16(zip, end + 4), 0u) << "this disk";
    EXPECT_EQ(Read16(zip, end + 6), 0u) << "the directory's disk";
    EXPECT_EQ(Read16(zip, end + 20), 0u) << "no comment";
    EXPECT_EQ(Read16(zip, end + 8), entries.size());
    EXPECT_EQ(Read16(zip, end + 10), entries.size());
    const size_t directory = Read32(zip, end + 16);
    // The directory's offset plus its size landing on the end record shows that nothing lies
    // between them.
    EXPECT_EQ(directory + Read32(zip, end + 12), end);
    size_t at = directory;
    for (const ZipEntry& entry : entries) {
        SCOPED_TRACE(entry.Path);
        const bool folder = entry.Path.back() == '/';
        // The CRC is computed separately here so the headers are checked against it, not against
        // each other.
        const uint32_t crc = glyphsheet::Crc32(entry.Bytes, 0, entry.Bytes.size());
        ASSERT_EQ(Read32(zip, at), 0x02014B50u);
        // The high byte 3 marks the Unix host, and the low byte 20 is version 2.0.
        EXPECT_EQ(Read16(zip, at + 4), 0x0314u) << "made by Unix, 2.0: the attributes are modes";
        EXPECT_EQ(Read16(zip, at + 6), 10u) << "1.0 reads it";
        EXPECT_EQ(Read16(zip, at + 8), 0u) << "no flags";
        EXPECT_EQ(Read16(zip, at + 10), 0u) << "stored";
        EXPECT_EQ(Read16(zip, at + 12), 0u) << "00:00:00";
        // 0x21 is year 0 (1980), month 1, day 1 in DOS date packing.
        EXPECT_EQ(Read16(zip, at + 14), 0x21u) << "1980-01-01";
        EXPECT_EQ(Read16(zip, at + 30), 0u) << "no extra field";
        EXPECT_EQ(Read16(zip, at + 32), 0u) << "no comment";
        EXPECT_EQ(Read16(zip, at + 34), 0u) << "disk 0";
        EXPECT_EQ(Read16(zip, at + 36), 0u) << "no internal attributes";
        // The low 16 bits of the external attributes hold the DOS attribute byte.
        EXPECT_EQ(Read32(zip, at + 38) & 0xFFFF, folder ? 0x10u : 0u) << "a folder for DOS too";
        EXPECT_EQ(Read32(zip, at + 16), crc);
        EXPECT_EQ(Read32(zip, at + 20), entry.Bytes.size());
        EXPECT_EQ(Read32(zip, at + 24), entry.Bytes.size());
        const size_t nameSize = Read16(zip, at + 28);
        EXPECT_EQ(zip.substr(at + 46, nameSize), entry.Path);
        // The high 16 bits hold the Unix mode, octal 040755 for a directory and 0100644 for a
        // regular file.
        EXPECT_EQ(Read32(zip, at + 38) >> 16, folder ? 040755u : 0100644u);
        const size_t local = Read32(zip, at + 42);
        ASSERT_EQ(Read32(zip, local), 0x04034B50u);
        // The local header repeats the central one's fields from the version needed on.
        EXPECT_EQ(zip.substr(local + 4, 26), zip.substr(at + 6, 26));
        // The local header has no made-by field, so its CRC sits 2 bytes earlier than the central
        // copy's at +16.
        EXPECT_EQ(Read32(zip, local + 14), crc);
        EXPECT_EQ(Read32(zip, local + 18), entry.Bytes.size());
        EXPECT_EQ(zip.substr(local + 30, Read16(zip, local + 26)), entry.Path);
        // With no extra field, the data starts right after the name.
        EXPECT_EQ(zip.substr(local + 30 + entry.Path.size(), entry.Bytes.size()), entry.Bytes);
        // Each central record is 46 fixed bytes plus its name, extra field and comment.
        at += 46 + nameSize + Read16(zip, at + 30) + Read16(zip, at + 32);
    }
    // The last central record must end exactly where the end record begins.
    EXPECT_EQ(at, end);
}

TEST(ZipArchive, RefusesWhatNeedsZip64OrIsNoEntry) {
    std::string zip, error;
    const std::string longest(65535, 'a');  // the longest a 16-bit length holds
    EXPECT_TRUE(glyphsheet::ZipStored({{longest, "x"}}, zip, error)) << error;
    // 65536 bytes no longer fits the 16-bit name length.
    EXPECT_FALSE(glyphsheet::ZipStored({{longest + "a", "x"}}, zip, error));
    EXPECT_FALSE(glyphsheet::ZipStored({{"", "x"}}, zip, error));
    // A path ending in '/' is a folder and must carry no bytes.
    EXPECT_FALSE(glyphsheet::ZipStored({{"folder/", "x"}}, zip, error));
    // Duplicate paths are accepted; only the count is limited.
    std::vector<ZipEntry> most(65535, ZipEntry{"f", ""});
    EXPECT_TRUE(glyphsheet::ZipStored(most, zip, error)) << error;
    EXPECT_EQ(Read16(zip, zip.size() - 22 + 10), 65535u);
    most.push_back({"f", ""});
    EXPECT_FALSE(glyphsheet::ZipStored(most, zip, error));
    EXPECT_NE(error.find("at most 65535"), std::string::npos) << error;
    // No entries still give a valid archive that is only the 22-byte end record.
    EXPECT_TRUE(glyphsheet::ZipStored({}, zip, error));
    EXPECT_EQ(zip.size(), 22u);
}

}  // namespace
