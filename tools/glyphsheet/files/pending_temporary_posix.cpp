#include "files/pending_temporary.h"

#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

namespace glyphsheet {

namespace {

const int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
// One program writes one output at a time; threads of a test may write a few.
const int SlotCount = 16;
std::atomic<const char*> Pending[SlotCount];

void RemovePendingAndEnd(int signalNumber) {
    const int savedErrno = errno;
    for (std::atomic<const char*>& slot : Pending) {
        const char* name = slot.load();
        if (name) unlink(name);
    }
    // Delivered once this handler returns, with the default action: the run
    // ends as the signal asked, and its parent sees which signal it was.
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
    errno = savedErrno;
}

// Once, and not where the signal is ignored (nohup): that choice stands.
void InstallHandlers() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        for (int signalNumber : EndingSignals) {
            struct sigaction current;
            if (sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
            struct sigaction action = {};
            action.sa_handler = RemovePendingAndEnd;
            sigemptyset(&action.sa_mask);
            for (int other : EndingSignals) sigaddset(&action.sa_mask, other);
            sigaction(signalNumber, &action, nullptr);
        }
    });
}

// The ending signals wait while a name is created and noted, or forgotten.
void HoldSignals(sigset_t& before) {
    sigset_t held;
    sigemptyset(&held);
    for (int signalNumber : EndingSignals) sigaddset(&held, signalNumber);
    pthread_sigmask(SIG_BLOCK, &held, &before);
}

void ReleaseSignals(const sigset_t& before) { pthread_sigmask(SIG_SETMASK, &before, nullptr); }

}  // namespace

int CreatePendingTemporary(std::string& name) {
    InstallHandlers();
    sigset_t before;
    HoldSignals(before);
    const int fd = mkstemp(&name[0]);
    const int savedErrno = errno;
    for (std::atomic<const char*>& slot : Pending) {
        const char* empty = nullptr;
        if (fd >= 0 && slot.compare_exchange_strong(empty, name.c_str())) break;
    }
    ReleaseSignals(before);
    errno = savedErrno;
    return fd;
}

void ForgetPendingTemporary(const std::string& name) {
    sigset_t before;
    HoldSignals(before);
    for (std::atomic<const char*>& slot : Pending) {
        const char* mine = name.c_str();
        if (slot.compare_exchange_strong(mine, nullptr)) break;
    }
    ReleaseSignals(before);
}

void HoldEndingSignals(HeldSignals& held) { HoldSignals(held.Before); }

void ReleaseEndingSignals(const HeldSignals& held) { ReleaseSignals(held.Before); }

}  // namespace glyphsheet
