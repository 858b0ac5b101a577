// The Win32 calls of platform/win32.h over POSIX file descriptors. A handle is
// its descriptor plus one, so that the null handle of a missing standard handle
// stays distinct from descriptor 0. Failures leave Win32 codes for GetLastError.
#include "platform/win32.h"

#include <errno.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

static thread_local DWORD ThreadLastError = 0;

DWORD WINAPI GetLastError(void) { return ThreadLastError; }
void WINAPI SetLastError(DWORD code) { ThreadLastError = code; }

struct ErrnoMapping {
    int errnoValue;
    DWORD win32Code;
};

static const ErrnoMapping ErrnoTable[] = {
    {ENOENT, ERROR_FILE_NOT_FOUND},
    {ENOTDIR, ERROR_PATH_NOT_FOUND},
    {EACCES, ERROR_ACCESS_DENIED},
    {EPERM, ERROR_ACCESS_DENIED},
    {EROFS, ERROR_ACCESS_DENIED},
    {EISDIR, ERROR_ACCESS_DENIED},
    {EBADF, ERROR_INVALID_HANDLE},
    {EMFILE, ERROR_TOO_MANY_OPEN_FILES},
    {ENFILE, ERROR_TOO_MANY_OPEN_FILES},
    {ENOSPC, ERROR_DISK_FULL},
    {EDQUOT, ERROR_DISK_FULL},
    {EPIPE, ERROR_NO_DATA},  // Windows' "the pipe is being closed"
    {EFBIG, ERROR_FILE_TOO_LARGE},
    {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
    {EINVAL, ERROR_INVALID_PARAMETER},
    {EEXIST, ERROR_FILE_EXISTS},
    {EBUSY, ERROR_SHARING_VIOLATION},
    {ETXTBSY, ERROR_SHARING_VIOLATION},
    {EAGAIN, ERROR_LOCK_VIOLATION},
    {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
    {ELOOP, ERROR_CANT_RESOLVE_FILENAME},
    {EIO, ERROR_IO_DEVICE},
    {ENXIO, ERROR_GEN_FAILURE},
    {ENODEV, ERROR_GEN_FAILURE},
    {ESPIPE, ERROR_INVALID_FUNCTION},
    {EOPNOTSUPP, ERROR_NOT_SUPPORTED},
};

DWORD Win32CodeForErrno(int errnoValue) {
    for (const ErrnoMapping& mapping : ErrnoTable)
        if (mapping.errnoValue == errnoValue) return mapping.win32Code;
    return ERROR_GEN_FAILURE;
}

static void FailWithErrno(int errnoValue) { SetLastError(Win32CodeForErrno(errnoValue)); }

static HANDLE HandleForFd(int fd) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd) + 1); }

static int FdForHandle(HANDLE handle) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return -1;
    return static_cast<int>(reinterpret_cast<intptr_t>(handle) - 1);
}

// Whether a terminal descriptor draws the console's glyphs (see WriteFile).
// Decided once per descriptor, when GetFileType finds a terminal, so that a
// write to any other file costs no extra system call.
const int GlyphTableSize = 1024;
static bool DrawsConsoleGlyphs[GlyphTableSize];

static void ForgetDescriptor(int fd) {
    if (fd >= 0 && fd < GlyphTableSize) DrawsConsoleGlyphs[fd] = false;
}

// Standard descriptors closed when the process started: Windows gives such a
// process null standard handles. Each is held by /dev/null so that no file the
// program opens later can take its number.
static bool StdFdMissing[3];
// What each standard descriptor is open on, for the share modes of CreateFileA.
static struct stat StdFdFile[3];

__attribute__((constructor)) static void StartPosixPlatform(void) {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fstat(fd, &StdFdFile[fd]) == 0) continue;
        StdFdMissing[fd] = true;
        int placeholder = open("/dev/null", O_RDWR);
        if (placeholder >= 0 && placeholder != fd) {
            dup2(placeholder, fd);
            close(placeholder);
        }
    }
    // Windows reports these as error codes; they must not kill the process.
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
}

HANDLE WINAPI GetStdHandle(DWORD which) {
    int fd;
    if (which == STD_INPUT_HANDLE) fd = 0;
    else if (which == STD_OUTPUT_HANDLE) fd = 1;
    else if (which == STD_ERROR_HANDLE) fd = 2;
    else {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_HANDLE_VALUE;
    }
    return StdFdMissing[fd] ? nullptr : HandleForFd(fd);
}

