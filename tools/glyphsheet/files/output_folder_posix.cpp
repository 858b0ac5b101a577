#include <errno.h>
#include <fcntl.h>
#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/output_folder.h"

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

void RemoveTree(const std::string& path) { nftw(path.c_str(), RemoveEntry, WalkDescriptors, FTW_DEPTH | FTW_PHYS); }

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

}  // namespace

PathKind KindOfPath(const std::string& path) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) return errno == ENOENT ? PathKind::Absent : PathKind::Other;
    return S_ISDIR(status.st_mode) ? PathKind::Folder : PathKind::Other;
}

bool WriteOutputFolder(const std::string& given, const std::vector<FolderFile>& files, std::string& error) {
    const std::string path = WithoutTrailingSlashes(given);
    const PathKind kind = KindOfPath(path);
    if (kind == PathKind::Other) {
        error = "cannot write " + given + ": it is there and is not a folder";
        return false;
    }
    std::string fresh = Beside(path);
    if (mkdtemp(&fresh[0]) == nullptr) {
        error = "cannot write " + given + ": " + strerror(errno);
        return false;
    }
    // umask can only be read by setting it; mkdtemp made the folder 0700.
    const mode_t mask = umask(0);
    umask(mask);
    int code = 0;
    if (chmod(fresh.c_str(), 0777 & ~mask) != 0) code = errno;
    if (code == 0) FillFolder(fresh, files, mask, code);
    std::string aside;
    if (code == 0 && kind == PathKind::Folder) {
        // The old folder steps aside, onto an empty one rename may replace,
        // and comes back should the new one not take its place.
        aside = Beside(path);
        if (mkdtemp(&aside[0]) == nullptr || rename(path.c_str(), aside.c_str()) != 0) {
            code = errno;
            rmdir(aside.c_str());
            aside.clear();
        }
    }
    if (code == 0 && rename(fresh.c_str(), path.c_str()) != 0) {
        code = errno;
        RemoveTree(fresh);
        if (!aside.empty() && rename(aside.c_str(), path.c_str()) != 0) {
            error = "cannot write " + given + ": " + strerror(code) + "; the old folder is now " + aside;
            return false;
        }
    } else if (code != 0) {
        RemoveTree(fresh);
    } else if (!aside.empty()) {
        RemoveTree(aside);
    }
    if (code == 0) return true;
    error = "cannot write " + given + ": " + strerror(code);
    return false;
}

}  // namespace glyphsheet
