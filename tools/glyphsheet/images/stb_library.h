// The parts of stb_image and stb_image_write glyphsheet uses, compiled once in
// stb_library.cpp with the settings that keep their output the same on every target.
#ifndef GLYPHSHEET_STB_LIBRARY_H
#define GLYPHSHEET_STB_LIBRARY_H

#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_NO_LINEAR
#define STBI_NO_HDR
// glyphsheet reads one image on one thread; thread-local storage would only
// pull emulated TLS into the Windows build.
#define STBI_NO_THREAD_LOCALS
#define STBI_WRITE_NO_STDIO

#include <stb_image.h>
#include <stb_image_write.h>

#endif
