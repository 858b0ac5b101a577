#include "runtime/block_file.h"

#include "runtime/io_check.h"

uint8_t FileOpenMode = DefaultFileOpenMode;

static const DWORD ShareModes[] = {
    FILE_SHARE_READ | FILE_SHARE_WRITE,
    0,
    FILE_SHARE_READ,
    FILE_SHARE_WRITE,
    FILE_SHARE_READ | FILE_SHARE_WRITE,
};
const uint32_t ShareModeCount = sizeof ShareModes / sizeof ShareModes[0];

// Bits 4-6 can name eight entries but the table has five: an index past its end
// takes the first entry, the share mode of the default open mode.
static DWORD ShareModeFor(uint8_t openMode) {
    uint32_t index = (openMode >> 4) & 7;
    return ShareModes[index < ShareModeCount ? index : 0];
}

void BindBlockFile(BlockFile& file, const char* name) {
    file.Name = name;
    file.OsHandle = INVALID_HANDLE_VALUE;
    file.State = BlockClosed;
    file.RecordSize = 0;
}

void OpenBlockFile(BlockFile& file, uint32_t recordSize) {
    file.RecordSize = recordSize;
    DWORD access;
    BlockFileState state;
    switch (FileOpenMode & 3) {
        case 0: access = GENERIC_READ; state = BlockReading; break;
        case 1: access = GENERIC_WRITE; state = BlockWriting; break;
        default: access = GENERIC_READ | GENERIC_WRITE; state = BlockReadWrite; break;
    }
    HANDLE handle = CreateFileA(file.Name, access, ShareModeFor(FileOpenMode), nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        SetLastIoErrorFromSystem();
        return;
    }
    file.OsHandle = handle;
    file.State = state;
}

void ReadBlock(BlockFile& file, void* buffer, uint32_t count, uint32_t* countPlace) {
    if (file.State != BlockReading && file.State != BlockReadWrite) {
        SetLastIoError(ErrorNotOpen);
        return;
    }
    DWORD bytesRead = 0;
    if (!ReadFile(file.OsHandle, buffer, count * file.RecordSize, &bytesRead, nullptr)) {
        // The system's code stands; it is not replaced by the short-read code.
        SetLastIoErrorFromSystem();
        if (countPlace) *countPlace = 0;
        return;
    }
    uint32_t records = bytesRead / file.RecordSize;
    if (countPlace)
        *countPlace = records;
    else if (records != count)
        SetLastIoError(ErrorShortRead);
}

void CloseBlockFile(BlockFile& file) {
    if (file.State == BlockClosed) {
        SetLastIoError(ErrorNotOpen);
        return;
    }
    // Closed before the system close, so it counts as closed even if refused.
    file.State = BlockClosed;
    if (!CloseHandle(file.OsHandle)) SetLastIoErrorFromSystem();
}
