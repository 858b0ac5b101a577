// A Win32 layer for tests: in-memory files, scripted standard handles of every
// kind, a log of each call, failures injected at chosen calls, and an
// ExitProcess that hands control back. RunProcess runs one simulated process.
#ifndef CHARS_TESTS_UNIT_RECORDING_PLATFORM_H
#define CHARS_TESTS_UNIT_RECORDING_PLATFORM_H

#include <stdint.h>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/fault.h"
#include "platform/win32.h"
#include "runtime/io_check.h"

namespace recording {

// The calls that reach the outside world. GetLastError and SetLastError only
// touch the thread's error slot and are not logged; ExitProcess ends the log.
enum class Call : uint8_t { CreateFileA, ReadFile, WriteFile, CloseHandle, GetStdHandle, GetFileType, Any };
const char* CallName(Call call);

// What a standard handle refers to.
enum class Endpoint : uint8_t {
    Console,        // FILE_TYPE_CHAR; input: each chunk is one typed line, then
                    // reads give 0 bytes
    NulDevice,      // FILE_TYPE_CHAR; reads give 0 bytes, writes vanish
    DiskFile,       // FILE_TYPE_DISK; input: the chunks as one file
    Pipe,           // FILE_TYPE_PIPE; input: once the chunks are read the writer
                    // has gone, and ReadFile fails with ERROR_BROKEN_PIPE
    NullHandle,     // GetStdHandle gives the null handle: type unknown, I/O fails with 6
    InvalidHandle,  // GetStdHandle fails with ProcessSetup::stdHandleError
};
const char* EndpointName(Endpoint endpoint);

// The names CallRecord::target and Injection::target use for the standard
// handles; a disk file goes by its own name.
inline const char* const StdinTarget = "<stdin>";
inline const char* const StdoutTarget = "<stdout>";
inline const char* const StderrTarget = "<stderr>";
inline const char* const NullTarget = "<null>";        // the null handle
inline const char* const InvalidTarget = "<invalid>";  // a closed or made-up handle

struct MemoryFile {
    std::string bytes;
    bool readOnly = false;       // the read-only attribute: write access is refused with 5
    bool lockedElsewhere = false;  // another process holds it without sharing: 32
};
typedef std::map<std::string, MemoryFile> FileSet;

enum class Effect : uint8_t {
    Fail,   // the call fails; GetLastError gives `value`
    Short,  // ReadFile / WriteFile succeed but move at most `value` bytes
    Fault,  // a processor fault with exception code `value` hits just before the call
};

// Where a simulated fault says the faulting instruction was.
const uintptr_t SimulatedFaultAddress = 0x00401A2B;

// Picks calls by kind and target and counts the ones it matches, from 1.
struct Injection {
    Call call = Call::Any;
    std::string target;   // empty: any target
    uint32_t nth = 1;
    bool onward = false;  // every matching call from the nth on
    Effect effect = Effect::Fail;
    DWORD value = 0;
    uintptr_t faultAddress = SimulatedFaultAddress;
};
Injection FailCall(Call call, uint32_t nth, DWORD code, const std::string& target = "");
Injection FailFrom(uint32_t position, DWORD code);  // the position-th call of any kind and all after it
Injection ShortCall(Call call, uint32_t nth, DWORD bytes, const std::string& target = "");
Injection FaultAt(Call call, uint32_t nth, DWORD exceptionCode, const std::string& target = "");

struct ProcessSetup {
    FileSet files;
    Endpoint input = Endpoint::Console;
    std::vector<std::string> inputChunks = {"\r\n"};  // Enter, on a console
    Endpoint output = Endpoint::Console;
    DWORD stdHandleError = ERROR_INVALID_HANDLE;
    std::vector<Injection> injections;
};

struct CallRecord {
    Call call = Call::Any;
    std::string target;
    HANDLE handle = nullptr;  // the handle passed, or the one CreateFileA / GetStdHandle gave
    DWORD count = 0;          // bytes asked of ReadFile / WriteFile
    DWORD which = 0;          // GetStdHandle's argument
    DWORD access = 0, share = 0, disposition = 0, flags = 0;  // CreateFileA
    bool ok = true;           // as the caller sees the result
    DWORD error = 0;          // what GetLastError gives after a failed call
    DWORD result = 0;         // bytes moved, or the file type
    std::string bytes;        // WriteFile: the bytes handed over; ReadFile: those delivered
    bool injected = false;
};

struct Outcome {
    bool exited = false;  // false: the entry returned
    UINT status = 0;
    std::string out;      // what reached standard output
    FileSet files;
    std::vector<CallRecord> calls;
    std::array<uint32_t, CheckSiteCount> tally{};
    uint32_t lastIoError = 0;  // the process thread's, as it ended

    size_t Count(Call call, const std::string& target = "") const;
    // Byte counts of the WriteFile calls on a target, in order.
    std::vector<DWORD> WriteSizes(const std::string& target) const;
    // Index of the first matching call at or after `from`, or calls.size().
    size_t Find(Call call, const std::string& target = "", size_t from = 0) const;
};

// Thrown by ExitProcess, caught by RunProcess on the process's own thread.
struct ProcessExit {
    UINT status;
};

// Runs entry as a process of its own: a fresh thread (LastIoError and the
// thread's error code start at 0), the files and handles of setup, and every
// call logged until ExitProcess or the entry's return.
Outcome RunProcess(const ProcessSetup& setup, const std::function<void()>& entry);
Outcome RunProcess(const ProcessSetup& setup);  // the converter itself

// Calls logged so far by the running process; for its own entry to look back.
size_t CountSoFar(Call call, const std::string& target = "");

// The sink the process installed, or null; a test calls it to simulate a fault.
FaultSink InstalledFaultSink();

}  // namespace recording

#endif
