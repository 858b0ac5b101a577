// A small BDF font for glyphsheet's tests, with the 6x8 pictures its glyphs
// must give on the sheet.
#ifndef CHARS_TESTS_SUPPORT_FONTS_H
#define CHARS_TESTS_SUPPORT_FONTS_H

#include <stddef.h>

#include <string>

// The test font: 5x8 box, ascent 7, six glyphs in different boxes. Each
// picture is the glyph's 6x8 cell, top row first, '#' ink and '.' paper.
extern const char TestFontBdf[];
struct GlyphPicture {
    int Code;
    const char* Rows[8];
};
extern const GlyphPicture TestFontPictures[];
extern const size_t TestFontPictureCount;

// A font of the given glyph records in a 5x8 box with ascent 7, like the
// test font's; its CHARS line is line 6.
std::string BoxFont(const std::string& glyphs, int chars);

// The picture of code in the test font: its own, or a blank cell.
bool TestFontInk(int code, int column, int row);

#endif
