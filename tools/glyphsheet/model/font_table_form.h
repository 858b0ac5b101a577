// How a font table of 6 x 256 column bytes is laid out in a source file, and
// the words export's comments use to say it, which import reads back: the
// writers of font sources and the reader of them share this one statement.
#ifndef GLYPHSHEET_FONT_TABLE_FORM_H
#define GLYPHSHEET_FONT_TABLE_FORM_H

namespace glyphsheet {

// glyphs: NAME[code][k], the six columns of one glyph together, as a C
// program indexes a font. planes: NAME[k][code], column k of every code
// together, as the converter's include file and the demo's lookup have it.
enum class FontLayout { Glyphs, Planes };
// lsb-top: bit 0 is the top pixel row, as the SSD1306 and PCD8544 take it;
// msb-top: bit 7 is.
enum class FontBits { LsbTop, MsbTop };

// In a comment, these words say the layout of the bytes that follow...
const char GlyphsLayoutWords[] = "Byte 6 * code + k is pixel column k";
const char PlanesLayoutWords[] = "Byte 256 * k + code is pixel column k";
// ...and "bit 0 of a value" or "bit 7 of a byte" (any one word after "of a ")
// followed by these words, the bit order.
const char LsbTopWords[] = "bit 0 of a ";
const char MsbTopWords[] = "bit 7 of a ";
const char TopRowWords[] = " is the top pixel row";

}  // namespace glyphsheet

#endif
