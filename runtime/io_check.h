// The failure discipline: every file and console operation leaves its result in
// the thread's LastIoError, CheckIo tests it at once, and the first failure ends
// the process through ReportRuntimeError and EndRun, the program's one way out.
#ifndef CHARS_RUNTIME_IO_CHECK_H
#define CHARS_RUNTIME_IO_CHECK_H

#include <stdint.h>

// Where a check stands in the main sequence; the value is the FailureSite shown
// in the report line ("at 00000001" is the sheet's open).
enum CheckSite : uint32_t {
    SiteSheetOpen = 1,
    SiteSheetRead = 2,
    SiteSheetClose = 3,
    SiteIncludeOpen = 4,
    SiteOriginLine = 5,
    SiteDataLineStart = 6,
    SiteValueSeparator = 7,
    SiteValueText = 8,
    SiteDataLineEnd = 9,
    SiteIncludeClose = 10,
    SiteChartSpace = 11,
    SiteChartChar = 12,
    SiteChartLineEnd = 13,
    SiteSkipLine = 14,
    SiteValueTextMemory = 15,  // not a check: where memory for ValueText ran out
};
const uint32_t CheckSiteCount = 16;

// I/O layer's own result codes.
const uint32_t ErrorShortRead = 100;
const uint32_t ErrorNotOpen = 103;
const uint32_t ErrorNotOpenForReading = 104;
const uint32_t ErrorNotOpenForWriting = 105;
// Run-time error for memory that could not be obtained.
const uint8_t ErrorOutOfMemory = 203;

extern thread_local uint32_t LastIoError;

typedef void (*ExitHook)(void);

#ifdef CHARS_CHECK_TALLY
// Test builds count the passes through each site.
extern uint32_t CheckTally[CheckSiteCount];
#endif

void SetLastIoError(uint32_t code);
void SetLastIoErrorFromSystem(void);
void SetExitHooks(ExitHook preReport, ExitHook shutdown);

// Start-up of this layer: installs FaultHandler and puts the exit state and the
// hooks in their load-time state. Runs before any file or console operation.
void StartRuntime(void);

[[noreturn]] void ReportRuntimeError(uint8_t code, uint32_t site);
[[noreturn]] void EndRun(void);
// Ctrl-C: reported as any failure, but during the way out, which may wait on
// a full pipe, it ends the process at once with its code.
[[noreturn]] void InterruptRun(uint8_t code, uint32_t site);
bool RunInterrupted(void);

// For the stream layer's shutdown routine: output accepted during a complete
// run could not be written out. Turns a complete run's exit status into the
// failure's; after a recorded failure it changes nothing.
void NoteLostOutput(uint32_t code);

[[noreturn]] void FailCheck(uint32_t site);

inline void CheckIo(CheckSite site) {
#ifdef CHARS_CHECK_TALLY
    ++CheckTally[site];
#endif
    if (LastIoError != 0) FailCheck(site);
}

#endif
