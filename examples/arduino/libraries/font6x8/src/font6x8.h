/* font6x8: 256 glyphs of 6 x 8 pixels, codes 0 to 255, written by glyphsheet export.
   font6x8[code - FONT6X8_FIRST][k] is pixel column k (0 = left) of the glyph of code;
   bit 0 of a value is the top pixel row. On AVR the table is in flash:
   read it with pgm_read_byte(&font6x8[code - FONT6X8_FIRST][k]). */
#ifndef FONT6X8_H
#define FONT6X8_H

#include <stdint.h>

#ifdef __AVR__
#include <avr/pgmspace.h>
#define FONT6X8_FLASH PROGMEM
#else
#define FONT6X8_FLASH
#endif

#define FONT6X8_WIDTH 6
#define FONT6X8_HEIGHT 8
#define FONT6X8_FIRST 0
#define FONT6X8_COUNT 256

#ifdef __cplusplus
extern "C" {
#endif

extern const uint8_t font6x8[FONT6X8_COUNT][6] FONT6X8_FLASH;

#ifdef __cplusplus
}
#endif

#endif
