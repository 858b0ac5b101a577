#include "bench/null_platform.h"

#include <stdlib.h>

#include "platform/fault.h"

DWORD NullFileType = FILE_TYPE_DISK;
uint64_t NullWriteCalls = 0;
uint64_t NullWriteBytes = 0;

static DWORD NullLastError = 0;
// Any value other than the null and the invalid handle will do.
static HANDLE const NullHandle = reinterpret_cast<HANDLE>(static_cast<intptr_t>(0x100));

void ResetNullPlatform(DWORD fileType) {
    NullFileType = fileType;
    NullWriteCalls = 0;
    NullWriteBytes = 0;
    NullLastError = 0;
}

HANDLE WINAPI CreateFileA(LPCSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE) {
    return NullHandle;
}

// Every read meets the end of input, so the chart's pause returns at once.
BOOL WINAPI ReadFile(HANDLE, LPVOID, DWORD, LPDWORD bytesRead, LPOVERLAPPED) {
    if (bytesRead) *bytesRead = 0;
    return TRUE;
}

BOOL WINAPI WriteFile(HANDLE, LPCVOID, DWORD bytesToWrite, LPDWORD bytesWritten, LPOVERLAPPED) {
    ++NullWriteCalls;
    NullWriteBytes += bytesToWrite;
    if (bytesWritten) *bytesWritten = bytesToWrite;
    return TRUE;
}

BOOL WINAPI CloseHandle(HANDLE) { return TRUE; }
HANDLE WINAPI GetStdHandle(DWORD) { return NullHandle; }
DWORD WINAPI GetFileType(HANDLE) { return NullFileType; }
DWORD WINAPI GetLastError(void) { return NullLastError; }
void WINAPI SetLastError(DWORD code) { NullLastError = code; }

// Nothing here fails, so nothing should ever try to leave the process.
void WINAPI ExitProcess(UINT) { abort(); }

void InstallFaultSink(FaultSink) {}
