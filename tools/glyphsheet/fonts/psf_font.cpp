/*
 * Reads PSF 1 and PSF 2 console fonts into a BdfFont. ReadLayout checks the header, works out the
 * glyph count, the glyph size, the bytes per glyph and where the bitmaps start, and refuses
 * figures the file cannot hold. Without a Unicode table, each glyph index is kept as its own code.
 * With one, the table after the bitmaps is walked one entry per glyph, in glyph order, and
 * ReadEntry hands each single character to Keep. One Keeper is shared across the whole read: it
 * drops characters already seen or not wanted, charges each kept glyph to the ink budget, and
 * decodes a glyph's bits only once.
 */
#include "fonts/psf_font.h"

#include <map>
#include <vector>

#include "model/byte_reader.h"
#include "model/codepage.h"
#include "model/visible_text.h"

namespace glyphsheet {

namespace {

// The signatures that IsPsfFont and ReadLayout test at the very start of the file; the PSF 1 one
// is two bytes, the PSF 2 one four.
const uint8_t Psf1Magic[] = {0x36, 0x04};
const uint8_t Psf2Magic[] = {0x72, 0xB5, 0x4A, 0x86};
const size_t Psf1HeaderSize = 4;
const size_t Psf2HeaderSize = 32;
// Bits of the PSF 1 mode byte: the first makes 512 glyphs instead of 256, and either of the other
// two marks a Unicode table after the glyphs.
const uint8_t Psf1Mode512 = 0x01, Psf1ModeHasTable = 0x02, Psf1ModeHasSequences = 0x04;
const uint32_t Psf2HasTable = 0x01;
// A PSF 1 glyph has a fixed width of 8, so each row is one byte and BytesPerGlyph equals the
// height.
const uint32_t Psf1Width = 8;
// PSF 1 table entries are 16-bit values, and these two end an entry or begin a sequence; PSF 2
// uses UTF-8 with the single bytes 0xFF and 0xFE as markers, bytes that never occur in UTF-8.
const uint32_t Psf1Separator = 0xFFFF, Psf1SequenceStart = 0xFFFE;
const uint8_t Psf2Separator = 0xFF, Psf2SequenceStart = 0xFE;
// The console takes at most 512 glyphs; other PSF 2 fonts (unifont's) reach
// every Unicode plane-0 character, and no more.
const uint32_t MaxPsfGlyphs = 65536;

// A file shorter than the signature never matches.
bool HasMagic(const std::string& bytes, const uint8_t* magic, size_t size) {
    if (bytes.size() < size) return false;
    for (size_t i = 0; i < size; ++i) {
        if (static_cast<uint8_t>(bytes[i]) != magic[i]) return false;
    }
    return true;
}

// Filled by ReadLayout. Glyph n's bitmap begins at GlyphsAt + n * BytesPerGlyph.
struct PsfLayout {
    uint32_t Glyphs = 0;
    uint32_t Width = 0, Height = 0;
    uint32_t BytesPerGlyph = 0;
    size_t GlyphsAt = 0;
    bool HasTable = false;
};

// The glyphs the caller wants, each decoded once however many characters
// name it, and all of them within the ink budget before any is held.
struct Keeper {
    const std::string& Bytes;
    const PsfLayout& Layout;
    GlyphWanted Wanted;
    void* Context;
    BdfFont& Font;
    std::vector<bool> Seen;  // by character: the first glyph that names one keeps it
    std::map<uint32_t, size_t> KeptAt;  // glyph index -> its first place in Font.Glyphs
    // Pixels charged so far; each kept code costs Width * Height, even when its glyph is copied
    // from an earlier one.
    size_t Ink = 0;
};

// Returns false only when the ink budget would be passed. Seen is set before Wanted is asked, so a
// code refused once is neither asked about nor counted in SkippedGlyphs again.
bool Keep(Keeper& keeper, uint32_t index, uint32_t code, std::string& error) {
    if (keeper.Seen[code]) return true;
    keeper.Seen[code] = true;
    BdfFont& font = keeper.Font;
    if (keeper.Wanted && !keeper.Wanted(font, static_cast<int>(code), keeper.Context)) {
        ++font.SkippedGlyphs;
        return true;
    }
    const PsfLayout& layout = keeper.Layout;
    const size_t size = static_cast<size_t>(layout.Width) * layout.Height;
    // Written as a subtraction so that Ink + size cannot overflow. Ink never exceeds the budget,
    // because this check guards every increase. Example: with 10 pixels left, an 8x16 glyph (128)
    // is refused.
    if (size > KeptInkBudget - keeper.Ink) {
        error = "its glyphs come to more than " + std::to_string(KeptInkBudget) + " pixels, as many as glyphsheet holds";
        return false;
    }
    keeper.Ink += size;
    // A glyph already decoded for another character is copied under the new code rather than read
    // from the bytes again.
    const auto kept = keeper.KeptAt.find(index);
    if (kept != keeper.KeptAt.end()) {
        BdfGlyph copy = font.Glyphs[kept->second];
        copy.Code = static_cast<int>(code);
        font.Glyphs.push_back(std::move(copy));
        return true;
    }
    BdfGlyph glyph;
    glyph.Code = static_cast<int>(code);
    glyph.Name = "glyph " + std::to_string(index);
    glyph.Box = font.FontBox;
    glyph.Ink.assign(size, 0);
    // Rows are padded to whole bytes, leftmost pixel in the most significant bit. Example: width
    // 10 gives rowBytes 2, and pixel x = 9 is bit 7 - 1 = 6 of the row's second byte.
    const size_t rowBytes = (layout.Width + 7) / 8;
    const size_t start = layout.GlyphsAt + static_cast<size_t>(index) * layout.BytesPerGlyph;
    for (uint32_t y = 0; y < layout.Height; ++y) {
        for (uint32_t x = 0; x < layout.Width; ++x) {
            // Stays inside the file, because ReadLayout checked that Glyphs * BytesPerGlyph bytes
            // follow GlyphsAt and every index passed is below Glyphs.
            const uint8_t byte = static_cast<uint8_t>(keeper.Bytes[start + y * rowBytes + x / 8]);
            glyph.Ink[static_cast<size_t>(y) * layout.Width + x] = static_cast<uint8_t>((byte >> (7 - x % 8)) & 1);
        }
    }
    // Recorded before push_back, so the current size is the position the new glyph takes.
    keeper.KeptAt.emplace(index, font.Glyphs.size());
    font.Glyphs.push_back(std::move(glyph));
    return true;
}

// A file without the PSF 2 signature is read as PSF 1, whose header holds the mode at byte 2 and
// the height at byte 3.
bool ReadLayout(const std::string& bytes, PsfLayout& layout, bool& psf2, std::string& error) {
    psf2 = HasMagic(bytes, Psf2Magic, sizeof Psf2Magic);
    const ByteReader file = ReaderOver(bytes, ByteOrder::Little);
    if (!psf2) {
        uint32_t mode = 0, height = 0;
        if (!NumberAt(file, 2, 1, mode) || !NumberAt(file, 3, 1, height)) {
            error = "the PSF 1 header is cut short";
            return false;
        }
        layout.Glyphs = (mode & Psf1Mode512) ? 512 : 256;
        layout.Width = Psf1Width;
        layout.Height = height;
        layout.BytesPerGlyph = layout.Height;
        layout.GlyphsAt = Psf1HeaderSize;
        layout.HasTable = (mode & (Psf1ModeHasTable | Psf1ModeHasSequences)) != 0;
    } else {
        ByteReader header;
        uint32_t version = 0, headerSize = 0, flags = 0;
        if (!SliceOf(file, 0, Psf2HeaderSize, header)) {
            error = "the PSF 2 header is cut short";
            return false;
        }
        SkipBytes(header, sizeof Psf2Magic);
        // The 32-byte slice holds the signature and exactly these seven 4-byte fields, in this
        // order.
        ReadU32(header, version), ReadU32(header, headerSize), ReadU32(header, flags), ReadU32(header, layout.Glyphs),
            ReadU32(header, layout.BytesPerGlyph), ReadU32(header, layout.Height), ReadU32(header, layout.Width);
        layout.HasTable = (flags & Psf2HasTable) != 0;
        // The header may be longer than 32 bytes; the glyphs begin wherever headerSize says.
        if (headerSize < Psf2HeaderSize || headerSize > bytes.size()) {
            error = "the PSF 2 header size " + std::to_string(headerSize) + " is outside the file";
            return false;
        }
        layout.GlyphsAt = headerSize;
    }
    if (layout.Glyphs == 0 || layout.Glyphs > MaxPsfGlyphs) {
        error = "the font claims " + std::to_string(layout.Glyphs) + " glyphs; a PSF font has 1 to " +
                std::to_string(MaxPsfGlyphs);
        return false;
    }
    if (layout.Width == 0 || layout.Height == 0 || layout.Width > static_cast<uint32_t>(MaxGlyphSide) ||
        layout.Height > static_cast<uint32_t>(MaxGlyphSide)) {
        error = "glyphs of " + std::to_string(layout.Width) + "x" + std::to_string(layout.Height) +
                " pixels; a glyph is 1 to " + std::to_string(MaxGlyphSide) + " pixels each way";
        return false;
    }
    // Stated size and pixel size must agree. Example: 10x16 needs 16 * 2 = 32 bytes, and any other
    // figure is refused.
    if (layout.BytesPerGlyph != layout.Height * ((layout.Width + 7) / 8)) {
        error = "each glyph is said to take " + std::to_string(layout.BytesPerGlyph) + " bytes, but " +
                std::to_string(layout.Width) + "x" + std::to_string(layout.Height) + " pixels take " +
                std::to_string(layout.Height * ((layout.Width + 7) / 8));
        return false;
    }
    // Computed in 64 bits, so a large count times a large glyph size cannot wrap.
    const uint64_t need = uint64_t(layout.Glyphs) * layout.BytesPerGlyph;
    if (!RangeInside(layout.GlyphsAt, need, bytes.size())) {
        error = "the file ends inside its glyphs: " + std::to_string(layout.Glyphs) + " glyphs need " +
                std::to_string(need) + " bytes after the header, the file has " +
                std::to_string(bytes.size() - layout.GlyphsAt);
        return false;
    }
    return true;
}

// The characters of one glyph's entry in the table, up to its separator; a
// combining sequence names no single character and is passed over.
bool ReadEntry(const std::string& bytes, ByteReader& table, bool psf2, uint32_t index, Keeper& keeper,
               std::string& error) {
    // After a sequence start, every value up to the separator is passed over, because those values
    // together name one combined character.
    bool inSequence = false;
    for (;;) {
        uint32_t value = 0;
        // Every entry must end with a separator; running out of bytes first is an error naming the
        // glyph.
        if (!HasBytes(table, psf2 ? 1 : 2)) {
            error = "the Unicode table ends before the entry of glyph " + std::to_string(index);
            return false;
        }
        if (psf2) {
            // Peeks at the byte without consuming it, so that a character byte can still be
            // decoded as UTF-8 below.
            NumberAt(table, table.At - table.Start, 1, value);
            if (value == Psf2Separator || value == Psf2SequenceStart) {
                SkipBytes(table, 1);
                if (value == Psf2Separator) return true;
                inSequence = true;
                continue;
            }
            int32_t character = 0;
            // The table reader spans the whole file, so At is used directly as an offset into
            // bytes; a length of 0 means the bytes are not UTF-8.
            const size_t length = Utf8Character(bytes, table.At, character);
            if (length == 0) {
                error = "the Unicode table entry of glyph " + std::to_string(index) + " is not UTF-8";
                return false;
            }
            SkipBytes(table, length);
            value = static_cast<uint32_t>(character);
        } else {
            // A PSF 1 entry value is 16 bits, read little-endian, and HasBytes has already checked
            // that 2 bytes remain.
            ReadU16(table, value);
            if (value == Psf1Separator) return true;
            if (value == Psf1SequenceStart) {
                inSequence = true;
                continue;
            }
        }
        // A character named by several glyphs goes to the first of them, through Keep's Seen.
        if (!inSequence && !Keep(keeper, index, value, error)) return false;
    }
}

}  // namespace

bool IsPsfFont(const std::string& bytes) {
    return HasMagic(bytes, Psf1Magic, sizeof Psf1Magic) || HasMagic(bytes, Psf2Magic, sizeof Psf2Magic);
}

// With no filter, every code is wanted.
bool ReadPsfFont(const std::string& bytes, BdfFont& font, bool& hasUnicodeTable, std::string& error) {
    return ReadPsfFont(bytes, font, hasUnicodeTable, nullptr, nullptr, error);
}

bool ReadPsfFont(const std::string& bytes, BdfFont& font, bool& hasUnicodeTable, GlyphWanted wanted, void* context,
                 std::string& error) {
    // Reset first, so nothing from an earlier font survives into this one.
    font = BdfFont();
    PsfLayout layout;
    bool psf2 = false;
    if (!ReadLayout(bytes, layout, psf2, error)) return false;
    font.FontBox = BdfBox{static_cast<int>(layout.Width), static_cast<int>(layout.Height), 0, 0};
    // The PSF header gives no ascent, so every glyph gets the full box with no baseline.
    font.WithoutBaseline = true;
    hasUnicodeTable = layout.HasTable;
    if (layout.HasTable) {
        // Marks the codes as Unicode characters, the charset that CodeCanBePlaced reads to choose
        // characters by code page.
        font.CharsetRegistry = "ISO10646";
        font.CharsetEncoding = "1";
    }
    Keeper keeper{bytes, layout, wanted, context, font, {}, {}, 0};
    // With a table, Seen covers every character up to LastCharacter. Without one, codes are glyph
    // indexes: a 256-glyph font gets 256 entries.
    keeper.Seen.assign(static_cast<size_t>(layout.HasTable ? LastCharacter : layout.Glyphs - 1) + 1, false);
    if (!layout.HasTable) {
        for (uint32_t index = 0; index < layout.Glyphs; ++index) {
            if (!Keep(keeper, index, index, error)) return false;
        }
        return true;
    }
    ByteReader table = ReaderOver(bytes, ByteOrder::Little);
    // The table begins right after the last bitmap. Example: PSF 1 at height 16 with 256 glyphs
    // starts its table at 4 + 4096 = 4100.
    SeekTo(table, layout.GlyphsAt + static_cast<size_t>(layout.Glyphs) * layout.BytesPerGlyph);
    // One entry per glyph, in glyph order; any bytes after the last entry are not read.
    for (uint32_t index = 0; index < layout.Glyphs; ++index) {
        if (!ReadEntry(bytes, table, psf2, index, keeper, error)) return false;
    }
    return true;
}

}  // namespace glyphsheet
