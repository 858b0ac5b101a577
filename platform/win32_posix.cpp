// The Win32 calls of platform/win32.h over POSIX file descriptors. A handle is
// its descriptor plus one, so that the null handle of a missing standard handle
// stays distinct from descriptor 0. Failures leave Win32 codes for GetLastError.
#include "platform/win32.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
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

// Standard descriptors closed when the process started: Windows gives such a
// process null standard handles. Each is held by /dev/null so that no file the
// program opens later can take its number.
static bool StdFdMissing[3];

__attribute__((constructor)) static void StartPosixPlatform(void) {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1) continue;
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

HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD /*shareMode*/,
                          LPSECURITY_ATTRIBUTES /*security*/, DWORD disposition,
                          DWORD /*flagsAndAttributes*/, HANDLE /*templateFile*/) {
    bool wantRead = (access & GENERIC_READ) != 0;
    bool wantWrite = (access & GENERIC_WRITE) != 0;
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
    }
    int flags = O_CLOEXEC | O_NOCTTY;
    flags |= wantRead && wantWrite ? O_RDWR : wantWrite ? O_WRONLY : O_RDONLY;
    switch (disposition) {
        case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
        case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
        case OPEN_ALWAYS: flags |= O_CREAT; break;
        case TRUNCATE_EXISTING: flags |= O_TRUNC; break;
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
    return HandleForFd(fd);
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
    do got = read(fd, buffer, bytesToRead);
    while (got < 0 && errno == EINTR);
    if (got < 0) {
        FailWithErrno(errno);
        return FALSE;
    }
    if (bytesRead) *bytesRead = static_cast<DWORD>(got);
    return TRUE;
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
    const char* next = static_cast<const char*>(buffer);
    DWORD left = bytesToWrite;
    while (left > 0) {
        ssize_t put = write(fd, next, left);
        if (put < 0) {
            if (errno == EINTR) continue;
            FailWithErrno(errno);
            return FALSE;
        }
        next += put;
        left -= static_cast<DWORD>(put);
        if (bytesWritten) *bytesWritten += static_cast<DWORD>(put);
    }
    return TRUE;
}

BOOL WINAPI CloseHandle(HANDLE object) {
    int fd = FdForHandle(object);
    if (fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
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
    if (S_ISCHR(info.st_mode)) return FILE_TYPE_CHAR;
    if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) return FILE_TYPE_PIPE;
    return FILE_TYPE_DISK;
}

void WINAPI ExitProcess(UINT exitCode) { _exit(static_cast<int>(exitCode & 0xFF)); }
