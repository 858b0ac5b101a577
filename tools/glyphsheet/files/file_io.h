// Whole-file reads with a size limit, and output that never harms what it
// replaces: a regular file is replaced in one step once the new bytes are
// complete; a device, FIFO or "-" (standard output) is written directly.
// File names are UTF-8 on every target. The system's side is in
// file_io_posix.cpp and file_io_win32.cpp (wide-character calls, so that a
// UTF-8 name in any script reaches the file); file_io.cpp is common to both.
#ifndef GLYPHSHEET_FILE_IO_H
#define GLYPHSHEET_FILE_IO_H

#include <stdint.h>
#include <stdio.h>

#include <string>

namespace glyphsheet {

// Larger than any sheet image glyphsheet accepts, with room for a big BDF font.
const size_t MaxInputBytes = 64u << 20;
// The output name that stands for standard output.
const char StandardOutputName[] = "-";

// fopen(path, "rb") of a regular file; on failure null with reason set (the
// system's words, or that it is no regular file: a FIFO, a device or a folder
// would have a read wait for a writer or never end). One per platform.
FILE* OpenForReading(const std::string& path, std::string& reason);

// Why nothing can be made in folder, as cp says it: "the folder F does not
// exist" or "F is not a folder"; empty when it is a folder.
std::string MissingFolderReason(const std::string& folder);

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error);

// A file read a piece at a time, as a big font is: never more than
// MaxInputBytes in all. The errors say "cannot open it", "cannot read it" or
// that the file is too large, as ReadWholeFile's do.
struct FileReading {
    FILE* File = nullptr;
    size_t Total = 0;
};
bool OpenFileReading(const std::string& path, FileReading& reading, std::string& error);
// Up to capacity bytes; got is 0 only at the end of the file.
bool ReadFilePiece(FileReading& reading, char* into, size_t capacity, size_t& got, std::string& error);
void CloseFileReading(FileReading& reading);

// Writes bytes to path as `cp` would, but atomically:
//  - a symbolic link is followed and its target replaced, in the target's folder;
//  - a regular file is replaced through a fresh temporary file beside it and
//    keeps its mode; one the user may not write is refused ("is write-protected");
//  - a file whose owner and group a new file cannot take, or with more than
//    one link, is written in place once the new bytes are complete, so that it
//    keeps owner, group, mode and links, as cp keeps them;
//  - a character device, FIFO or socket is opened and written directly;
//  - a folder is refused.
// On failure error names path and the real cause, and whatever stood at path
// is as it was; no temporary file stays behind.
bool WriteOutput(const std::string& path, const std::string& bytes, std::string& error);

// A sheet held by one glyphsheet at a time, as a merge (import --base) holds
// its base from the read to the rename of its output: a second merge into
// the same sheet waits, then reads the first one's result. The lock is on the
// file that has the name once it is held (one replaced while waiting is
// locked again), and only glyphsheet heeds it.
struct SheetLock {
    intptr_t Handle = -1;  // a descriptor, or a Windows handle
};
bool LockSheet(const std::string& path, SheetLock& lock, std::string& error);
void UnlockSheet(SheetLock& lock);

// Whether standard output is a terminal (a console on Windows).
bool StandardOutputIsTerminal();

// Whether two names reach one file (device and inode, or volume and file
// index): through "./", a symbolic link or a hard link alike. False when
// either does not exist, and for "-".
bool IsSameFile(const std::string& a, const std::string& b);

}  // namespace glyphsheet

#endif
