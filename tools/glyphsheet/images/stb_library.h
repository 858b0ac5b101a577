// The parts of stb_image and stb_image_write glyphsheet uses, compiled once in
// stb_library.cpp with the settings that keep their output the same on every
// target; and stb's inflate for gzip, telling where a stream ends.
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

#include <stddef.h>

#include <stb_image.h>
#include <stb_image_write.h>

namespace glyphsheet {

// The largest block stb_image may take from now on, 0 for no limit: set to
// what an image's size needs, so that image data that unpacks to more fails
// ("outofmem") before it costs more time and memory.
void LimitImageBlock(size_t bytes);
void* ImageBlock(size_t bytes);
void* ImageBlockResized(void* block, size_t bytes);

// stb counts its buffers in int.
const size_t InflateMaxSize = 0x7FFFFFFF;

struct InflateOutcome {
    size_t Written = 0;        // bytes put out
    size_t Used = 0;           // input bytes the stream took, to the end of its last block
    bool InputEnded = false;   // the input was all taken, or ran out before the last block ended
    bool OutputFull = false;   // the stream has more to give than out holds
};

// Raw deflate data (no zlib header), the start of in, into out: stb's inflate,
// which alone does not tell where in its input the stream ended.
bool InflateRaw(const char* in, size_t inSize, char* out, size_t outSize, InflateOutcome& outcome);

}  // namespace glyphsheet

#endif
