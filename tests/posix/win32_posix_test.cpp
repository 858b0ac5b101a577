// The POSIX stand-in for the Win32 calls: the codes it leaves for errno values,
// what CreateFileA refuses, the file types it reports, the null standard
// handles of a process started with descriptors closed, and WriteFile's
// all-or-failure promise.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/win32.h"
#include "platform/win32_posix.h"
#include "tests/support/files.h"
#include "tests/support/processes.h"

namespace {

// One errno value, its name for the trace, and the Win32 code it must map to. Several values share
// a code: EACCES, EPERM, EROFS and EISDIR all give ERROR_ACCESS_DENIED, and ENOSPC and EDQUOT both
// give ERROR_DISK_FULL.
struct ErrnoCase {
    int errnoValue;
    const char* name;
    DWORD code;
};

const ErrnoCase kErrnoCases[] = {
    {ENOENT, "ENOENT", ERROR_FILE_NOT_FOUND},  {ENOTDIR, "ENOTDIR", ERROR_PATH_NOT_FOUND},
    {EACCES, "EACCES", ERROR_ACCESS_DENIED},   {EPERM, "EPERM", ERROR_ACCESS_DENIED},
    {EROFS, "EROFS", ERROR_ACCESS_DENIED},     {EISDIR, "EISDIR", ERROR_ACCESS_DENIED},
    {EBADF, "EBADF", ERROR_INVALID_HANDLE},    {EMFILE, "EMFILE", ERROR_TOO_MANY_OPEN_FILES},
    {ENFILE, "ENFILE", ERROR_TOO_MANY_OPEN_FILES}, {ENOSPC, "ENOSPC", ERROR_DISK_FULL},
    {EDQUOT, "EDQUOT", ERROR_DISK_FULL},       {EPIPE, "EPIPE", ERROR_NO_DATA},
};

TEST(ErrnoTable, WindowsCodeForEachErrno) {
    // The numbers themselves, so that a wrong constant shows too.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, 2u);
    EXPECT_EQ(ERROR_PATH_NOT_FOUND, 3u);
    EXPECT_EQ(ERROR_TOO_MANY_OPEN_FILES, 4u);
    EXPECT_EQ(ERROR_ACCESS_DENIED, 5u);
    EXPECT_EQ(ERROR_INVALID_HANDLE, 6u);
    EXPECT_EQ(ERROR_DISK_FULL, 112u);
    EXPECT_EQ(ERROR_NO_DATA, 232u);
    for (const ErrnoCase& c : kErrnoCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Win32CodeForErrno(c.errnoValue), c.code);
    }
}

// What a path holds, or "<absent>" where nothing is.
std::string ReadAll(const std::string& path) { return PathExists(path) ? ReadFileBytes(path) : "<absent>"; }

// Runs each case in a directory of its own.
class PosixLayer : public testing::Test {
protected:
    // A name inside this test's scratch directory; gtest makes a fresh fixture, and so a fresh
    // TempDir, for each test.
    std::string Path(const std::string& name) const { return scratch_ / name; }

    TempDir scratch_;
};

// The state "target" is put into before a CreateFileA row runs.
enum class Existing { Nothing, File, ReadOnlyFile, ImmutableFile, Directory };

// access and disposition go to CreateFileA as given, code is the GetLastError value expected on
// failure, and targetAfter is compared with ReadAll of "target".
struct OpenCase {
    const char* name;
    Existing existing;  // what "target" is before the call
    const char* path;   // relative to the case's directory
    DWORD access;
    DWORD disposition;
    DWORD code;               // 0: the call succeeds
    const char* targetAfter;  // content of "target" afterwards
};

const DWORD ReadWrite = GENERIC_READ | GENERIC_WRITE;

