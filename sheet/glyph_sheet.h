// The glyph sheet: "Chars.raw" loaded once into SheetBuffer through an
// unbuffered block-access file, and the packing of one glyph pixel column into
// a ColumnByte (bit n = pixel row n, bit 0 the top row).
#ifndef CHARS_SHEET_GLYPH_SHEET_H
#define CHARS_SHEET_GLYPH_SHEET_H

#include <stdint.h>

#include "platform/win32.h"
#include "sheet/sheet_format.h"

typedef uint8_t ColumnByte;

extern uint8_t SheetBuffer[SheetSize];

enum BlockFileState : uint8_t { BlockClosed, BlockReading, BlockWriting, BlockReadWrite };

struct BlockFile {
    const char* Name;
    HANDLE OsHandle;
    BlockFileState State;
    uint32_t RecordSize;
};

// Bits 0-1: access (0 read, 1 write, 2 and 3 read and write); bits 4-6: index
// into the share-mode table. Fixed at 2 for the whole run.
extern uint8_t FileOpenMode;
const uint8_t DefaultFileOpenMode = 2;

extern BlockFile SheetFile;

void BindBlockFile(BlockFile& file, const char* name);
void OpenBlockFile(BlockFile& file, uint32_t recordSize);
// With no count place, a transfer of fewer than count records is failure 100.
void ReadBlock(BlockFile& file, void* buffer, uint32_t count, uint32_t* countPlace);
void CloseBlockFile(BlockFile& file);

// Stage 1: opens "Chars.raw", reads its first 12,288 bytes, closes it; checks
// each step, so it returns only after a complete load.
void LoadGlyphSheet(void);

ColumnByte EncodeColumnByte(uint32_t column, uint32_t code);

#endif
