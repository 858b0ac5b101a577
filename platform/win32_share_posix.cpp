// The share modes of CreateFileA in the POSIX stand-in. Windows refuses an
// open whose access another open handle does not share, or which does not
// share the access another handle has (32).
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win32_posix_parts.h"

// Two kinds of other handle are seen here: the process's standard handles,
// which a command shell opened sharing reading and writing, and the handles of
// every process that uses this stand-in, which announce themselves with open
// file description locks on reserved byte ranges far beyond any data.

// What each standard descriptor is open on.
static bool StdFdKnown[3];
static struct stat StdFdFile[3];

bool RememberStandardFile(int fd) {
    StdFdKnown[fd] = fstat(fd, &StdFdFile[fd]) == 0;
    return StdFdKnown[fd];
}

static bool Conflict(const Sharing& a, const Sharing& b) {
    return (a.reads && !b.sharesRead) || (a.writes && !b.sharesWrite) ||
           (b.reads && !a.sharesRead) || (b.writes && !a.sharesWrite);
}

bool ConflictsWithStandardHandle(const struct stat& file, const Sharing& wanted) {
    for (int fd = 0; fd <= 2; ++fd) {
        const struct stat& standard = StdFdFile[fd];
        if (!StdFdKnown[fd] || !S_ISREG(standard.st_mode) || standard.st_dev != file.st_dev ||
            standard.st_ino != file.st_ino)
            continue;
        int mode = fcntl(fd, F_GETFL);
        if (mode < 0) continue;
        Sharing shell = {(mode & O_ACCMODE) != O_WRONLY, (mode & O_ACCMODE) != O_RDONLY, true, true};
        if (Conflict(wanted, shell)) return true;
    }
    return false;
}

// One range per fact a handle announces, in this order, so that the ranges a
// handle tests lie next to each other. A readable handle holds a read lock on
// a range's first byte, shared with every other reader; a write-only one may
// take only write locks, so it takes a byte of its own.
enum ShareFact { HasReadAccess, HasWriteAccess, DeniesWrite, DeniesRead, ShareFactCount };
const off_t ShareLockBase = static_cast<off_t>(1) << 62;
const off_t ShareFactSpan = static_cast<off_t>(1) << 40;

static bool Announces(const Sharing& s, int fact) {
    switch (fact) {
        case HasReadAccess: return s.reads;
        case HasWriteAccess: return s.writes;
        case DeniesWrite: return !s.sharesWrite;
        default: return !s.sharesRead;
    }
}

// The facts of other handles that this one cannot live with.
static bool Refuses(const Sharing& s, int fact) {
    switch (fact) {
        case HasReadAccess: return !s.sharesRead;
        case HasWriteAccess: return !s.sharesWrite;
        case DeniesWrite: return s.writes;
        default: return s.reads;
    }
}

// False: the file system keeps no such locks, and nothing can be shared.
static bool LockRange(int fd, short type, off_t start, off_t length, bool test, bool& held) {
    struct flock lock;
    memset(&lock, 0, sizeof lock);
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    int result;
    do result = fcntl(fd, test ? F_OFD_GETLK : F_OFD_SETLK, &lock);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        held = errno == EAGAIN || errno == EACCES;
        return held;
    }
    held = test && lock.l_type != F_UNLCK;
    return true;
}

// Announces this handle's facts first and tests the others' afterwards, so
// that of two opens racing each other at least one sees the other.
bool SharedWithOtherProcesses(int fd, const Sharing& wanted) {
    bool readable = wanted.reads;
    for (int fact = 0; fact < ShareFactCount; ++fact) {
        if (!Announces(wanted, fact)) continue;
        off_t start = ShareLockBase + fact * ShareFactSpan;
        off_t slot = readable ? 0 : 1 + static_cast<off_t>(getpid()) * 1024 + fd % 1024;
        bool refused = false;
        if (!LockRange(fd, readable ? F_RDLCK : F_WRLCK, start + slot, 1, false, refused)) return true;
        if (refused) return false;
    }
    for (int fact = 0; fact < ShareFactCount;) {
        if (!Refuses(wanted, fact)) {
            ++fact;
            continue;
        }
        int last = fact;
        while (last + 1 < ShareFactCount && Refuses(wanted, last + 1)) ++last;
        bool held = false;
        if (!LockRange(fd, F_WRLCK, ShareLockBase + fact * ShareFactSpan, (last - fact + 1) * ShareFactSpan, true, held))
            return true;
        if (held) return false;
        fact = last + 1;
    }
    return true;
}

