// Draws text held in flash on a 128x64 SSD1306 OLED module at I2C address
// 0x3C with the font of the library font6x8, then idles: the Arduino twin of
// ../avr/demo.asm and ../avr/c/demo.c, for an Uno or Nano (ATmega328P), the
// module's SDA on A4 and SCL on A5.
//
// The library in ../libraries/font6x8 is what
// "glyphsheet export Chars.raw -o font6x8 --format arduino" writes:
// font6x8[code - FONT6X8_FIRST][k] is pixel column k of the glyph of code,
// bit 0 the top pixel, which is exactly one column of one SSD1306 page (8
// pixel rows). The table is in flash, so each byte is read with pgm_read_byte.
#include <Wire.h>
#include <font6x8.h>

const uint8_t DisplayAddress = 0x3C;
// The control byte that opens a transmission: commands or display RAM bytes follow.
const uint8_t CommandsFollow = 0x00;
const uint8_t DataFollows = 0x40;
const uint8_t DisplayColumns = 128;
const uint8_t DisplayPages = 8;
const uint8_t EndOfText = 0xFF;  // a page number that ends the screen's lines
// Wire sends at most 32 bytes a transmission: the control byte and this many.
const uint8_t BytesPerTransmission = 16;

// A 128x64 module with its own charge pump, mounted the usual way round.
const uint8_t initCommands[] PROGMEM = {
    0xAE,        // display off
    0xD5, 0x80,  // clock divide and oscillator
    0xA8, 63,    // multiplex: 64 rows
    0xD3, 0,     // no display offset
    0x8D, 0x14,  // charge pump on
    0x20, 0,     // horizontal addressing
    0xA1, 0xC8,  // column 127 at segment 0, rows scanned upwards
    0xDA, 0x12,  // alternative row wiring
    0x81, 0xCF,  // contrast
    0xD9, 0xF1,  // pre-charge periods
    0xDB, 0x40,  // VCOMH level
    0xA4, 0xA6,  // show the RAM, not inverted
    0x2E, 0xAF,  // no scrolling; display on
};

// The screen: per line a page (0 to 7, a page is 8 pixel rows), the first
// pixel column (0 to 127), the codes (1 to 255; Latin-1 with the sample font)
// and a 0. 21 glyphs fill a line. A page of EndOfText ends the list. The
// strings are split where an escape would run on into the next character.
const char screen[] PROGMEM =
    "\0\0" "Chars.inc on SSD1306!" "\0"
    "\2\0" "Caf\xE9 21.5\xB0" "C \xB1" "2 \xB5" "A" "\0"
    "\4\11" "Gr\xFC\xDF" "e, Se\xF1" "or!" "\0"
    "\7\0" "0123456789+-*/=<>[]{}" "\0"
    "\xFF";

void sendCommands(const uint8_t *commands, uint8_t count) {
  Wire.beginTransmission(DisplayAddress);
  Wire.write(CommandsFollow);
  for (uint8_t i = 0; i < count; i++) Wire.write(commands[i]);
  Wire.endTransmission();
}

// Horizontal addressing from (page, column) to the end of the display.
void setCursor(uint8_t page, uint8_t column) {
  const uint8_t window[] = {0x21, column, DisplayColumns - 1, 0x22, page, DisplayPages - 1};
  sendCommands(window, sizeof window);
}

// One transmission a glyph: its six column bytes.
void drawGlyph(uint8_t code) {
  Wire.beginTransmission(DisplayAddress);
  Wire.write(DataFollows);
  for (uint8_t k = 0; k < FONT6X8_WIDTH; k++) {
    // Below the first code the index wraps round past the last.
    const uint16_t index = (uint16_t)(code - FONT6X8_FIRST);
    uint8_t column = 0;  // a code the font does not hold stays blank
    if (index < FONT6X8_COUNT) column = pgm_read_byte(&font6x8[index][k]);
    Wire.write(column);
  }
  Wire.endTransmission();
}

// Draws the lines listed at text: each a page, a pixel column, the codes, and 0.
void drawLines(const char *text) {
  for (;;) {
    const uint8_t page = pgm_read_byte(text++);
    if (page == EndOfText) return;
    setCursor(page, pgm_read_byte(text++));
    uint8_t code;
    while ((code = pgm_read_byte(text++)) != 0) drawGlyph(code);
  }
}

// Where a finished run stays; a real sketch goes on in loop() instead. A
// function of its own, with C's plain name, so that a simulation can tell
// the demo is done.
extern "C" void demoIdle(void) __attribute__((noinline, noreturn));
extern "C" void demoIdle(void) {
  for (;;) {
  }
}

void setup() {
  Wire.begin();
  for (uint8_t i = 0; i < sizeof initCommands; i++) {
    const uint8_t command = pgm_read_byte(&initCommands[i]);
    sendCommands(&command, 1);
  }
  // Clear every page: the controller keeps its RAM over a reset.
  setCursor(0, 0);
  for (uint16_t i = 0; i < DisplayColumns * DisplayPages / BytesPerTransmission; i++) {
    Wire.beginTransmission(DisplayAddress);
    Wire.write(DataFollows);
    for (uint8_t k = 0; k < BytesPerTransmission; k++) Wire.write((uint8_t)0);
    Wire.endTransmission();
  }
  drawLines(screen);
  demoIdle();
}

void loop() {
}
