/*
 * Writes a set of files as one output folder on Windows: they are built in a fresh folder beside
 * the destination, which is then renamed into place, with any old folder first moved aside under a
 * second fresh name and moved back if the rename fails. WriteOutputFolder wraps the whole job in a
 * console control handler, so Ctrl-C and Ctrl-Break only set a flag, and acts on that flag once
 * the job is done. CreateBeside supplies both temporary names, FillFolder writes the content, and
 * RemoveTree cleans up. Walk lists an existing folder for ListOutputFolder.
 */
#include <stdio.h>
#include <windows.h>

#include <atomic>

#include "files/file_io.h"
#include "files/output_folder.h"
#include "files/windows_text.h"

namespace glyphsheet {

namespace {

const wchar_t TemporaryPrefix[] = L"gsh";
const int TemporaryAttempts = 100;

// A separator right after a drive letter is kept, so "C:\" stays a root while "out\\" becomes
// "out"; a lone "\" also stays.
std::wstring WithoutTrailingSlashes(const std::wstring& path) {
    std::wstring trimmed = path;
    while (trimmed.size() > 1 && (trimmed.back() == L'\\' || trimmed.back() == L'/') &&
           !(trimmed.size() == 3 && trimmed[1] == L':'))
        trimmed.pop_back();
    return trimmed;
}

// Examples: "C:name" gives "C:", "C:\x" gives "C:\", "\x" gives "\", "a\b" gives "a", and "x"
// gives ".". The root keeps its separator, so it does not turn into the drive's current folder.
std::wstring FolderOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return path.size() >= 2 && path[1] == L':' ? path.substr(0, 2) : L".";
    return slash == 0 || (slash == 2 && path[1] == L':') ? path.substr(0, slash + 1) : path.substr(0, slash);
}

// A fresh folder beside path, for this run alone: CreateDirectoryW fails on a
// name that is taken.
bool CreateBeside(const std::wstring& path, std::wstring& made, DWORD& code) {
    // Names are "gsh", the process id in hex, four hex digits from the tick count plus this
    // counter, then ".tmp". The shared counter keeps two calls within one tick apart.
    static std::atomic<unsigned> counter(0);
    const std::wstring folder = FolderOf(path);
    // A colon adds no separator, so "C:" yields a name relative to that drive's current folder,
    // matching what FolderOf returned.
    const std::wstring base =
        folder.empty() || folder.back() == L'\\' || folder.back() == L'/' || folder.back() == L':' ? folder
                                                                                                   : folder + L"\\";
    for (int attempt = 0; attempt < TemporaryAttempts; ++attempt) {
        wchar_t unique[24];
        swprintf(unique, sizeof unique / sizeof unique[0], L"%lx%04x", GetCurrentProcessId(),
                 static_cast<unsigned>((GetTickCount() + ++counter) & 0xFFFF));
        made = base + TemporaryPrefix + unique + L".tmp";
        if (CreateDirectoryW(made.c_str(), nullptr)) return true;
        code = GetLastError();
        // Only a taken name is retried, up to TemporaryAttempts times; any other error returns at
        // once with its code.
        if (code != ERROR_ALREADY_EXISTS) return false;
    }
    return false;
}

// Errors are ignored throughout. A directory that is a reparse point is deleted as an entry and
// never walked into.
void RemoveTree(const std::wstring& path) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            // Inside do-while, continue jumps to the FindNextFileW condition, so the search still
            // advances.
            if (name == L"." || name == L"..") continue;
            const std::wstring inner = path + L"\\" + name;
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
                RemoveTree(inner);
            } else {
                // Clears read-only, which would otherwise make DeleteFileW refuse.
                SetFileAttributesW(inner.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(inner.c_str());
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(path.c_str());
}

// The entries under folder, inside the output as inner, each folder before
// what it holds; a link or junction as a file.
bool Walk(const std::wstring& folder, const std::string& inner, std::vector<std::string>& entries, DWORD& code) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        code = GetLastError();
        return false;
    }
    bool ok = true;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::string innerName = (inner.empty() ? "" : inner + "/") + Utf8FromWide(name.c_str());
        entries.push_back(innerName);
        // The first folder that cannot be listed stops the walk, and its error stays in code.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
            !Walk(folder + L"\\" + name, innerName, entries, code)) {
            ok = false;
            break;
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return ok;
}

// Ctrl-C and Ctrl-Break wait while a folder is written and put in place; one
// that came meanwhile then ends the run, as it would have.
std::atomic<bool> Interrupted(false);

// Returning TRUE marks the event as handled, so the run goes on until WriteOutputFolder checks the
// flag.
BOOL WINAPI NoteInterruption(DWORD) {
    Interrupted = true;
    return TRUE;
}

