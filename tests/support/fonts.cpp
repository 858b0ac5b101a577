#include "tests/support/fonts.h"

// Bitmap rows are the BDF hex of each box row, high bit the leftmost pixel.
const char TestFontBdf[] =
    "STARTFONT 2.1\n"
    "COMMENT a test font: each glyph in a box of its own\n"
    "FONT -Test-Cells-Medium-R-Normal--8-80-75-75-C-50-ISO8859-1\n"
    "SIZE 8 75 75\n"
    "FONTBOUNDINGBOX 5 8 0 -1\n"
    "STARTPROPERTIES 2\n"
    "FONT_ASCENT 7\n"
    "FONT_DESCENT 1\n"
    "ENDPROPERTIES\n"
    "CHARS 7\n"
    "STARTCHAR block\n"  // as wide as the cell: every pixel ink
    "ENCODING 0\n"
    "BBX 6 8 0 -1\n"
    "BITMAP\nFC\nFC\nFC\nFC\nFC\nFC\nFC\nFC\n"
    "ENDCHAR\n"
    "STARTCHAR A\n"  // above the baseline only
    "ENCODING 65\n"
    "BBX 5 7 0 0\n"
    "BITMAP\n70\n88\n88\nF8\n88\n88\n88\n"
    "ENDCHAR\n"
    "STARTCHAR g\n"  // a descender: its box starts one row below the baseline
    "ENCODING 103\n"
    "BBX 5 5 0 -1\n"
    "BITMAP\n78\n88\n78\n08\n70\n"
    "ENDCHAR\n"
    "STARTCHAR bar\n"  // one pixel wide, two to the right of the origin
    "ENCODING 124\n"
    "BBX 1 8 2 -1\n"
    "BITMAP\n80\n80\n80\n80\n80\n80\n80\n80\n"
    "ENDCHAR\n"
    "STARTCHAR eacute\n"
    "ENCODING 233\n"
    "BBX 5 8 0 -1\n"
    "BITMAP\n10\n20\n70\n88\nF8\n80\n70\n00\n"
    "ENDCHAR\n"
    "STARTCHAR uni0416\n"  // outside 0..255: not on the sheet
    "ENCODING 1046\n"
    "BBX 5 8 0 -1\n"
    "BITMAP\nA8\nA8\n70\n20\n70\nA8\nA8\n00\n"
    "ENDCHAR\n"
    "STARTCHAR checker\n"  // the last cell, in lower-case hex
    "ENCODING 255\n"
    "BBX 5 8 0 -1\n"
    "BITMAP\na8\n50\na8\n50\na8\n50\na8\n50\n"
    "ENDCHAR\n"
    "ENDFONT\n";

const GlyphPicture TestFontPictures[] = {
    {0, {"######", "######", "######", "######", "######", "######", "######", "######"}},
    {65, {".###..", "#...#.", "#...#.", "#####.", "#...#.", "#...#.", "#...#.", "......"}},
    {103, {"......", "......", "......", ".####.", "#...#.", ".####.", "....#.", ".###.."}},
    {124, {"..#...", "..#...", "..#...", "..#...", "..#...", "..#...", "..#...", "..#..."}},
    {233, {"...#..", "..#...", ".###..", "#...#.", "#####.", "#.....", ".###..", "......"}},
    {255, {"#.#.#.", ".#.#..", "#.#.#.", ".#.#..", "#.#.#.", ".#.#..", "#.#.#.", ".#.#.."}},
};
const size_t TestFontPictureCount = sizeof TestFontPictures / sizeof TestFontPictures[0];

bool TestFontInk(int code, int column, int row) {
    for (const GlyphPicture& picture : TestFontPictures) {
        if (picture.Code == code) return picture.Rows[row][column] == '#';
    }
    return false;
}

std::string BoxFont(const std::string& glyphs, int chars) {
    return "STARTFONT 2.1\nFONTBOUNDINGBOX 5 8 0 -1\nSTARTPROPERTIES 1\nFONT_ASCENT 7\nENDPROPERTIES\nCHARS " +
           std::to_string(chars) + "\n" + glyphs + "ENDFONT\n";
}
