// The one translation unit that holds stb's implementation. Its headers come
// from the system include path (-isystem), so their code is outside our warnings.
#include <stdlib.h>
#include <string.h>

#include <stddef.h>

namespace glyphsheet {

namespace {

size_t ImageBlockLimit = 0;

}  // namespace

void LimitImageBlock(size_t bytes) { ImageBlockLimit = bytes; }

void* ImageBlock(size_t bytes) { return ImageBlockLimit != 0 && bytes > ImageBlockLimit ? nullptr : malloc(bytes); }

void* ImageBlockResized(void* block, size_t bytes) {
    return ImageBlockLimit != 0 && bytes > ImageBlockLimit ? nullptr : realloc(block, bytes);
}

}  // namespace glyphsheet

// stb_image's blocks, through the limit above.
#define STBI_MALLOC(bytes) glyphsheet::ImageBlock(bytes)
#define STBI_REALLOC(block, bytes) glyphsheet::ImageBlockResized(block, bytes)
#define STBI_FREE(block) free(block)
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "images/stb_library.h"

namespace glyphsheet {

bool InflateRaw(const char* in, size_t inSize, char* out, size_t outSize, InflateOutcome& outcome) {
    outcome = InflateOutcome();
    if (inSize > InflateMaxSize || outSize > InflateMaxSize) return false;
    // stb's own stbi_zlib_decode_noheader_buffer, which keeps its decoder's
    // state to itself: here the state shows where the stream ended.
    stbi__zbuf z;
    z.zbuffer = reinterpret_cast<stbi_uc*>(const_cast<char*>(in));
    z.zbuffer_end = z.zbuffer + inSize;
    stbi__g_failure_reason = nullptr;  // a reason left from an earlier failure is not this one's
    const bool inflated = stbi__do_zlib(&z, out, static_cast<int>(outSize), 0, 0) != 0;
    outcome.Written = static_cast<size_t>(z.zout - z.zout_start);
    // The decoder reads up to four bytes ahead into its bit buffer, and past
    // the input's end reads zeros that were never there: then the input was
    // all taken, whatever the bit count says.
    outcome.InputEnded = z.zbuffer >= z.zbuffer_end;
    const size_t taken = static_cast<size_t>(z.zbuffer - reinterpret_cast<const stbi_uc*>(in));
    const size_t unread = static_cast<size_t>(z.num_bits > 0 ? z.num_bits / 8 : 0);
    outcome.Used = outcome.InputEnded ? inSize : taken - (unread < taken ? unread : taken);
    const char* reason = stbi_failure_reason();
    outcome.OutputFull = !inflated && reason != nullptr && strcmp(reason, "output buffer limit") == 0;
    if (!inflated && reason != nullptr && strcmp(reason, "read past buffer") == 0) outcome.InputEnded = true;
    return inflated;
}

}  // namespace glyphsheet
