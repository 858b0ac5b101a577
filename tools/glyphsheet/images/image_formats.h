// The image formats glyphsheet reads and writes (PNG, BMP, PGM) chosen in one
// place: by an output file's name, or by an input file's first bytes.
#ifndef GLYPHSHEET_IMAGE_FORMATS_H
#define GLYPHSHEET_IMAGE_FORMATS_H

#include <string>

#include "model/sheet_image.h"

namespace glyphsheet {

enum class ImageFormat { Png, Bmp, Pgm };

// What a name ending tells; case does not matter.
bool EndsWith(const std::string& name, const char* lowerSuffix);
bool ImageFormatOfName(const std::string& name, ImageFormat& format);
// Also formats glyphsheet does not write (.jpg, .gif, ...): the name of a picture.
bool HasImageExtension(const std::string& name);
// For messages: "name the image .png, .bmp or .pgm".
extern const char ImageNameChoices[];

// "a PNG image", "a BMP image", "a PGM image" from the signature, or null.
const char* ImageKind(const std::string& bytes);

// Reads an image of the sheet whatever its format; ImageKind must know it.
bool ReadSheetImage(const std::string& bytes, Image& grey, uint32_t& scale, std::string& error);

bool EncodeImage(ImageFormat format, const Image& image, std::string& bytes, std::string& error);

}  // namespace glyphsheet

#endif