// Whether the parent directory of a path exists, to tell Windows' "path not
// found" from "file not found".
static bool ParentDirectoryExists(const char* name) {
    const char* slash = strrchr(name, '/');
    if (!slash) return true;
    char parent[4096];
    size_t length = static_cast<size_t>(slash - name);
    if (length == 0) return true;
    if (length >= sizeof parent) return false;
    memcpy(parent, name, length);
    parent[length] = '\0';
    struct stat info;
    return stat(parent, &info) == 0 && S_ISDIR(info.st_mode);
}

// --- Share modes -----------------------------------------------------------
// Windows refuses an open whose access another open handle does not share, or
// which does not share the access another handle has (32). Two kinds of other
// handle are seen here: the process's standard handles, which a command shell
// opened sharing reading and writing, and the handles of every process that
// uses this stand-in, which announce themselves with open file description
// locks on reserved byte ranges far beyond any data.

struct Sharing {
    bool reads, writes;            // the handle's access
    bool sharesRead, sharesWrite;  // what it lets others do
};

static bool Conflict(const Sharing& a, const Sharing& b) {
    return (a.reads && !b.sharesRead) || (a.writes && !b.sharesWrite) ||
           (b.reads && !a.sharesRead) || (b.writes && !a.sharesWrite);
}

static bool ConflictsWithStandardHandle(const struct stat& file, const Sharing& wanted) {
    for (int fd = 0; fd <= 2; ++fd) {
        const struct stat& standard = StdFdFile[fd];
        if (StdFdMissing[fd] || !S_ISREG(standard.st_mode) || standard.st_dev != file.st_dev ||
            standard.st_ino != file.st_ino)
            continue;
        int mode = fcntl(fd, F_GETFL);
        if (mode < 0) continue;
        Sharing shell = {(mode & O_ACCMODE) != O_WRONLY, (mode & O_ACCMODE) != O_RDONLY, true, true};
        if (Conflict(wanted, shell)) return true;
    }
    return false;
}

// One range per fact a handle announces, in this order, so that the ranges a
// handle tests lie next to each other. A readable handle holds a read lock on
// a range's first byte, shared with every other reader; a write-only one may
// take only write locks, so it takes a byte of its own.
enum ShareFact { HasReadAccess, HasWriteAccess, DeniesWrite, DeniesRead, ShareFactCount };
const off_t ShareLockBase = static_cast<off_t>(1) << 62;
const off_t ShareFactSpan = static_cast<off_t>(1) << 40;

static bool Announces(const Sharing& s, int fact) {
    switch (fact) {
        case HasReadAccess: return s.reads;
        case HasWriteAccess: return s.writes;
        case DeniesWrite: return !s.sharesWrite;
        default: return !s.sharesRead;
    }
}

// The facts of other handles that this one cannot live with.
static bool Refuses(const Sharing& s, int fact) {
    switch (fact) {
        case HasReadAccess: return !s.sharesRead;
        case HasWriteAccess: return !s.sharesWrite;
        case DeniesWrite: return s.writes;
        default: return s.reads;
    }
}

// False: the file system keeps no such locks, and nothing can be shared.
static bool LockRange(int fd, short type, off_t start, off_t length, bool test, bool& held) {
    struct flock lock;
    memset(&lock, 0, sizeof lock);
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    int result;
    do result = fcntl(fd, test ? F_OFD_GETLK : F_OFD_SETLK, &lock);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        held = errno == EAGAIN || errno == EACCES;
        return held;
    }
    held = test && lock.l_type != F_UNLCK;
    return true;
}

// Announces this handle's facts first and tests the others' afterwards, so
// that of two opens racing each other at least one sees the other.
static bool SharedWithOtherProcesses(int fd, const Sharing& wanted) {
    bool readable = wanted.reads;
    for (int fact = 0; fact < ShareFactCount; ++fact) {
        if (!Announces(wanted, fact)) continue;
        off_t start = ShareLockBase + fact * ShareFactSpan;
        off_t slot = readable ? 0 : 1 + static_cast<off_t>(getpid()) * 1024 + fd % 1024;
        bool refused = false;
        if (!LockRange(fd, readable ? F_RDLCK : F_WRLCK, start + slot, 1, false, refused)) return true;
        if (refused) return false;
    }
    for (int fact = 0; fact < ShareFactCount;) {
        if (!Refuses(wanted, fact)) {
            ++fact;
            continue;
        }
        int last = fact;
        while (last + 1 < ShareFactCount && Refuses(wanted, last + 1)) ++last;
        bool held = false;
        if (!LockRange(fd, F_WRLCK, ShareLockBase + fact * ShareFactSpan, (last - fact + 1) * ShareFactSpan, true, held))
            return true;
        if (held) return false;
        fact = last + 1;
    }
    return true;
}

HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD shareMode,
                          LPSECURITY_ATTRIBUTES /*security*/, DWORD disposition,
                          DWORD /*flagsAndAttributes*/, HANDLE /*templateFile*/) {
    bool wantRead = (access & GENERIC_READ) != 0;
    bool wantWrite = (access & GENERIC_WRITE) != 0;
    Sharing wanted = {wantRead, wantWrite, (shareMode & FILE_SHARE_READ) != 0, (shareMode & FILE_SHARE_WRITE) != 0};
    struct stat info;
    bool exists = stat(name, &info) == 0;
    if (exists) {
        // Windows opens no directory this way, and refuses write access to a
        // file with the read-only attribute even to administrators: a regular
        // file without any write permission bit stands for that attribute.
        if (S_ISDIR(info.st_mode) ||
            (wantWrite && S_ISREG(info.st_mode) && (info.st_mode & 0222) == 0)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return INVALID_HANDLE_VALUE;
        }
        if (S_ISREG(info.st_mode) && ConflictsWithStandardHandle(info, wanted)) {
            SetLastError(ERROR_SHARING_VIOLATION);
            return INVALID_HANDLE_VALUE;
        }
    }
    int flags = O_CLOEXEC | O_NOCTTY;
    flags |= wantRead && wantWrite ? O_RDWR : wantWrite ? O_WRONLY : O_RDONLY;
    // A refused open must leave the file as it was: truncation waits for the
    // share check.
    bool truncate = false;
    switch (disposition) {
        case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
        case CREATE_ALWAYS: flags |= O_CREAT; truncate = true; break;
        case OPEN_ALWAYS: flags |= O_CREAT; break;
        case TRUNCATE_EXISTING: truncate = true; break;
        case OPEN_EXISTING: break;
        default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE;
    }
    int fd;
    do fd = open(name, flags, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == ENOENT && !ParentDirectoryExists(name)) SetLastError(ERROR_PATH_NOT_FOUND);
        else FailWithErrno(errno);
        return INVALID_HANDLE_VALUE;
    }
    // What did not exist a moment ago was created here, as a regular file.
    bool regular = !exists || S_ISREG(info.st_mode);
    if (regular && !SharedWithOtherProcesses(fd, wanted)) {
        close(fd);
        SetLastError(ERROR_SHARING_VIOLATION);
        return INVALID_HANDLE_VALUE;
    }
    // A file created just now is empty already.
    if (exists && regular && truncate && ftruncate(fd, 0) != 0) {
        int error = errno;
        close(fd);
        FailWithErrno(error);
        return INVALID_HANDLE_VALUE;
    }
    ForgetDescriptor(fd);
    return HandleForFd(fd);
}

// Waits until a non-blocking descriptor can go on: Windows handles block.
static bool WaitUntilReady(int fd, short event) {
    struct pollfd wanted = {fd, event, 0};
    for (;;) {
        if (poll(&wanted, 1, -1) >= 0) return true;
        if (errno != EINTR) return false;
    }
}

BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead,
                     LPOVERLAPPED /*overlapped*/) {
    if (bytesRead) *bytesRead = 0;
    int fd = FdForHandle(file);
    if (fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    ssize_t got;
    // A non-blocking descriptor waits as a Windows handle does.
    do got = read(fd, buffer, bytesToRead);
    while (got < 0 && (errno == EINTR || (errno == EAGAIN && WaitUntilReady(fd, POLLIN))));
    if (got < 0) {
        FailWithErrno(errno);
        return FALSE;
    }
    if (bytesRead) *bytesRead = static_cast<DWORD>(got);
    return TRUE;
}

// All of the bytes, or a failure. sent tells how many went out either way.
static bool WriteAllBytes(int fd, const char* bytes, size_t count, size_t& sent) {
    sent = 0;
    while (sent < count) {
        ssize_t put = write(fd, bytes + sent, count - sent);
        if (put < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN && WaitUntilReady(fd, POLLOUT)) continue;
            FailWithErrno(errno);
            return false;
        }
        // A device that takes nothing and names no reason would be asked
        // forever; Windows' word for a device that cannot be written is 29.
        if (put == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        sent += static_cast<size_t>(put);
    }
    return true;
}

// --- The console's glyphs on a terminal -----------------------------------
// A Windows console draws every byte with the glyph of its code page (437)
// and acts only on the bytes 7, 8, 9, 10 and 13. A terminal that speaks UTF-8
// is given those glyphs, so that it shows what the console would.

static const char* const ControlGlyphs[32] = {
    " ", "\u263A", "\u263B", "\u2665", "\u2666", "\u2663", "\u2660", nullptr,
    nullptr, nullptr, nullptr, "\u2642", "\u2640", nullptr, "\u266B", "\u263C",
    "\u25BA", "\u25C4", "\u2195", "\u203C", "\u00B6", "\u00A7", "\u25AC", "\u21A8",
    "\u2191", "\u2193", "\u2192", "\u2190", "\u221F", "\u2194", "\u25B2", "\u25BC",
};
static const char DeleteGlyph[] = "\u2302";
static const char* const UpperGlyphs[128] = {
    "\u00C7", "\u00FC", "\u00E9", "\u00E2", "\u00E4", "\u00E0", "\u00E5", "\u00E7",
    "\u00EA", "\u00EB", "\u00E8", "\u00EF", "\u00EE", "\u00EC", "\u00C4", "\u00C5",
    "\u00C9", "\u00E6", "\u00C6", "\u00F4", "\u00F6", "\u00F2", "\u00FB", "\u00F9",
    "\u00FF", "\u00D6", "\u00DC", "\u00A2", "\u00A3", "\u00A5", "\u20A7", "\u0192",
    "\u00E1", "\u00ED", "\u00F3", "\u00FA", "\u00F1", "\u00D1", "\u00AA", "\u00BA",
    "\u00BF", "\u2310", "\u00AC", "\u00BD", "\u00BC", "\u00A1", "\u00AB", "\u00BB",
    "\u2591", "\u2592", "\u2593", "\u2502", "\u2524", "\u2561", "\u2562", "\u2556",
    "\u2555", "\u2563", "\u2551", "\u2557", "\u255D", "\u255C", "\u255B", "\u2510",
    "\u2514", "\u2534", "\u252C", "\u251C", "\u2500", "\u253C", "\u255E", "\u255F",
    "\u255A", "\u2554", "\u2569", "\u2566", "\u2560", "\u2550", "\u256C", "\u2567",
    "\u2568", "\u2564", "\u2565", "\u2559", "\u2558", "\u2552", "\u2553", "\u256B",
    "\u256A", "\u2518", "\u250C", "\u2588", "\u2584", "\u258C", "\u2590", "\u2580",
    "\u03B1", "\u00DF", "\u0393", "\u03C0", "\u03A3", "\u03C3", "\u00B5", "\u03C4",
    "\u03A6", "\u0398", "\u03A9", "\u03B4", "\u221E", "\u03C6", "\u03B5", "\u2229",
    "\u2261", "\u00B1", "\u2265", "\u2264", "\u2320", "\u2321", "\u00F7", "\u2248",
    "\u00B0", "\u2219", "\u00B7", "\u221A", "\u207F", "\u00B2", "\u25A0", "\u00A0",
};
const uint8_t DeleteByte = 127;
const size_t LongestGlyph = 3;  // bytes of UTF-8

// The glyph's UTF-8 bytes, or null where the byte goes out as it is.
static const char* ConsoleGlyph(uint8_t byte) {
    if (byte < 32) return ControlGlyphs[byte];
    if (byte == DeleteByte) return DeleteGlyph;
    if (byte > DeleteByte) return UpperGlyphs[byte - 128];
    return nullptr;
}

// Whether the locale's character set is UTF-8, as the C library decides it
// from LC_ALL, LC_CTYPE and LANG. A locale that is not installed leaves the C
// library at "C"; its name still says what the user's terminal speaks.
static bool NameSaysUtf8(const char* name) {
    const char* codeset = strchr(name, '.');
    if (!codeset) return false;
    ++codeset;
    size_t length = strcspn(codeset, "@");
    return (length == 5 && strncasecmp(codeset, "utf-8", 5) == 0) ||
           (length == 4 && strncasecmp(codeset, "utf8", 4) == 0);
}

static const char* LocaleName(void) {
    const char* const variables[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    for (const char* variable : variables) {
        const char* value = getenv(variable);
        if (value && *value) return value;
    }
    return "C";
}

static bool DecideLocaleIsUtf8(void) {
    locale_t chosen = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (!chosen) return NameSaysUtf8(LocaleName());
    // Through uselocale: a static glibc answers nl_langinfo_l from "C".
    locale_t previous = uselocale(chosen);
    bool utf8 = strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    uselocale(previous);
    freelocale(chosen);
    return utf8;
}

static bool LocaleIsUtf8(void) {
    static const bool Utf8 = DecideLocaleIsUtf8();
    return Utf8;
}

static bool ConsoleGlyphsFor(int fd) { return fd >= 0 && fd < GlyphTableSize && DrawsConsoleGlyphs[fd]; }

// The glyph for byte `at` of a write of `count` bytes, or null where it goes
// out as it is. A text that ends in a NUL, as the report line does, keeps it:
// a terminal draws nothing for it, and the line reads as it always has.
static const char* GlyphInWrite(const uint8_t* bytes, size_t at, size_t count) {
    if (bytes[at] == 0 && at == count - 1 && count > 1) return nullptr;
    return ConsoleGlyph(bytes[at]);
}

// One write() of the translated bytes while they fit, as the console takes one
// call. sent: the caller's bytes whose glyphs went out completely.
const size_t GlyphChunk = 512;
static bool WriteConsoleGlyphs(int fd, const uint8_t* bytes, size_t count, size_t& sent) {
    char glyphs[GlyphChunk * LongestGlyph];
    sent = 0;
    while (sent < count) {
        size_t take = count - sent < GlyphChunk ? count - sent : GlyphChunk;
        size_t length = 0;
        for (size_t i = sent; i < sent + take; ++i) {
            const char* glyph = GlyphInWrite(bytes, i, count);
            if (!glyph) {
                glyphs[length++] = static_cast<char>(bytes[i]);
                continue;
            }
            while (*glyph) glyphs[length++] = *glyph++;
        }
        size_t out = 0;
        if (!WriteAllBytes(fd, glyphs, length, out)) {
            for (size_t done = 0; sent < count; ++sent) {
                const char* glyph = GlyphInWrite(bytes, sent, count);
                done += glyph ? strlen(glyph) : 1;
                if (done > out) break;
            }
            return false;
        }
        sent += take;
    }
    return true;
}

// Synchronous as on Windows: all the bytes are written, or the call fails.
BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
                      LPOVERLAPPED /*overlapped*/) {
    if (bytesWritten) *bytesWritten = 0;
    int fd = FdForHandle(file);
    if (fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    size_t sent = 0;
    bool ok = ConsoleGlyphsFor(fd)
                  ? WriteConsoleGlyphs(fd, static_cast<const uint8_t*>(buffer), bytesToWrite, sent)
                  : WriteAllBytes(fd, static_cast<const char*>(buffer), bytesToWrite, sent);
    if (bytesWritten) *bytesWritten = static_cast<DWORD>(sent);
    return ok ? TRUE : FALSE;
}

BOOL WINAPI CloseHandle(HANDLE object) {
    int fd = FdForHandle(object);
    if (fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    ForgetDescriptor(fd);
    // Linux releases the descriptor even when close reports EINTR.
    if (close(fd) != 0 && errno != EINTR) {
        FailWithErrno(errno);
        return FALSE;
    }
    return TRUE;
}

DWORD WINAPI GetFileType(HANDLE file) {
    int fd = FdForHandle(file);
    struct stat info;
    if (fd < 0 || fstat(fd, &info) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FILE_TYPE_UNKNOWN;
    }
    SetLastError(ERROR_SUCCESS);
    if (S_ISCHR(info.st_mode)) {
        if (fd < GlyphTableSize) DrawsConsoleGlyphs[fd] = isatty(fd) && LocaleIsUtf8();
        SetLastError(ERROR_SUCCESS);
        return FILE_TYPE_CHAR;
    }
    if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) return FILE_TYPE_PIPE;
    return FILE_TYPE_DISK;
}

void WINAPI ExitProcess(UINT exitCode) { _exit(static_cast<int>(exitCode & 0xFF)); }