// The codes follow the Win32 numbers checked above: 2 file not found, 3 path not found, 5 access
// denied. A file standing where a directory is expected gives 3, as ENOTDIR does in the errno
// table, and a refused CREATE_ALWAYS on a read-only file leaves "old" untruncated.
const OpenCase kOpenCases[] = {
    {"missing file", Existing::Nothing, "target", ReadWrite, OPEN_EXISTING, 2, "<absent>"},
    {"missing directory on the way", Existing::Nothing, "nowhere/target", ReadWrite, OPEN_EXISTING, 3, "<absent>"},
    {"missing directory, creating", Existing::Nothing, "nowhere/target", GENERIC_WRITE, CREATE_ALWAYS, 3, "<absent>"},
    {"a file where a directory should be", Existing::File, "target/inner", GENERIC_READ, OPEN_EXISTING, 3, "old"},
    {"new file created", Existing::Nothing, "target", GENERIC_WRITE, CREATE_ALWAYS, 0, ""},
    {"existing file truncated", Existing::File, "target", GENERIC_WRITE, CREATE_ALWAYS, 0, ""},
    {"existing file opened", Existing::File, "target", ReadWrite, OPEN_EXISTING, 0, "old"},
    // A file without write bits stands for the read-only attribute, which
    // Windows enforces even for administrators.
    {"read-only file, reading", Existing::ReadOnlyFile, "target", GENERIC_READ, OPEN_EXISTING, 0, "old"},
    {"read-only file, reading and writing", Existing::ReadOnlyFile, "target", ReadWrite, OPEN_EXISTING, 5, "old"},
    {"read-only file, created anew: not truncated", Existing::ReadOnlyFile, "target", GENERIC_WRITE, CREATE_ALWAYS, 5, "old"},
    {"immutable file, reading and writing", Existing::ImmutableFile, "target", ReadWrite, OPEN_EXISTING, 5, "old"},
    {"directory, reading", Existing::Directory, "target", GENERIC_READ, OPEN_EXISTING, 5, "<absent>"},
    {"directory, writing", Existing::Directory, "target", GENERIC_WRITE, CREATE_ALWAYS, 5, "<absent>"},
};

