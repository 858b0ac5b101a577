/*
 * Loads the glyph sheet with one block read into SheetBuffer, checking the open, the read and the
 * close each at its own site, and packs pixel columns from that buffer.
 */
#include "sheet/glyph_sheet.h"

#include "runtime/block_file.h"
#include "runtime/io_check.h"

uint8_t SheetBuffer[SheetSize];

static BlockFile SheetFile;
static const char SheetFileName[] = "Chars.raw";

void LoadGlyphSheet(void) {
    BindBlockFile(SheetFile, SheetFileName);
    OpenBlockFile(SheetFile, 1);
    CheckIo(SiteSheetOpen);
    ReadBlock(SheetFile, SheetBuffer, SheetSize, nullptr);
    CheckIo(SiteSheetRead);
    CloseBlockFile(SheetFile);
    CheckIo(SiteSheetClose);
}

ColumnByte EncodeColumnByte(uint32_t column, uint32_t code) { return EncodeSheetColumn(SheetBuffer, column, code); }
