/*
 * Byte-level file helpers for the tests on Linux: reading and writing whole files, and checking
 * existence without following a link. TempDir is created under TMPDIR or /tmp and, when it goes,
 * is removed with everything in it, even immutable or unwritable entries.
 */
#include "tests/test_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

std::string ReadFileBytes(const std::string& path) {
    std::string bytes;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // A file that cannot be opened reads as empty, just like an empty file. A read error ends the
    // loop with what was read so far.
    if (fd < 0) return bytes;
    char chunk[8192];
    ssize_t got;
    while ((got = read(fd, chunk, sizeof chunk)) > 0) bytes.append(chunk, static_cast<size_t>(got));
    close(fd);
    return bytes;
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot create " + path);
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        // A write that returns 0 or fails ends the loop. The shortfall is thrown only after the
        // descriptor is closed.
        if (put <= 0) break;
        done += static_cast<size_t>(put);
    }
    close(fd);
    if (done != bytes.size()) throw std::runtime_error("cannot write " + path);
}

bool PathExists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

TempDir::TempDir() {
    const char* base = getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp fills in the six X's in place, so it needs this
    // writable copy with a terminating zero.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/chars2inc-test-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp failed");
    path_ = buffer.data();
}

bool SetImmutable(const std::string& path, bool on) {
    // O_NOFOLLOW makes a link fail to open instead of changing its target's flags.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        // Only the immutable bit changes; every other attribute flag just read is written back as
        // it was.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return ok;
}

static void RemoveTree(const std::string& path) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) return;
    // An immutable file cannot be unlinked, and an immutable folder cannot lose entries, so the
    // bit is cleared before removal.
    if (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) SetImmutable(path, false);
    if (S_ISDIR(info.st_mode)) {
        // Write and search permission on the folder let its entries be listed and removed.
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
