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
    char chunk[1 << 16];
    size_t got = 0;
    while ((got = fread(chunk, 1, sizeof chunk, file)) > 0) {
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
