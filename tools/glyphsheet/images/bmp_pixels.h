// The BMP pixel encodings that paint programs write beyond palette indices
// and 24-bit colour: colour in bit masks (16 and 32 bits, 5-6-5, 5-5-5, with
// alpha in the masks of a V4/V5 header) and run-length coded palette images.
#ifndef GLYPHSHEET_BMP_PIXELS_H
#define GLYPHSHEET_BMP_PIXELS_H

#include <stdint.h>

#include <string>
#include <vector>

namespace glyphsheet {

struct BmpMasks {
    uint32_t Red, Green, Blue, Alpha;  // Alpha 0: opaque
};

// Each colour mask one run of set bits, the alpha mask none or one.
bool BmpMasksUsable(const BmpMasks& masks);

// The grey of a pixel's colour (GreyFromRgb), laid over white paper by its alpha.
uint8_t GreyOfMaskedPixel(uint32_t pixel, const BmpMasks& masks);

// RLE8 (bitsPerPixel 8) or RLE4 (4) data into width x height palette
// indices, top row first. Pixels the codes skip are colour 0.
bool UnpackBmpRunLengths(const unsigned char* data, size_t size, uint32_t bitsPerPixel, uint32_t width,
                         uint32_t height, std::vector<uint8_t>& indices, std::string& error);

}  // namespace glyphsheet

#endif
