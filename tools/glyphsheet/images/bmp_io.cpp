/*
 * Reads a BMP sheet image into a one-channel grey Image, and writes grey or RGB images back out as
 * BMP. ReadBmpSheetImage checks the signature and the info header's size first, then the pixel
 * depth, the compression, any colour masks and the dimensions. SheetImageScale also sets scale. It
 * then reads the palette and turns each pixel to grey through the palette, the masks or its RGB
 * bytes. Run-length data is first unpacked by UnpackBmpRunLengths into one palette index per
 * pixel. EncodeBmp writes a 40-byte header, a grey-ramp palette for one-channel images, and padded
 * rows bottom up.
 */
#include "images/bmp_io.h"

#include "images/bmp_pixels.h"
#include "model/byte_reader.h"

namespace glyphsheet {

namespace {

// The 14-byte file header holds BM, the file size, two reserved words and the pixel data offset;
// the info header follows it.
const size_t FileHeaderSize = 14;
const size_t InfoHeaderSize = 40;  // BITMAPINFOHEADER; later versions only add to it
const uint32_t NoCompression = 0;  // BI_RGB
// Compression codes from the info header: RLE8, RLE4 and mask-described pixels, with alpha for
// code 6.
const uint32_t RunLength8 = 1, RunLength4 = 2, BitFields = 3, AlphaBitFields = 6;
// Offset 54: masks given with a plain 40-byte header sit here, right after it, and a V4/V5 header
// holds its masks at the same offset.
const size_t MasksAt = FileHeaderSize + InfoHeaderSize;  // inside a V4/V5 header, after a plain one
const size_t MaskSize = 4;
const BmpMasks Masks555 = {0x7C00, 0x03E0, 0x001F, 0};
const BmpMasks Masks888 = {0xFF0000, 0x00FF00, 0x0000FF, 0};
const int32_t PixelsPerMetre = 2835;  // 72 dpi
const uint32_t PaletteEntrySize = 4;  // blue, green, red, unused

// A header field; the header's size is checked before its fields are used,
// and a field past the end reads as 0.
uint32_t Little(const std::string& bytes, size_t at, unsigned size) {
    uint32_t value = 0;
    NumberAt(ReaderOver(bytes, ByteOrder::Little), at, size, value);
    return value;
}

// Appends the low size bytes of value, least significant first: 0x0102 with size 2 gives 02 01.
void PutLittle(std::string& out, uint32_t value, size_t size) {
    for (size_t i = 0; i < size; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Sizes of BITMAPINFOHEADER and its later versions. LooksLikeBmp also lets 12, the OS/2 core
// header, through so that it gets its own refusal.
bool KnownInfoHeaderSize(uint32_t size) {
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

// Each row is padded to a whole number of 32-bit words.
uint64_t RowBytes(uint32_t width, uint32_t bitsPerPixel) { return (uint64_t(width) * bitsPerPixel + 31) / 32 * 4; }

}  // namespace

// Needs 18 bytes: the file header plus the 4-byte size that opens the info header.
bool LooksLikeBmp(const std::string& bytes) {
    return bytes.size() >= FileHeaderSize + 4 && bytes[0] == 'B' && bytes[1] == 'M' &&
           (KnownInfoHeaderSize(Little(bytes, FileHeaderSize, 4)) || Little(bytes, FileHeaderSize, 4) == 12);
}

bool ReadBmpSheetImage(const std::string& bytes, Image& grey, uint32_t& scale, std::string& error) {
    if (!LooksLikeBmp(bytes)) {
        error = "not a BMP image: it does not begin with BM and a known header";
        return false;
    }
    const uint32_t headerSize = Little(bytes, FileHeaderSize, 4);
    if (!KnownInfoHeaderSize(headerSize)) {
        error = "BMP: an old OS/2 bitmap; save it again as a 24-bit or 256-colour BMP";
        return false;
    }
    // With the header present, every fixed field read below (up to offset 50) lies inside the
    // bytes.
    if (bytes.size() < FileHeaderSize + headerSize) {
        error = "BMP: the file ends inside its header";
        return false;
    }
    // Offsets in the file: 10 is the data offset, 18 the width, 22 the height, 26 the planes, 28
    // the bits per pixel, 30 the compression, and 46 the colours used.
    const uint32_t dataOffset = Little(bytes, 10, 4);
    const int32_t width = static_cast<int32_t>(Little(bytes, 18, 4));
    const int32_t signedHeight = static_cast<int32_t>(Little(bytes, 22, 4));
    const uint32_t planes = Little(bytes, 26, 2);
    const uint32_t bitsPerPixel = Little(bytes, 28, 2);
    const uint32_t compression = Little(bytes, 30, 4);
    const uint32_t coloursUsed = Little(bytes, 46, 4);
    const bool masked = bitsPerPixel == 16 || bitsPerPixel == 32;
    if (planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 24 && !masked)) {
        error = "BMP: " + std::to_string(bitsPerPixel) +
                " bits per pixel; glyphsheet reads 1-, 4- and 8-bit palette BMP and 16-, 24- and 32-bit colour";
        return false;
    }
    // Each run-length method is accepted only with its own depth, RLE8 with 8 bits and RLE4 with
    // 4; any other pairing is refused below.
    const bool runLengths = (compression == RunLength8 && bitsPerPixel == 8) ||
                            (compression == RunLength4 && bitsPerPixel == 4);
    const bool bitFields = (compression == BitFields || compression == AlphaBitFields) && masked;
    if (compression != NoCompression && !runLengths && !bitFields) {
        error = "BMP: compressed (method " + std::to_string(compression) + ") at " + std::to_string(bitsPerPixel) +
                " bits per pixel; save it uncompressed or run-length coded";
        return false;
    }
    // The masks: in a V4/V5 header, or right after a plain one (where they
    // come before any palette); without them, 5-5-5 and 8-8-8.
    BmpMasks masks = bitsPerPixel == 16 ? Masks555 : Masks888;
    size_t afterMasks = FileHeaderSize + headerSize;
    if (bitFields) {
        // The alpha mask is present from the 56-byte header up, or with compression 6. For
        // example, a 40-byte header with compression 3 reads three masks from 54 to 66, and the
        // palette would then start at 66.
        const bool alphaToo = headerSize >= 56 || compression == AlphaBitFields;
        const size_t end = MasksAt + (alphaToo ? 4 : 3) * MaskSize;
        if (bytes.size() < end) {
            error = "BMP: the file ends inside its colour masks";
            return false;
        }
        masks = {Little(bytes, MasksAt, 4), Little(bytes, MasksAt + 4, 4), Little(bytes, MasksAt + 8, 4),
                 alphaToo ? Little(bytes, MasksAt + 12, 4) : 0};
        if (headerSize == InfoHeaderSize) afterMasks = end;
        if (!BmpMasksUsable(masks)) {
            error = "BMP: its colour masks are not runs of bits";
            return false;
        }
    }
    // Negative height: rows top down. The most negative value has no positive twin.
    const bool topDown = signedHeight < 0;
    // Unsigned negation gives the magnitude even for the most negative height, 2^31, which is then
    // left to SheetImageScale.
    const uint32_t height = topDown ? 0u - static_cast<uint32_t>(signedHeight) : static_cast<uint32_t>(signedHeight);
    // The width is tested first so that a negative value never reaches the unsigned cast. Only
    // that case replaces the error SheetImageScale wrote.
    if (width <= 0 || !SheetImageScale(static_cast<uint32_t>(width), height, scale, error)) {
        if (width <= 0) error = "BMP: the width " + std::to_string(width) + " is not a size";
        return false;
    }
    if (runLengths && topDown) {
        error = "BMP: run-length coded rows must go bottom up; this file says top down";
        return false;
    }

    std::vector<uint8_t> palette;  // grey of each entry
    if (bitsPerPixel <= 8) {
        // A full palette has 2, 16 or 256 entries for 1, 4 or 8 bits, and a colours-used value of
        // 0 means a full palette.
        const uint32_t full = 1u << bitsPerPixel;
        const uint32_t entries = coloursUsed == 0 ? full : coloursUsed;
        const uint64_t paletteAt = afterMasks;
        // Summed in 64 bits; entries is at most 256 here, so the size test cannot wrap.
        if (entries > full || paletteAt + uint64_t(entries) * PaletteEntrySize > bytes.size()) {
            error = "BMP: the palette of " + std::to_string(entries) + " colours does not fit the file";
            return false;
        }
        for (uint32_t i = 0; i < entries; ++i) {
            // Entries are stored blue, green, red, so red is at +2.
            const size_t at = static_cast<size_t>(paletteAt) + i * PaletteEntrySize;
            palette.push_back(GreyFromRgb(static_cast<uint8_t>(bytes[at + 2]), static_cast<uint8_t>(bytes[at + 1]),
                                          static_cast<uint8_t>(bytes[at])));
        }
    }
    // grey is reset and sized before the later checks, so a refusal after this point leaves it
    // sized but only partly filled.
    grey = Image();
    grey.Width = static_cast<uint32_t>(width);
    grey.Height = height;
    grey.Channels = 1;
    grey.Pixels.resize(static_cast<size_t>(grey.Width) * height);
    // Checked before the pointer below is formed from the offset.
    if (dataOffset > bytes.size()) {
        error = "BMP: the file ends inside the pixel rows";
        return false;
    }
    const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.data()) + dataOffset;
    std::vector<uint8_t> unpacked;  // the palette indices of a run-length coded image
    if (runLengths && !UnpackBmpRunLengths(data, bytes.size() - dataOffset, bitsPerPixel, grey.Width, height,
                                           unpacked, error)) {
        return false;
    }
    const uint64_t rowBytes = RowBytes(static_cast<uint32_t>(width), bitsPerPixel);
    // Division instead of multiplication avoids overflow. rowBytes is at least 4 since width is
    // positive. For example, width 10 at 24 bits gives (240+31)/32*4 = 32 bytes a row.
    if (!runLengths && (bytes.size() - dataOffset) / rowBytes < height) {
        error = "BMP: the file ends inside the pixel rows";
        return false;
    }
    for (uint32_t y = 0; y < height; ++y) {
        // Stored rows run bottom up unless the height was negative, so output row y reads file row
        // height-1-y. Run-length images take their indices from unpacked, not from row.
        const unsigned char* row =
            runLengths ? data : data + static_cast<size_t>(rowBytes) * (topDown ? y : height - 1 - y);
        uint8_t* out = &grey.Pixels[static_cast<size_t>(y) * grey.Width];
        for (uint32_t x = 0; x < grey.Width; ++x) {
            if (bitsPerPixel == 24) {
                out[x] = GreyFromRgb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
                continue;
            }
            if (masked) {
                const unsigned char* p = row + x * (bitsPerPixel / 8);
                uint32_t pixel = 0;
                // The pixel's bytes are assembled little-endian: a 16-bit pixel becomes p[1]<<8 |
                // p[0].
                for (uint32_t i = bitsPerPixel / 8; i-- > 0;) pixel = (pixel << 8) | p[i];
                out[x] = GreyOfMaskedPixel(pixel, masks);
                continue;
            }
            uint32_t index = 0;
            if (runLengths) {
                index = unpacked[static_cast<size_t>(y) * grey.Width + x];
            } else {
                // The leftmost pixel sits in the byte's high bits.
                const uint32_t bit = x * bitsPerPixel;
                // For example, at 4 bits and x=3, bit=12 reads byte 1 shifted by 0, its low
                // nibble; at 1 bit and x=0 the shift is 7.
                index = (row[bit / 8] >> (8 - bitsPerPixel - bit % 8)) & ((1u << bitsPerPixel) - 1);
            }
            // A palette shorter than the depth allows, through colours used, leaves indices with
            // no entry, and these are refused.
            if (index >= palette.size()) {
                error = "BMP: pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is colour " +
                        std::to_string(index) + " of a palette of " + std::to_string(palette.size());
                return false;
            }
            out[x] = palette[index];
        }
    }
    return true;
}

// Three channels are written as 24-bit BGR with no palette; anything else as 8-bit, indexing a
// 256-entry palette whose entry i is grey i.
std::string EncodeBmp(const Image& image) {
    const bool rgb = image.Channels == 3;
    const uint32_t bitsPerPixel = rgb ? 24 : 8;
    const uint32_t paletteSize = rgb ? 0 : 256 * PaletteEntrySize;
    const uint32_t rowBytes = static_cast<uint32_t>(RowBytes(image.Width, bitsPerPixel));
    const uint32_t dataOffset = static_cast<uint32_t>(FileHeaderSize + InfoHeaderSize) + paletteSize;
    const uint32_t dataSize = rowBytes * image.Height;
    std::string out = "BM";
    PutLittle(out, dataOffset + dataSize, 4);
    PutLittle(out, 0, 4);  // two reserved words
    PutLittle(out, dataOffset, 4);
    PutLittle(out, InfoHeaderSize, 4);
    PutLittle(out, image.Width, 4);
    PutLittle(out, image.Height, 4);  // positive: bottom row first
    PutLittle(out, 1, 2);
    PutLittle(out, bitsPerPixel, 2);
    PutLittle(out, NoCompression, 4);
    PutLittle(out, dataSize, 4);
    PutLittle(out, PixelsPerMetre, 4);
    PutLittle(out, PixelsPerMetre, 4);
    // Colours used is 256 when there is a palette, and the important-colours word is 0.
    PutLittle(out, rgb ? 0 : 256, 4);
    PutLittle(out, 0, 4);
    // i * 0x010101 sets blue, green and red all to i, with a zero fourth byte.
    for (uint32_t i = 0; !rgb && i < 256; ++i) PutLittle(out, i * 0x010101u, 4);
    out.reserve(out.size() + dataSize);
    // Rows are written from the last to the first to match the positive height in the header.
    for (uint32_t y = image.Height; y-- > 0;) {
        const uint8_t* row = &image.Pixels[static_cast<size_t>(y) * image.Width * image.Channels];
        for (uint32_t x = 0; x < image.Width; ++x) {
            if (rgb) {
                out += static_cast<char>(row[x * 3 + 2]);
                out += static_cast<char>(row[x * 3 + 1]);
                out += static_cast<char>(row[x * 3]);
            } else {
                out += static_cast<char>(row[x]);
            }
        }
        // Pads each row to its 4-byte multiple: a grey row of width 10 has rowBytes 12, so it gets
        // 2 zero bytes.
        out.append(rowBytes - image.Width * (rgb ? 3 : 1), '\0');
    }
    return out;
}

}  // namespace glyphsheet
