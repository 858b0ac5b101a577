// Writes one line with the font font6x8 on a 128x64 SSD1306 OLED module at
// I2C address 0x3C: on an Uno or Nano SDA is A4 and SCL is A5. Written by glyphsheet export.
#include <Wire.h>
#include <font6x8.h>

const uint8_t displayAddress = 0x3C;
// The control byte before the bytes of one transmission.
const uint8_t CommandsFollow = 0x00;
const uint8_t DataFollows = 0x40;

// A 128x64 module with its own charge pump, mounted the usual way round.
const uint8_t initCommands[] PROGMEM = {
    0xAE, 0xD5, 0x80, 0xA8, 63, 0xD3, 0, 0x8D, 0x14, 0x20, 0, 0xA1, 0xC8,
    0xDA, 0x12, 0x81, 0xCF, 0xD9, 0xF1, 0xDB, 0x40, 0xA4, 0xA6, 0x2E, 0xAF,
};

void sendCommand(uint8_t command) {
  Wire.beginTransmission(displayAddress);
  Wire.write(CommandsFollow);
  Wire.write(command);
  Wire.endTransmission();
}

// Horizontal addressing from (page, column) to the end of the display.
void setCursor(uint8_t page, uint8_t column) {
  sendCommand(0x21);
  sendCommand(column);
  sendCommand(127);
  sendCommand(0x22);
  sendCommand(page);
  sendCommand(7);
}

// One transmission a glyph: its six column bytes, one page column each.
void drawGlyph(uint8_t code) {
  Wire.beginTransmission(displayAddress);
  Wire.write(DataFollows);
  for (uint8_t k = 0; k < FONT6X8_WIDTH; k++) {
    // Below the first code the index wraps round past the last.
    const uint16_t index = (uint16_t)(code - FONT6X8_FIRST);
    uint8_t column = 0;  // codes the font does not hold stay blank
    if (index < FONT6X8_COUNT) column = pgm_read_byte(&font6x8[index][k]);
    Wire.write(column);
  }
  Wire.endTransmission();
}

void drawText(uint8_t page, uint8_t column, const char *text) {
  setCursor(page, column);
  while (*text) drawGlyph((uint8_t)*text++);
}

void setup() {
  Wire.begin();
  for (uint8_t i = 0; i < sizeof initCommands; i++) sendCommand(pgm_read_byte(&initCommands[i]));
  // Clear every page: the controller keeps its RAM over a reset.
  setCursor(0, 0);
  for (uint16_t i = 0; i < 128 * 8 / 16; i++) {
    Wire.beginTransmission(displayAddress);
    Wire.write(DataFollows);
    for (uint8_t k = 0; k < 16; k++) Wire.write((uint8_t)0);
    Wire.endTransmission();
  }
  drawText(0, 0, "Hello, world!");
}

void loop() {
}
