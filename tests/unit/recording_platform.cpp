// The recording Win32 layer. It stands in for platform/win32_posix.cpp and
// platform/fault_posix.cpp at link time; the Win32 rules it imitates are noted
// where a caller could tell the difference.
#include "tests/unit/recording_platform.h"

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <thread>

#include "app/run.h"

namespace recording {

// Windows reports this after CREATE_ALWAYS or OPEN_ALWAYS found the file, even
// though the call succeeded; only a caller that reads GetLastError after a
// success would notice.
const DWORD ErrorAlreadyExists = 183;

// Gives a readable name for a Call, for test messages; a value outside the enum gives "?".
const char* CallName(Call call) {
    switch (call) {
        case Call::CreateFileA: return "CreateFileA";
        case Call::ReadFile: return "ReadFile";
        case Call::WriteFile: return "WriteFile";
        case Call::CloseHandle: return "CloseHandle";
        case Call::GetStdHandle: return "GetStdHandle";
        case Call::GetFileType: return "GetFileType";
        case Call::Any: return "any call";
    }
    return "?";
}

const char* EndpointName(Endpoint endpoint) {
    switch (endpoint) {
        case Endpoint::Console: return "console";
        case Endpoint::NulDevice: return "NUL device";
        case Endpoint::DiskFile: return "disk file";
        case Endpoint::Pipe: return "pipe";
        case Endpoint::NullHandle: return "null handle";
        case Endpoint::InvalidHandle: return "invalid handle";
    }
    return "?";
}

// nth is counted from 1 over the calls this injection matches, because Decide increments before
// comparing. An nth of 0 never fires unless onward is set, and then it fires from the first match
// on.
Injection FailCall(Call call, uint32_t nth, DWORD code, const std::string& target) {
    Injection injection;
    injection.call = call;
    injection.target = target;
    injection.nth = nth;
    injection.value = code;
    return injection;
}

// With Call::Any and onward set, every call from the position-th matching call on fails with code.
Injection FailFrom(uint32_t position, DWORD code) {
    Injection injection = FailCall(Call::Any, position, code);
    injection.onward = true;
    return injection;
}

// value holds a byte cap, not an error code: ReadFile and WriteFile move at most min(requested,
// value) bytes and still succeed.
Injection ShortCall(Call call, uint32_t nth, DWORD bytes, const std::string& target) {
    Injection injection = FailCall(call, nth, bytes, target);
    injection.effect = Effect::Short;
    return injection;
}

// value carries the exception code, which Decide hands to the fault sink together with
// faultAddress.
Injection FaultAt(Call call, uint32_t nth, DWORD exceptionCode, const std::string& target) {
    Injection injection = FailCall(call, nth, exceptionCode, target);
    injection.effect = Effect::Fault;
    return injection;
}

// An empty target matches every target, and Call::Any matches every call.
size_t Outcome::Count(Call call, const std::string& target) const {
    size_t n = 0;
    for (const CallRecord& record : calls)
        if ((call == Call::Any || record.call == call) && (target.empty() || record.target == target)) ++n;
    return n;
}

// Gives the requested count of each write on target, in call order. Refused writes are included,
// because Refuse logs the record after count is set.
std::vector<DWORD> Outcome::WriteSizes(const std::string& target) const {
    std::vector<DWORD> sizes;
    for (const CallRecord& record : calls)
        if (record.call == Call::WriteFile && record.target == target) sizes.push_back(record.count);
    return sizes;
}

// Returns calls.size() when no call from index `from` on matches, so the result can feed the next
// search.
size_t Outcome::Find(Call call, const std::string& target, size_t from) const {
    for (size_t i = from; i < calls.size(); ++i)
        if ((call == Call::Any || calls[i].call == call) && (target.empty() || calls[i].target == target))
            return i;
    return calls.size();
}

namespace {

// StdIn, StdOut and StdErr take their behavior from the setup's endpoints. File objects read and
// write the in-memory FileSet.
enum class ObjectKind : uint8_t { StdIn, StdOut, StdErr, File };

// What a handle stands for while it is open.
struct OpenObject {
    ObjectKind kind;
    std::string name;  // the target name
    DWORD access;
    // A byte offset into the file's bytes, used only by File objects.
    size_t position;
    // Cleared by CloseHandle. The slot stays in the vector, so a handle value is never handed out
    // twice.
    bool open;
};

// The state of one simulated process, reachable through Current while RunProcess runs.
struct Process {
    ProcessSetup setup;  // its files change as the process writes them
    Outcome* outcome;
    std::vector<OpenObject> objects;  // index 0..2: the standard handles
    std::vector<uint32_t> matches;    // per injection, the calls it matched so far
    size_t chunk = 0;                 // console and pipe input: next chunk
    size_t chunkOffset = 0;
    std::string diskInput;            // disk input: the chunks as one file
    size_t diskOffset = 0;
    FaultSink sink = nullptr;
};

Process* Current = nullptr;
// Each run's entry runs on a new thread, so GetLastError starts at 0 in every run.
thread_local DWORD ThreadLastError = 0;

Process& Active() {
    if (!Current) {
        fprintf(stderr, "recording platform: a Win32 call outside RunProcess\n");
        abort();
    }
    return *Current;
}

// Handles are small multiples of 4 away from the null and invalid values, as
// Windows' own are.
const uintptr_t FirstHandle = 0x1000;

// Index 0 gives 0x1000 and the first opened file, at index 3, gives 0x100C.
HANDLE HandleFor(size_t index) { return reinterpret_cast<HANDLE>(FirstHandle + 4 * index); }

// The null handle falls below FirstHandle and INVALID_HANDLE_VALUE fails the step-of-4 test.
// Those, values past the end and closed slots all give nullptr.
OpenObject* ObjectFor(Process& process, HANDLE handle) {
    uintptr_t value = reinterpret_cast<uintptr_t>(handle);
    if (value < FirstHandle || (value - FirstHandle) % 4 != 0) return nullptr;
    size_t index = (value - FirstHandle) / 4;
    if (index >= process.objects.size() || !process.objects[index].open) return nullptr;
    return &process.objects[index];
}

// A closed or unknown handle is named InvalidTarget, so injections aimed at a file's name stop
// matching once it is closed.
std::string TargetOf(Process& process, HANDLE handle) {
    if (handle == nullptr) return NullTarget;
    OpenObject* object = ObjectFor(process, handle);
    return object ? object->name : InvalidTarget;
}

// Counts the call for every injection that matches it; the first one due
// decides what happens. A fault is raised here and never returns.
const Injection* Decide(Process& process, Call call, const std::string& target) {
    // Every matching injection counts the call, even after an earlier one has been chosen. The
    // first one in setup order that is due wins.
    const Injection* chosen = nullptr;
    for (size_t i = 0; i < process.setup.injections.size(); ++i) {
        const Injection& injection = process.setup.injections[i];
        if (injection.call != Call::Any && injection.call != call) continue;
        if (!injection.target.empty() && injection.target != target) continue;
        uint32_t seen = ++process.matches[i];
        bool due = injection.onward ? seen >= injection.nth : seen == injection.nth;
        if (due && !chosen) chosen = &injection;
    }
    if (chosen && chosen->effect == Effect::Fault) {
        if (!process.sink) {
            fprintf(stderr, "recording platform: a fault injected before any sink was installed\n");
            abort();
        }
        process.sink(chosen->value, chosen->faultAddress);
        // No record is logged for the call until after this point, so a sink that throws leaves
        // the faulting call unrecorded.
        return nullptr;  // a sink that returns lets the call go ahead
    }
    return chosen;
}

// Safe on null: no chosen injection means no effect.
bool Injected(const Injection* injection, Effect effect) { return injection && injection->effect == effect; }

// What every call does first: find the process, start its record and let the
// injections decide (a fault is raised here).
struct CallStart {
    Process& process;
    CallRecord record;
    const Injection* injection;
};

// An explicit target is passed where the handle cannot name the object, as for CreateFileA and
// GetStdHandle. Otherwise the target comes from the handle.
CallStart StartCall(Call call, HANDLE handle, const std::string* target = nullptr) {
    Process& process = Active();
    CallRecord record;
    record.call = call;
    record.handle = handle;
    record.target = target ? *target : TargetOf(process, handle);
    const Injection* injection = Decide(process, call, record.target);
    return {process, record, injection};
}

void Log(Process& process, CallRecord& record, const Injection* injection) {
    // The record is marked injected whenever an injection was chosen, including a short one that
    // still succeeds.
    record.injected = injection != nullptr;
    process.outcome->calls.push_back(record);
}

BOOL Refuse(Process& process, CallRecord& record, const Injection* injection, DWORD code) {
    record.ok = false;
    record.error = code;
    ThreadLastError = code;
    Log(process, record, injection);
    return FALSE;
}

// Standard error always behaves as a console and opened files always as disk files.
Endpoint EndpointOf(const Process& process, const OpenObject& object) {
    switch (object.kind) {
        case ObjectKind::StdIn: return process.setup.input;
        case ObjectKind::StdOut: return process.setup.output;
        case ObjectKind::StdErr: return Endpoint::Console;
        case ObjectKind::File: return Endpoint::DiskFile;
    }
    return Endpoint::Console;
}

// Standard input: up to `most` bytes by the rules of its endpoint. False: the
// pipe's writer has gone.
bool ReadInput(Process& process, DWORD most, std::string& got) {
    const std::vector<std::string>& chunks = process.setup.inputChunks;
    switch (process.setup.input) {
        case Endpoint::DiskFile: {
            // Disk input is one file made of all the chunks; at its end a read gives 0 bytes and
            // still succeeds.
            size_t take = std::min<size_t>(most, process.diskInput.size() - process.diskOffset);
            got = process.diskInput.substr(process.diskOffset, take);
            process.diskOffset += take;
            return true;
        }
        case Endpoint::Console:
        case Endpoint::Pipe: {
            // A console read ends with the typed line, a pipe read with what the
            // writer has put in so far.
            while (process.chunk < chunks.size() && process.chunkOffset == chunks[process.chunk].size()) {
                ++process.chunk;
                process.chunkOffset = 0;
            }
            // Once every chunk is used, a console read succeeds with 0 bytes, while a pipe reports
            // that its writer has gone.
            if (process.chunk == chunks.size()) return process.setup.input == Endpoint::Console;
            const std::string& chunk = chunks[process.chunk];
            size_t take = std::min<size_t>(most, chunk.size() - process.chunkOffset);
            got = chunk.substr(process.chunkOffset, take);
            process.chunkOffset += take;
            return true;
        }
        default:
            // Any other endpoint reads as 0 bytes with success.
            got.clear();
            return true;
    }
}

}  // namespace

size_t CountSoFar(Call call, const std::string& target) { return Active().outcome->Count(call, target); }

// Gives null outside a run instead of aborting as Active would.
FaultSink InstalledFaultSink() { return Current ? Current->sink : nullptr; }

Outcome RunProcess(const ProcessSetup& setup, const std::function<void()>& entry) {
    Outcome outcome;
    Process process;
    process.setup = setup;
    process.outcome = &outcome;
    process.objects = {
        {ObjectKind::StdIn, StdinTarget, GENERIC_READ, 0, true},
        {ObjectKind::StdOut, StdoutTarget, GENERIC_WRITE, 0, true},
        {ObjectKind::StdErr, StderrTarget, GENERIC_WRITE, 0, true},
    };
    // One counter per injection, all at 0, so nth counts from the start of this run.
    process.matches.assign(setup.injections.size(), 0);
    for (const std::string& chunk : setup.inputChunks) process.diskInput += chunk;
    // The check tally is global; it is cleared here so the tally copied out at the end covers this
    // run only.
    for (uint32_t& passes : CheckTally) passes = 0;

    Current = &process;
    // The lambda captures by reference, which is sound only because join returns before outcome
    // and entry go out of scope.
    std::thread thread([&outcome, &entry] {
        try {
            entry();
        } catch (const ProcessExit& exit) {
            // exited is set only when ProcessExit is caught; an entry that returns normally does
            // not set it.
            outcome.exited = true;
            outcome.status = exit.status;
        }
        outcome.lastIoError = LastIoError;
    });
    thread.join();
    Current = nullptr;

    // Copied after the join, so the test sees every file the process created or wrote.
    outcome.files = process.setup.files;
    std::copy(CheckTally, CheckTally + CheckSiteCount, outcome.tally.begin());
    return outcome;
}

// Runs the whole converter as the process's entry.
Outcome RunProcess(const ProcessSetup& setup) { return RunProcess(setup, RunConverter); }

}  // namespace recording

