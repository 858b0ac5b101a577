// Unwrapping gzip (RFC 1952), as X11 and console fonts are shipped: the header
// is checked here, the deflate data goes through stb's inflate (the same code
// on every target), and the CRC-32 and length in the trailer must agree.
#ifndef GLYPHSHEET_GZIP_H
#define GLYPHSHEET_GZIP_H

#include <stddef.h>
#include <stdint.h>

#include <string>

namespace glyphsheet {

// Nothing glyphsheet reads is larger unpacked; a trailer claiming more is refused.
const uint32_t MaxGunzippedSize = 64u << 20;

bool IsGzip(const std::string& bytes);

// One gzip member, the whole of bytes. On failure error says what is wrong
// ("bad gzip: ...") and contents is left empty.
bool Gunzip(const std::string& bytes, std::string& contents, std::string& error);

}  // namespace glyphsheet

#endif
