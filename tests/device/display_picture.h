// The simulated display's RAM as a grey picture, ink where a pixel is lit:
// what the device test compares with glyphsheet's preview and what the
// display simulation writes.
#ifndef CHARS_TESTS_DEVICE_DISPLAY_PICTURE_H
#define CHARS_TESTS_DEVICE_DISPLAY_PICTURE_H

#include "model/sheet_image.h"
#include "simulated_board.h"

// From column `left` on, `width` columns of pixel rows `top` to `top + height`,
// each pixel a scale x scale block.
glyphsheet::Image DisplayPicture(const DisplayRam& ram, int left, int width, int top, int height, uint32_t scale);

#endif
