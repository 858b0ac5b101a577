#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/file_io.h"
#include "files/followed_link.h"
#include "files/output_folder.h"
#include "files/pending_temporary.h"

namespace glyphsheet {

namespace {

// Short, so that a name as long as the folder allows still has room beside it.
const char TemporaryTemplate[] = ".glyphsheet-XXXXXX";
// Descriptors nftw may hold open at once.
const int WalkDescriptors = 16;

std::string WithoutTrailingSlashes(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    return trimmed;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Beside(const std::string& path) {
    const std::string folder = FolderOf(path);
    return folder == "/" ? folder + TemporaryTemplate : folder + "/" + TemporaryTemplate;
}

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

bool RemoveTree(const std::string& path) {
    return nftw(path.c_str(), RemoveEntry, WalkDescriptors, FTW_DEPTH | FTW_PHYS) == 0;
}

// The entries under folder (inside path as inner), and the first folder among
// them and folder itself whose entries cannot be removed, inner or "" for folder.
bool Walk(const std::string& folder, const std::string& inner, std::vector<std::string>& entries,
          std::string& locked, bool& anyLocked, int& code) {
    if (!anyLocked && access(folder.c_str(), W_OK | X_OK) != 0) {
        locked = inner;
        anyLocked = true;
    }
    DIR* listing = opendir(folder.c_str());
    if (!listing) {
        code = errno;
        return false;
    }
    bool ok = true;
    while (const struct dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string innerName = inner.empty() ? name : inner + "/" + name;
        entries.push_back(innerName);
        struct stat status;
        if (lstat((folder + "/" + name).c_str(), &status) != 0) {
            code = errno;
            ok = false;
            break;
        }
        if (S_ISDIR(status.st_mode) && !Walk(folder + "/" + name, innerName, entries, locked, anyLocked, code)) {
            ok = false;
            break;
        }
    }
    closedir(listing);
    return ok;
}

bool WriteNewFile(const std::string& path, const std::string& bytes, mode_t mode, int& code) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0) {
        code = errno;
        return false;
    }
    size_t done = 0;
    while (code == 0 && done < bytes.size()) {
        const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) code = written < 0 ? errno : EIO;
        else done += static_cast<size_t>(written);
    }
    if (code == 0 && fsync(fd) != 0) code = errno;
    if (close(fd) != 0 && code == 0) code = errno;
    return code == 0;
}

// The files, and the folders they need, inside the fresh folder root.
bool FillFolder(const std::string& root, const std::vector<FolderFile>& files, mode_t mask, int& code) {
    for (const FolderFile& file : files) {
        for (size_t slash = file.Path.find('/'); slash != std::string::npos; slash = file.Path.find('/', slash + 1)) {
            const std::string folder = root + "/" + file.Path.substr(0, slash);
            if (mkdir(folder.c_str(), 0777 & ~mask) != 0 && errno != EEXIST) {
                code = errno;
                return false;
            }
        }
        if (!WriteNewFile(root + "/" + file.Path, file.Bytes, 0666 & ~mask, code)) return false;
    }
    return true;
}

