// A scratch folder for each test, and the names that must not be left in one.
#ifndef CHARS_TESTS_SUPPORT_SCRATCH_H
#define CHARS_TESTS_SUPPORT_SCRATCH_H

#include <gtest/gtest.h>

#include <string>

// Each test runs inside a fresh folder scratch/<suite>.<test> in the build
// tree, wherever the test program is started; the folder is emptied when the
// test starts, not at its end, so that what a failing test left can be looked at.
class ScratchTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string Folder;  // absolute, UTF-8
private:
    std::string Previous;
};

// A name glyphsheet gives the file it writes before it replaces the output:
// .glyphsheet-XXXXXX from mkstemp, gshNNNN.tmp from GetTempFileNameW.
bool IsTemporaryName(const std::string& name);

#endif
