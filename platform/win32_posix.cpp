// The Win32 calls of platform/win32.h over POSIX file descriptors. A handle is
// its descriptor plus one, so that the null handle of a missing standard handle
// stays distinct from descriptor 0. Failures leave Win32 codes for GetLastError.
#include "platform/win32.h"
#include "platform/win32_posix_parts.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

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

void FailWithErrno(int errnoValue) { SetLastError(Win32CodeForErrno(errnoValue)); }

static HANDLE HandleForFd(int fd) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd) + 1); }

static int FdForHandle(HANDLE handle) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return -1;
    return static_cast<int>(reinterpret_cast<intptr_t>(handle) - 1);
}

// Standard descriptors closed when the process started: Windows gives such a
// process null standard handles. Each is held by /dev/null so that no file the
// program opens later can take its number.
static bool StdFdMissing[3];

__attribute__((constructor)) static void StartPosixPlatform(void) {
    for (int fd = 0; fd <= 2; ++fd) {
        if (RememberStandardFile(fd)) continue;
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

// As the kernel's own limit on links followed in one lookup.
static const int MaxLinkHops = 40;

static bool ParentDirectoryExists(const std::string& name) {
    size_t slash = name.rfind('/');
    if (slash == std::string::npos || slash == 0) return true;
    struct stat info;
    return stat(name.substr(0, slash).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Whether the folder a missing file would be in exists, to tell Windows'
// "path not found" from "file not found". A symbolic link is followed to the
// name it gives, as Windows follows it to its target.
static bool FolderOfMissingFileExists(const char* name) {
    std::string path = name;
    for (int hops = 0; hops < MaxLinkHops; ++hops) {
        struct stat info;
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return ParentDirectoryExists(path);
        std::string text(static_cast<size_t>(info.st_size) + 1, '\0');
        ssize_t length = readlink(path.c_str(), &text[0], text.size());
        if (length < 0 || static_cast<size_t>(length) >= text.size()) return true;
        text.resize(static_cast<size_t>(length));
        size_t slash = path.rfind('/');
        path = text[0] == '/' || slash == std::string::npos ? text : path.substr(0, slash + 1) + text;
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
        // A standard handle's file is judged by the shell's sharing alone:
        // the standard handle itself would stand against any lease.
        if (S_ISREG(info.st_mode) && (IsStandardFile(info) ? ConflictsWithStandardHandle(info, wanted)
                                                           : OtherProgramsRefuse(name, wanted))) {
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
        if (errno == ENOENT && !FolderOfMissingFileExists(name)) SetLastError(ERROR_PATH_NOT_FOUND);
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
bool WriteAllBytes(int fd, const char* bytes, size_t count, size_t& sent) {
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
                  ? WriteConsoleGlyphs(fd, static_cast<const uint8_t*>(buffer), bytesToWrite, sent, WriteAllBytes)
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
        DecideConsoleGlyphs(fd);
        SetLastError(ERROR_SUCCESS);
        return FILE_TYPE_CHAR;
    }
    if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) return FILE_TYPE_PIPE;
    return FILE_TYPE_DISK;
}

void WINAPI ExitProcess(UINT exitCode) { _exit(static_cast<int>(exitCode & 0xFF)); }