using namespace recording;

DWORD WINAPI GetLastError(void) { return ThreadLastError; }
void WINAPI SetLastError(DWORD code) { ThreadLastError = code; }

void InstallFaultSink(FaultSink sink) { Active().sink = sink; }

// Throwing unwinds the entry thread back to RunProcess, which records the status.
[[noreturn]] void WINAPI ExitProcess(UINT exitCode) { throw ProcessExit{exitCode}; }

HANDLE WINAPI GetStdHandle(DWORD which) {
    Process& process = Active();
    size_t index;
    Endpoint endpoint;
    // Each standard handle maps to a fixed slot: input 0, output 1, error 2.
    if (which == STD_INPUT_HANDLE) {
        index = 0;
        endpoint = process.setup.input;
    } else if (which == STD_OUTPUT_HANDLE) {
        index = 1;
        endpoint = process.setup.output;
    } else if (which == STD_ERROR_HANDLE) {
        index = 2;
        endpoint = Endpoint::Console;
    } else {
        // Not a standard handle: refused before any injection sees it.
        CallRecord record;
        record.call = Call::GetStdHandle;
        record.which = which;
        record.target = InvalidTarget;
        record.handle = INVALID_HANDLE_VALUE;
        Refuse(process, record, nullptr, ERROR_INVALID_HANDLE);
        return INVALID_HANDLE_VALUE;
    }
    [[maybe_unused]] auto [caller, record, injection] = StartCall(Call::GetStdHandle, nullptr, &process.objects[index].name);
    record.which = which;
    // An InvalidHandle endpoint refuses with the setup's stdHandleError; an injected failure
    // refuses with the injection's value.
    if (Injected(injection, Effect::Fail) || endpoint == Endpoint::InvalidHandle) {
        record.handle = INVALID_HANDLE_VALUE;
        Refuse(process, record, injection, injection ? injection->value : process.setup.stdHandleError);
        return INVALID_HANDLE_VALUE;
    }
    // A process started without the handle gets the null handle, and no error.
    // A standard handle that was closed keeps its value, which is then stale.
    record.handle = endpoint == Endpoint::NullHandle ? nullptr : HandleFor(index);
    Log(process, record, injection);
    return record.handle;
}

