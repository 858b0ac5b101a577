#include <fcntl.h>
#include <io.h>
#include <stdint.h>
#include <stdio.h>
#include <windows.h>

#include <atomic>
#include <vector>

#include "files/file_io.h"
#include "files/windows_text.h"

namespace glyphsheet {

namespace {

// The temporary file's name: the prefix, process and counter in hex, .tmp.
const wchar_t TemporaryPrefix[] = L"gsh";
const size_t TemporaryNameRoom = 24;
const int TemporaryAttempts = 100;
// What a replaced file keeps of its old attributes: what the user set on it.
const DWORD KeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                             FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
// WriteFile's byte count is a DWORD; large outputs go in pieces.
const DWORD WriteChunk = 1u << 20;

bool WriteAll(HANDLE handle, const std::string& bytes, DWORD& code) {
    size_t done = 0;
    while (done < bytes.size()) {
        const size_t left = bytes.size() - done;
        const DWORD piece = left < WriteChunk ? static_cast<DWORD>(left) : WriteChunk;
        DWORD written = 0;
        if (!WriteFile(handle, bytes.data() + done, piece, &written, nullptr)) {
            code = GetLastError();
            return false;
        }
        // A handle that takes nothing would be asked forever.
        if (written == 0) {
            code = ERROR_WRITE_FAULT;
            return false;
        }
        done += written;
    }
    return true;
}

std::wstring FolderOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return path.size() >= 2 && path[1] == L':' ? path.substr(0, 2) : L".";
    return slash == 0 || (slash == 2 && path[1] == L':') ? path.substr(0, slash + 1) : path.substr(0, slash);
}

std::wstring LongPath(const std::wstring& path);

// A symbolic link's final target, so that the target is replaced, not the link.
bool FinalPath(const std::wstring& path, std::wstring& target, DWORD& code) {
    HANDLE handle = CreateFileW(LongPath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        code = GetLastError();
        return false;
    }
    std::vector<wchar_t> buffer(MAX_PATH);
    DWORD length = GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()), 0);
    if (length >= buffer.size()) {
        buffer.resize(length + 1);
        length = GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()), 0);
    }
    code = GetLastError();
    CloseHandle(handle);
    if (length == 0 || length >= buffer.size()) return false;
    target.assign(buffer.data(), length);
    return true;
}

bool FullPath(const std::wstring& path, std::wstring& full, DWORD& code) {
    std::vector<wchar_t> buffer(MAX_PATH);
    DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (length >= buffer.size()) {
        buffer.resize(length + 1);
        length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    }
    if (length == 0 || length >= buffer.size()) {
        code = GetLastError();
        return false;
    }
    full.assign(buffer.data(), length);
    return true;
}

// A name the wide calls take at any length: a full path longer than MAX_PATH
// goes with the \\?\ prefix, which lifts that limit (and is why the path must
// be full and in backslashes first). A short name is left as the user wrote it.
std::wstring LongPath(const std::wstring& path) {
    const std::wstring verbatim = L"\\\\?\\";
    if (path.size() < MAX_PATH - TemporaryNameRoom || path.compare(0, verbatim.size(), verbatim) == 0) return path;
    std::wstring full;
    DWORD code = 0;
    if (!FullPath(path, full, code)) return path;
    if (full.compare(0, 2, L"\\\\") == 0) return verbatim + L"UNC" + full.substr(1);
    return verbatim + full;
}

