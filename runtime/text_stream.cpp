#include "runtime/text_stream.h"

#include <atomic>

#include "runtime/io_check.h"

TextStream ConsoleOut;
TextStream ConsoleIn;

static const char LineEnd[2] = {13, 10};
const uint8_t LineFeed = 10;

// The stream whose waiting bytes a WriteFile is sending right now. A Ctrl-C
// may end the run at any instruction of that write; its way out must not send
// again what the write may already have sent.
static TextStream* volatile DrainInFlight = nullptr;

// One write of the waiting bytes. The buffer is empty afterwards whether or not
// the write succeeded; a reported success counts as complete. False: the write
// failed and its code is recorded.
static bool DrainBuffer(TextStream& stream) {
    if (stream.Cursor == 0) return true;
    DrainInFlight = &stream;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    DWORD written;
    BOOL ok = WriteFile(stream.OsHandle, stream.Data, stream.Cursor, &written, nullptr);
    stream.Cursor = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    DrainInFlight = nullptr;
    if (!ok) {
        SetLastIoErrorFromSystem();
        return false;
    }
    return true;
}

static void ResetStream(TextStream& stream, StandardRole role) {
    stream.Standard = role;
    stream.State = Closed;
    stream.OsHandle = nullptr;
    stream.FileName[0] = '\0';
    stream.Cursor = 0;
    stream.Limit = 0;
    stream.WriteThrough = false;
    stream.OwnsHandle = false;
}

void BindStream(TextStream& stream, const char* name) {
    uint32_t i = 0;
    // Names longer than the array holds are cut at 259 characters.
    for (; i < FileNameCapacity - 1 && name[i] != '\0'; ++i) stream.FileName[i] = name[i];
    stream.FileName[i] = '\0';
    stream.State = Closed;
    stream.Cursor = 0;
    stream.Limit = 0;
    stream.WriteThrough = false;
    stream.OwnsHandle = false;
}

