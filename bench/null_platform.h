// A stand-in for the Win32 calls and the fault seam that does no I/O: writes
// are counted and dropped, so that a benchmark of the stream layer measures the
// program's own work and not the kernel's.
#ifndef CHARS_BENCH_NULL_PLATFORM_H
#define CHARS_BENCH_NULL_PLATFORM_H

#include <stdint.h>

#include "platform/win32.h"

// What GetFileType reports for every handle: FILE_TYPE_DISK gives a buffered
// stream, FILE_TYPE_CHAR a write-through one (a console).
extern DWORD NullFileType;

// Calls and bytes that reached WriteFile since the last reset.
extern uint64_t NullWriteCalls;
extern uint64_t NullWriteBytes;

void ResetNullPlatform(DWORD fileType);

#endif
