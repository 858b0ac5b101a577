// Loading the glyph sheet through the block-access file: the three calls it
// makes and how each kind of sheet or refusal ends the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sheet/glyph_sheet.h"
#include "tests/expected_output.h"
#include "tests/unit/recording_platform.h"

namespace {

using namespace recording;

// The sheet carries bytes past the read size, so this test shows the loader asks for one fixed
// count and leaves the tail unread. The open, read and close must be the first three calls
// recorded and the only ones naming the sheet.
TEST(LoadGlyphSheet, OneOpenOneReadOneClose) {
    const std::string sheet = RandomSheet(SheetBytes, 5) + "tail never read";
    ProcessSetup setup;
    setup.files[SheetName].bytes = sheet;
    Outcome run = RunProcess(setup);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 0u);
    // The ASSERT stops the run before calls[0..2] are indexed on a record that is too short.
    ASSERT_GE(run.calls.size(), 3u);

    const CallRecord& open = run.calls[0];
    EXPECT_EQ(open.call, Call::CreateFileA);
    EXPECT_EQ(open.target, SheetName);
    EXPECT_EQ(open.access, 0xC0000000u);  // GENERIC_READ | GENERIC_WRITE
    EXPECT_EQ(open.share, 3u);
    EXPECT_EQ(open.disposition, 3u);  // OPEN_EXISTING
    EXPECT_EQ(open.flags, 0x80u);

    const CallRecord& read = run.calls[1];
    EXPECT_EQ(read.call, Call::ReadFile);
    // The read and the close must use the very handle that the open returned.
    EXPECT_EQ(read.handle, open.handle);
    EXPECT_EQ(read.count, 12288u);
    EXPECT_EQ(read.result, 12288u);

    const CallRecord& close = run.calls[2];
    EXPECT_EQ(close.call, Call::CloseHandle);
    EXPECT_EQ(close.handle, open.handle);

    // Call::Any with the sheet's name counts every recorded call on the sheet, so a second read or
    // a reopen would show up here.
    EXPECT_EQ(run.Count(Call::Any, SheetName), 3u);
    // Only the requested 12288 bytes may land in SheetBuffer, and they must match the start of the
    // file byte for byte.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(SheetBuffer), SheetSize), sheet.substr(0, 12288));
}

// One way loading can fail, with the report line and exit status it must give. shown and status
// differ only where the code's low 8 bits are 0: 256 shows 0 but exits with 255. A code of 1392
// shows and exits with its low 8 bits, 112.
struct SheetFailure {
    const char* name;
    std::string sheet;  // empty with `missing`
    bool missing;
    bool readOnly;
    bool locked;
    std::vector<Injection> injections;
    uint32_t shown;  // the code in the report line
    uint32_t status;
    uint32_t site;
};

TEST(LoadGlyphSheet, FailuresEndTheRunAtTheirCheck) {
    const std::string sheet = RandomSheet(SheetBytes, 9);
    const SheetFailure cases[] = {
        {"missing", "", true, false, false, {}, 2, 2, 1},
        {"read-only attribute", sheet, false, true, false, {}, 5, 5, 1},
        {"held by another process", sheet, false, false, true, {}, 32, 32, 1},
        {"open refused with 1392", sheet, false, false, false, {FailCall(Call::CreateFileA, 1, 1392)}, 112, 112, 1},
        {"one byte short", sheet.substr(0, 12287), false, false, false, {}, 100, 100, 2},
        {"empty", "", false, false, false, {}, 100, 100, 2},
        {"read delivers less", sheet, false, false, false, {ShortCall(Call::ReadFile, 1, 4096)}, 100, 100, 2},
        {"read fails: the system's code stands", sheet, false, false, false,
         {FailCall(Call::ReadFile, 1, ERROR_INVALID_HANDLE)}, 6, 6, 2},
        {"read fails with 256", sheet, false, false, false, {FailCall(Call::ReadFile, 1, 256)}, 0, 255, 2},
        {"close fails", sheet, false, false, false, {FailCall(Call::CloseHandle, 1, ERROR_INVALID_HANDLE)}, 6, 6, 3},
    };
    for (const SheetFailure& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessSetup setup;
        // A missing sheet gets no entry in files at all, so the open finds nothing to open.
        if (!c.missing) {
            MemoryFile& file = setup.files[SheetName];
            file.bytes = c.sheet;
            file.readOnly = c.readOnly;
            file.lockedElsewhere = c.locked;
        }
        setup.injections = c.injections;
        Outcome run = RunProcess(setup);
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, ExpectedReport(c.shown, c.site));
        // No failed load may leave an include file behind.
        EXPECT_EQ(run.files.count(IncludeName), 0u);
        // Only a run that ends at the read check or later has issued the read.
        EXPECT_EQ(run.Count(Call::ReadFile, SheetName), c.site >= 2 ? 1u : 0u);
        // A failed read leaves the sheet open; the process's end releases it.
        EXPECT_EQ(run.Count(Call::CloseHandle, SheetName), c.site == 3 ? 1u : 0u);
        if (!c.missing) {
            // The sheet is opened for writing, yet every failure must leave its bytes unchanged.
            EXPECT_EQ(run.files[SheetName].bytes, c.sheet);
        }
    }
}

}  // namespace
