/*
 * Chooses an image format in one place and hands the work to the PNG, BMP or PGM code. An output
 * format comes from the ending of the file's name, matched without regard to case. An input format
 * comes from the file's first bytes, tested in the order PNG, BMP, PGM.
 */
#include "images/image_formats.h"

#include "images/bmp_io.h"
#include "images/pgm_io.h"
#include "images/png_io.h"

namespace glyphsheet {

namespace {

const char* const OtherPictureEndings[] = {".ppm", ".pnm", ".pbm", ".gif", ".jpg", ".jpeg",
                                           ".tif", ".tiff", ".webp", ".ico"};

}  // namespace

const char ImageNameChoices[] = ".png, .bmp or .pgm";

// Only the name is folded to lower case, so the suffix passed in must already be lower case. A
// name shorter than the suffix never matches.
bool EndsWith(const std::string& name, const char* lowerSuffix) {
    const std::string suffix(lowerSuffix);
    if (name.size() < suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i) {
        char c = name[name.size() - suffix.size() + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

bool ImageFormatOfName(const std::string& name, ImageFormat& format) {
    if (EndsWith(name, ".png")) {
        format = ImageFormat::Png;
    } else if (EndsWith(name, ".bmp")) {
        format = ImageFormat::Bmp;
    } else if (EndsWith(name, ".pgm")) {
        format = ImageFormat::Pgm;
    } else {
        return false;
    }
    return true;
}

bool HasImageExtension(const std::string& name) {
    ImageFormat ignored;
    // The three endings glyphsheet writes are tried first, then the endings of pictures it cannot
    // write, such as .jpg.
    if (ImageFormatOfName(name, ignored)) return true;
    for (const char* ending : OtherPictureEndings) {
        if (EndsWith(name, ending)) return true;
    }
    return false;
}

const char* ImageKind(const std::string& bytes) {
    if (LooksLikePng(bytes)) return "a PNG image";
    if (LooksLikeBmp(bytes)) return "a BMP image";
    if (LooksLikePgm(bytes)) return "a PGM image";
    return nullptr;
}

bool ReadSheetImage(const std::string& bytes, Image& grey, uint32_t& scale, std::string& error) {
    if (LooksLikePng(bytes)) return ReadPngSheetImage(bytes, grey, scale, error);
    if (LooksLikeBmp(bytes)) return ReadBmpSheetImage(bytes, grey, scale, error);
    // Anything that is neither PNG nor BMP goes to the PGM reader, and its signature check gives
    // the error for a file of unknown kind.
    return ReadPgmSheetImage(bytes, grey, scale, error);
}

bool EncodeImage(ImageFormat format, const Image& image, std::string& bytes, std::string& error) {
    switch (format) {
    case ImageFormat::Png:
        return EncodePng(image, bytes, error);
    case ImageFormat::Bmp:
        bytes = EncodeBmp(image);
        return true;
    case ImageFormat::Pgm:
        bytes = EncodePgm(image);
        return true;
    }
    // Reached only when the format holds none of the three enum values.
    return false;
}

}  // namespace glyphsheet
