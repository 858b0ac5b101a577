#include "fonts/psf_font.h"

#include <set>

namespace glyphsheet {

namespace {

const uint8_t Psf1Magic[] = {0x36, 0x04};
const uint8_t Psf2Magic[] = {0x72, 0xB5, 0x4A, 0x86};
const size_t Psf1HeaderSize = 4;
const size_t Psf2HeaderSize = 32;
const uint8_t Psf1Mode512 = 0x01, Psf1ModeHasTable = 0x02, Psf1ModeHasSequences = 0x04;
const uint32_t Psf2HasTable = 0x01;
const uint32_t Psf1Width = 8;
const uint32_t Psf1Separator = 0xFFFF, Psf1SequenceStart = 0xFFFE;
const uint8_t Psf2Separator = 0xFF, Psf2SequenceStart = 0xFE;
// The console takes at most 512 glyphs; other PSF 2 fonts (unifont's) reach
// every Unicode plane-0 character, and no more.
const uint32_t MaxPsfGlyphs = 65536;
const uint32_t MaxUnicode = 0x10FFFF;

uint32_t Little32(const std::string& bytes, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24;
}

bool HasMagic(const std::string& bytes, const uint8_t* magic, size_t size) {
    if (bytes.size() < size) return false;
    for (size_t i = 0; i < size; ++i) {
        if (static_cast<uint8_t>(bytes[i]) != magic[i]) return false;
    }
    return true;
}

struct PsfLayout {
    uint32_t Glyphs = 0;
    uint32_t Width = 0, Height = 0;
    uint32_t BytesPerGlyph = 0;
    size_t GlyphsAt = 0;
    bool HasTable = false;
};

// Decodes one UTF-8 character of a PSF 2 table; false for a malformed one.
bool NextUtf8(const std::string& bytes, size_t end, size_t& at, uint32_t& value) {
    const uint8_t lead = static_cast<uint8_t>(bytes[at]);
    size_t extra = 0;
    if (lead < 0x80) {
        value = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        value = lead & 0x1F, extra = 1;
    } else if ((lead & 0xF0) == 0xE0) {
        value = lead & 0x0F, extra = 2;
    } else if ((lead & 0xF8) == 0xF0) {
        value = lead & 0x07, extra = 3;
    } else {
        return false;
    }
    if (extra > end - at - 1) return false;
    for (size_t i = 1; i <= extra; ++i) {
        const uint8_t next = static_cast<uint8_t>(bytes[at + i]);
        if ((next & 0xC0) != 0x80) return false;
        value = value << 6 | (next & 0x3F);
    }
    at += 1 + extra;
    return value <= MaxUnicode;
}

void AddGlyph(BdfFont& font, const PsfLayout& layout, const std::string& bytes, uint32_t index, uint32_t code,
              std::set<uint32_t>& seen) {
    if (!seen.insert(code).second) return;  // the first glyph that names a character keeps it
    BdfGlyph glyph;
    glyph.Code = static_cast<int>(code);
    glyph.Name = "glyph " + std::to_string(index);
    glyph.Box = font.FontBox;
    glyph.Ink.assign(static_cast<size_t>(layout.Width) * layout.Height, 0);
    const size_t rowBytes = (layout.Width + 7) / 8;
    const size_t start = layout.GlyphsAt + static_cast<size_t>(index) * layout.BytesPerGlyph;
    for (uint32_t y = 0; y < layout.Height; ++y) {
        for (uint32_t x = 0; x < layout.Width; ++x) {
            const uint8_t byte = static_cast<uint8_t>(bytes[start + y * rowBytes + x / 8]);
            glyph.Ink[static_cast<size_t>(y) * layout.Width + x] = static_cast<uint8_t>((byte >> (7 - x % 8)) & 1);
        }
    }
    font.Glyphs.push_back(glyph);
}

bool ReadLayout(const std::string& bytes, PsfLayout& layout, bool& psf2, std::string& error) {
    psf2 = HasMagic(bytes, Psf2Magic, sizeof Psf2Magic);
    if (!psf2) {
        if (bytes.size() < Psf1HeaderSize) {
            error = "the PSF 1 header is cut short";
            return false;
        }
        const uint8_t mode = static_cast<uint8_t>(bytes[2]);
        layout.Glyphs = (mode & Psf1Mode512) ? 512 : 256;
        layout.Width = Psf1Width;
        layout.Height = static_cast<uint8_t>(bytes[3]);
        layout.BytesPerGlyph = layout.Height;
        layout.GlyphsAt = Psf1HeaderSize;
        layout.HasTable = (mode & (Psf1ModeHasTable | Psf1ModeHasSequences)) != 0;
    } else {
        if (bytes.size() < Psf2HeaderSize) {
            error = "the PSF 2 header is cut short";
            return false;
        }
        const uint32_t headerSize = Little32(bytes, 8);
        layout.HasTable = (Little32(bytes, 12) & Psf2HasTable) != 0;
        layout.Glyphs = Little32(bytes, 16);
        layout.BytesPerGlyph = Little32(bytes, 20);
        layout.Height = Little32(bytes, 24);
        layout.Width = Little32(bytes, 28);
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
    if (layout.BytesPerGlyph != layout.Height * ((layout.Width + 7) / 8)) {
        error = "each glyph is said to take " + std::to_string(layout.BytesPerGlyph) + " bytes, but " +
                std::to_string(layout.Width) + "x" + std::to_string(layout.Height) + " pixels take " +
                std::to_string(layout.Height * ((layout.Width + 7) / 8));
        return false;
    }
    const size_t need = static_cast<size_t>(layout.Glyphs) * layout.BytesPerGlyph;
    if (need > bytes.size() - layout.GlyphsAt) {
        error = "the file ends inside its glyphs: " + std::to_string(layout.Glyphs) + " glyphs need " +
                std::to_string(need) + " bytes after the header, the file has " +
                std::to_string(bytes.size() - layout.GlyphsAt);
        return false;
    }
    return true;
}

}  // namespace

bool IsPsfFont(const std::string& bytes) {
    return HasMagic(bytes, Psf1Magic, sizeof Psf1Magic) || HasMagic(bytes, Psf2Magic, sizeof Psf2Magic);
}

bool ReadPsfFont(const std::string& bytes, BdfFont& font, bool& hasUnicodeTable, std::string& error) {
    font = BdfFont();
    PsfLayout layout;
    bool psf2 = false;
    if (!ReadLayout(bytes, layout, psf2, error)) return false;
    font.FontBox = BdfBox{static_cast<int>(layout.Width), static_cast<int>(layout.Height), 0, 0};
    font.WithoutBaseline = true;
    hasUnicodeTable = layout.HasTable;
    std::set<uint32_t> seen;
    if (!layout.HasTable) {
        for (uint32_t index = 0; index < layout.Glyphs; ++index) AddGlyph(font, layout, bytes, index, index, seen);
        return true;
    }
    font.CharsetRegistry = "ISO10646";
    font.CharsetEncoding = "1";
    const size_t end = bytes.size();
    size_t at = layout.GlyphsAt + static_cast<size_t>(layout.Glyphs) * layout.BytesPerGlyph;
    for (uint32_t index = 0; index < layout.Glyphs; ++index) {
        bool inSequence = false;  // a combining sequence names no single character
        for (;;) {
            if (at >= end || (!psf2 && at + 1 >= end)) {
                error = "the Unicode table ends before the entry of glyph " + std::to_string(index);
                return false;
            }
            uint32_t value = 0;
            if (psf2) {
                const uint8_t byte = static_cast<uint8_t>(bytes[at]);
                if (byte == Psf2Separator) {
                    ++at;
                    break;
                }
                if (byte == Psf2SequenceStart) {
                    ++at;
                    inSequence = true;
                    continue;
                }
                if (!NextUtf8(bytes, end, at, value)) {
                    error = "the Unicode table entry of glyph " + std::to_string(index) + " is not UTF-8";
                    return false;
                }
            } else {
                value = static_cast<uint8_t>(bytes[at]) | static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8;
                at += 2;
                if (value == Psf1Separator) break;
                if (value == Psf1SequenceStart) {
                    inSequence = true;
                    continue;
                }
            }
            if (!inSequence) AddGlyph(font, layout, bytes, index, value, seen);
        }
    }
    return true;
}

}  // namespace glyphsheet
