/* Draws text held in flash on a 128x64 SSD1306 OLED over SPI with the font
   of font6x8.h, then idles: the C twin of ../demo.asm, for avr-gcc and
   avr-libc. ATmega8, wired as ../README.md shows.

   font6x8.h is what "glyphsheet export Chars.raw -o font6x8.h --codes
   0x20-0xFF" writes: the glyphs of codes 0x20 to 0xFF only (the text has no
   control codes), 1,344 bytes of flash in place of 1,536.
   font6x8[code - FONT6X8_FIRST][k] is pixel column k of the glyph of code,
   bit 0 the top pixel, which is exactly one column of one SSD1306 page (8
   pixel rows). The table is in flash, so each byte is read with
   pgm_read_byte. */
#include <avr/io.h>
#include <avr/pgmspace.h>
#include <stdint.h>

#include "font6x8.h"

/* A header written before tables stated their first code holds all 256. */
#ifndef FONT6X8_FIRST
#define FONT6X8_FIRST 0
#endif

/* Port B: the SPI unit's MOSI (PB3) and SCK (PB5), and three plain outputs. */
#define DISPLAY_RESET PB0  /* RES#, active low */
#define DISPLAY_DATA PB1   /* D/C#: high for display RAM bytes, low for commands */
#define DISPLAY_SELECT PB2 /* CS#, active low; also the SPI unit's SS, which must
                              be an output for the unit to stay master */

#define DISPLAY_COLUMNS 128
#define DISPLAY_PAGES 8
#define LAST_COLUMN (DISPLAY_COLUMNS - 1)
#define LAST_PAGE (DISPLAY_PAGES - 1)
#define END_OF_TEXT 0xFF /* a page number that ends the screen's lines */

/* The reset pulse and the moment after it, in cycles: 100 us at 8 MHz, 800 us
   at the ATmega8's first 1 MHz; the display needs 3 us. */
#define PAUSE_CYCLES 800

/* A 128x64 module with its own charge pump, mounted the usual way round. */
static const uint8_t init_commands[] PROGMEM = {
    0xAE,       /* display off */
    0xD5, 0x80, /* clock divide and oscillator */
    0xA8, 63,   /* multiplex: 64 rows */
    0xD3, 0,    /* no display offset */
    0x8D, 0x14, /* charge pump on */
    0x20, 0,    /* horizontal addressing */
    0xA1, 0xC8, /* column 127 at segment 0, rows scanned upwards */
    0xDA, 0x12, /* alternative row wiring */
    0x81, 0xCF, /* contrast */
    0xD9, 0xF1, /* pre-charge periods */
    0xDB, 0x40, /* VCOMH level */
    0xA4, 0xA6, /* show the RAM, not inverted */
    0x2E, 0xAF, /* no scrolling; display on */
};

/* The screen: per line a page (0 to 7, a page is 8 pixel rows), the first
   pixel column (0 to 127), the codes (32 to 255; Latin-1 with the sample font)
   and a 0. 21 glyphs fill a line. A page of END_OF_TEXT ends the list. The
   strings are split where an escape would run on into the next character. */
static const char screen[] PROGMEM =
    "\0\0" "Chars.inc on SSD1306!" "\0"
    "\2\0" "Caf\xE9 21.5\xB0" "C \xB1" "2 \xB5" "A" "\0"
    "\4\11" "Gr\xFC\xDF" "e, Se\xF1" "or!" "\0"
    "\7\0" "0123456789+-*/=<>[]{}" "\0"
    "\xFF";

/* Sends byte and waits until it has left. */
static void send_byte(uint8_t byte)
{
    SPDR = byte;
    while (!(SPSR & (1 << SPIF))) {
    }
}

static void begin_commands(void)
{
    PORTB &= (uint8_t)~((1 << DISPLAY_DATA) | (1 << DISPLAY_SELECT));
}

static void begin_data(void)
{
    PORTB |= 1 << DISPLAY_DATA;
    PORTB &= (uint8_t)~(1 << DISPLAY_SELECT);
}

static void end_transfer(void)
{
    PORTB |= 1 << DISPLAY_SELECT;
}

/* Horizontal addressing from (page, column) to the end of the display. */
static void set_cursor(uint8_t page, uint8_t column)
{
    begin_commands();
    send_byte(0x21); /* column window */
    send_byte(column);
    send_byte(LAST_COLUMN);
    send_byte(0x22); /* page window */
    send_byte(page);
    send_byte(LAST_PAGE);
    end_transfer();
}

/* A code the table does not hold is drawn blank. */
static void draw_glyph(uint8_t code)
{
    uint8_t k;
    const uint16_t index = (uint16_t)(code - FONT6X8_FIRST);
    for (k = 0; k < FONT6X8_WIDTH; ++k) {
        send_byte(code >= FONT6X8_FIRST && index < FONT6X8_COUNT ? pgm_read_byte(&font6x8[index][k]) : 0);
    }
}

/* Draws the lines listed at text: each a page, a pixel column, the codes, and 0. */
static void draw_lines(const char *text)
{
    for (;;) {
        const uint8_t page = pgm_read_byte(text++);
        uint8_t code;
        if (page == END_OF_TEXT) {
            return;
        }
        set_cursor(page, pgm_read_byte(text++));
        begin_data();
        while ((code = pgm_read_byte(text++)) != 0) {
            draw_glyph(code);
        }
        end_transfer();
    }
}

/* Where a finished run stays; a real program goes on instead. Kept as a
   function of its own so that a simulation can tell the demo is done. */
void demo_idle(void) __attribute__((noinline, noreturn));
void demo_idle(void)
{
    for (;;) {
    }
}

int main(void)
{
    uint16_t i;

    /* All three control lines high (idle), then outputs with MOSI and SCK. */
    PORTB = (1 << DISPLAY_RESET) | (1 << DISPLAY_DATA) | (1 << DISPLAY_SELECT);
    DDRB = (1 << DISPLAY_RESET) | (1 << DISPLAY_DATA) | (1 << DISPLAY_SELECT) | (1 << PB3) | (1 << PB5);
    /* SPI master, mode 0, most significant bit first, clock/2. */
    SPCR = (1 << SPE) | (1 << MSTR);
    SPSR = 1 << SPI2X;

    /* A reset pulse, then a moment before the first command. */
    PORTB &= (uint8_t)~(1 << DISPLAY_RESET);
    __builtin_avr_delay_cycles(PAUSE_CYCLES);
    PORTB |= 1 << DISPLAY_RESET;
    __builtin_avr_delay_cycles(PAUSE_CYCLES);

    begin_commands();
    for (i = 0; i < sizeof init_commands; ++i) {
        send_byte(pgm_read_byte(&init_commands[i]));
    }
    end_transfer();

    /* Clear every page: the controller keeps its RAM over a reset. */
    set_cursor(0, 0);
    begin_data();
    for (i = 0; i < DISPLAY_PAGES * DISPLAY_COLUMNS; ++i) {
        send_byte(0);
    }
    end_transfer();

    draw_lines(screen);
    demo_idle();
}
