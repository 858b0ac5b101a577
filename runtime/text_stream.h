// Buffered text streams over Win32 handles: a 128-byte buffer inside each
// stream, CR LF line ends, write-through on character devices. Operations return
// nothing; a failure is left in LastIoError for the caller's CheckIo, which
// WriteStatement and WriteCharStatement apply for the common write statement.
#ifndef CHARS_RUNTIME_TEXT_STREAM_H
#define CHARS_RUNTIME_TEXT_STREAM_H

#include <stdint.h>

#include "platform/win32.h"
#include "runtime/io_check.h"

const uint32_t TextBufferSize = 128;
const uint32_t FileNameCapacity = 260;  // 259 characters and the NUL
const uint8_t EndOfInputByte = 26;      // Ctrl-Z

enum StreamState : uint8_t { Closed, Reading, Writing };

// A standard stream opens itself on its first use, and a closed one is no
// error where it is normal: EndWrite on a standard output that could not open
// (its 105 stands), CloseStream on a standard input that was never read.
enum StandardRole : uint8_t { NotStandard, StandardInput, StandardOutput };

struct TextStream {
    StreamState State;
    HANDLE OsHandle;
    char FileName[FileNameCapacity];  // empty: a standard handle
    uint8_t Data[TextBufferSize];
    uint32_t Cursor;  // Writing: bytes waiting. Reading: next byte to hand out
    uint32_t Limit;   // Reading: valid bytes in Data
    bool WriteThrough;
    bool OwnsHandle;
    StandardRole Standard;  // set at start-up; binding a name leaves it alone
};

extern TextStream ConsoleOut;
extern TextStream ConsoleIn;

// Start-up of the layer: both standard streams Closed and marked as such,
// exit hooks registered.
void StartTextStreams(void);

// Names longer than 259 characters are cut there.
void BindStream(TextStream& stream, const char* name);
// A named stream creates or truncates its file; an unnamed one takes standard output.
void OpenForWriting(TextStream& stream);
void WriteChar(TextStream& stream, uint8_t byte);
void WriteText(TextStream& stream, const char* text, uint32_t length);
void WriteLineEnd(TextStream& stream);
void EndWrite(TextStream& stream);
void SkipLine(TextStream& stream);
void CloseStream(TextStream& stream);

// One write statement and the check that follows it, as every writer uses them.
inline void WriteStatement(TextStream& stream, const char* text, uint32_t length, CheckSite site) {
    WriteText(stream, text, length);
    EndWrite(stream);
    CheckIo(site);
}

inline void WriteCharStatement(TextStream& stream, uint8_t byte, CheckSite site) {
    WriteChar(stream, byte);
    EndWrite(stream);
    CheckIo(site);
}

#endif
