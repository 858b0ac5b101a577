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

ColumnByte EncodeColumnByte(uint32_t column, uint32_t code) {
    uint32_t firstRow = (code / GlyphsPerRow) * GlyphHeight;
    uint32_t x = (code % GlyphsPerRow) * GlyphWidth + column;
    ColumnByte value = 0;
    for (uint32_t r = 0; r < GlyphHeight; ++r)
        if (SheetBuffer[(firstRow + r) * SheetWidth + x] < PixelSetBelow)
            value = static_cast<ColumnByte>(value | (1u << r));
    return value;
}
