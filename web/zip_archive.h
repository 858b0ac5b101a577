// A .zip of files stored as they are (no compression, a fixed 1980-01-01
// time, so the same files give the same bytes): how the page hands over a
// folder, such as an Arduino library for the IDE's "Add .ZIP Library". The
// CRC-32 is the core's own, as gzip and PNG check it.
#ifndef GLYPHSHEET_WEB_ZIP_ARCHIVE_H
#define GLYPHSHEET_WEB_ZIP_ARCHIVE_H

#include <stdint.h>

#include <string>
#include <vector>

namespace glyphsheet {

struct ZipEntry {
    std::string Path;   // parts joined by '/'; ending in '/', a folder (no bytes)
    std::string Bytes;
};

// Without zip64: at most this many entries, each path at most this long and
// each file and the whole archive under 4 GiB.
const uint32_t MaxZipEntries = 0xFFFF;
const uint32_t MaxZipPathBytes = 0xFFFF;

// The archive of entries, in their order; false with error when one does not fit.
bool ZipStored(const std::vector<ZipEntry>& entries, std::string& zip, std::string& error);

}  // namespace glyphsheet

#endif