// The new folder fresh takes path's place; the old one, if any, is removed.
// A folder is never missing from path: the two swap in one step where the
// system can, and otherwise the old one steps aside only for the rename.
bool PutInPlace(const std::string& fresh, const std::string& path, bool replacing, const std::string& given,
                std::string& error) {
    if (!replacing) {
        if (rename(fresh.c_str(), path.c_str()) == 0) return true;
        const int code = errno;
        RemoveTree(fresh);
        error = "cannot write " + given + ": " + strerror(code);
        return false;
    }
    int code = 0;
#ifdef RENAME_EXCHANGE
    if (renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0) {
        if (RemoveTree(fresh)) return true;
        error = "cannot write " + given + ": the new folder is in place, but the old one could not be removed from " +
                fresh + ": " + strerror(errno);
        return false;
    }
    code = errno;
#else
    code = EINVAL;
#endif
    if (code == EINVAL || code == ENOSYS) {
        // The old folder steps aside, onto an empty one rename may replace,
        // and comes back should the new one not take its place.
        std::string aside = Beside(path);
        code = 0;
        if (mkdtemp(&aside[0]) == nullptr || rename(path.c_str(), aside.c_str()) != 0) {
            code = errno;
            rmdir(aside.c_str());
        } else if (rename(fresh.c_str(), path.c_str()) != 0) {
            code = errno;
            if (rename(aside.c_str(), path.c_str()) != 0) {
                RemoveTree(fresh);
                error = "cannot write " + given + ": " + strerror(code) + "; the old folder is now " + aside;
                return false;
            }
        } else if (!RemoveTree(aside)) {
            error = "cannot write " + given + ": the new folder is in place, but the old one could not be removed "
                    "from " + aside + ": " + strerror(errno);
            return false;
        }
    }
    if (code == 0) return true;
    RemoveTree(fresh);
    error = "cannot write " + given + ": " + strerror(code);
    return false;
}

bool WriteFolderHeld(const std::string& path, bool replacing, const std::vector<FolderFile>& files,
                     const std::string& given, std::string& error) {
    std::string fresh = Beside(path);
    if (mkdtemp(&fresh[0]) == nullptr) {
        const int code = errno;
        const std::string missing = code == ENOENT || code == ENOTDIR ? MissingFolderReason(FolderOf(path)) : "";
        error = "cannot write " + given + ": " + (missing.empty() ? strerror(code) : missing);
        return false;
    }
    // umask can only be read by setting it; mkdtemp made the folder 0700.
    const mode_t mask = umask(0);
    umask(mask);
    int code = 0;
    if (chmod(fresh.c_str(), 0777 & ~mask) != 0) code = errno;
    if (code == 0) FillFolder(fresh, files, mask, code);
    if (code != 0) {
        RemoveTree(fresh);
        error = "cannot write " + given + ": " + strerror(code);
        return false;
    }
    return PutInPlace(fresh, path, replacing, given, error);
}

}  // namespace

PathKind KindOfPath(const std::string& path) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) return errno == ENOENT ? PathKind::Absent : PathKind::Other;
    return S_ISDIR(status.st_mode) ? PathKind::Folder : PathKind::Other;
}

bool ListOutputFolder(const std::string& path, std::vector<std::string>& entries, std::string& error) {
    entries.clear();
    std::string locked;
    bool anyLocked = false;
    int code = 0;
    if (Walk(WithoutTrailingSlashes(path), "", entries, locked, anyLocked, code)) return true;
    error = strerror(code);
    return false;
}

bool WriteOutputFolder(const std::string& given, const std::vector<FolderFile>& files, std::string& error) {
    std::string path;
    int code = 0;
    if (!FollowLinks(WithoutTrailingSlashes(given), path, code)) {
        error = "cannot write " + given + ": " + strerror(code);
        return false;
    }
    const PathKind kind = KindOfPath(path);
    if (kind == PathKind::Other) {
        error = "cannot write " + given + ": it is there and is not a folder";
        return false;
    }
    if (kind == PathKind::Folder) {
        // What the old folder holds must go; a folder in it that keeps its
        // entries would leave the old folder half removed beside the new one.
        std::vector<std::string> entries;
        std::string locked;
        bool anyLocked = false;
        if (!Walk(path, "", entries, locked, anyLocked, code)) {
            error = "cannot write " + given + ": " + strerror(code);
            return false;
        }
        if (anyLocked) {
            const std::string named = locked.empty() ? given : WithoutTrailingSlashes(given) + "/" + locked;
            error = "cannot write " + given + ": " + named +
                    " is write-protected, so what it holds cannot be replaced";
            return false;
        }
    }
    HeldSignals held;
    HoldEndingSignals(held);
    const bool written = WriteFolderHeld(path, kind == PathKind::Folder, files, given, error);
    ReleaseEndingSignals(held);
    return written;
}

}  // namespace glyphsheet
