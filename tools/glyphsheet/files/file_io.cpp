#include "files/file_io.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>


namespace glyphsheet {

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error) {
    FILE* file = OpenForReading(path);
    if (!file) {
        error = std::string("cannot open it: ") + strerror(errno);
        return false;
    }
    bytes.clear();
    // A file of known size is read straight into a buffer of that size: growing
    // the buffer by appending would hold a big font twice for a moment.
    size_t expected = 0;
    if (fseek(file, 0, SEEK_END) == 0) {
        const long size = ftell(file);
        if (size > 0 && static_cast<unsigned long>(size) <= MaxInputBytes) expected = static_cast<size_t>(size);
        if (fseek(file, 0, SEEK_SET) != 0) expected = 0, clearerr(file);
    } else {
        clearerr(file);
    }
    if (expected > 0) {
        bytes.resize(expected);
        bytes.resize(fread(&bytes[0], 1, expected, file));
    }
    char chunk[1 << 16];
    size_t got = 0;
    // Whatever a pipe gives, or a file that grew while being read.
    while (!ferror(file) && (got = fread(chunk, 1, sizeof chunk, file)) > 0) {
        if (bytes.size() + got > MaxInputBytes) {
            fclose(file);
            error = "the file is larger than " + std::to_string(MaxInputBytes >> 20) + " MiB";
            return false;
        }
        bytes.append(chunk, got);
    }
    const bool failed = ferror(file) != 0;
    const int readError = errno;
    fclose(file);
    if (failed) {
        error = std::string("cannot read it: ") + strerror(readError);
        return false;
    }
    return true;
}

}  // namespace glyphsheet
