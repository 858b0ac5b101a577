// On Windows an unhandled exception reaches the top-level filter only after the
// system's UnhandledExceptionFilter has been consulted (it passes it on unless,
// for instance, a debugger is attached).
#include "platform/fault.h"

#include "platform/win32.h"

static FaultSink Sink = nullptr;
static HANDLE MainThread = nullptr;

static LONG WINAPI TopLevelFilter(EXCEPTION_POINTERS* pointers) {
    const EXCEPTION_RECORD* record = pointers->ExceptionRecord;
    if (Sink) Sink(record->ExceptionCode, reinterpret_cast<uintptr_t>(record->ExceptionAddress));
    return EXCEPTION_CONTINUE_SEARCH;
}

// The console's Ctrl-C ends the run as a Ctrl-C exception would (217), not
// silently. The console calls this on a thread of its own: the main thread is
// held first, so that the way out runs alone, as after a signal on POSIX. A
// later press, while that way out waits on a full pipe, comes on another
// thread and ends the process at once. A Ctrl-C that the parent told the
// process to ignore never arrives here.
static BOOL WINAPI OnConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    if (MainThread) SuspendThread(MainThread);
    if (Sink) Sink(STATUS_CONTROL_C_EXIT, reinterpret_cast<uintptr_t>(&OnConsoleControl));
    return FALSE;
}

void InstallFaultSink(FaultSink sink) {
    Sink = sink;
    // Room on the faulting thread's stack for the report after a stack overflow.
    ULONG guarantee = 32 * 1024;
    SetThreadStackGuarantee(&guarantee);
    SetUnhandledExceptionFilter(TopLevelFilter);
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &MainThread, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}
