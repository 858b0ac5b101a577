// The page's one way into glyphsheet's core: a C API over bytes the page hands
// in, for the WebAssembly module. No files: every input arrives as bytes and
// every output leaves as bytes in the module's memory.
#ifndef GLYPHSHEET_WEB_CORE_API_H
#define GLYPHSHEET_WEB_CORE_API_H

#include <stdint.h>

extern "C" {

// Puts a file's bytes on the sheet as glyphsheet import does: the reader is
// chosen by the content alone (gzip unpacked first). options holds import's
// options as lines of NAME=VALUE, named as on the command line without the
// dashes (codepage=cp437, shift=1,-2, join-lines=1, size=11; the table in
// core_api.cpp lists them); map is a --map file's text (mapSize 0 for none).
// With fontsOnly the font options are left out for what is no font, and
// size for what is no outline font, as the page's controls stay set from
// file to file; without it they are checked as import checks them. Returns 1
// on success; the sheet then holds the file and gs_message() the import's
// summary. On failure the sheet is left as it was and gs_message() says why.
int gs_load(const char* name, const uint8_t* bytes, uint32_t size, const char* options, const uint8_t* map,
            uint32_t mapSize, int fontsOnly);

// What the bytes are to the font options: 0 no font, 1 a bitmap font, 2 an
// outline font (drawn at a size).
int gs_source_kind(const uint8_t* bytes, uint32_t size);

// 1 when the last file loaded was a font: only then do the code page, map
// and shift change what a new load of it gives.
int gs_loaded_font(void);

// The last load's summary, a save's or a preview's error: UTF-8, lines.
const char* gs_message(void);

// The sheet being edited: SheetSize bytes, one per pixel, ink below 128.
// The page writes pixels into it directly.
uint8_t* gs_sheet(void);

// Encodes the sheet as "raw", "inc" (what chars2inc writes), "h" or "c" (the
// C header), "s" (GNU as), "png" (what glyphsheet export draws) or "arduino"
// (the library export --format arduino writes, as a .zip of the folder NAME)
// into the output buffer. options holds export's options for the font
// sources and the library as NAME=VALUE lines (name, layout, bits, label,
// org, codes), checked as export checks them (name on "inc" is its label);
// returns 1, or 0 with gs_message() telling why.
int gs_save(const char* format, const char* options);
const uint8_t* gs_output(void);
uint32_t gs_output_size(void);

// Draws text on the simulated display (DisplayWidth x DisplayHeight grey
// bytes, ink 0x00 where a pixel is lit). Text is UTF-8 read through codePage,
// or taken byte for byte when codePage is ""; \xHH gives any code and \\ a
// backslash; a line break starts the next text line. Returns the picture, or
// null with gs_message() telling why.
const uint8_t* gs_preview(const char* text, const char* codePage);

// The codes the display text gives, read as gs_preview reads it, as a list
// for export's --codes: runs of codes joined ("0x20,0x41-0x43"), the control
// codes below 0x20 (line breaks among them) left out. "" when the text gives
// no other code; null with gs_message() telling why when the text is refused.
const char* gs_text_codes(const char* text, const char* codePage);

// The six column bytes of a code, as the include file holds them (bit 0 the
// top pixel), into the output buffer; null for a code outside 0 to 255.
const uint8_t* gs_glyph_columns(int code);

// The Unicode character a code page puts at code, or -1; for the chart.
int32_t gs_code_character(const char* codePage, int code);

// The code pages glyphsheet knows, comma-separated.
const char* gs_code_page_names(void);

uint32_t gs_display_width(void);
uint32_t gs_display_height(void);
}

#endif
