/*
 * Reads a file whole, or a piece at a time, counting every byte against MaxInputBytes on top of
 * the platform's OpenForReading. Calls run OpenFileReading, then ReadFilePiece until got is 0 or
 * it fails, then CloseFileReading. ReadWholeFile follows this order, first sizing its buffer from
 * the file's length when seeking works. MissingFolderReason turns a path's kind into a message.
 */
#include "files/file_io.h"

#include "files/output_folder.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>


namespace glyphsheet {

bool OpenFileReading(const std::string& path, FileReading& reading, std::string& error) {
    // Resetting Total lets a reused FileReading count afresh.
    reading = FileReading();
    std::string reason;
    reading.File = OpenForReading(path, reason);
    if (reading.File) return true;
    error = "cannot open it: " + reason;
    return false;
}

std::string MissingFolderReason(const std::string& folder) {
    const PathKind kind = KindOfPath(folder);
    if (kind == PathKind::Folder) return "";
    return kind == PathKind::Absent ? "the folder " + folder + " does not exist" : folder + " is not a folder";
}

bool ReadFilePiece(FileReading& reading, char* into, size_t capacity, size_t& got, std::string& error) {
    // fread gives a short count both at end of file and on failure; ferror tells them apart.
    got = fread(into, 1, capacity, reading.File);
    if (ferror(reading.File)) {
        error = std::string("cannot read it: ") + strerror(errno);
        return false;
    }
    // Written as a subtraction so nothing overflows; Total never passes MaxInputBytes, so it
    // cannot wrap. With Total at the limit less 10, a got of 20 fails.
    if (got > MaxInputBytes - reading.Total) {
        error = "the file is larger than " + std::to_string(MaxInputBytes >> 20) + " MiB";
        return false;
    }
    reading.Total += got;
    return true;
}

void CloseFileReading(FileReading& reading) {
    if (reading.File) fclose(reading.File);
    reading.File = nullptr;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error) {
    FileReading file;
    if (!OpenFileReading(path, file, error)) return false;
    bytes.clear();
    // A file of known size is read straight into a buffer of that size: growing
    // the buffer by appending would hold a big font twice for a moment.
    size_t expected = 0;
    if (fseek(file.File, 0, SEEK_END) == 0) {
        const long size = ftell(file.File);
        // A size of 0, a failed ftell (-1) or a size over the limit leaves expected at 0, so the
        // chunk loop does the reading and the limit check.
        if (size > 0 && static_cast<unsigned long>(size) <= MaxInputBytes) expected = static_cast<size_t>(size);
        // If the rewind fails, the size is dropped and the error state cleared so the reads below
        // can go on.
        if (fseek(file.File, 0, SEEK_SET) != 0) expected = 0, clearerr(file.File);
    } else {
        clearerr(file.File);
    }
    bool ok = true;
    size_t got = 0;
    if (expected > 0) {
        bytes.resize(expected);
        ok = ReadFilePiece(file, &bytes[0], expected, got, error);
        // A short read shrinks the string to what came; a failure empties it.
        bytes.resize(ok ? got : 0);
    }
    // Whatever a pipe gives, or a file that grew while being read.
    char chunk[1 << 16];
    while (ok && (ok = ReadFilePiece(file, chunk, sizeof chunk, got, error)) && got > 0) bytes.append(chunk, got);
    // Every path that opened the file closes it here.
    CloseFileReading(file);
    return ok;
}

}  // namespace glyphsheet
