// Unwrapping gzip (RFC 1952), as X11 and console fonts are shipped: the header
// is checked here, the deflate data goes through stb's inflate (the same code
// on every target), and the CRC-32 and length in the trailer must agree. A
// file of several members unpacks to all of them, one after another.
#ifndef GLYPHSHEET_GZIP_H
#define GLYPHSHEET_GZIP_H

#include <stddef.h>
#include <stdint.h>

#include <string>

namespace glyphsheet {

// Nothing glyphsheet reads is larger unpacked; a file that unpacks to more is refused.
const uint32_t MaxGunzippedSize = 64u << 20;

bool IsGzip(const std::string& bytes);

// The members that make up the whole of bytes, unpacked. On failure error
// says what is wrong ("bad gzip: ...": damaged, cut short, bytes after the
// last member, too large) and contents is left empty.
bool Gunzip(const std::string& bytes, std::string& contents, std::string& error);

}  // namespace glyphsheet

#endif
