// How processor faults that nothing else handles reach the run-time layer:
// the platform turns each into its Win32 exception code and the address of the
// faulting instruction, and calls the sink. fault_posix.cpp / fault_win32.cpp.
#ifndef CHARS_PLATFORM_FAULT_H
#define CHARS_PLATFORM_FAULT_H

#include <stdint.h>

typedef void (*FaultSink)(uint32_t exceptionCode, uintptr_t faultAddress);

// Installs the sink once; it stays in place until the process ends.
void InstallFaultSink(FaultSink sink);

#endif