// Any failure returns FILE_TYPE_UNKNOWN and sets the last error. Console and NUL report as
// character devices, pipes as pipes and everything else as disk.
DWORD WINAPI GetFileType(HANDLE file) {
    auto [process, record, injection] = StartCall(Call::GetFileType, file);
    OpenObject* object = ObjectFor(process, file);
    if (Injected(injection, Effect::Fail) || !object) {
        record.result = FILE_TYPE_UNKNOWN;
        Refuse(process, record, injection, injection ? injection->value : ERROR_INVALID_HANDLE);
        return FILE_TYPE_UNKNOWN;
    }
    switch (EndpointOf(process, *object)) {
        case Endpoint::Console:
        case Endpoint::NulDevice: record.result = FILE_TYPE_CHAR; break;
        case Endpoint::Pipe: record.result = FILE_TYPE_PIPE; break;
        default: record.result = FILE_TYPE_DISK; break;
    }
    Log(process, record, injection);
    return record.result;
}

HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES /*security*/,
                          DWORD disposition, DWORD flagsAndAttributes, HANDLE /*templateFile*/) {
    const std::string target = name;
    auto [process, record, injection] = StartCall(Call::CreateFileA, INVALID_HANDLE_VALUE, &target);
    record.access = access;
    record.share = shareMode;
    record.disposition = disposition;
    record.flags = flagsAndAttributes;
    // The checks run in order: injection, lock, read-only refusing write access, then disposition.
    // A read-only file that is also locked gives the sharing violation.
    if (Injected(injection, Effect::Fail)) {
        Refuse(process, record, injection, injection->value);
        return INVALID_HANDLE_VALUE;
    }
    FileSet& files = process.setup.files;
    FileSet::iterator found = files.find(name);
    bool exists = found != files.end();
    if (exists && found->second.lockedElsewhere) {
        Refuse(process, record, injection, ERROR_SHARING_VIOLATION);
        return INVALID_HANDLE_VALUE;
    }
    // A read-only file can still be opened for GENERIC_READ alone; only a request that includes
    // write access is refused.
    if (exists && found->second.readOnly && (access & GENERIC_WRITE)) {
        Refuse(process, record, injection, ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    switch (disposition) {
        case CREATE_NEW:
            if (exists) {
                Refuse(process, record, injection, ERROR_FILE_EXISTS);
                return INVALID_HANDLE_VALUE;
            }
            files[name];
            break;
        case CREATE_ALWAYS:
            // A success that found the file sets this code, and one that did not leaves the last
            // error untouched, as Windows does.
            if (exists) ThreadLastError = ErrorAlreadyExists;
            files[name].bytes.clear();
            break;
        case OPEN_ALWAYS:
            if (exists) ThreadLastError = ErrorAlreadyExists;
            files[name];
            break;
        case OPEN_EXISTING:
        case TRUNCATE_EXISTING:
            if (!exists) {
                Refuse(process, record, injection, ERROR_FILE_NOT_FOUND);
                return INVALID_HANDLE_VALUE;
            }
            if (disposition == TRUNCATE_EXISTING) found->second.bytes.clear();
            break;
        default:
            Refuse(process, record, injection, ERROR_INVALID_PARAMETER);
            return INVALID_HANDLE_VALUE;
    }
    // Every open gets a new slot at position 0, even when the same file is already open.
    process.objects.push_back({ObjectKind::File, name, access, 0, true});
    record.handle = HandleFor(process.objects.size() - 1);
    Log(process, record, injection);
    return record.handle;
}

BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead,
                     LPOVERLAPPED /*overlapped*/) {
    // The count is zeroed before any check, so every refusal reports 0 bytes read.
    if (bytesRead) *bytesRead = 0;
    auto [process, record, injection] = StartCall(Call::ReadFile, file);
    record.count = bytesToRead;
    // The checks run in order: injected failure, unknown or closed handle, then missing read
    // access.
    if (Injected(injection, Effect::Fail)) return Refuse(process, record, injection, injection->value);
    OpenObject* object = ObjectFor(process, file);
    if (!object) return Refuse(process, record, injection, ERROR_INVALID_HANDLE);
    if (!(object->access & GENERIC_READ)) return Refuse(process, record, injection, ERROR_ACCESS_DENIED);
    DWORD most = Injected(injection, Effect::Short) ? std::min(bytesToRead, injection->value) : bytesToRead;
    std::string got;
    if (object->kind == ObjectKind::File) {
        const std::string& bytes = process.setup.files[object->name].bytes;
        // At or past the end of the file the read gives 0 bytes and returns TRUE.
        if (object->position < bytes.size())
            got = bytes.substr(object->position, std::min<size_t>(most, bytes.size() - object->position));
        object->position += got.size();
    } else if (!ReadInput(process, most, got)) {
        return Refuse(process, record, injection, ERROR_BROKEN_PIPE);
    }
    std::copy(got.begin(), got.end(), static_cast<char*>(buffer));
    record.result = static_cast<DWORD>(got.size());
    record.bytes = got;
    if (bytesRead) *bytesRead = record.result;
    Log(process, record, injection);
    return TRUE;
}

BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
                      LPOVERLAPPED /*overlapped*/) {
    if (bytesWritten) *bytesWritten = 0;
    auto [process, record, injection] = StartCall(Call::WriteFile, file);
    record.count = bytesToWrite;
    // The bytes are kept before any check, so a refused write still shows what was asked to go
    // out.
    record.bytes.assign(static_cast<const char*>(buffer), bytesToWrite);
    if (Injected(injection, Effect::Fail)) return Refuse(process, record, injection, injection->value);
    OpenObject* object = ObjectFor(process, file);
    if (!object) return Refuse(process, record, injection, ERROR_INVALID_HANDLE);
    if (!(object->access & GENERIC_WRITE)) return Refuse(process, record, injection, ERROR_ACCESS_DENIED);
    DWORD put = Injected(injection, Effect::Short) ? std::min(bytesToWrite, injection->value) : bytesToWrite;
    std::string bytes = record.bytes.substr(0, put);
    if (object->kind == ObjectKind::File) {
        std::string& content = process.setup.files[object->name].bytes;
        // A write at a position past the end pads the gap with NUL bytes through resize.
        if (content.size() < object->position + put) content.resize(object->position + put);
        content.replace(object->position, put, bytes);
        object->position += put;
    } else if (object->kind == ObjectKind::StdOut && process.setup.output != Endpoint::NulDevice) {
        process.outcome->out += bytes;
    }
    record.result = put;
    if (bytesWritten) *bytesWritten = put;
    Log(process, record, injection);
    return TRUE;
}

// An injected failure leaves the object open. A second close of the same handle is refused,
// because its slot is already marked closed.
BOOL WINAPI CloseHandle(HANDLE object) {
    auto [process, record, injection] = StartCall(Call::CloseHandle, object);
    if (Injected(injection, Effect::Fail)) return Refuse(process, record, injection, injection->value);
    OpenObject* open = ObjectFor(process, object);
    if (!open) return Refuse(process, record, injection, ERROR_INVALID_HANDLE);
    // Closing a standard handle works as for any other; GetStdHandle then hands
    // out the stale value.
    open->open = false;
    Log(process, record, injection);
    return TRUE;
}