// All rows share the one path "target", so each row first undoes whatever the row before left
// there.
TEST_F(PosixLayer, CreateFileAOutcomes) {
    for (const OpenCase& c : kOpenCases) {
        SCOPED_TRACE(c.name);
        std::string target = Path("target");
        // An immutable file cannot be deleted, so the flag and the write bits are restored before
        // remove_all; after that the row starts with nothing at the path.
        SetImmutable(target, false);
        chmod(target.c_str(), 0644);
        std::error_code removed;
        std::filesystem::remove_all(target, removed);
        ASSERT_FALSE(removed) << removed.message();
        switch (c.existing) {
            case Existing::Nothing: break;
            case Existing::File: WriteFileBytes(target, "old"); break;
            case Existing::ReadOnlyFile:
                WriteFileBytes(target, "old");
                chmod(target.c_str(), 0444);
                break;
            case Existing::ImmutableFile:
                WriteFileBytes(target, "old");
                // Setting the immutable flag needs privileges this run may lack; the row is then
                // reported as skipped and the loop goes on to the next row.
                if (!SetImmutable(target, true)) {
                    printf("[ SKIPPED  ] row \"%s\": the immutable flag cannot be set here\n", c.name);
                    continue;
                }
                break;
            case Existing::Directory: mkdir(target.c_str(), 0755); break;
        }
        // Cleared first so that a code left by an earlier call cannot match c.code.
        SetLastError(0);
        HANDLE handle = CreateFileA(Path(c.path).c_str(), c.access, FILE_SHARE_READ, nullptr, c.disposition,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (c.code == 0) {
            EXPECT_NE(handle, INVALID_HANDLE_VALUE) << "code " << GetLastError();
            if (handle != INVALID_HANDLE_VALUE) {
                EXPECT_TRUE(CloseHandle(handle));
            }
        } else {
            EXPECT_EQ(handle, INVALID_HANDLE_VALUE);
            EXPECT_EQ(GetLastError(), c.code);
        }
        // Directory rows leave out the content check, since ReadAll would read a directory, and
        // their "<absent>" is not used.
        if (c.existing != Existing::Directory) {
            EXPECT_EQ(ReadAll(target), c.targetAfter);
        }
    }
}

// GetFileType for each kind of file CreateFileA can open, and FILE_TYPE_UNKNOWN once the handle is
// closed or for a null or invalid handle.
TEST_F(PosixLayer, FileTypePerKind) {
    WriteFileBytes(Path("file"), "x");
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0644), 0);
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    struct Kind {
        std::string name;
        std::string path;
        DWORD access;
        DWORD type;
    };
    // The unnamed pipe is reached through its /proc/self/fd path, which reopens the pipe's read
    // end; /dev/ptmx stands for a terminal device.
    const Kind kinds[] = {
        {"regular file", Path("file"), GENERIC_READ, FILE_TYPE_DISK},
        {"null device", "/dev/null", GENERIC_WRITE, FILE_TYPE_CHAR},
        {"full device", "/dev/full", GENERIC_WRITE, FILE_TYPE_CHAR},
        {"terminal", "/dev/ptmx", ReadWrite, FILE_TYPE_CHAR},
        {"named pipe", Path("fifo"), ReadWrite, FILE_TYPE_PIPE},
        {"pipe", "/proc/self/fd/" + std::to_string(pipeFds[0]), GENERIC_READ, FILE_TYPE_PIPE},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        HANDLE handle = CreateFileA(k.path.c_str(), k.access, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE) << "code " << GetLastError();
        EXPECT_EQ(GetFileType(handle), k.type);
        EXPECT_TRUE(CloseHandle(handle));
        // A closed handle is no longer any kind of file.
        EXPECT_EQ(GetFileType(handle), FILE_TYPE_UNKNOWN);
    }
    // The pipe's descriptors are closed only after the loop, since the /proc path opens through
    // pipeFds[0] and needs it open.
    close(pipeFds[0]);
    close(pipeFds[1]);
    EXPECT_EQ(GetFileType(nullptr), FILE_TYPE_UNKNOWN);
    EXPECT_EQ(GetFileType(INVALID_HANDLE_VALUE), FILE_TYPE_UNKNOWN);
}

