/*
 * Reads PGM files, binary P5 or plain P2, into a one-channel sheet image, and writes binary P5.
 * The reader parses width and height with ReadHeaderField and checks them through SheetImageScale.
 * Only then does it read maxval and size the pixel buffer. It fills the pixels by scaling each
 * sample from 0..maxval to 0..255 with ScaleSample. Any fault stops reading with a message that
 * names the field or the pixel.
 */
#include "images/pgm_io.h"

#include "model/visible_text.h"

namespace glyphsheet {

namespace {

const uint32_t MaxHeaderNumber = 65535;  // PGM's own limit for maxval, and far above any sheet side

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Whitespace and "#" comments (to the end of the line) may stand between any
// two header fields.
void SkipSpaceAndComments(const std::string& bytes, size_t& at) {
    while (at < bytes.size()) {
        if (IsSpace(bytes[at])) {
            ++at;
        } else if (bytes[at] == '#') {
            while (at < bytes.size() && bytes[at] != '\n' && bytes[at] != '\r') ++at;
        } else {
            break;
        }
    }
}

// Reads decimal digits only, with no sign. Checking the limit after each digit keeps value*10+9
// well inside 32 bits. It fails when there are no digits or the number goes above 65535.
bool ReadNumber(const std::string& bytes, size_t& at, uint32_t& value) {
    const size_t start = at;
    value = 0;
    while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9') {
        value = value * 10 + static_cast<uint32_t>(bytes[at] - '0');
        if (value > MaxHeaderNumber) return false;
        ++at;
    }
    return at > start;
}

bool ReadHeaderField(const std::string& bytes, size_t& at, const char* field, uint32_t& value,
                     std::string& error) {
    SkipSpaceAndComments(bytes, at);
    if (!ReadNumber(bytes, at, value) || value == 0) {
        error = std::string("PGM header: the ") + field + " should be a whole number from 1 to 65535";
        return false;
    }
    // A number must end at whitespace, at a comment or at the end of the data, so "12x" is refused
    // rather than read as 12.
    if (at < bytes.size() && !IsSpace(bytes[at]) && bytes[at] != '#') {
        error = std::string("PGM header: the ") + field + " is followed by '" + VisibleText(std::string_view(bytes).substr(at, 1)) + "'";
        return false;
    }
    return true;
}

uint8_t ScaleSample(uint32_t sample, uint32_t maxval) {
    if (maxval == 255) return static_cast<uint8_t>(sample);
    // Rounds to the nearest value: maxval 15 and sample 7 give (1785+7)/15 = 119.
    return static_cast<uint8_t>((sample * 255 + maxval / 2) / maxval);
}

std::string SampleFault(uint32_t sample, uint32_t maxval, size_t index, uint32_t width) {
    // The index is split into column and row: width 10 and index 23 give pixel (3, 2).
    return "pixel (" + std::to_string(index % width) + ", " + std::to_string(index / width) + ") is " +
           std::to_string(sample) + ", above the maxval " + std::to_string(maxval);
}

}  // namespace

// The magic number and the whitespace after it, as the format demands: "P5"
// alone could be the first two pixels of a raw sheet.
bool LooksLikePgm(const std::string& bytes) {
    return bytes.size() >= 3 && bytes[0] == 'P' && (bytes[1] == '5' || bytes[1] == '2') && IsSpace(bytes[2]);
}

bool ReadPgmSheetImage(const std::string& bytes, Image& grey, uint32_t& scale, std::string& error) {
    if (!LooksLikePgm(bytes)) {
        error = "not a PGM image: it does not begin with P5 or P2 and whitespace";
        return false;
    }
    // P2 stores its samples as decimal text; P5 stores them as bytes after the header.
    const bool plain = bytes[1] == '2';
    size_t at = 2;
    uint32_t width = 0, height = 0, maxval = 0;
    if (!ReadHeaderField(bytes, at, "width", width, error) || !ReadHeaderField(bytes, at, "height", height, error)) {
        return false;
    }
    // The size is checked before maxval is read and before the pixel buffer is sized, so an
    // oversized header allocates nothing.
    if (!SheetImageScale(width, height, scale, error)) return false;
    if (!ReadHeaderField(bytes, at, "maxval", maxval, error)) return false;

    grey = Image();
    grey.Width = width;
    grey.Height = height;
    grey.Channels = 1;
    const size_t count = static_cast<size_t>(width) * height;
    grey.Pixels.resize(count);
    if (plain) {
        for (size_t i = 0; i < count; ++i) {
            while (at < bytes.size() && IsSpace(bytes[at])) ++at;
            uint32_t sample = 0;
            if (at >= bytes.size()) {
                error = "PGM data ends after " + std::to_string(i) + " of " + std::to_string(count) + " pixels";
                return false;
            }
            // Plain samples are separated only by whitespace; a '#' or any other byte right after
            // a number is refused.
            if (!ReadNumber(bytes, at, sample) || (at < bytes.size() && !IsSpace(bytes[at]))) {
                error = "PGM data: pixel " + std::to_string(i) + " is not a whole number from 0 to 65535";
                return false;
            }
            if (sample > maxval) {
                error = "PGM data: " + SampleFault(sample, maxval, i, width);
                return false;
            }
            grey.Pixels[i] = ScaleSample(sample, maxval);
        }
        return true;
    }
    // Exactly one whitespace byte ends a binary header; the samples follow.
    if (at >= bytes.size() || !IsSpace(bytes[at])) {
        error = "PGM header: no whitespace after the maxval";
        return false;
    }
    ++at;
    // Samples above 255 take two bytes, most significant first.
    const size_t sampleBytes = maxval < 256 ? 1 : 2;
    const size_t available = bytes.size() - at;
    // Dividing the bytes left, rather than multiplying count, keeps this check from overflowing.
    // Extra bytes past the last pixel are ignored.
    if (available / sampleBytes < count) {
        error = "PGM data ends after " + std::to_string(available / sampleBytes) + " of " + std::to_string(count) +
                " pixels";
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* sample = reinterpret_cast<const unsigned char*>(bytes.data()) + at + i * sampleBytes;
        const uint32_t value = sampleBytes == 1 ? sample[0] : (static_cast<uint32_t>(sample[0]) << 8) | sample[1];
        if (value > maxval) {
            error = "PGM data: " + SampleFault(value, maxval, i, width);
            return false;
        }
        grey.Pixels[i] = ScaleSample(value, maxval);
    }
    return true;
}

std::string EncodePgm(const Image& image) {
    std::string out = "P5\n" + std::to_string(image.Width) + " " + std::to_string(image.Height) + "\n255\n";
    const size_t count = static_cast<size_t>(image.Width) * image.Height;
    out.reserve(out.size() + count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* pixel = &image.Pixels[i * image.Channels];
        // Three channels become grey through GreyFromRgb; any other channel count takes the
        // pixel's first byte.
        out += static_cast<char>(image.Channels == 3 ? GreyFromRgb(pixel[0], pixel[1], pixel[2]) : pixel[0]);
    }
    return out;
}

}  // namespace glyphsheet
