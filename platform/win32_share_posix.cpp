// The share modes of CreateFileA in the POSIX stand-in. Windows refuses an
// open whose access another open handle does not share, or which does not
// share the access another handle has (32).
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platform/win32_posix_parts.h"

// Three kinds of other handle are seen here: the process's standard handles,
// which a command shell opened sharing reading and writing; the handles of
// every process that uses this stand-in, which announce themselves with open
// file description locks on reserved byte ranges far beyond any data; and
// other programs' opens, which file leases reveal where they can be taken.
// Locks that are not this layer's own (flock, lockf, other programs' fcntl
// locks) say nothing about sharing and are passed over.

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
// held: the range is taken (set) or another holds a conflicting lock (test);
// ours: that lock is an open file description lock, as this layer takes.
static bool LockRange(int fd, short type, off_t start, off_t length, bool test, bool& held, bool& ours) {
    struct flock lock;
    memset(&lock, 0, sizeof lock);
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    int result;
    do result = fcntl(fd, test ? F_OFD_GETLK : F_OFD_SETLK, &lock);
    while (result != 0 && errno == EINTR);
    ours = true;
    if (result != 0) {
        held = errno == EAGAIN || errno == EACCES;
        return held;
    }
    held = test && lock.l_type != F_UNLCK;
    // The kernel gives an open file description lock's holder as -1.
    ours = !held || lock.l_pid == -1;
    return true;
}

// The kernel's list of locks, for a range that another program's lock hides
// from F_OFD_GETLK (which reports one conflicting lock only): whether more
// open file description locks lie on the range than this handle's own.
static bool MoreSharingLocksThan(const struct stat& file, off_t first, off_t last, int own) {
    FILE* list = fopen("/proc/locks", "re");
    if (!list) return false;
    char line[256];
    int found = 0;
    while (fgets(line, sizeof line, list)) {
        char kind[16], start[32], end[32];
        unsigned major = 0, minor = 0;
        unsigned long long inode = 0;
        if (sscanf(line, "%*[^:]: %15s %*s %*s %*s %x:%x:%llu %31s %31s", kind, &major, &minor, &inode, start, end) != 6)
            continue;
        if (strcmp(kind, "OFDLCK") != 0 || makedev(major, minor) != file.st_dev || inode != file.st_ino) continue;
        const long long from = atoll(start);
        const bool toEnd = strcmp(end, "EOF") == 0;
        if (from <= last && (toEnd || atoll(end) >= first)) ++found;
    }
    fclose(list);
    return found > own;
}

// Announces this handle's facts first and tests the others' afterwards, so
// that of two opens racing each other at least one sees the other.
bool SharedWithOtherProcesses(int fd, const Sharing& wanted) {
    bool readable = wanted.reads;
    bool announced[ShareFactCount] = {};
    for (int fact = 0; fact < ShareFactCount; ++fact) {
        if (!Announces(wanted, fact)) continue;
        off_t start = ShareLockBase + fact * ShareFactSpan;
        off_t slot = readable ? 0 : 1 + static_cast<off_t>(getpid()) * 1024 + fd % 1024;
        bool refused = false, ours = true;
        if (!LockRange(fd, readable ? F_RDLCK : F_WRLCK, start + slot, 1, false, refused, ours)) {
            // Only another program's lock takes a byte this layer reserves:
            // this handle goes unannounced rather than refused.
            if (refused) continue;
            return true;
        }
        announced[fact] = true;
    }
    for (int fact = 0; fact < ShareFactCount;) {
        if (!Refuses(wanted, fact)) {
            ++fact;
            continue;
        }
        int last = fact;
        while (last + 1 < ShareFactCount && Refuses(wanted, last + 1)) ++last;
        bool held = false, ours = true;
        off_t start = ShareLockBase + fact * ShareFactSpan, length = (last - fact + 1) * ShareFactSpan;
        if (!LockRange(fd, F_WRLCK, start, length, true, held, ours)) return true;
        if (held && !ours) {
            int own = 0;
            for (int f = fact; f <= last; ++f) own += announced[f];
            struct stat file;
            held = fstat(fd, &file) == 0 && MoreSharingLocksThan(file, start, start + length - 1, own);
        }
        if (held) return false;
        fact = last + 1;
    }
    return true;
}

// Whether an open of the file by this probe takes the lease: false where
// another open stands in its way, and also where it cannot tell.
enum LeaseAnswer { LeaseGranted, LeaseRefused, LeaseUnknown };

static LeaseAnswer TryLease(int probe, int type) {
    if (fcntl(probe, F_SETLEASE, type) == 0) {
        fcntl(probe, F_SETLEASE, F_UNLCK);
        return LeaseGranted;
    }
    return errno == EAGAIN || errno == EBUSY ? LeaseRefused : LeaseUnknown;
}

// Other programs do not announce what they share; as a command shell's
// redirections, they are taken to share reading and writing. What Windows
// would still refuse then: a handle that does not share writing while another
// program has the file open for writing (no read lease is granted), and one
// that does not share reading while another program has it open to read (no
// write lease is granted, and no write lease explains it).
// Only the file's owner (or a holder of CAP_LEASE) may take leases, on file
// systems that keep them: elsewhere nothing is refused.
bool OtherProgramsRefuse(const char* name, const Sharing& wanted) {
    if (wanted.sharesRead && wanted.sharesWrite) return false;
    int probe;
    do probe = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (probe < 0 && errno == EINTR);
    if (probe < 0) return false;
    struct stat file;
    bool refused = false;
    if (fstat(probe, &file) == 0 && S_ISREG(file.st_mode)) {
        const LeaseAnswer forReading = TryLease(probe, F_RDLCK);
        const bool writerOpen = forReading == LeaseRefused;
        if (!wanted.sharesWrite && writerOpen) refused = true;
        if (!refused && !wanted.sharesRead && forReading != LeaseUnknown) {
            const bool anyOpen = TryLease(probe, F_WRLCK) == LeaseRefused;
            refused = anyOpen && (!wanted.sharesWrite || !writerOpen);
        }
    }
    close(probe);
    return refused;
}

bool IsStandardFile(const struct stat& file) {
    for (int fd = 0; fd <= 2; ++fd)
        if (StdFdKnown[fd] && StdFdFile[fd].st_dev == file.st_dev && StdFdFile[fd].st_ino == file.st_ino) return true;
    return false;
}
