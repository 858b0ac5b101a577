#include <stdio.h>
#include <windows.h>

#include <vector>

#include "files/file_io.h"
#include "files/windows_text.h"

namespace glyphsheet {

namespace {

// GetTempFileNameW takes three characters of it.
const wchar_t TemporaryPrefix[] = L"gsh";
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
        done += written;
    }
    return true;
}

std::wstring FolderOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return path.size() >= 2 && path[1] == L':' ? path.substr(0, 2) : L".";
    return slash == 0 || (slash == 2 && path[1] == L':') ? path.substr(0, slash + 1) : path.substr(0, slash);
}

// A symbolic link's final target, so that the target is replaced, not the link.
bool FinalPath(const std::wstring& path, std::wstring& target, DWORD& code) {
    HANDLE handle = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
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

bool Fail(const std::string& path, const std::string& reason, std::string& error) {
    error = "cannot write " + path + ": " + reason;
    return false;
}

}  // namespace

FILE* OpenForReading(const std::string& path) { return _wfopen(WideFromUtf8(path).c_str(), L"rb"); }

bool WriteOutput(const std::string& path, const std::string& bytes, std::string& error) {
    DWORD code = 0;
    if (path == StandardOutputName) {
        if (WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), bytes, code)) return true;
        error = "cannot write standard output: " + ErrorText(code);
        return false;
    }
    const std::wstring wide = WideFromUtf8(path);
    // A console, NUL or a pipe is written directly, never replaced.
    HANDLE direct = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    if (direct != INVALID_HANDLE_VALUE) {
        if (GetFileType(direct) != FILE_TYPE_DISK) {
            const bool written = WriteAll(direct, bytes, code);
            CloseHandle(direct);
            return written || Fail(path, ErrorText(code), error);
        }
        CloseHandle(direct);
    }
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (!exists && GetLastError() != ERROR_FILE_NOT_FOUND) return Fail(path, ErrorText(GetLastError()), error);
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
    const std::wstring folder = FolderOf(target);
    wchar_t temporary[MAX_PATH];
    if (!GetTempFileNameW(folder.c_str(), TemporaryPrefix, 0, temporary)) {
        return Fail(path, ErrorText(GetLastError()), error);
    }
    HANDLE file = CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    bool ok = file != INVALID_HANDLE_VALUE;
    if (!ok) code = GetLastError();
    if (ok) ok = WriteAll(file, bytes, code);
    if (ok && !FlushFileBuffers(file)) {
        code = GetLastError();
        ok = false;
    }
    if (file != INVALID_HANDLE_VALUE && !CloseHandle(file) && ok) {
        code = GetLastError();
        ok = false;
    }
    // One rename puts the new file in place, atomically on NTFS and under
    // Wine alike (ReplaceFileW is not: Wine moves the old file aside first, and
    // two runs at once trip over each other). The old file's attributes go
    // over first; read-only ones were refused above.
    const DWORD kept = attributes & KeptAttributes;
    if (ok && exists && !SetFileAttributesW(temporary, kept ? kept : FILE_ATTRIBUTE_NORMAL)) {
        code = GetLastError();
        ok = false;
    }
    if (ok && !MoveFileExW(temporary, target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        code = GetLastError();
        ok = false;
    }
    if (ok) return true;
    DeleteFileW(temporary);
    return Fail(path, ErrorText(code), error);
}

}  // namespace glyphsheet
