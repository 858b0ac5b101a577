/*
 * Reads and writes PNG images in memory through libpng. Reading feeds libpng from a string through
 * ReadFromMemory, asks for 8-bit RGBA, checks the size with SheetImageScale, and then flattens
 * each pixel to grey over paper. Writing encodes an RGB or grey Image into a string through
 * WriteToString. A libpng error reaches OnPngError, which copies the message into the caller's
 * PngFailure and jumps back to the setjmp in the helper that made the failing call; the caller
 * then destroys the libpng structs.
 */
#include "png_io.h"

#include <png.h>
#include <stdio.h>
#include <string.h>

#include <vector>

// libpng reports errors by longjmp. Each function below that calls libpng sets
// its jump point first and holds nothing with a destructor, so the jump skips
// no C++ clean-up; the buffers live in the callers.

namespace glyphsheet {

namespace {

struct PngFailure {
    // Filled by OnPngError; snprintf cuts a longer message to fit.
    char Message[160];
};

struct PngSource {
    const std::string* Bytes;
    // How many bytes have been read so far; ReadFromMemory keeps it within Bytes->size().
    size_t At;
};

void OnPngError(png_structp png, png_const_charp message) {
    PngFailure* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    snprintf(failure->Message, sizeof failure->Message, "%s", message);
    png_longjmp(png, 1);
}

// Warnings are dropped; only errors fail a read or write.
void OnPngWarning(png_structp, png_const_charp) {}

void ReadFromMemory(png_structp png, png_bytep data, size_t length) {
    PngSource* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // Written as a subtraction because At never exceeds the size. png_error does not return; it
    // ends in OnPngError's jump.
    if (length > source->Bytes->size() - source->At) png_error(png, "the file ends inside the image");
    memcpy(data, source->Bytes->data() + source->At, length);
    source->At += length;
}

void WriteToString(png_structp png, png_bytep data, size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void FlushNothing(png_structp) {}

// Reads the header and asks libpng for 8-bit RGBA rows whatever the file holds.
bool ReadPngHeader(png_structp png, png_infop info, png_uint_32* width, png_uint_32* height) {
    // setjmp returns 0 when the jump point is set and nonzero when OnPngError jumps back, which
    // turns a libpng error into false.
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    *width = png_get_image_width(png, info);
    *height = png_get_image_height(png, info);
    // Palette, low-bit and transparency data are expanded, 16-bit samples scaled to 8, grey made
    // RGB, and an opaque alpha added where the file has none. png_read_update_info makes the row
    // size reflect these changes.
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return true;
}

bool ReadPngRows(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    return true;
}

bool WritePngImage(png_structp png, png_infop info, const Image* image, png_bytepp rows, std::string* out) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, out, WriteToString, FlushNothing);
    png_set_IHDR(png, info, image->Width, image->Height, 8,
                 image->Channels == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

bool PngSupported() { return true; }

bool ReadPngSheetImage(const std::string& bytes, Image& grey, uint32_t& scale, std::string& error) {
    if (!LooksLikePng(bytes)) {
        error = "not a PNG image: the PNG signature is missing";
        return false;
    }
    PngFailure failure = {};
    PngSource source = {&bytes, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "libpng could not start";
        return false;
    }
    png_set_read_fn(png, &source, ReadFromMemory);

    png_uint_32 width = 0, height = 0;
    bool ok = ReadPngHeader(png, info, &width, &height);
    std::vector<uint8_t> rgba;
    std::vector<png_bytep> rows;
    if (!ok) {
        error = std::string("PNG: ") + failure.Message;
    } else if (!SheetImageScale(width, height, scale, error)) {
        ok = false;
    } else if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) {
        error = "PNG: libpng did not give 8-bit RGBA rows";
        ok = false;
    } else {
        rgba.resize(static_cast<size_t>(width) * height * 4);
        rows.resize(height);
        for (png_uint_32 y = 0; y < height; ++y) rows[y] = &rgba[static_cast<size_t>(y) * width * 4];
        ok = ReadPngRows(png, rows.data());
        if (!ok) error = std::string("PNG: ") + failure.Message;
    }
    // The struct is destroyed on every path before the result is checked; rgba and the message
    // outlive it.
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) return false;

    grey = Image();
    grey.Width = width;
    grey.Height = height;
    grey.Channels = 1;
    grey.Pixels.resize(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < grey.Pixels.size(); ++i) {
        const uint8_t* pixel = &rgba[i * 4];
        const uint32_t value = GreyFromRgb(pixel[0], pixel[1], pixel[2]);
        const uint32_t alpha = pixel[3];
        // Alpha blends each pixel over PaperByte with rounding: alpha 255 keeps the grey and alpha
        // 0 gives PaperByte, so transparent areas read as paper.
        grey.Pixels[i] = static_cast<uint8_t>((value * alpha + PaperByte * (255 - alpha) + 127) / 255);
    }
    return true;
}

bool EncodePng(const Image& image, std::string& out, std::string& error) {
    PngFailure failure = {};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error = "libpng could not start";
        return false;
    }
    std::vector<png_bytep> rows(image.Height);
    const size_t stride = static_cast<size_t>(image.Width) * image.Channels;
    for (uint32_t y = 0; y < image.Height; ++y) {
        // libpng's row type is not const, but writing only reads the rows.
        rows[y] = const_cast<png_bytep>(&image.Pixels[y * stride]);
    }
    // The write callback appends, so out must start empty.
    out.clear();
    const bool ok = WritePngImage(png, info, &image, rows.data(), &out);
    if (!ok) error = std::string("PNG: ") + failure.Message;
    png_destroy_write_struct(&png, &info);
    return ok;
}

}  // namespace glyphsheet
