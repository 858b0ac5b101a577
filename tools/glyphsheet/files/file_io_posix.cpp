#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "files/file_io.h"
#include "files/followed_link.h"
#include "files/pending_temporary.h"

namespace glyphsheet {

namespace {

// As the kernel's own limit on links followed in one lookup.
const int MaxLinkHops = 40;
// Short, so that a name as long as the folder allows still has room beside it.
const char TemporaryTemplate[] = ".glyphsheet-XXXXXX";

// Waits until a non-blocking descriptor takes more, as a blocking one would.
bool WaitForRoom(int fd) {
    struct pollfd wanted = {fd, POLLOUT, 0};
    for (;;) {
        if (poll(&wanted, 1, -1) >= 0) return true;
        if (errno != EINTR) return false;
    }
}

bool WriteAll(int fd, const std::string& bytes, int& code) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            if ((errno == EAGAIN || errno == EWOULDBLOCK) && WaitForRoom(fd)) continue;
            code = errno;
            return false;
        }
        // A device that takes nothing and names no reason would be asked forever.
        if (written == 0) {
            code = EIO;
            return false;
        }
        done += static_cast<size_t>(written);
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string InFolder(const std::string& folder, const std::string& name) {
    if (folder == ".") return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

bool FollowLinks(const std::string& path, std::string& target, int& code) {
    target = path;
    for (int hops = 0;; ++hops) {
        struct stat status;
        if (lstat(target.c_str(), &status) != 0) {
            if (errno == ENOENT) return true;
            code = errno;
            return false;
        }
        if (!S_ISLNK(status.st_mode)) return true;
        if (hops == MaxLinkHops) {
            code = ELOOP;
            return false;
        }
        std::vector<char> text(static_cast<size_t>(status.st_size) + 2);
        const ssize_t length = readlink(target.c_str(), text.data(), text.size());
        if (length < 0 || static_cast<size_t>(length) >= text.size()) {
            code = length < 0 ? errno : ENAMETOOLONG;
            return false;
        }
        const std::string next(text.data(), static_cast<size_t>(length));
        target = !next.empty() && next[0] == '/' ? next : InFolder(FolderOf(target), next);
    }
}

namespace {

bool WriteDirectly(const std::string& path, const std::string& bytes, std::string& error) {
    const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY);
    int code = 0;
    if (fd < 0) {
        code = errno;
    } else {
        const bool written = WriteAll(fd, bytes, code);
        if (close(fd) != 0 && written) code = errno;
    }
    if (code == 0) return true;
    error = "cannot write " + path + ": " + strerror(code);
    return false;
}

// For a file the rename could not keep as it is: another's, whose owner and
// group a new file cannot take, or one with more than one link. As cp does,
// the complete new bytes go into the file itself, then its old tail is cut.
bool WriteInPlace(const std::string& path, const std::string& target, const std::string& bytes, std::string& error) {
    int code = 0;
    const int fd = open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        code = errno;
    } else {
        WriteAll(fd, bytes, code);
        if (code == 0 && ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) code = errno;
        if (code == 0 && fsync(fd) != 0) code = errno;
        if (close(fd) != 0 && code == 0) code = errno;
    }
    if (code == 0) return true;
    error = "cannot write " + path + ": " + strerror(code);
    return false;
}

// The bytes go to a fresh file in target's folder, reach the disk, and only
// then take target's place in one rename; until then target is untouched.
bool ReplaceAtomically(const std::string& path, const std::string& target, const struct stat* old,
                       const std::string& bytes, std::string& error) {
    if (old && old->st_nlink > 1) return WriteInPlace(path, target, bytes, error);
    const std::string folder = FolderOf(target);
    std::string temporary = InFolder(folder, TemporaryTemplate);
    const int fd = CreatePendingTemporary(temporary);
    if (fd < 0) {
        const int code = errno;
        const std::string missing = code == ENOENT || code == ENOTDIR ? MissingFolderReason(folder) : "";
        if (!missing.empty()) {
            error = "cannot write " + path + ": " + missing;
        } else if (code == ENOENT) {
            error = "cannot write " + path + ": its folder " + folder + " takes no new files (" + strerror(code) + ")";
        } else {
            error = "cannot write " + path + ": " + strerror(code);
        }
        return false;
    }
    int code = 0;
    mode_t mode = 0;
    bool inPlace = false;
    if (old) {
        mode = old->st_mode & 07777;
        // The new file takes the old one's owner and group where we may: as
        // root, or for a file of our own and our group. The mode follows,
        // since chown may clear set-id bits.
        if (fchown(fd, old->st_uid, old->st_gid) != 0) {
            if (errno == EPERM) inPlace = true;
            else code = errno;
        }
    } else {
        // umask can only be read by setting it: once, so that no two readers
        // ever see each other's zero.
        static const mode_t mask = [] {
            const mode_t current = umask(0);
            umask(current);
            return current;
        }();
        mode = 0666 & ~mask;
    }
    if (inPlace) {
        close(fd);
        unlink(temporary.c_str());
        ForgetPendingTemporary(temporary);
        return WriteInPlace(path, target, bytes, error);
    }
    if (code == 0 && fchmod(fd, mode) != 0) code = errno;
    if (code == 0) WriteAll(fd, bytes, code);
    if (code == 0 && fsync(fd) != 0) code = errno;
    if (close(fd) != 0 && code == 0) code = errno;
    if (code == 0 && rename(temporary.c_str(), target.c_str()) != 0) code = errno;
    if (code != 0) unlink(temporary.c_str());
    ForgetPendingTemporary(temporary);
    if (code == 0) return true;
    error = "cannot write " + path + ": " + strerror(code);
    return false;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

FILE* OpenForReading(const std::string& path, std::string& reason) {
    // Not blocking, so that opening a FIFO does not wait for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat status;
    if (fd < 0 || fstat(fd, &status) != 0) {
        reason = strerror(errno);
        if (fd >= 0) close(fd);
        return nullptr;
    }
    if (!S_ISREG(status.st_mode)) {
        reason = S_ISDIR(status.st_mode) ? strerror(EISDIR) : "it is not a regular file";
        close(fd);
        return nullptr;
    }
    FILE* file = fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0 ? fdopen(fd, "rb") : nullptr;
    if (!file) {
        reason = strerror(errno);
        close(fd);
    }
    return file;
}

bool LockSheet(const std::string& path, SheetLock& lock, std::string& error) {
    for (;;) {
        const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            error = path + ": cannot open it: " + strerror(errno);
            return false;
        }
        int locked;
        while ((locked = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (locked != 0) {
            error = path + ": cannot lock it: " + strerror(errno);
            close(fd);
            return false;
        }
        // The merge before ours may have put a new file at the name while we
        // waited: ours is the lock on that one.
        struct stat held, named;
        if (fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 && SameFile(held, named)) {
            lock.Handle = fd;
            return true;
        }
        close(fd);
    }
}

void UnlockSheet(SheetLock& lock) {
    if (lock.Handle >= 0) close(static_cast<int>(lock.Handle));
    lock.Handle = -1;
}

bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO) != 0; }

bool IsSameFile(const std::string& a, const std::string& b) {
    if (a == StandardOutputName || b == StandardOutputName) return false;
    struct stat first, second;
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && SameFile(first, second);
}

bool WriteOutput(const std::string& path, const std::string& bytes, std::string& error) {
    int code = 0;
    if (path == StandardOutputName) {
        if (WriteAll(STDOUT_FILENO, bytes, code)) return true;
        error = std::string("cannot write standard output: ") + strerror(code);
        return false;
    }
    struct stat status;
    const bool exists = stat(path.c_str(), &status) == 0;
    if (!exists && errno != ENOENT) {
        const int failure = errno;
        const std::string missing = failure == ENOTDIR ? MissingFolderReason(FolderOf(path)) : "";
        error = "cannot write " + path + ": " + (missing.empty() ? strerror(failure) : missing);
        return false;
    }
    if (exists) {
        if (S_ISDIR(status.st_mode)) {
            error = "cannot write " + path + ": " + strerror(EISDIR);
            return false;
        }
        if (!S_ISREG(status.st_mode)) return WriteDirectly(path, bytes, error);
        // /dev/stdout and the like name the file our standard output already
        // has open: write through that, where the caller expects the bytes.
        struct stat standardOutput;
        if (fstat(STDOUT_FILENO, &standardOutput) == 0 && SameFile(status, standardOutput)) {
            if (WriteAll(STDOUT_FILENO, bytes, code)) return true;
            error = "cannot write " + path + ": " + strerror(code);
            return false;
        }
        if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
            error = "cannot write " + path + ": " + (errno == EACCES ? "it is write-protected" : strerror(errno));
            return false;
        }
    }
    std::string target;
    if (!FollowLinks(path, target, code)) {
        error = "cannot write " + path + ": " + strerror(code);
        return false;
    }
    return ReplaceAtomically(path, target, exists ? &status : nullptr, bytes, error);
}

}  // namespace glyphsheet
