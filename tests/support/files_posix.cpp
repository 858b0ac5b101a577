/*
 * TempDir makes a uniquely named folder with mkdtemp. When it goes, RemoveTree walks that folder
 * depth first, clearing immutable flags through SetImmutable and restoring permission bits so that
 * every entry can be removed.
 */
#include "tests/support/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

TempDir::TempDir() {
    const char* base = getenv("TMPDIR");
    // An empty TMPDIR falls back to /tmp, just as an unset one does.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/chars2inc-test-XXXXXX";
    // mkdtemp replaces the six X's in place, so it needs a writable, NUL-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp failed");
    path_ = buffer.data();
}

bool SetImmutable(const std::string& path, bool on) {
    // O_NOFOLLOW makes the open fail on a symbolic link rather than reach its target, and
    // O_NONBLOCK keeps a FIFO from blocking it.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        // The flags are read first so that only the immutable bit changes.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return ok;
}

static void RemoveTree(const std::string& path) {
    struct stat info;
    // lstat makes a link get unlinked itself and never followed; failures here and below are
    // ignored.
    if (lstat(path.c_str(), &info) != 0) return;
    if (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) SetImmutable(path, false);
    if (S_ISDIR(info.st_mode)) {
        // An immutable folder's entries cannot be removed, and 0755 lets the folder be listed and
        // emptied.
        chmod(path.c_str(), 0755);
        if (DIR* dir = opendir(path.c_str())) {
            while (struct dirent* entry = readdir(dir)) {
                std::string name = entry->d_name;
                if (name != "." && name != "..") RemoveTree(path + "/" + name);
            }
            closedir(dir);
        }
        rmdir(path.c_str());
    } else {
        unlink(path.c_str());
    }
}

TempDir::~TempDir() { RemoveTree(path_); }
