/*
 * Runs child processes for tests. Spawn forks and sets up the child's descriptors, limits,
 * environment, directory, optional seccomp filter and tracing before exec. The wait functions poll
 * waitpid under a time limit, and RunCollecting also drains an output pipe so that a chatty child
 * does not stall on a full pipe. RunShell joins these for a /bin/sh command, while Fd owns one
 * descriptor and MakePipe hands out two close-on-exec ends.
 */
#include "tests/support/processes.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <signal.h>
#include <stddef.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <sstream>
#include <stdexcept>

Fd& Fd::operator=(Fd&& other) noexcept {
    if (this != &other) {
        Close();
        // The old descriptor is closed before the other's is taken, so it does not leak; the self
        // check stops a self-move from closing its own descriptor.
        fd_ = other.Release();
    }
    return *this;
}

int Fd::Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

void Fd::Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

Pipe MakePipe() {
    int fds[2];
    // O_CLOEXEC keeps both ends out of spawned programs unless Spawn places them on 0 to 2.
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    Pipe p;
    p.read = Fd(fds[0]);
    p.write = Fd(fds[1]);
    return p;
}

std::string Describe(const ExitInfo& info) {
    if (info.timedOut) return "did not end in time (killed)";
    if (info.exited) return "exit status " + std::to_string(info.status);
    return "killed by signal " + std::to_string(info.signal) + " (" + strsignal(info.signal) + ")";
}

// A seccomp filter that answers such writes with a result of 0 (an "error"
// of 0 is a return value of 0) and lets every other call through.
static bool MakeWritesFruitless(unsigned size) {
#if defined(__x86_64__)
    // Checks in order that the architecture is x86-64, the call is write, the descriptor is 1 and
    // the count equals size. Any mismatch jumps to the final ALLOW, and a full match returns
    // SECCOMP_RET_ERRNO with 0, so that write reports 0 bytes written.
    struct sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 0, 7),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_write, 0, 5),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, args[0])),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 1, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, args[2])),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, size, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    struct sock_fprog filter = {static_cast<unsigned short>(sizeof program / sizeof program[0]), program};
    // No-new-privs must be set first for an unprivileged process to install a filter.
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
#else
    (void)size;
    return false;
#endif
}