bool MarkForDeletion(HANDLE file, bool deleted) {
    FILE_DISPOSITION_INFO disposition;
    disposition.DeleteFile = deleted ? TRUE : FALSE;
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

// A fresh file beside target, for this run alone: CREATE_NEW never takes a
// name another run holds. GetTempFileNameW would need a MAX_PATH buffer.
HANDLE CreateTemporary(const std::wstring& folder, std::wstring& temporary, DWORD& code) {
    static std::atomic<unsigned> counter(0);
    const std::wstring base = folder.empty() || folder.back() == L'\\' || folder.back() == L'/' ? folder : folder + L"\\";
    for (int attempt = 0; attempt < TemporaryAttempts; ++attempt) {
        wchar_t unique[24];
        swprintf(unique, sizeof unique / sizeof unique[0], L"%lx%04x", GetCurrentProcessId(),
                 static_cast<unsigned>((GetTickCount() + ++counter) & 0xFFFF));
        temporary = base + TemporaryPrefix + unique + L".tmp";
        HANDLE file = CreateFileW(LongPath(temporary).c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        // Marked for deletion from the start: should Ctrl-C or anything else
        // end the run, the system removes the file as it closes the handle.
        if (file != INVALID_HANDLE_VALUE && MarkForDeletion(file, true)) return file;
        if (file != INVALID_HANDLE_VALUE) {
            code = GetLastError();
            CloseHandle(file);
            return INVALID_HANDLE_VALUE;
        }
        code = GetLastError();
        if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) return INVALID_HANDLE_VALUE;
    }
    return INVALID_HANDLE_VALUE;
}

// For a file with more than one link, which a rename would split from its
// other names: the complete new bytes go into the file itself, as cp does.
bool WriteInPlace(const std::wstring& target, const std::string& bytes, DWORD& code) {
    HANDLE file = CreateFileW(LongPath(target).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        code = GetLastError();
        return false;
    }
    bool ok = WriteAll(file, bytes, code);
    if (ok && !SetEndOfFile(file)) ok = false;
    if (ok && !FlushFileBuffers(file)) ok = false;
    if (!ok && code == 0) code = GetLastError();
    if (!CloseHandle(file) && ok) {
        code = GetLastError();
        ok = false;
    }
    return ok;
}

DWORD LinkCount(const std::wstring& path) {
    HANDLE handle = CreateFileW(LongPath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return 1;
    BY_HANDLE_FILE_INFORMATION info;
    const DWORD links = GetFileInformationByHandle(handle, &info) ? info.nNumberOfLinks : 1;
    CloseHandle(handle);
    return links;
}

// The folder part of a name as the user wrote it, for messages.
std::string Utf8FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    if (slash == std::string::npos) return ".";
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

bool Fail(const std::string& path, const std::string& reason, std::string& error) {
    error = "cannot write " + path + ": " + reason;
    return false;
}

// A sheet's identity on its volume, or false when it cannot be opened.
bool SheetIdentity(const std::wstring& path, BY_HANDLE_FILE_INFORMATION& info, DWORD& code) {
    HANDLE handle = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        code = GetLastError();
        return false;
    }
    const bool known = GetFileInformationByHandle(handle, &info) != 0;
    code = known ? 0 : GetLastError();
    CloseHandle(handle);
    return known;
}

bool SameIdentity(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow;
}

}  // namespace

// No handle on the sheet itself stays open, as a rename onto a file another
// handle holds fails on Windows: the lock is a mutex named after the file's
// identity, which the system releases should the run end while holding it.
bool LockSheet(const std::string& path, SheetLock& lock, std::string& error) {
    const std::wstring wide = LongPath(WideFromUtf8(path));
    for (;;) {
        BY_HANDLE_FILE_INFORMATION held, named;
        DWORD code = 0;
        if (!SheetIdentity(wide, held, code)) {
            error = path + ": cannot open it: " + ErrorText(code);
            return false;
        }
        wchar_t name[64];
        swprintf(name, sizeof name / sizeof name[0], L"Local\\glyphsheet-%08lx-%08lx%08lx",
                 static_cast<unsigned long>(held.dwVolumeSerialNumber), static_cast<unsigned long>(held.nFileIndexHigh),
                 static_cast<unsigned long>(held.nFileIndexLow));
        HANDLE mutex = CreateMutexW(nullptr, FALSE, name);
        if (mutex == nullptr) {
            error = path + ": cannot lock it: " + ErrorText(GetLastError());
            return false;
        }
        const DWORD waited = WaitForSingleObject(mutex, INFINITE);
        if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
            code = GetLastError();
            CloseHandle(mutex);
            error = path + ": cannot lock it: " + ErrorText(code);
            return false;
        }
        // The merge before ours may have put a new file at the name while we waited.
        if (SheetIdentity(wide, named, code) && SameIdentity(held, named)) {
            lock.Handle = reinterpret_cast<intptr_t>(mutex);
            return true;
        }
        ReleaseMutex(mutex);
        CloseHandle(mutex);
    }
}

void UnlockSheet(SheetLock& lock) {
    if (lock.Handle == -1) return;
    HANDLE mutex = reinterpret_cast<HANDLE>(lock.Handle);
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    lock.Handle = -1;
}

