// What the parts of the POSIX stand-in for the Win32 calls offer each other:
// the share modes of CreateFileA and the console's glyphs on a terminal, each
// in a file of its own, over the descriptors and writes of win32_posix.cpp.
#ifndef CHARS_PLATFORM_WIN32_POSIX_PARTS_H
#define CHARS_PLATFORM_WIN32_POSIX_PARTS_H

#include <stddef.h>
#include <stdint.h>
#include <sys/stat.h>

// win32_posix.cpp
void FailWithErrno(int errnoValue);
// All of the bytes, or a failure. sent tells how many went out either way.
typedef bool (*BytesWriter)(int fd, const char* bytes, size_t count, size_t& sent);
bool WriteAllBytes(int fd, const char* bytes, size_t count, size_t& sent);

// win32_share_posix.cpp
struct Sharing {
    bool reads, writes;            // the handle's access
    bool sharesRead, sharesWrite;  // what it lets others do
};
// Notes what a standard descriptor is open on; false where it is closed.
bool RememberStandardFile(int fd);
bool ConflictsWithStandardHandle(const struct stat& file, const Sharing& wanted);
// Announces the sharing of a new handle on fd and tells whether every other
// handle on the file allows it.
bool SharedWithOtherProcesses(int fd, const Sharing& wanted);
// Whether opens of other programs stand against wanted, as far as file leases
// tell; called before this handle's own open, which would count as one.
bool OtherProgramsRefuse(const char* name, const Sharing& wanted);
// Whether one of the standard descriptors is open on the file.
bool IsStandardFile(const struct stat& file);

// win32_console_posix.cpp
void DecideConsoleGlyphs(int fd);
void ForgetDescriptor(int fd);
bool ConsoleGlyphsFor(int fd);
// The glyphs go out through writeAll, the caller's way of writing all bytes.
bool WriteConsoleGlyphs(int fd, const uint8_t* bytes, size_t count, size_t& sent, BytesWriter writeAll);

#endif
