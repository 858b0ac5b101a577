/*
 * Builds a .zip of stored entries in a single pass that fills two buffers. One holds each local
 * header followed by the entry's path and bytes. The other holds the central directory records,
 * each pointing back at the offset where its local header starts. PutCommon writes the run of
 * fields both headers share, so the two copies cannot disagree. After every limit check passes,
 * the directory is appended to the local data and the fixed 22-byte end record follows, giving the
 * directory's size and offset.
 */
#include "zip_archive.h"

#include "model/byte_reader.h"

namespace glyphsheet {

namespace {

const uint32_t LocalHeaderMark = 0x04034B50;
const uint32_t CentralHeaderMark = 0x02014B50;
const uint32_t EndMark = 0x06054B50;
const uint16_t VersionNeeded = 10;               // 1.0: stored entries, folders
const uint16_t MadeByUnix = (3 << 8) | 20;       // the high byte says the attributes are Unix modes
// The DOS date packs the year minus 1980 from bit 9, the month in bits 5 to 8 and the day in bits
// 0 to 4, so 0, 1, 1 gives 0x21.
const uint16_t DosDate1980 = (0 << 9) | (1 << 5) | 1;
// The modes are octal: a regular file rw-r--r-- and a directory rwxr-xr-x. A folder's external
// attributes also carry the DOS folder bit in the low half.
const uint32_t FileMode = 0100644, FolderMode = 040755, DosFolder = 0x10;
const uint64_t MaxZipOffset = 0xFFFFFFFF;        // past this an offset or size needs zip64

// Little-endian, low byte first: 0x4B50 is written as 0x50, 0x4B.
void Put16(std::string& out, uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}
void Put32(std::string& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// The fields the local and the central header share, from the version needed on.
void PutCommon(std::string& out, const ZipEntry& entry, uint32_t crc) {
    Put16(out, VersionNeeded);
    Put16(out, 0);  // flags: none
    Put16(out, 0);  // method: stored
    Put16(out, 0);  // time 00:00:00
    Put16(out, DosDate1980);
    Put32(out, crc);
    Put32(out, static_cast<uint32_t>(entry.Bytes.size()));
    Put32(out, static_cast<uint32_t>(entry.Bytes.size()));
    Put16(out, static_cast<uint32_t>(entry.Path.size()));
    Put16(out, 0);  // no extra field
}

}  // namespace

bool ZipStored(const std::vector<ZipEntry>& entries, std::string& zip, std::string& error) {
    // Checking the count before the loop keeps the 16-bit entry counts in the end record from
    // wrapping.
    if (entries.size() > MaxZipEntries) {
        error = "a .zip holds at most " + std::to_string(MaxZipEntries) + " files, not " + std::to_string(entries.size());
        return false;
    }
    std::string local, central;
    for (const ZipEntry& entry : entries) {
        // The empty test comes first so back() is never called on an empty path.
        const bool folder = !entry.Path.empty() && entry.Path.back() == '/';
        if (entry.Path.empty() || entry.Path.size() > MaxZipPathBytes || (folder && !entry.Bytes.empty())) {
            error = "a .zip entry needs a path of 1 to " + std::to_string(MaxZipPathBytes) +
                    " bytes, and a folder no bytes: '" + entry.Path.substr(0, 40) + "'";
            return false;
        }
        // This is the local buffer's size once this entry is added. Keeping it within 32 bits
        // keeps both this entry's offset and its 32-bit size fields in range.
        if (local.size() + 30 + entry.Path.size() + entry.Bytes.size() > MaxZipOffset) {
            error = entry.Path.substr(0, 40) + ": a .zip without zip64 holds less than 4 GiB";
            return false;
        }
        const uint32_t crc = Crc32(entry.Bytes, 0, entry.Bytes.size());
        // The local header's start, recorded later in this entry's central record.
        const uint32_t offset = static_cast<uint32_t>(local.size());
        Put32(local, LocalHeaderMark);
        PutCommon(local, entry, crc);
        local += entry.Path;
        local += entry.Bytes;

        Put32(central, CentralHeaderMark);
        Put16(central, MadeByUnix);
        PutCommon(central, entry, crc);
        Put16(central, 0);  // no comment
        Put16(central, 0);  // disk 0
        Put16(central, 0);  // internal attributes
        // The Unix mode goes in the high 16 bits. For a folder this is (040755 << 16) | 0x10.
        Put32(central, folder ? (FolderMode << 16) | DosFolder : FileMode << 16);
        Put32(central, offset);
        central += entry.Path;
    }
    // The directory starts at local.size(), and the archive must still fit 32-bit offsets with the
    // directory included.
    if (local.size() + central.size() > MaxZipOffset) {
        error = "a .zip without zip64 holds less than 4 GiB";
        return false;
    }
    // zip is assigned only here, so any earlier failure leaves the caller's zip as it was.
    zip = local + central;
    Put32(zip, EndMark);
    Put16(zip, 0);  // this disk
    Put16(zip, 0);  // the disk the directory starts on
    Put16(zip, static_cast<uint32_t>(entries.size()));
    Put16(zip, static_cast<uint32_t>(entries.size()));
    // The directory's size, then its offset, which is local.size() because the directory directly
    // follows the last entry's bytes.
    Put32(zip, static_cast<uint32_t>(central.size()));
    Put32(zip, static_cast<uint32_t>(local.size()));
    Put16(zip, 0);  // no comment
    return true;
}

}  // namespace glyphsheet