FILE* OpenForReading(const std::string& path, std::string& reason) {
    HANDLE handle = CreateFileW(LongPath(WideFromUtf8(path)).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        reason = ErrorText(GetLastError());
        return nullptr;
    }
    // A pipe, a console or a device would have a read wait, or never end.
    BY_HANDLE_FILE_INFORMATION info;
    const bool folder = GetFileInformationByHandle(handle, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    if (folder || GetFileType(handle) != FILE_TYPE_DISK) {
        reason = folder ? "Is a directory" : "it is not a regular file";
        CloseHandle(handle);
        return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    FILE* file = fd >= 0 ? _fdopen(fd, "rb") : nullptr;
    if (!file) {
        reason = "cannot open it as a stream";
        if (fd >= 0) _close(fd);
        else CloseHandle(handle);
    }
    return file;
}

bool StandardOutputIsTerminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

bool IsSameFile(const std::string& a, const std::string& b) {
    if (a == StandardOutputName || b == StandardOutputName) return false;
    BY_HANDLE_FILE_INFORMATION info[2];
    const std::string* names[2] = {&a, &b};
    for (int i = 0; i < 2; ++i) {
        HANDLE handle = CreateFileW(LongPath(WideFromUtf8(*names[i])).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return false;
        const bool known = GetFileInformationByHandle(handle, &info[i]) != 0;
        CloseHandle(handle);
        if (!known) return false;
    }
    return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
           info[0].nFileIndexHigh == info[1].nFileIndexHigh && info[0].nFileIndexLow == info[1].nFileIndexLow;
}

bool WriteOutput(const std::string& path, const std::string& bytes, std::string& error) {
    DWORD code = 0;
    if (path == StandardOutputName) {
        if (WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), bytes, code)) return true;
        error = "cannot write standard output: " + ErrorText(code);
        return false;
    }
    const std::wstring wide = WideFromUtf8(path);
    // A console, NUL or a pipe is written directly, never replaced.
    HANDLE direct = CreateFileW(LongPath(wide).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    if (direct != INVALID_HANDLE_VALUE) {
        if (GetFileType(direct) != FILE_TYPE_DISK) {
            const bool written = WriteAll(direct, bytes, code);
            CloseHandle(direct);
            return written || Fail(path, ErrorText(code), error);
        }
        CloseHandle(direct);
    }
    const DWORD attributes = GetFileAttributesW(LongPath(wide).c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (!exists && GetLastError() != ERROR_FILE_NOT_FOUND) {
        const DWORD failure = GetLastError();
        const std::string missing = failure == ERROR_PATH_NOT_FOUND ? MissingFolderReason(Utf8FolderOf(path)) : "";
        return Fail(path, missing.empty() ? ErrorText(failure) : missing, error);
    }
    std::wstring target = wide;
    if (exists) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Fail(path, "Is a directory", error);
        if (attributes & FILE_ATTRIBUTE_READONLY) return Fail(path, "it is write-protected", error);
        if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) && !FinalPath(wide, target, code)) {
            return Fail(path, ErrorText(code), error);
        }
    }
    // A full path with backslashes, whatever the user typed, for the folder part.
    if (!FullPath(target, target, code)) return Fail(path, ErrorText(code), error);
    if (exists && LinkCount(target) > 1) return WriteInPlace(target, bytes, code) || Fail(path, ErrorText(code), error);
    std::wstring temporary;
    HANDLE file = CreateTemporary(FolderOf(target), temporary, code);
    if (file == INVALID_HANDLE_VALUE) {
        const std::string missing = code == ERROR_PATH_NOT_FOUND ? MissingFolderReason(Utf8FolderOf(path)) : "";
        return Fail(path, missing.empty() ? ErrorText(code) : missing, error);
    }
    bool ok = WriteAll(file, bytes, code);
    if (ok && (!FlushFileBuffers(file) || !MarkForDeletion(file, false))) {
        code = GetLastError();
        ok = false;
    }
    if (!CloseHandle(file) && ok) {
        code = GetLastError();
        ok = false;
    }
    // One rename puts the new file in place, atomically on NTFS and under
    // Wine alike (ReplaceFileW is not: Wine moves the old file aside first, and
    // two runs at once trip over each other). The old file's attributes go
    // over first; read-only ones were refused above.
    const DWORD kept = attributes & KeptAttributes;
    if (ok && exists && !SetFileAttributesW(LongPath(temporary).c_str(), kept ? kept : FILE_ATTRIBUTE_NORMAL)) {
        code = GetLastError();
        ok = false;
    }
    if (ok && !MoveFileExW(LongPath(temporary).c_str(), LongPath(target).c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        code = GetLastError();
        ok = false;
    }
    if (ok) return true;
    DeleteFileW(LongPath(temporary).c_str());
    return Fail(path, ErrorText(code), error);
}

}  // namespace glyphsheet
