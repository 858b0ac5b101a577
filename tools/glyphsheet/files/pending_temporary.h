// The temporary files outputs are being written to, POSIX only: should SIGINT,
// SIGTERM or SIGHUP end the run before a temporary file takes its output's
// place, the file is removed first, and the signal then ends the run as usual.
#ifndef GLYPHSHEET_PENDING_TEMPORARY_H
#define GLYPHSHEET_PENDING_TEMPORARY_H

#include <signal.h>

#include <string>

namespace glyphsheet {

// mkstemp(name) with the name noted for removal; -1 with errno set on failure.
int CreatePendingTemporary(std::string& name);
// After the file took its output's place or was removed. name lives until then.
void ForgetPendingTemporary(const std::string& name);

// The ending signals wait from HoldEndingSignals to ReleaseEndingSignals, as
// while a folder is written and put in its place: one that came meanwhile
// then ends the run, with nothing left half done.
struct HeldSignals {
    sigset_t Before;
};
void HoldEndingSignals(HeldSignals& held);
void ReleaseEndingSignals(const HeldSignals& held);

}  // namespace glyphsheet

#endif
