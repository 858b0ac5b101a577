// The block-access file over the recording platform: the access and share mode
// each open mode asks for, and reads in whole records.
#include <gtest/gtest.h>

#include <stdint.h>

#include <string>

#include "runtime/block_file.h"
#include "runtime/io_check.h"
#include "tests/unit/recording_platform.h"

namespace {

using namespace recording;

const char* const DataName = "data.bin";

// One FileOpenMode value, the access and share masks the single recorded open must carry, and the
// state the file must be left in.
struct OpenModeCase {
    const char* name;
    uint8_t mode;
    DWORD access;
    DWORD share;
    BlockFileState state;
};

// The mask expected whenever the mode's low two bits are 2 or 3.
const DWORD Both = 0x80000000u | 0x40000000u;  // GENERIC_READ | GENERIC_WRITE

// Bits 0 and 1 choose the access and bits 4 to 6 the share entry. Entries 1 to 4 give share masks
// 0 to 3, while entry 0 gives 3. For example, 0x8E has low bits 2 and share bits 0, so it gives
// Both and share 3.
const OpenModeCase kOpenModeCases[] = {
    {"2, the program's mode", 0x02, Both, 3, BlockReadWrite},
    {"reading only", 0x00, 0x80000000u, 3, BlockReading},
    {"writing only", 0x01, 0x40000000u, 3, BlockWriting},
    {"3 counts as 2", 0x03, Both, 3, BlockReadWrite},
    {"share entry 1: no sharing", 0x12, Both, 0, BlockReadWrite},
    {"share entry 2: reading", 0x22, Both, 1, BlockReadWrite},
    {"share entry 3: writing", 0x32, Both, 2, BlockReadWrite},
    {"share entry 4: both", 0x42, Both, 3, BlockReadWrite},
    {"bits 2, 3 and 7 are ignored", 0x8E, Both, 3, BlockReadWrite},
    // Bits 4 to 6 can say 5 to 7, past the five entries: the first one serves.
    {"share index 5", 0x52, Both, 3, BlockReadWrite},
    {"share index 7", 0x72, Both, 3, BlockReadWrite},
};

TEST(OpenBlockFile, AccessAndShareModePerOpenMode) {
    for (const OpenModeCase& c : kOpenModeCases) {
        SCOPED_TRACE(c.name);
        ProcessSetup setup;
        setup.files[DataName].bytes = "abc";
        BlockFileState state = BlockClosed;
        uint32_t code = 0;
        Outcome run = RunProcess(setup, [&] {
            StartRuntime();
            // OpenBlockFile reads FileOpenMode, so the mode is set just before the open and put
            // back to DefaultFileOpenMode straight after.
            FileOpenMode = c.mode;
            BlockFile file;
            BindBlockFile(file, DataName);
            // With record size 1, the open must be the only platform call, with OPEN_EXISTING, and
            // must leave LastIoError at 0.
            OpenBlockFile(file, 1);
            FileOpenMode = DefaultFileOpenMode;
            state = file.State;
            code = LastIoError;
        });
        EXPECT_EQ(code, 0u);
        // The assertion ends the case before calls[0] is read if the open was not recorded exactly
        // once.
        ASSERT_EQ(run.calls.size(), 1u);
        EXPECT_EQ(run.calls[0].access, c.access);
        EXPECT_EQ(run.calls[0].share, c.share);
        EXPECT_EQ(run.calls[0].disposition, 3u);  // OPEN_EXISTING
        EXPECT_EQ(state, c.state);
    }
}

struct ReadCase {
    const char* name;
    std::string content;
    uint32_t recordSize;
    uint32_t count;
    bool countPlace;
    uint32_t records;  // what the count place receives
    uint32_t code;
};

// Ten bytes in records of 4 hold 2 whole records, short of the 3 asked. Without a count place that
// is ErrorShortRead; with one, 2 is stored and no failure is set. With 12 bytes and 2 records
// asked, only 8 bytes are requested.
const ReadCase kReadCases[] = {
    {"whole records", "abcdefgh", 4, 2, false, 0, 0},
    {"short without a count place: 100", "abcdefghij", 4, 3, false, 0, ErrorShortRead},
    {"short with a count place: whole records only, no failure", "abcdefghij", 4, 3, true, 2, 0},
    {"more than asked: one read of count records", "abcdefghijkl", 4, 2, true, 2, 0},
};

TEST(ReadBlock, OneReadOfWholeRecords) {
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.name);
        ProcessSetup setup;
        setup.files[DataName].bytes = c.content;
        // No case expects 99, so a count place that was never written shows up as a mismatch.
        uint32_t records = 99;
        uint32_t code = 0;
        Outcome run = RunProcess(setup, [&] {
            StartRuntime();
            char buffer[64] = {};
            BlockFile file;
            BindBlockFile(file, DataName);
            OpenBlockFile(file, c.recordSize);
            ReadBlock(file, buffer, c.count, c.countPlace ? &records : nullptr);
            code = LastIoError;
        });
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(run.Count(Call::ReadFile), 1u);
        // calls[0] is the open and calls[1] the one ReadFile. Its count is recordSize times count
        // even when the file is shorter, for example 4 × 3 = 12 against 10 bytes.
        EXPECT_EQ(run.calls[1].count, c.recordSize * c.count);
        if (c.countPlace) {
            EXPECT_EQ(records, c.records);
        }
    }
}

TEST(BlockFile, ReadingOrClosingAClosedFileGives103) {
    uint32_t afterRead = 0;
    uint32_t afterClose = 0;
    Outcome run = RunProcess(ProcessSetup(), [&] {
        StartRuntime();
        char buffer[4];
        BlockFile file;
        BindBlockFile(file, DataName);
        // The file is bound but never opened. Both the read and the close must fail with
        // ErrorNotOpen and make no platform call at all.
        ReadBlock(file, buffer, 1, nullptr);
        afterRead = LastIoError;
        // Cleared so that the close's code is seen on its own, not left over from the read.
        LastIoError = 0;
        CloseBlockFile(file);
        afterClose = LastIoError;
    });
    EXPECT_EQ(afterRead, ErrorNotOpen);
    EXPECT_EQ(afterClose, ErrorNotOpen);
    EXPECT_TRUE(run.calls.empty());
}

}  // namespace