// count starts at 99 so that its reset to 0 on failure shows, and SetLastError(0) before each call
// makes the code come from that call.
TEST(NullHandle, ReadAndWriteFailWithInvalidHandle) {
    char byte = 'x';
    DWORD count = 99;
    SetLastError(0);
    EXPECT_FALSE(ReadFile(nullptr, &byte, 1, &count, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(count, 0u);
    SetLastError(0);
    count = 99;
    EXPECT_FALSE(WriteFile(nullptr, &byte, 1, &count, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(count, 0u);
}

// A child whose writes stop at a file size limit: write() takes part of the
// block, and WriteFile must go on and report the refusal of the rest.
TEST_F(PosixLayer, WriteFileGoesOnAfterAPartialWrite) {
    // The file size limit is set in a forked child so that it binds only there; the parent checks
    // the child's exit status and the file's content.
    std::string path = Path("limited");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A 1000-byte limit under a 1500-byte block: write() takes the first 1000, and the
        // remaining 500 are refused, which WriteFile must report as ERROR_FILE_TOO_LARGE with
        // written at 1000.
        struct rlimit limit = {1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        std::string block(1500, 'b');
        DWORD written = 0;
        BOOL ok = WriteFile(file, block.data(), static_cast<DWORD>(block.size()), &written, nullptr);
        // 0: as expected; otherwise which promise was broken.
        _exit(file == INVALID_HANDLE_VALUE ? 1 : ok ? 2 : GetLastError() != ERROR_FILE_TOO_LARGE ? 3 : written != 1000 ? 4 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no file, 2: reported success, 3: wrong code, 4: wrong count";
    // Exactly the 1000 bytes that fit, each of them 'b'.
    EXPECT_EQ(ReadAll(path), std::string(1000, 'b'));
}

// Does nothing. SIGALRM's default action ends the process, while a caught signal only interrupts
// write().
void Interrupted(int) {}

// Signals that interrupt a pipe write after part of it has gone make write()
// return short; WriteFile must deliver every byte all the same.
TEST(PosixWriteFile, DeliversEveryByteThroughInterruptedPipeWrites) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // 1 MiB, far more than a pipe holds at once, so the writer blocks and the timer can interrupt
    // it mid-write.
    const size_t Total = 1 << 20;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        struct sigaction action;
        memset(&action, 0, sizeof action);
        action.sa_handler = Interrupted;  // no SA_RESTART: write() returns early
        sigaction(SIGALRM, &action, nullptr);
        // SIGALRM every 500 microseconds, the first after 500, for as long as the child runs.
        struct itimerval every = {{0, 500}, {0, 500}};
        setitimer(ITIMER_REAL, &every, nullptr);
        std::string bytes(Total, '\0');
        // The pattern depends on position, so lost, repeated or reordered bytes show: byte 251 is
        // 251*7 + 1 = 1758, whose low 8 bits are 222.
        for (size_t i = 0; i < Total; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
        DWORD written = 0;
        // The HANDLE is formed as the write descriptor plus one; in that form the null handle
        // never stands for descriptor 0.
        BOOL ok = WriteFile(reinterpret_cast<HANDLE>(static_cast<intptr_t>(fds[1]) + 1), bytes.data(),
                            static_cast<DWORD>(Total), &written, nullptr);
        _exit(ok && written == Total ? 0 : 1);
    }
    // Only the child keeps the write end, so read() returns 0 once the child exits.
    close(fds[1]);
    std::string received;
    char chunk[1024];
    ssize_t got;
    while ((got = read(fds[0], chunk, sizeof chunk)) > 0) {
        received.append(chunk, static_cast<size_t>(got));
        // Reads are at most 1024 bytes, so the total lands at least once in the 1024 bytes after
        // each multiple of 64 KiB, which gives a 1 ms pause about every 64 KiB.
        if (received.size() % (64 * 1024) < sizeof chunk) usleep(1000);  // let the writer block now and then
    }
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(received.size(), Total);
    // Every byte is checked against the same pattern, stopping at the first difference.
    for (size_t i = 0; i < Total; ++i) ASSERT_EQ(received[i], static_cast<char>(i * 7 + i / 251)) << "byte " << i;
}

// --- A process started with standard descriptors closed -------------------
// The check runs in a child started by the test below: the layer looks at
// the descriptors when the process starts, so only a fresh exec shows it.

const char* const ClosedVariable = "CHARS_POSIX_CLOSED_STD";
const int ChildSeconds = 60;

// Whether fd's digit is in the variable the parent set, as "01" for 0 and 1; outside such a child
// the variable is unset and nothing counts as closed.
bool ClosedInChild(int fd) {
    const char* closed = getenv(ClosedVariable);
    return closed && strchr(closed, '0' + fd) != nullptr;
}

// The child's failures go to standard error too, since the parent collects that stream and shows
// it; the child's own test report goes to /dev/null.
void Expect(bool holds, const char* what) {
    if (holds) return;
    fprintf(stderr, "%s\n", what);
    ADD_FAILURE() << what;
}

// Runs only as the registered ClosedAtStart.Child in a spawned process; its checks use Expect so
// that each broken promise is named on standard error.
class ClosedAtStartChild : public testing::Test {
    void TestBody() override {
        const DWORD which[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
        for (int fd = 0; fd < 3; ++fd) {
            HANDLE handle = GetStdHandle(which[fd]);
            // Checks (handle == nullptr) == closed: a null handle with the descriptor open fails,
            // and so does a non-null one with it closed.
            Expect((handle == nullptr) == ClosedInChild(fd), "a standard handle is null exactly when its descriptor was closed");
            Expect(handle != INVALID_HANDLE_VALUE, "GetStdHandle never answers INVALID_HANDLE_VALUE for a standard handle");
            // The number stays taken, so no file opened later can become it.
            Expect(fcntl(fd, F_GETFD) != -1, "a closed standard descriptor is held");
        }
        char byte = 0;
        DWORD count = 0;
        // The null handles are exercised only for the descriptors this case closed.
        if (ClosedInChild(0)) {
            SetLastError(0);
            Expect(!ReadFile(GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &count, nullptr) &&
                       GetLastError() == ERROR_INVALID_HANDLE,
                   "reading the null input handle fails with 6");
        }
        if (ClosedInChild(1)) {
            SetLastError(0);
            Expect(!WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "x", 1, &count, nullptr) &&
                       GetLastError() == ERROR_INVALID_HANDLE,
                   "writing the null output handle fails with 6");
            Expect(GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_UNKNOWN, "the null handle has no type");
        }
        // A relative name, so the file lands in the scratch directory the parent gave the child as
        // its working directory.
        HANDLE file = CreateFileA("opened-later", GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        Expect(file != INVALID_HANDLE_VALUE, "a file opens");
        Expect(WriteFile(file, "abc", 3, &count, nullptr) != FALSE, "the file takes bytes");
        CloseHandle(file);
        Expect(ReadAll("opened-later") == "abc", "the bytes land in the file");
        int plain = open("opened-later", O_RDONLY);
        // Even with 0, 1 and 2 closed at exec, a new descriptor lands above them, since they stay
        // held.
        Expect(plain > 2, "a later descriptor is above the standard ones");
        close(plain);
    }
};

// Runs during static initialization, before the tests run. Only a process started with the
// variable set, the spawned child, gets ClosedAtStart.Child, so a normal run never contains it.
const bool ChildRegistered = [] {
    if (getenv(ClosedVariable))
        testing::RegisterTest("ClosedAtStart", "Child", nullptr, nullptr, __FILE__, __LINE__,
                              []() -> testing::Test* { return new ClosedAtStartChild; });
    return true;
}();

struct ClosedCase {
    const char* closed;  // the standard descriptors closed at exec
};

const ClosedCase kClosedCases[] = {{"0"}, {"1"}, {"01"}, {"012"}};  // "012": no diagnostics, the status tells

// Starts this same test binary once per case, filtered to ClosedAtStart.Child, with the listed
// standard descriptors missing and the variable telling it which ones.
TEST_F(PosixLayer, StandardHandlesOfAProcessStartedWithClosedDescriptors) {
    for (const ClosedCase& c : kClosedCases) {
        SCOPED_TRACE(std::string("closed: ") + c.closed);
        const auto isClosed = [&c](int fd) { return strchr(c.closed, '0' + fd) != nullptr; };
        Pipe errors = MakePipe();
        // The child's own test report is of no interest here.
        Fd quiet(open("/dev/null", O_WRONLY | O_CLOEXEC));
        Launch launch;
        launch.argv = {"/proc/self/exe", "--gtest_filter=ClosedAtStart.Child"};
        launch.directory = scratch_.Path();
        launch.environment = {std::string(ClosedVariable) + "=" + c.closed};
        // -1 asks for the descriptor to be missing in the child. Open ones are passed through,
        // with standard output going to /dev/null and standard error to the pipe.
        launch.stdinFd = isClosed(0) ? -1 : STDIN_FILENO;
        launch.stdoutFd = isClosed(1) ? -1 : quiet.Get();
        launch.stderrFd = isClosed(2) ? -1 : errors.write.Get();
        const pid_t child = Spawn(launch);
        // The parent's write end is closed so that the pipe reaches its end when the child's copy
        // goes.
        errors.write.Close();
        std::string said;
        const ExitInfo info = RunCollecting(child, errors.read.Get(), said, ChildSeconds);
        // For "012" the status is the only verdict, since the child has no standard error to
        // report on.
        EXPECT_TRUE(info.exited && info.status == 0) << Describe(info) << "\n" << said;
        // Removed so the next case's check of the file starts without it.
        unlink(Path("opened-later").c_str());
    }
}

}  // namespace

namespace {

// --- Share modes --------------------------------------------------------------
// A second open of a file that another handle holds: refused with 32 exactly
// where Windows refuses it, whether the first handle belongs to this process
// or to another one, and a refused open leaves the file as it was.

const DWORD R = GENERIC_READ, W = GENERIC_WRITE, RW = GENERIC_READ | GENERIC_WRITE;
// Share flags name what later opens may do: FILE_SHARE_READ lets another handle read and
// FILE_SHARE_WRITE lets one write.
const DWORD ShareR = FILE_SHARE_READ, ShareW = FILE_SHARE_WRITE, ShareRW = FILE_SHARE_READ | FILE_SHARE_WRITE;

struct ShareCase {
    const char* name;
    DWORD firstAccess, firstShare;
    DWORD secondAccess, secondShare;
    bool refused;
};

// A second open is refused where its access is not in the first's share mode, or the first's
// access is not in its own. Row four: the reader shares W, so the writer's W is allowed, but the
// reader's R is not in ShareW, so the open is refused.
const ShareCase kShareCases[] = {
    {"two creates of the include file (write, sharing reading)", W, ShareR, W, ShareR, true},
    {"two opens of the sheet (both, sharing both)", RW, ShareRW, RW, ShareRW, false},
    {"a reader sharing reading only, then a writer", R, ShareR, W, ShareRW, true},
    {"a reader sharing both, then a writer that shares no reading", R, ShareRW, W, ShareW, true},
    {"a reader sharing both, then a writer sharing both", R, ShareRW, W, ShareRW, false},
    {"two writers sharing writing", W, ShareW, W, ShareW, false},
    {"two readers sharing reading", R, ShareR, R, ShareR, false},
    {"a reader sharing nothing, then a reader", R, 0, R, ShareRW, true},
    {"a writer sharing reading, then a reader", W, ShareR, R, ShareRW, false},
};

// Neither disposition creates, so the file must exist; each row writes "old" first.
HANDLE OpenForCase(const std::string& path, DWORD access, DWORD share) {
    // A writer truncates, so that a refusal shows in the file too.
    return CreateFileA(path.c_str(), access, share, nullptr, (access & W) ? TRUNCATE_EXISTING : OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST_F(PosixLayer, ShareModesBetweenHandlesAndProcesses) {
    std::string path = Path("target");
    for (const ShareCase& c : kShareCases) {
        for (bool otherProcess : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (otherProcess ? ", first handle in another process" : ", both in this process"));
            WriteFileBytes(path, "old");
            HANDLE first = INVALID_HANDLE_VALUE;
            pid_t holder = -1;
            // held carries the holder's answer to the parent, and release keeps the holder alive
            // until the parent closes its write end.
            int held[2], release[2];
            ASSERT_EQ(pipe(held), 0);
            ASSERT_EQ(pipe(release), 0);
            if (!otherProcess) {
                first = OpenForCase(path, c.firstAccess, c.firstShare);
                ASSERT_NE(first, INVALID_HANDLE_VALUE) << "code " << GetLastError();
            } else {
                holder = fork();
                ASSERT_GE(holder, 0);
                if (holder == 0) {
                    // The holder drops its copy of release's write end; otherwise it would keep
                    // the pipe open itself and its read loop below would never end.
                    close(release[1]);
                    HANDLE mine = OpenForCase(path, c.firstAccess, c.firstShare);
                    char said = mine == INVALID_HANDLE_VALUE ? 'n' : 'y';
                    if (write(held[1], &said, 1) != 1) _exit(1);
                    char byte;
                    while (read(release[0], &byte, 1) > 0) {
                    }
                    _exit(0);
                }
                char said = 0;
                // Waits until the holder has the file open; 'n' would mean its own open failed.
                ASSERT_EQ(read(held[0], &said, 1), 1);
                ASSERT_EQ(said, 'y');
            }
            // A refused writer would truncate, so the content before the second open is what must
            // remain.
            std::string before = ReadAll(path);
            SetLastError(0);
            HANDLE second = OpenForCase(path, c.secondAccess, c.secondShare);
            if (c.refused) {
                EXPECT_EQ(second, INVALID_HANDLE_VALUE);
                EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
                EXPECT_EQ(ReadAll(path), before) << "a refused open changed the file";
            } else {
                EXPECT_NE(second, INVALID_HANDLE_VALUE) << "code " << GetLastError();
            }
            if (second != INVALID_HANDLE_VALUE) CloseHandle(second);
            if (first != INVALID_HANDLE_VALUE) CloseHandle(first);
            // Closing release's write end lets the holder leave its loop and exit; waitpid then
            // reaps it before the final open.
            close(release[1]);
            close(release[0]);
            close(held[0]);
            close(held[1]);
            if (holder > 0) waitpid(holder, nullptr, 0);
            // Once every handle is closed, nothing is held any more.
            HANDLE after = OpenForCase(path, RW, 0);
            EXPECT_NE(after, INVALID_HANDLE_VALUE) << "code " << GetLastError();
            if (after != INVALID_HANDLE_VALUE) CloseHandle(after);
        }
    }
}

// --- Other programs ------------------------------------------------------------
// Programs that do not use this layer announce nothing; what file leases tell
// of their opens counts, their own locks (flock, lockf, fcntl) do not.

enum class Holder { Writer, Reader, FlockExclusive, LockfExclusive, SharedWholeFileLock };

// A child process that opens path in its own way and keeps it until killed.
pid_t StartHolder(const std::string& path, Holder kind) {
    // ready carries one byte from the child: 'y' once the open and any lock succeeded, 'n'
    // otherwise.
    int ready[2];
    if (pipe(ready) != 0) return -1;
    pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        // Writers and the lockf holder open for reading and writing, since lockf's F_LOCK needs a
        // descriptor open for writing.
        int fd = open(path.c_str(), kind == Holder::Writer || kind == Holder::LockfExclusive ? O_RDWR : O_RDONLY);
        bool ok = fd >= 0;
        if (ok && kind == Holder::FlockExclusive) ok = flock(fd, LOCK_EX) == 0;
        if (ok && kind == Holder::LockfExclusive) ok = lockf(fd, F_LOCK, 0) == 0;
        if (ok && kind == Holder::SharedWholeFileLock) {
            // With SEEK_SET, a zeroed l_start and l_len cover the whole file.
            struct flock lock = {};
            lock.l_type = F_RDLCK;
            lock.l_whence = SEEK_SET;
            ok = fcntl(fd, F_SETLK, &lock) == 0;
        }
        char said = ok ? 'y' : 'n';
        if (write(ready[1], &said, 1) != 1) _exit(1);
        // Keeps the descriptor and its lock until the parent's SIGKILL.
        for (;;) pause();
    }
    close(ready[1]);
    char said = 0;
    // A child that reported 'n' or nothing is killed and -1 is returned, which fails the caller's
    // ASSERT_GT.
    if (read(ready[0], &said, 1) != 1 || said != 'y') {
        if (child > 0) kill(child, SIGKILL);
        child = -1;
    }
    close(ready[0]);
    return child;
}

// Whether this file system grants leases to this user at all.
bool LeasesWork(const std::string& path) {
    // A read lease needs a read-only descriptor and is granted only to the file's owner or to a
    // process with CAP_LEASE; closing the descriptor gives it up.
    int fd = open(path.c_str(), O_RDONLY);
    bool granted = fd >= 0 && fcntl(fd, F_SETLEASE, F_RDLCK) == 0;
    if (fd >= 0) close(fd);
    return granted;
}

struct OtherProgramCase {
    const char* name;
    Holder holder;
    DWORD access, share;
    bool refused;
};

// Only rows expecting a refusal rely on leases; the lock rows expect the open to go through.
const OtherProgramCase kOtherProgramCases[] = {
    // chars2inc | tee Chars.inc: the include file's create shares reading only.
    {"a writer, then the include file's create", Holder::Writer, W, ShareR, true},
    {"a reader, then the include file's create", Holder::Reader, W, ShareR, false},
    {"a reader, then a reader sharing nothing", Holder::Reader, R, 0, true},
    {"a writer, then the sheet's open sharing both", Holder::Writer, RW, ShareRW, false},
    {"an flock holder, then the sheet's open", Holder::FlockExclusive, RW, ShareRW, false},
    {"a lockf holder, then the sheet's open", Holder::LockfExclusive, RW, ShareRW, false},
    {"a reader's shared whole-file lock, then the sheet's open", Holder::SharedWholeFileLock, RW, ShareRW, false},
    {"a reader's shared whole-file lock, then a writer sharing reading", Holder::SharedWholeFileLock, W, ShareR,
     false},
};

TEST_F(PosixLayer, OtherProgramsOpensCountTheirLocksDoNot) {
    std::string path = Path("target");
    WriteFileBytes(path, "old");
    bool leases = LeasesWork(path);
    for (const OtherProgramCase& c : kOtherProgramCases) {
        SCOPED_TRACE(c.name);
        // Rows expecting a refusal are skipped where no lease is granted; rows expecting success
        // run either way.
        if (c.refused && !leases) {
            printf("[ SKIPPED  ] row \"%s\": this file system grants no leases here\n", c.name);
            continue;
        }
        // Restored for each row, since an allowed writer truncates the file.
        WriteFileBytes(path, "old");
        pid_t holder = StartHolder(path, c.holder);
        ASSERT_GT(holder, 0);
        SetLastError(0);
        HANDLE handle = OpenForCase(path, c.access, c.share);
        if (c.refused) {
            EXPECT_EQ(handle, INVALID_HANDLE_VALUE);
            EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
            EXPECT_EQ(ReadAll(path), "old") << "a refused open changed the file";
        } else {
            EXPECT_NE(handle, INVALID_HANDLE_VALUE) << "code " << GetLastError();
        }
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
        // SIGKILL ends the pause loop, and waitpid reaps the holder before the next row starts
        // another.
        kill(holder, SIGKILL);
        waitpid(holder, nullptr, 0);
    }
}

// Windows follows a link to its target: a target in a missing folder is a
// path that is not found (3), a missing target in a folder that exists is a
// file that is not found (2).
TEST_F(PosixLayer, LinksToMissingFilesTellFolderFromFile) {
    struct LinkCase {
        const char* name;
        const char* target;
        DWORD code;
    };
    const LinkCase cases[] = {
        {"into a missing folder", "nowhere/Chars.inc", ERROR_PATH_NOT_FOUND},
        {"to a missing file", "elsewhere.inc", ERROR_FILE_NOT_FOUND},
        {"through a second link into a missing folder", "second-link", ERROR_PATH_NOT_FOUND},
    };
    // A link into a missing folder, for the third row's link to point through.
    ASSERT_EQ(symlink("nowhere/other.inc", Path("second-link").c_str()), 0);
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string link = Path("Chars.inc");
        // Removes the previous row's link; on the first row nothing is there and the failure is
        // ignored.
        unlink(link.c_str());
        ASSERT_EQ(symlink(c.target, link.c_str()), 0);
        SetLastError(0);
        HANDLE handle = CreateFileA(link.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_EQ(handle, INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), c.code);
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
}

}  // namespace
