/*
 * Recognises PNG bytes by the eight-byte PNG signature at their start; shorter input is never
 * taken as PNG.
 */
#include "png_io.h"

namespace glyphsheet {

bool LooksLikePng(const std::string& bytes) {
    static const char signature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    return bytes.size() >= sizeof signature && bytes.compare(0, sizeof signature, signature, sizeof signature) == 0;
}

}  // namespace glyphsheet