void OpenForWriting(TextStream& stream) {
    stream.Cursor = 0;
    stream.Limit = 0;
    stream.State = Writing;
    HANDLE handle;
    if (stream.FileName[0] != '\0') {
        handle = CreateFileA(stream.FileName, GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        stream.OwnsHandle = true;
    } else {
        handle = GetStdHandle(STD_OUTPUT_HANDLE);
        stream.OwnsHandle = false;
    }
    if (handle == INVALID_HANDLE_VALUE) {
        stream.State = Closed;
        SetLastIoErrorFromSystem();
        return;
    }
    stream.OsHandle = handle;
    DWORD type = GetFileType(handle);
    if (type == FILE_TYPE_UNKNOWN) {
        CloseHandle(handle);
        stream.State = Closed;
        SetLastIoError(ErrorNotOpenForWriting);
        return;
    }
    stream.WriteThrough = type == FILE_TYPE_CHAR;
}

// Only ConsoleIn is opened this way, and only by its first read.
static void OpenForReading(TextStream& stream) {
    stream.Cursor = 0;
    stream.Limit = 0;
    stream.State = Reading;
    stream.OwnsHandle = false;
    HANDLE handle = GetStdHandle(STD_INPUT_HANDLE);
    if (handle == INVALID_HANDLE_VALUE) {
        stream.State = Closed;
        SetLastIoErrorFromSystem();
        return;
    }
    stream.OsHandle = handle;
}

// Only the standard streams open themselves on first use; the 105 replaces
// whatever a failed open recorded.
static bool EnsureWriting(TextStream& stream) {
    if (stream.State == Writing) return true;
    if (stream.Standard == StandardOutput) OpenForWriting(stream);
    if (stream.State == Writing) return true;
    SetLastIoError(ErrorNotOpenForWriting);
    return false;
}

static bool EnsureReading(TextStream& stream) {
    if (stream.State == Reading) return true;
    if (stream.Standard == StandardInput) OpenForReading(stream);
    if (stream.State == Reading) return true;
    SetLastIoError(ErrorNotOpenForReading);
    return false;
}

void WriteChar(TextStream& stream, uint8_t byte) {
    if (!EnsureWriting(stream)) return;
    // A full buffer waits for the next byte before it is written out.
    if (stream.Cursor >= TextBufferSize && !DrainBuffer(stream)) return;
    stream.Data[stream.Cursor++] = byte;
}

void WriteText(TextStream& stream, const char* text, uint32_t length) {
    if (!EnsureWriting(stream)) return;
    for (;;) {
        uint32_t room = TextBufferSize - stream.Cursor;
        if (room > length) {
            for (uint32_t i = 0; i < length; ++i) stream.Data[stream.Cursor + i] = static_cast<uint8_t>(text[i]);
            stream.Cursor += length;
            return;
        }
        // A text that exactly fills the buffer is written out at once.
        for (uint32_t i = 0; i < room; ++i) stream.Data[stream.Cursor + i] = static_cast<uint8_t>(text[i]);
        stream.Cursor = TextBufferSize;
        text += room;
        length -= room;
        if (!DrainBuffer(stream)) return;
    }
}

void EndWrite(TextStream& stream) {
    if (stream.State == Writing) {
        if (stream.WriteThrough) DrainBuffer(stream);
    } else if (stream.State == Closed && stream.Standard != StandardOutput) {
        // A standard output that could not open itself has recorded its 105.
        SetLastIoError(ErrorNotOpen);
    }
}

void WriteLineEnd(TextStream& stream) {
    WriteText(stream, LineEnd, sizeof LineEnd);
    EndWrite(stream);
}

const int EndOfInput = -1;

// False: the read failed and its code is recorded. A broken pipe is the end
// of the input, not a failure.
static bool FillBuffer(TextStream& stream) {
    stream.Cursor = 0;
    stream.Limit = 0;
    DWORD received = 0;
    if (!ReadFile(stream.OsHandle, stream.Data, TextBufferSize, &received, nullptr)) {
        DWORD code = GetLastError();
        if (code == ERROR_BROKEN_PIPE) return true;
        SetLastIoError(code);
        return false;
    }
    stream.Limit = received;
    return true;
}

static int NextByte(TextStream& stream) {
    if (!EnsureReading(stream)) return EndOfInput;
    for (;;) {
        if (stream.Cursor < stream.Limit) {
            uint8_t byte = stream.Data[stream.Cursor];
            // Left in place, so every later call meets it again.
            if (byte == EndOfInputByte) return EndOfInput;
            ++stream.Cursor;
            return byte;
        }
        if (!FillBuffer(stream)) return EndOfInput;
        if (stream.Limit == 0) {
            stream.Data[0] = EndOfInputByte;
            stream.Limit = 1;
            return EndOfInput;
        }
    }
}

void SkipLine(TextStream& stream) {
    for (;;) {
        int byte = NextByte(stream);
        if (byte == EndOfInput || byte == LineFeed) return;
    }
}

// CloseStream without the 103 case; tells whether the waiting bytes got out.
static bool CloseOpenStream(TextStream& stream) {
    if (stream.State == Writing && !DrainBuffer(stream)) return false;
    if (stream.OwnsHandle) {
        stream.State = Closed;
        if (!CloseHandle(stream.OsHandle)) SetLastIoErrorFromSystem();
    }
    return true;
}

void CloseStream(TextStream& stream) {
    if (stream.State == Closed) {
        // A standard input that was never read is closed without complaint.
        if (stream.Standard != StandardInput) SetLastIoError(ErrorNotOpen);
        return;
    }
    CloseOpenStream(stream);
}

static void DrainConsoleBeforeReport(void) {
    if (RunInterrupted() && DrainInFlight == &ConsoleOut) ConsoleOut.Cursor = 0;
    if (ConsoleOut.State == Writing && ConsoleOut.Cursor > 0) DrainBuffer(ConsoleOut);
}

static void CloseConsoleStreams(void) {
    CloseStream(ConsoleIn);
    if (ConsoleOut.State == Closed) {
        CloseStream(ConsoleOut);  // records 103, which nothing examines
        return;
    }
    if (!CloseOpenStream(ConsoleOut)) NoteLostOutput(LastIoError);
}

void StartTextStreams(void) {
    DrainInFlight = nullptr;
    ResetStream(ConsoleIn, StandardInput);
    ResetStream(ConsoleOut, StandardOutput);
    SetExitHooks(DrainConsoleBeforeReport, CloseConsoleStreams);
}
