// An interrupted output leaves no temporary file behind: the signals that end
// a run from a terminal or a service manager remove it first, and still end
// the run as that signal.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "files/pending_temporary.h"
#include "tests/support/files.h"
#include "tests/support/scratch.h"

using glyphsheet::CreatePendingTemporary;
using glyphsheet::ForgetPendingTemporary;

namespace {

class PendingTemporary : public ScratchTest {};

// In a child: make a temporary file, tell its name, then wait for the signal.
pid_t StartWriter(std::string& name, bool forgetFirst) {
    int names[2];
    if (pipe(names) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(names[0]);
        std::string temporary = ".glyphsheet-XXXXXX";
        const int fd = CreatePendingTemporary(temporary);
        if (fd < 0) _exit(100);
        if (forgetFirst) ForgetPendingTemporary(temporary);
        if (write(names[1], temporary.data(), temporary.size()) != static_cast<ssize_t>(temporary.size())) _exit(101);
        close(names[1]);
        for (;;) pause();
    }
    close(names[1]);
    char buffer[64];
    const ssize_t got = read(names[0], buffer, sizeof buffer);
    close(names[0]);
    name.assign(buffer, got > 0 ? static_cast<size_t>(got) : 0);
    return child;
}

}  // namespace

TEST_F(PendingTemporary, EndingSignalsRemoveItAndStillEndTheRun) {
    struct SignalCase {
        const char* name;
        int signal;
        bool forgotten;  // the file already took its output's place
        bool removed;
    };
    const SignalCase cases[] = {
        {"SIGINT", SIGINT, false, true},
        {"SIGTERM", SIGTERM, false, true},
        {"SIGHUP", SIGHUP, false, true},
        {"SIGTERM after the rename", SIGTERM, true, false},
    };
    for (const SignalCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string name;
        const pid_t child = StartWriter(name, c.forgotten);
        ASSERT_GT(child, 0);
        ASSERT_FALSE(name.empty());
        ASSERT_TRUE(PathExists(name));
        kill(child, c.signal);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status));
        if (WIFSIGNALED(status)) {
            EXPECT_EQ(WTERMSIG(status), c.signal);
        }
        EXPECT_EQ(PathExists(name), !c.removed);
        unlink(name.c_str());
    }
}
#endif
