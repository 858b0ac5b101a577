// Starting a program as a real child process, the one way every test tree
// does it on POSIX: its working directory, its standard input and output (a
// file, a pipe, a device, a terminal or nothing at all), what it left behind
// when it ended; and a shell command run to its end with its output caught.
#ifndef CHARS_TESTS_SUPPORT_PROCESSES_H
#define CHARS_TESTS_SUPPORT_PROCESSES_H

#include <sys/resource.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/support/files.h"

// A descriptor the parent owns; closed when the holder goes.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& other) noexcept : fd_(other.Release()) {}
    Fd& operator=(Fd&& other) noexcept;
    ~Fd() { Close(); }
    int Get() const { return fd_; }
    int Release();
    void Close();

private:
    int fd_ = -1;
};

struct Pipe {
    Fd read;
    Fd write;
};
Pipe MakePipe();

// How a child is started. A descriptor of -1 leaves that standard descriptor
// closed when the program starts.
struct Launch {
    std::vector<std::string> argv;  // argv[0] is the program's path
    std::string directory;
    int stdinFd = -1;
    int stdoutFd = -1;
    int stderrFd = -1;
    rlim_t fileSizeLimit = RLIM_INFINITY;
    rlim_t addressSpaceLimit = RLIM_INFINITY;  // bytes of memory the program may map
    // Changes to the inherited environment: "NAME=value" sets, "NAME" removes.
    std::vector<std::string> environment;
    // Non-zero: every write() of exactly this many bytes to standard output
    // returns 0 without writing, as a device that takes nothing would.
    unsigned fruitlessWriteSize = 0;
    bool ignoreInterrupt = false;  // SIGINT ignored, as for a background job
    bool traced = false;           // stops at its exec for the parent to trace
};

struct ExitInfo {
    bool exited = false;  // false: killed by a signal (or by the time limit)
    int status = -1;
    int signal = 0;
    bool timedOut = false;
};

std::string Describe(const ExitInfo& info);

// fork and exec; the child keeps no descriptor but its three standard ones.
pid_t Spawn(const Launch& launch);

// Waits for the child; if it has not ended within the limit it is killed,
// which the tests count as a failure, never as a result.
ExitInfo WaitForExit(pid_t child, int limitSeconds);
bool HasExited(pid_t child, ExitInfo& info);

// Reads what is available on fd, waiting at most waitMillis for the first byte.
// Returns false at end of file or on error.
bool ReadAvailable(int fd, std::string& into, int waitMillis);

// Runs the child to its end while collecting its standard output from a pipe.
// The output is taken until the child has ended and the pipe holds nothing
// more: helper processes of an emulator may keep the write end open longer.
ExitInfo RunCollecting(pid_t child, int outputFd, std::string& output, int limitSeconds);

// The program's path as the shell would find it on PATH, or "".
std::string FindOnPath(const char* name);

struct ShellResult {
    int Status = -1;  // the exit status, or -1 when the command did not end normally
    std::string Output;
};

// Runs command with /bin/sh -c, standard input from /dev/null, standard error
// the caller's; gives back its exit status and standard output. A command
// still running after the limit is killed (Status -1).
ShellResult RunShell(const std::string& command, int limitSeconds = 600);

#endif
