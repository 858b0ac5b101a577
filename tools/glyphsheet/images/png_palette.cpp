/*
 * Checks that every pixel of an indexed-colour PNG names an entry its palette has. Collect gathers
 * the palette size and the IDAT data joined in order. That data is inflated through stb's zlib
 * decoder. Each Adam7 pass, or the whole image when it is not interlaced, is then walked row by
 * row: Unfilter undoes each row's filter in place, and the packed indices are read out. The first
 * index at or beyond the palette's size fails the check with a message, as do a short stream and
 * an unknown filter.
 */
#include "images/png_palette.h"

#include <stdint.h>
#include <stdlib.h>

#include <string>

#include "images/stb_library.h"
#include "model/byte_reader.h"

namespace glyphsheet {

namespace {

const size_t SignatureSize = 8;
const size_t ChunkOverhead = 12;  // length, type, CRC
const uint8_t IndexedColourType = 3;
const size_t PaletteEntrySize = 3;  // red, green, blue
enum Filter { FilterNone, FilterSub, FilterUp, FilterAverage, FilterPaeth };

// One Adam7 pass, or the whole image when it is not interlaced.
struct Pass {
    uint32_t X0, Y0, DX, DY;
};
const Pass Adam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                      {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
const Pass WholeImage[] = {{0, 0, 1, 1}};

// The Paeth predictor picks whichever neighbour lies nearest to left+above-aboveLeft, with ties
// going to left, then to above. With left 10, above 20 and aboveLeft 15, the estimate is 15 and
// the distances are 5, 5 and 0, so aboveLeft is chosen.
uint8_t Paeth(int left, int above, int aboveLeft) {
    const int estimate = left + above - aboveLeft;
    const int toLeft = abs(estimate - left), toAbove = abs(estimate - above), toAboveLeft = abs(estimate - aboveLeft);
    if (toLeft <= toAbove && toLeft <= toAboveLeft) return static_cast<uint8_t>(left);
    return static_cast<uint8_t>(toAbove <= toAboveLeft ? above : aboveLeft);
}

// Undoes a row's filter in place; an indexed pixel's filter unit is one byte.
bool Unfilter(uint8_t filter, uint8_t* row, const uint8_t* above, size_t length) {
    // Working left to right in place means the byte on the left is already unfiltered when the
    // next byte uses it, as the filters require. A null above stands for a row of zeros at the top
    // of a pass.
    for (size_t i = 0; i < length; ++i) {
        const int left = i > 0 ? row[i - 1] : 0;
        const int up = above ? above[i] : 0;
        const int upLeft = above && i > 0 ? above[i - 1] : 0;
        switch (filter) {
            case FilterNone: break;
            case FilterSub: row[i] = static_cast<uint8_t>(row[i] + left); break;
            case FilterUp: row[i] = static_cast<uint8_t>(row[i] + up); break;
            case FilterAverage: row[i] = static_cast<uint8_t>(row[i] + (left + up) / 2); break;
            case FilterPaeth: row[i] = static_cast<uint8_t>(row[i] + Paeth(left, up, upLeft)); break;
            default: return false;
        }
    }
    return true;
}

struct Indexed {
    uint32_t Width, Height, BitDepth;
    bool Interlaced;
    size_t PaletteEntries;
    std::string Data;  // every IDAT chunk's bytes, in order
};

// The chunks were checked whole before this runs; a reader still bounds each.
void Collect(const std::string& bytes, Indexed& image) {
    ByteReader reader = ReaderOver(bytes, ByteOrder::Big);
    SkipBytes(reader, SignatureSize);
    uint32_t length = 0;
    while (HasBytes(reader, ChunkOverhead) && ReadU32(reader, length)) {
        const std::string type = bytes.substr(reader.At, 4);
        SkipBytes(reader, 4);
        // Stops at a chunk whose data and CRC do not fit; the 64-bit sum keeps a length near 2^32
        // from wrapping.
        if (!HasBytes(reader, static_cast<uint64_t>(length) + 4)) break;
        // A repeated PLTE overwrites the count. With no PLTE the count stays 0, and the first
        // pixel checked fails.
        if (type == "PLTE") image.PaletteEntries = length / PaletteEntrySize;
        if (type == "IDAT") image.Data.append(bytes, reader.At, length);
        if (type == "IEND") break;
        SkipBytes(reader, static_cast<uint64_t>(length) + 4);
    }
}

bool Fail(const std::string& reason, std::string& error) {
    error = "PNG: " + reason;
    return false;
}

}  // namespace

bool PngPixelsWithinPalette(const std::string& bytes, std::string& error) {
    const size_t headerAt = SignatureSize + 8;
    // Only indexed images are checked; other colour types, and data too short to hold IHDR, pass
    // unchecked.
    if (bytes.size() < headerAt + 13 || static_cast<uint8_t>(bytes[headerAt + 9]) != IndexedColourType) return true;
    const ByteReader whole = ReaderOver(bytes, ByteOrder::Big);
    uint32_t width = 0, height = 0;
    NumberAt(whole, headerAt, 4, width);
    NumberAt(whole, headerAt + 4, 4, height);
    Indexed image{width, height,
                  static_cast<uint8_t>(bytes[headerAt + 8]), bytes[headerAt + 12] != 0, 0, std::string()};
    Collect(bytes, image);
    const Pass* passes = image.Interlaced ? Adam7 : WholeImage;
    const size_t passCount = image.Interlaced ? sizeof Adam7 / sizeof Adam7[0] : 1;
    int length = 0;
    char* raw = stbi_zlib_decode_malloc(image.Data.data(), static_cast<int>(image.Data.size()), &length);
    if (!raw) return Fail("its pixel data cannot be unpacked", error);
    uint8_t* data = reinterpret_cast<uint8_t*>(raw);
    const size_t size = static_cast<size_t>(length);
    // A bit depth of 4 gives a mask of 15.
    const uint32_t mask = (1u << image.BitDepth) - 1;
    size_t at = 0;
    bool ok = true;
    for (size_t p = 0; ok && p < passCount; ++p) {
        const Pass& pass = passes[p];
        if (pass.X0 >= image.Width || pass.Y0 >= image.Height) continue;
        // Counts the columns in this pass, rounded up: width 10, in the pass that starts at 4 with
        // step 8, gives (10-4+7)/8 = 1. A row then takes columns*depth bits rounded up to whole
        // bytes, which is 5 bytes for 10 columns at depth 4.
        const uint32_t columns = (image.Width - pass.X0 + pass.DX - 1) / pass.DX;
        const size_t rowBytes = (static_cast<size_t>(columns) * image.BitDepth + 7) / 8;
        // Reset for each pass, since a pass's first row has no row above it.
        const uint8_t* above = nullptr;
        for (uint32_t y = pass.Y0; ok && y < image.Height; y += pass.DY) {
            if (size - at < rowBytes + 1) {
                ok = Fail("its pixel data ends early", error);
                break;
            }
            uint8_t* row = data + at + 1;
            if (!Unfilter(data[at], row, above, rowBytes)) {
                ok = Fail("a row has the unknown filter " + std::to_string(data[at]), error);
                break;
            }
            for (uint32_t column = 0; column < columns; ++column) {
                // The leftmost pixel sits in the byte's high bits.
                const size_t bit = static_cast<size_t>(column) * image.BitDepth;
                // For depth 2 and column 5, bit 10 is in byte 1, which is shifted right by 8-2-2 =
                // 4 and masked with 3.
                const uint32_t index = (row[bit / 8] >> (8 - image.BitDepth - bit % 8)) & mask;
                if (index < image.PaletteEntries) continue;
                ok = Fail("pixel (" + std::to_string(pass.X0 + column * pass.DX) + ", " + std::to_string(y) +
                              ") is colour " + std::to_string(index) + " of a palette of " +
                              std::to_string(image.PaletteEntries),
                          error);
                break;
            }
            above = row;
            at += rowBytes + 1;
        }
    }
    // The loops break instead of returning, so the inflated buffer is freed on every path once it
    // has been made.
    stbi_image_free(raw);
    return ok;
}

}  // namespace glyphsheet
