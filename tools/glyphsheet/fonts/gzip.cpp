#include "fonts/gzip.h"

#include <algorithm>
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
// The output's first room, before it grows to what the members need.
const size_t FirstRoom = static_cast<size_t>(1) << 16;
// More members than any gzip tool makes of a file glyphsheet reads (bgzip's
// blocks of 64 KiB make 1,024 of 64 MiB): each costs a decoder's set-up, so
// millions of empty ones would cost seconds for nothing.
const int MaxMembers = 65536;

bool Fail(std::string& error, const std::string& what) {
    error = "bad gzip: " + what;
    return false;
}

// Moves past a zero-terminated field of the header.
bool SkipZeroTerminated(ByteReader& reader) {
    uint32_t byte = 1;
    while (byte != 0) {
        if (!ReadU8(reader, byte)) return false;
    }
    return true;
}

// Moves reader past the header of the member that starts at its At.
bool ReadHeader(ByteReader& reader, const std::string& where, std::string& error) {
    const size_t start = reader.At;
    uint32_t id1 = 0, id2 = 0, method = 0, flags = 0;
    if (!ReadU8(reader, id1) || !ReadU8(reader, id2) || id1 != GzipId1 || id2 != GzipId2) {
        return Fail(error, where + "it does not begin with 1F 8B");
    }
    if (!ReadU8(reader, method) || !ReadU8(reader, flags) || !SkipBytes(reader, FixedHeaderSize - 4)) {
        return Fail(error, where + "the file ends inside its header");
    }
    if (method != MethodDeflate) return Fail(error, where + "compression method is not deflate");
    if (flags & FlagsReserved) return Fail(error, where + "reserved header flags are set");
    if (flags & FlagExtra) {
        uint32_t extra = 0;
        if (!ReadU16(reader, extra)) return Fail(error, where + "the file ends inside its header");
        if (!SkipBytes(reader, extra)) return Fail(error, where + "the extra header field runs past the end");
    }
    if ((flags & FlagName) && !SkipZeroTerminated(reader)) {
        return Fail(error, where + "the file name in the header is not terminated");
    }
    if ((flags & FlagComment) && !SkipZeroTerminated(reader)) {
        return Fail(error, where + "the comment in the header is not terminated");
    }
    if (flags & FlagHeaderCrc) {
        // The low 16 bits of the CRC-32 of the header before them.
        const uint32_t crc = Crc32(reader.Data + start, reader.At - start);
        uint32_t stored = 0;
        if (!ReadU16(reader, stored)) return Fail(error, where + "the file ends inside its header");
        if ((crc & 0xFFFF) != stored) return Fail(error, where + "the header's CRC does not match");
    }
    return true;
}

}  // namespace

bool IsGzip(const std::string& bytes) {
    return bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == GzipId1 && static_cast<uint8_t>(bytes[1]) == GzipId2;
}

bool Gunzip(const std::string& bytes, std::string& contents, std::string& error) {
    contents.clear();
    if (!IsGzip(bytes)) return Fail(error, "it does not begin with 1F 8B");
    if (bytes.size() > InflateMaxSize) return Fail(error, "the file is too large");
    // Members one after another are one gzip file, unpacked one after
    // another, as gunzip does. The output's room starts at a guess and
    // doubles, up to the most glyphsheet reads, when a member needs more:
    // that member is unpacked again, so the work stays within twice the output.
    const size_t guess = bytes.size() < MaxGunzippedSize / 4 ? 4 * bytes.size() : MaxGunzippedSize;
    std::vector<char> out(std::max(FirstRoom, guess));
    size_t produced = 0;
    ByteReader reader = ReaderOver(bytes, ByteOrder::Little);
    for (int member = 1; Remaining(reader) > 0; ++member) {
        if (member > MaxMembers) {
            return Fail(error, "more than " + std::to_string(MaxMembers) + " members, more than any gzip tool makes");
        }
        const std::string where = member == 1 ? "" : "member " + std::to_string(member) + ": ";
        if (member > 1 && !IsGzip(bytes.substr(reader.At, 2))) {
            return Fail(error, std::to_string(Remaining(reader)) +
                                   " bytes after the end of the compressed data, which begin no further gzip member");
        }
        if (!ReadHeader(reader, where, error)) return false;
        InflateOutcome inflate;
        bool inflated = false;
        for (;;) {
            inflated = InflateRaw(bytes.data() + reader.At, Remaining(reader), out.data() + produced,
                                  out.size() - produced, inflate);
            if (!inflate.OutputFull || out.size() == MaxGunzippedSize) break;
            out.resize(std::min<size_t>(MaxGunzippedSize, 2 * out.size()));
        }
        if (inflate.OutputFull) {
            return Fail(error, "it unpacks to more than the " + std::to_string(MaxGunzippedSize) +
                                   " bytes glyphsheet reads");
        }
        if (!inflated && inflate.InputEnded) {
            return Fail(error, where + "the file ends inside the compressed data: it is cut short");
        }
        if (!inflated) return Fail(error, where + "the compressed data is damaged");
        if (inflate.InputEnded || !SkipBytes(reader, inflate.Used) || !HasBytes(reader, TrailerSize)) {
            return Fail(error, where + "the file ends inside its trailer: it is cut short");
        }
        uint32_t expectedCrc = 0, size = 0;
        ReadU32(reader, expectedCrc);
        ReadU32(reader, size);
        if (static_cast<uint32_t>(inflate.Written) != size) {
            return Fail(error, where + "it unpacks to " + std::to_string(inflate.Written) +
                                   " bytes, but its trailer says " + std::to_string(size));
        }
        if (Crc32(reinterpret_cast<const uint8_t*>(out.data() + produced), inflate.Written) != expectedCrc) {
            return Fail(error, where + "the CRC-32 of the unpacked data does not match its trailer");
        }
        produced += inflate.Written;
    }
    contents.assign(out.data(), produced);
    return true;
}

}  // namespace glyphsheet