bool WriteNewFile(const std::wstring& path, const std::string& bytes, DWORD& code) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        code = GetLastError();
        return false;
    }
    DWORD written = 0;
    // A short write counts as failure. A zero last-error is replaced by ERROR_WRITE_FAULT, so the
    // result still reads as failure.
    if (!WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size() || !FlushFileBuffers(file)) {
        code = GetLastError();
        if (code == 0) code = ERROR_WRITE_FAULT;
    }
    CloseHandle(file);
    // Success is read as code still being zero, so code must be zero on entry.
    return code == 0;
}

bool FillFolder(const std::wstring& root, const std::vector<FolderFile>& files, DWORD& code) {
    for (const FolderFile& file : files) {
        std::wstring inner = WideFromUtf8(file.Path);
        for (wchar_t& c : inner)
            if (c == L'/') c = L'\\';
        // Each prefix up to a separator is made in turn: "a/b/c.png" makes root\a, then root\a\b.
        // An existing folder is accepted because files share folders.
        for (size_t slash = inner.find(L'\\'); slash != std::wstring::npos; slash = inner.find(L'\\', slash + 1)) {
            if (!CreateDirectoryW((root + L"\\" + inner.substr(0, slash)).c_str(), nullptr) &&
                GetLastError() != ERROR_ALREADY_EXISTS) {
                code = GetLastError();
                return false;
            }
        }
        if (!WriteNewFile(root + L"\\" + inner, file.Bytes, code)) return false;
    }
    return true;
}

bool WriteFolderNow(const std::string& given, const std::vector<FolderFile>& files, std::string& error);

}  // namespace

PathKind KindOfPath(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        // A missing parent counts as Absent. The failure then surfaces when the fresh folder
        // cannot be made, with the missing folder named.
        return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? PathKind::Absent : PathKind::Other;
    }
    return attributes & FILE_ATTRIBUTE_DIRECTORY ? PathKind::Folder : PathKind::Other;
}

bool ListOutputFolder(const std::string& path, std::vector<std::string>& entries, std::string& error) {
    entries.clear();
    DWORD code = 0;
    if (Walk(WithoutTrailingSlashes(WideFromUtf8(path)), "", entries, code)) return true;
    error = ErrorText(code);
    return false;
}

bool WriteOutputFolder(const std::string& given, const std::vector<FolderFile>& files, std::string& error) {
    SetConsoleCtrlHandler(NoteInterruption, TRUE);
    const bool written = WriteFolderNow(given, files, error);
    SetConsoleCtrlHandler(NoteInterruption, FALSE);
    // Exits with the status a default Ctrl-C ending gives, only after the old or new folder is
    // back at the path.
    if (Interrupted) ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
    return written;
}

namespace {

bool WriteFolderNow(const std::string& given, const std::vector<FolderFile>& files, std::string& error) {
    const std::wstring path = WithoutTrailingSlashes(WideFromUtf8(given));
    const PathKind kind = KindOfPath(given);
    if (kind == PathKind::Other) {
        error = "cannot write " + given + ": it is there and is not a folder";
        return false;
    }
    std::wstring fresh;
    DWORD code = 0;
    if (!CreateBeside(path, fresh, code)) {
        std::string folder = ".";
        // Takes the last separator before any trailing ones: for "out\sheets\" the folder is
        // "out".
        const size_t slash = given.find_last_of("\\/", given.find_last_not_of("\\/"));
        if (slash != std::string::npos) folder = slash == 0 ? given.substr(0, 1) : given.substr(0, slash);
        const std::string missing = code == ERROR_PATH_NOT_FOUND ? MissingFolderReason(folder) : "";
        error = "cannot write " + given + ": " + (missing.empty() ? ErrorText(code) : missing);
        return false;
    }
    // Its result is ignored because code carries any failure.
    FillFolder(fresh, files, code);
    std::wstring aside;
    if (code == 0 && kind == PathKind::Folder) {
        // The old folder steps aside under a fresh name and comes back should
        // the new one not take its place.
        if (!CreateBeside(path, aside, code) || !RemoveDirectoryW(aside.c_str()) ||
            !MoveFileExW(path.c_str(), aside.c_str(), 0)) {
            // CreateBeside sets code itself; the other two calls leave their error to
            // GetLastError. Clearing aside means nothing is moved back later.
            if (code == 0) code = GetLastError();
            aside.clear();
        }
    }
    if (code == 0 && !MoveFileExW(fresh.c_str(), path.c_str(), 0)) {
        code = GetLastError();
        RemoveTree(fresh);
        // If the old folder cannot return, the message tells where it now is.
        if (!aside.empty() && !MoveFileExW(aside.c_str(), path.c_str(), 0)) {
            error = "cannot write " + given + ": " + ErrorText(code) + "; the old folder is now " +
                    Utf8FromWide(aside.c_str());
            return false;
        }
    } else if (code != 0) {
        RemoveTree(fresh);
    } else if (!aside.empty()) {
        // Only after the new folder is in place is the old one removed.
        RemoveTree(aside);
    }
    if (code == 0) return true;
    error = "cannot write " + given + ": " + ErrorText(code);
    return false;
}

}  // namespace

}  // namespace glyphsheet
