#include "sheet/glyph_sheet.h"

#include "runtime/io_check.h"

uint8_t SheetBuffer[SheetSize];
uint8_t FileOpenMode = DefaultFileOpenMode;
BlockFile SheetFile;

static const char SheetFileName[] = "Chars.raw";

static const DWORD ShareModes[] = {
    FILE_SHARE_READ | FILE_SHARE_WRITE,
    0,
    FILE_SHARE_READ,
    FILE_SHARE_WRITE,
    FILE_SHARE_READ | FILE_SHARE_WRITE,
};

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
    DWORD share = ShareModes[(FileOpenMode >> 4) & 7];
    HANDLE handle = CreateFileA(file.Name, access, share, nullptr, OPEN_EXISTING,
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

void LoadGlyphSheet(void) {
    BindBlockFile(SheetFile, SheetFileName);
    OpenBlockFile(SheetFile, 1);
    CheckIo(SiteSheetOpen);
    ReadBlock(SheetFile, SheetBuffer, SheetSize, nullptr);
    CheckIo(SiteSheetRead);
    CloseBlockFile(SheetFile);
    CheckIo(SiteSheetClose);
}

ColumnByte EncodeColumnByte(uint32_t column, uint32_t code) {
    uint32_t firstRow = (code / GlyphsPerRow) * GlyphHeight;
    uint32_t x = (code % GlyphsPerRow) * GlyphWidth + column;
    ColumnByte value = 0;
    for (uint32_t r = 0; r < GlyphHeight; ++r)
        if (SheetBuffer[(firstRow + r) * SheetWidth + x] < PixelSetBelow)
            value = static_cast<ColumnByte>(value | (1u << r));
    return value;
}
