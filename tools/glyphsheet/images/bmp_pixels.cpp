/*
 * Turns the BMP pixel forms that need more than a table lookup into grey values or palette
 * indices. GreyOfMaskedPixel scales each masked field to 0-255 with Channel, and Channel needs a
 * mask that is one nonzero run of bits, which BmpMasksUsable tests. When there is an alpha mask,
 * GreyOfMaskedPixel mixes the grey with PaperByte by that alpha. UnpackBmpRunLengths expands RLE4
 * or RLE8 codes into a zeroed index buffer, writing rows from the top while the codes count them
 * from the bottom.
 */
#include "images/bmp_pixels.h"

#include "model/sheet_image.h"

namespace glyphsheet {

namespace {

const uint32_t FullChannel = 255;
// The escape codes of a run-length coded BMP, after a zero count byte.
const unsigned char EndOfLine = 0, EndOfBitmap = 1, Delta = 2;

// Counts zero bits from the bottom; a zero mask gives 32.
int LowestSetBit(uint32_t mask) {
    int shift = 0;
    while (shift < 32 && !(mask & (1u << shift))) ++shift;
    return shift;
}

// True when the set bits are contiguous: shifted down, a run like 0x3F plus one is 0x40, which
// shares no bit with it, while 0x505 plus one is 0x506, which shares 0x504.
bool OneRun(uint32_t mask) {
    if (mask == 0) return false;
    const uint32_t shifted = mask >> LowestSetBit(mask);
    return (shifted & (shifted + 1)) == 0;
}

// The masked field scaled to 0-255, rounded.
uint32_t Channel(uint32_t pixel, uint32_t mask) {
    // For the 5-bit red of 5-6-5, mask 0xF800 gives shift 11 and top 31, and a field of 16 becomes
    // (16*255+15)/31 = 132.
    const int shift = LowestSetBit(mask);
    const uint64_t top = mask >> shift;
    const uint64_t value = (pixel & mask) >> shift;
    return static_cast<uint32_t>((value * FullChannel + top / 2) / top);
}

}  // namespace

bool BmpMasksUsable(const BmpMasks& masks) {
    return OneRun(masks.Red) && OneRun(masks.Green) && OneRun(masks.Blue) && (masks.Alpha == 0 || OneRun(masks.Alpha));
}

uint8_t GreyOfMaskedPixel(uint32_t pixel, const BmpMasks& masks) {
    const uint32_t grey = GreyFromRgb(static_cast<uint8_t>(Channel(pixel, masks.Red)),
                                      static_cast<uint8_t>(Channel(pixel, masks.Green)),
                                      static_cast<uint8_t>(Channel(pixel, masks.Blue)));
    if (masks.Alpha == 0) return static_cast<uint8_t>(grey);
    // Alpha 255 gives back the grey itself, (grey*255 + 0 + 127)/255, and alpha 0 gives PaperByte.
    const uint32_t alpha = Channel(pixel, masks.Alpha);
    return static_cast<uint8_t>((grey * alpha + PaperByte * (FullChannel - alpha) + 127) / FullChannel);
}

bool UnpackBmpRunLengths(const unsigned char* data, size_t size, uint32_t bitsPerPixel, uint32_t width,
                         uint32_t height, std::vector<uint8_t>& indices, std::string& error) {
    // Assigning zeros first makes colour 0 of every pixel the codes skip, whether by end of line,
    // by delta or by an early end of image.
    indices.assign(static_cast<size_t>(width) * height, 0);
    const bool nibbles = bitsPerPixel == 4;
    uint32_t x = 0, y = 0;  // y counts rows from the bottom, as the file stores them
    size_t at = 0;
    // Writes one index at the cursor and advances it. A pixel outside the image stops decoding,
    // and the row is flipped because y counts from the bottom.
    const auto put = [&](uint32_t index) {
        if (x >= width || y >= height) return false;
        indices[static_cast<size_t>(height - 1 - y) * width + x] = static_cast<uint8_t>(index);
        ++x;
        return true;
    };
    const std::string past = "BMP: its compressed pixels run past the image's edge";
    for (;;) {
        if (size - at < 2) {
            error = "BMP: its compressed pixels end without the end-of-image code";
            return false;
        }
        const unsigned count = data[at], value = data[at + 1];
        at += 2;
        if (count > 0) {
            for (unsigned i = 0; i < count; ++i) {
                // An encoded run in RLE4 alternates the byte's two nibbles, high nibble first:
                // count 5 of value 0x12 gives 1, 2, 1, 2, 1.
                const uint32_t index = nibbles ? (i % 2 ? value & 0x0F : value >> 4) : value;
                if (!put(index)) {
                    error = past;
                    return false;
                }
            }
        } else if (value == EndOfLine) {
            x = 0;
            ++y;
        } else if (value == EndOfBitmap) {
            return true;
        } else if (value == Delta) {
            if (size - at < 2) {
                error = "BMP: its compressed pixels end without the end-of-image code";
                return false;
            }
            x += data[at];
            y += data[at + 1];
            at += 2;
        } else {
            // A literal run of value pixels, padded to a 16-bit boundary.
            const size_t bytes = nibbles ? (value + 1u) / 2 : value;
            // Literal data is padded to an even byte count: three RLE4 pixels take 2 bytes, padded
            // to 2, while three RLE8 pixels take 3 bytes, padded to 4.
            const size_t padded = (bytes + 1) / 2 * 2;
            if (size - at < padded) {
                error = "BMP: its compressed pixels end without the end-of-image code";
                return false;
            }
            for (unsigned i = 0; i < value; ++i) {
                const unsigned char byte = data[at + (nibbles ? i / 2 : i)];
                const uint32_t index = nibbles ? (i % 2 ? byte & 0x0F : byte >> 4) : byte;
                if (!put(index)) {
                    error = past;
                    return false;
                }
            }
            at += padded;
        }
    }
}

}  // namespace glyphsheet
