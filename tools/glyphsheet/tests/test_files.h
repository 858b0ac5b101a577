// What glyphsheet's tests share: a scratch folder per test, whole-file helpers,
// and a small BDF font with the 6x8 pictures its glyphs must give.
#ifndef GLYPHSHEET_TESTS_TEST_FILES_H
#define GLYPHSHEET_TESTS_TEST_FILES_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace glyphsheet_test {

// Names are UTF-8 on every target.
// Each test runs inside a fresh folder scratch/<suite>.<test> in the build
// tree, wherever the test program is started; the folder is emptied when the
// test starts, not at its end, so that what a failing test left can be looked at.
class ScratchTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string Folder;  // absolute
private:
    std::string Previous;
};

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
bool Exists(const std::string& path);
std::vector<std::string> FolderEntries(const std::string& folder);
// A name glyphsheet gives the file it writes before it replaces the output:
// .glyphsheet-XXXXXX from mkstemp, gshNNNN.tmp from GetTempFileNameW.
bool IsTemporaryName(const std::string& name);

// The test font: 5x8 box, ascent 7, six glyphs in different boxes. Each
// picture is the glyph's 6x8 cell, top row first, '#' ink and '.' paper.
extern const char TestFontBdf[];
// An error stream less its "glyphsheet: warning: " lines (such as import's
// summary of what the small test font leaves out).
std::string WithoutWarnings(const std::string& err);
struct GlyphPicture {
    int Code;
    const char* Rows[8];
};
extern const GlyphPicture TestFontPictures[];
extern const size_t TestFontPictureCount;

// The picture of code in the test font: its own, or a blank cell.
bool TestFontInk(int code, int column, int row);

}  // namespace glyphsheet_test

#endif