pid_t Spawn(const Launch& launch) {
    std::vector<char*> argv;
    for (const std::string& arg : launch.argv) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    int sources[3] = {launch.stdinFd, launch.stdoutFd, launch.stderrFd};
    pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child != 0) return child;

    // Moved above the standard range first, so that placing one cannot
    // overwrite another that still has to be placed.
    int moved[3];
    // For example, with stdinFd 1 and stdoutFd 0, a direct dup2 onto 0 would close the descriptor
    // still needed for 1.
    for (int i = 0; i < 3; ++i) moved[i] = sources[i] >= 0 ? fcntl(sources[i], F_DUPFD, 10) : -1;
    for (int i = 0; i < 3; ++i) {
        if (moved[i] >= 0) dup2(moved[i], i);
        else close(i);
    }
    // Closes everything from 3 up, moved copies included, so the program keeps only the standard
    // three.
    close_range(3, ~0u, 0);
    // The program under test must meet SIGPIPE as the system delivers it.
    signal(SIGPIPE, SIG_DFL);
    if (launch.fileSizeLimit != RLIM_INFINITY) {
        struct rlimit limit = {launch.fileSizeLimit, launch.fileSizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (launch.addressSpaceLimit != RLIM_INFINITY) {
        struct rlimit limit = {launch.addressSpaceLimit, launch.addressSpaceLimit};
        setrlimit(RLIMIT_AS, &limit);
    }
    for (const std::string& change : launch.environment) {
        size_t equals = change.find('=');
        if (equals == std::string::npos) unsetenv(change.c_str());
        else setenv(change.substr(0, equals).c_str(), change.c_str() + equals + 1, 1);
    }
    // The exit codes 126, 125 and 124 tell which setup step failed, and 127 means execv itself
    // failed.
    if (!launch.directory.empty() && chdir(launch.directory.c_str()) != 0) _exit(126);
    if (launch.fruitlessWriteSize != 0 && !MakeWritesFruitless(launch.fruitlessWriteSize)) _exit(125);
    // Set either way, since an ignored disposition survives exec.
    signal(SIGINT, launch.ignoreInterrupt ? SIG_IGN : SIG_DFL);
    if (launch.traced && ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(124);
    execv(argv[0], argv.data());
    _exit(127);
}

bool HasExited(pid_t child, ExitInfo& info) {
    int raw = 0;
    pid_t got = waitpid(child, &raw, WNOHANG);
    // A result of 0 while the child still runs, or -1 on error, both read as not yet exited.
    if (got != child) return false;
    info.exited = WIFEXITED(raw);
    info.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    info.signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
    return true;
}

static double Now() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Monotonic, so clock changes cannot stretch or cut the time limit.
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The child has run past its time: end it and say so.
static ExitInfo KillTimedOut(pid_t child) {
    kill(child, SIGKILL);
    int raw;
    // Reaped after the kill so that no zombie stays behind.
    waitpid(child, &raw, 0);
    ExitInfo info;
    info.timedOut = true;
    return info;
}

ExitInfo WaitForExit(pid_t child, int limitSeconds) {
    ExitInfo info;
    double end = Now() + limitSeconds;
    while (!HasExited(child, info)) {
        if (Now() > end) return KillTimedOut(child);
        // Polls every 2 ms; a limit of 0 still checks once before the kill.
        usleep(2000);
    }
    return info;
}

// One read of what is there; false at the end of the output or on an error.
static bool AppendChunk(int fd, std::string& into) {
    char chunk[4096];
    ssize_t got = read(fd, chunk, sizeof chunk);
    if (got <= 0) return false;
    into.append(chunk, static_cast<size_t>(got));
    return true;
}

bool ReadAvailable(int fd, std::string& into, int waitMillis) {
    struct pollfd p = {fd, POLLIN, 0};
    int ready = poll(&p, 1, waitMillis);
    // A poll timeout returns true with nothing read, while a poll error returns false, as
    // AppendChunk does at end of output.
    if (ready <= 0) return ready == 0;
    return AppendChunk(fd, into);
}

ExitInfo RunCollecting(pid_t child, int outputFd, std::string& output, int limitSeconds) {
    ExitInfo info;
    double end = Now() + limitSeconds;
    bool open = true;
    for (;;) {
        // The 5 ms poll both reads and paces the loop; once the pipe has ended or failed, a 2 ms
        // sleep paces it instead.
        if (open) open = ReadAvailable(outputFd, output, 5);
        else usleep(2000);
        if (HasExited(child, info)) break;
        if (Now() > end) return KillTimedOut(child);
    }
    // Everything the child wrote is in the pipe by now.
    while (open) {
        struct pollfd p = {outputFd, POLLIN, 0};
        // Takes only what is already there, stopping at end of output or when nothing more is
        // ready.
        if (poll(&p, 1, 0) <= 0 || !AppendChunk(outputFd, output)) break;
    }
    return info;
}

std::string FindOnPath(const char* name) {
    const char* path = getenv("PATH");
    // Empty PATH entries are skipped, and without PATH only /usr/bin and /bin are searched.
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
    return "";
}

ShellResult RunShell(const std::string& command, int limitSeconds) {
    Fd input(open("/dev/null", O_RDONLY | O_CLOEXEC));
    Pipe output = MakePipe();
    Launch launch;
    launch.argv = {"/bin/sh", "-c", command};
    launch.stdinFd = input.Get();
    launch.stdoutFd = output.write.Get();
    launch.stderrFd = STDERR_FILENO;
    const pid_t child = Spawn(launch);
    // The parent's copy of the write end must close, or the pipe never reports end of output.
    output.write.Close();
    ShellResult result;
    const ExitInfo info = RunCollecting(child, output.read.Get(), result.Output, limitSeconds);
    // After a signal or a timeout, Status keeps its initial value.
    if (info.exited) result.Status = info.status;
    return result;
}
