// Unbuffered block-access files: a file opened by name with the access and
// share mode that FileOpenMode gives, read in whole records straight into the
// caller's memory, closed. Failures are left in LastIoError for CheckIo.
#ifndef CHARS_RUNTIME_BLOCK_FILE_H
#define CHARS_RUNTIME_BLOCK_FILE_H

#include <stdint.h>

#include "platform/win32.h"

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

// Binding does no I/O: the file is closed afterwards.
void BindBlockFile(BlockFile& file, const char* name);
// Opens an existing file; a missing one is never created, an existing one never
// truncated.
void OpenBlockFile(BlockFile& file, uint32_t recordSize);
// One system read of count records. With no count place, a transfer of fewer
// than count records is failure 100.
void ReadBlock(BlockFile& file, void* buffer, uint32_t count, uint32_t* countPlace);
void CloseBlockFile(BlockFile& file);

#endif
