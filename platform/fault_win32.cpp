// On Windows an unhandled exception reaches the top-level filter only after the
// system's UnhandledExceptionFilter has been consulted (it passes it on unless,
// for instance, a debugger is attached).
#include "platform/fault.h"

#include "platform/win32.h"

static FaultSink Sink = nullptr;

static LONG WINAPI TopLevelFilter(EXCEPTION_POINTERS* pointers) {
    const EXCEPTION_RECORD* record = pointers->ExceptionRecord;
    if (Sink) Sink(record->ExceptionCode, reinterpret_cast<uintptr_t>(record->ExceptionAddress));
    return EXCEPTION_CONTINUE_SEARCH;
}

void InstallFaultSink(FaultSink sink) {
    Sink = sink;
    // Room on the faulting thread's stack for the report after a stack overflow.
    ULONG guarantee = 32 * 1024;
    SetThreadStackGuarantee(&guarantee);
    SetUnhandledExceptionFilter(TopLevelFilter);
}
