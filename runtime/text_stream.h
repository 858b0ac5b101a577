// Buffered text streams over Win32 handles: a 128-byte buffer inside each
// stream, CR LF line ends, write-through on character devices. Operations return
// nothing; a failure is left in LastIoError for the caller's CheckIo.
#ifndef CHARS_RUNTIME_TEXT_STREAM_H
#define CHARS_RUNTIME_TEXT_STREAM_H

#include <stdint.h>

#include "platform/win32.h"

const uint32_t TextBufferSize = 128;
const uint32_t FileNameCapacity = 260;  // 259 characters and the NUL
const uint8_t EndOfInputByte = 26;      // Ctrl-Z

enum StreamState : uint8_t { Closed, Reading, Writing };

struct TextStream {
    StreamState State;
    HANDLE OsHandle;
    char FileName[FileNameCapacity];  // empty: a standard handle
    uint8_t Data[TextBufferSize];
    uint32_t Cursor;  // Writing: bytes waiting. Reading: next byte to hand out
    uint32_t Limit;   // Reading: valid bytes in Data
    bool WriteThrough;
    bool OwnsHandle;
};

extern TextStream IncludeStream;
extern TextStream ConsoleOut;
extern TextStream ConsoleIn;

// Start-up of the layer: both standard streams Closed, exit hooks registered.
void StartTextStreams(void);

void BindStream(TextStream& stream, const char* name);
void OpenForWriting(TextStream& stream);
void OpenForReading(TextStream& stream);
void WriteChar(TextStream& stream, uint8_t byte);
void WriteText(TextStream& stream, const char* text, uint32_t length);
void WriteLineEnd(TextStream& stream);
void EndWrite(TextStream& stream);
void SkipLine(TextStream& stream);
void CloseStream(TextStream& stream);
void DrainBuffer(TextStream& stream);

#endif
