#include "fonts/gzip.h"

#include <vector>

#include "images/stb_library.h"
#include "model/byte_reader.h"

namespace glyphsheet {

namespace {

const uint8_t GzipId1 = 0x1F, GzipId2 = 0x8B;
const uint8_t MethodDeflate = 8;
const uint8_t FlagHeaderCrc = 0x02, FlagExtra = 0x04, FlagName = 0x08, FlagComment = 0x10;
const uint8_t FlagsReserved = 0xE0;
const size_t FixedHeaderSize = 10;
const size_t TrailerSize = 8;  // CRC-32, then the unpacked size mod 2^32

bool Fail(std::string& error, const std::string& what) {
    error = "bad gzip: " + what;
    return false;
}

// Moves at past a zero-terminated field of the header.
bool SkipZeroTerminated(const std::string& bytes, size_t end, size_t& at) {
    while (at < end && bytes[at] != '\0') ++at;
    if (at == end) return false;
    ++at;
    return true;
}

}  // namespace

bool IsGzip(const std::string& bytes) {
    return bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == GzipId1 && static_cast<uint8_t>(bytes[1]) == GzipId2;
}

bool Gunzip(const std::string& bytes, std::string& contents, std::string& error) {
    contents.clear();
    if (!IsGzip(bytes)) return Fail(error, "it does not begin with 1F 8B");
    if (bytes.size() < FixedHeaderSize + TrailerSize) return Fail(error, "the file ends inside its header");
    if (static_cast<uint8_t>(bytes[2]) != MethodDeflate) return Fail(error, "compression method is not deflate");
    const uint8_t flags = static_cast<uint8_t>(bytes[3]);
    if (flags & FlagsReserved) return Fail(error, "reserved header flags are set");
    const size_t dataEnd = bytes.size() - TrailerSize;
    size_t at = FixedHeaderSize;
    if (flags & FlagExtra) {
        if (at + 2 > dataEnd) return Fail(error, "the file ends inside its header");
        const size_t extra = static_cast<uint8_t>(bytes[at]) | static_cast<size_t>(static_cast<uint8_t>(bytes[at + 1])) << 8;
        at += 2;
        if (extra > dataEnd - at) return Fail(error, "the extra header field runs past the end");
        at += extra;
    }
    if ((flags & FlagName) && !SkipZeroTerminated(bytes, dataEnd, at)) {
        return Fail(error, "the file name in the header is not terminated");
    }
    if ((flags & FlagComment) && !SkipZeroTerminated(bytes, dataEnd, at)) {
        return Fail(error, "the comment in the header is not terminated");
    }
    if (flags & FlagHeaderCrc) {
        if (at + 2 > dataEnd) return Fail(error, "the file ends inside its header");
        const uint32_t crc = Crc32(reinterpret_cast<const uint8_t*>(bytes.data()), at);
        const uint32_t stored = static_cast<uint8_t>(bytes[at]) | static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8;
        if ((crc & 0xFFFF) != stored) return Fail(error, "the header's CRC does not match");
        at += 2;
    }
    const ByteReader whole = ReaderOver(bytes, ByteOrder::Little);
    uint32_t expectedCrc = 0, size = 0;
    NumberAt(whole, dataEnd, 4, expectedCrc);
    NumberAt(whole, dataEnd + 4, 4, size);
    if (size > MaxGunzippedSize) {
        return Fail(error, "it unpacks to " + std::to_string(size) + " bytes, more than the " +
                               std::to_string(MaxGunzippedSize) + " glyphsheet reads");
    }
    if (bytes.size() - at > static_cast<size_t>(INT32_MAX)) return Fail(error, "the file is too large");
    // One byte to spare: a stream longer than its trailer says then shows.
    // The trailer goes in with the data: stb's inflate reads ahead and calls
    // a stream that ends within 2 bytes of its input "unexpected end". The
    // last block ends the stream; the CRC then tells whether it was whole.
    std::vector<char> out(static_cast<size_t>(size) + 1);
    const int got = stbi_zlib_decode_noheader_buffer(out.data(), static_cast<int>(out.size()), bytes.data() + at,
                                                     static_cast<int>(bytes.size() - at));
    if (got < 0) return Fail(error, "the compressed data is damaged or truncated");
    if (static_cast<uint32_t>(got) != size) {
        return Fail(error, "it unpacks to " + std::to_string(got) + " bytes, but its trailer says " +
                               std::to_string(size));
    }
    if (Crc32(reinterpret_cast<const uint8_t*>(out.data()), size) != expectedCrc) {
        return Fail(error, "the CRC-32 of the unpacked data does not match its trailer");
    }
    contents.assign(out.data(), size);
    return true;
}

}  // namespace glyphsheet
