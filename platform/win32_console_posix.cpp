// The console's glyphs on a terminal, for the POSIX stand-in's WriteFile.
#include <langinfo.h>
#include <locale.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

#include "platform/win32_posix_parts.h"

// A Windows console draws every byte with the glyph of its code page (437)
// and acts only on the bytes 7, 8, 9, 10 and 13. A terminal that speaks UTF-8
// is given those glyphs, so that it shows what the console would.

static const char* const ControlGlyphs[32] = {
    " ", "\u263A", "\u263B", "\u2665", "\u2666", "\u2663", "\u2660", nullptr,
    nullptr, nullptr, nullptr, "\u2642", "\u2640", nullptr, "\u266B", "\u263C",
    "\u25BA", "\u25C4", "\u2195", "\u203C", "\u00B6", "\u00A7", "\u25AC", "\u21A8",
    "\u2191", "\u2193", "\u2192", "\u2190", "\u221F", "\u2194", "\u25B2", "\u25BC",
};
static const char DeleteGlyph[] = "\u2302";
static const char* const UpperGlyphs[128] = {
    "\u00C7", "\u00FC", "\u00E9", "\u00E2", "\u00E4", "\u00E0", "\u00E5", "\u00E7",
    "\u00EA", "\u00EB", "\u00E8", "\u00EF", "\u00EE", "\u00EC", "\u00C4", "\u00C5",
    "\u00C9", "\u00E6", "\u00C6", "\u00F4", "\u00F6", "\u00F2", "\u00FB", "\u00F9",
    "\u00FF", "\u00D6", "\u00DC", "\u00A2", "\u00A3", "\u00A5", "\u20A7", "\u0192",
    "\u00E1", "\u00ED", "\u00F3", "\u00FA", "\u00F1", "\u00D1", "\u00AA", "\u00BA",
    "\u00BF", "\u2310", "\u00AC", "\u00BD", "\u00BC", "\u00A1", "\u00AB", "\u00BB",
    "\u2591", "\u2592", "\u2593", "\u2502", "\u2524", "\u2561", "\u2562", "\u2556",
    "\u2555", "\u2563", "\u2551", "\u2557", "\u255D", "\u255C", "\u255B", "\u2510",
    "\u2514", "\u2534", "\u252C", "\u251C", "\u2500", "\u253C", "\u255E", "\u255F",
    "\u255A", "\u2554", "\u2569", "\u2566", "\u2560", "\u2550", "\u256C", "\u2567",
    "\u2568", "\u2564", "\u2565", "\u2559", "\u2558", "\u2552", "\u2553", "\u256B",
    "\u256A", "\u2518", "\u250C", "\u2588", "\u2584", "\u258C", "\u2590", "\u2580",
    "\u03B1", "\u00DF", "\u0393", "\u03C0", "\u03A3", "\u03C3", "\u00B5", "\u03C4",
    "\u03A6", "\u0398", "\u03A9", "\u03B4", "\u221E", "\u03C6", "\u03B5", "\u2229",
    "\u2261", "\u00B1", "\u2265", "\u2264", "\u2320", "\u2321", "\u00F7", "\u2248",
    "\u00B0", "\u2219", "\u00B7", "\u221A", "\u207F", "\u00B2", "\u25A0", "\u00A0",
};
const uint8_t DeleteByte = 127;
const size_t LongestGlyph = 3;  // bytes of UTF-8

// The glyph's UTF-8 bytes, or null where the byte goes out as it is.
static const char* ConsoleGlyph(uint8_t byte) {
    if (byte < 32) return ControlGlyphs[byte];
    if (byte == DeleteByte) return DeleteGlyph;
    if (byte > DeleteByte) return UpperGlyphs[byte - 128];
    return nullptr;
}

// Whether the locale's character set is UTF-8, as the C library decides it
// from LC_ALL, LC_CTYPE and LANG. A locale that is not installed leaves the C
// library at "C"; its name still says what the user's terminal speaks.
static bool NameSaysUtf8(const char* name) {
    const char* codeset = strchr(name, '.');
    if (!codeset) return false;
    ++codeset;
    size_t length = strcspn(codeset, "@");
    return (length == 5 && strncasecmp(codeset, "utf-8", 5) == 0) ||
           (length == 4 && strncasecmp(codeset, "utf8", 4) == 0);
}

static const char* LocaleName(void) {
    const char* const variables[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    for (const char* variable : variables) {
        const char* value = getenv(variable);
        if (value && *value) return value;
    }
    return "C";
}

static bool DecideLocaleIsUtf8(void) {
    locale_t chosen = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (!chosen) return NameSaysUtf8(LocaleName());
    // Through uselocale: a static glibc answers nl_langinfo_l from "C".
    locale_t previous = uselocale(chosen);
    bool utf8 = strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    uselocale(previous);
    freelocale(chosen);
    return utf8;
}

static bool LocaleIsUtf8(void) {
    static const bool Utf8 = DecideLocaleIsUtf8();
    return Utf8;
}

// Whether a terminal descriptor draws the console's glyphs (see WriteFile).
// Decided once per descriptor, when GetFileType finds a terminal, so that a
// write to any other file costs no extra system call.
const int GlyphTableSize = 1024;
static bool DrawsConsoleGlyphs[GlyphTableSize];

void ForgetDescriptor(int fd) {
    if (fd >= 0 && fd < GlyphTableSize) DrawsConsoleGlyphs[fd] = false;
}

void DecideConsoleGlyphs(int fd) {
    if (fd >= 0 && fd < GlyphTableSize) DrawsConsoleGlyphs[fd] = isatty(fd) && LocaleIsUtf8();
}

bool ConsoleGlyphsFor(int fd) { return fd >= 0 && fd < GlyphTableSize && DrawsConsoleGlyphs[fd]; }

// The glyph for byte `at` of a write of `count` bytes, or null where it goes
// out as it is. A text that ends in a NUL, as the report line does, keeps it:
// a terminal draws nothing for it, and the line reads as it always has.
static const char* GlyphInWrite(const uint8_t* bytes, size_t at, size_t count) {
    if (bytes[at] == 0 && at == count - 1 && count > 1) return nullptr;
    return ConsoleGlyph(bytes[at]);
}

// One write() of the translated bytes while they fit, as the console takes one
// call. sent: the caller's bytes whose glyphs went out completely.
const size_t GlyphChunk = 512;
bool WriteConsoleGlyphs(int fd, const uint8_t* bytes, size_t count, size_t& sent, BytesWriter writeAll) {
    char glyphs[GlyphChunk * LongestGlyph];
    sent = 0;
    while (sent < count) {
        size_t take = count - sent < GlyphChunk ? count - sent : GlyphChunk;
        size_t length = 0;
        for (size_t i = sent; i < sent + take; ++i) {
            const char* glyph = GlyphInWrite(bytes, i, count);
            if (!glyph) {
                glyphs[length++] = static_cast<char>(bytes[i]);
                continue;
            }
            while (*glyph) glyphs[length++] = *glyph++;
        }
        size_t out = 0;
        if (!writeAll(fd, glyphs, length, out)) {
            for (size_t done = 0; sent < count; ++sent) {
                const char* glyph = GlyphInWrite(bytes, sent, count);
                done += glyph ? strlen(glyph) : 1;
                if (done > out) break;
            }
            return false;
        }
        sent += take;
    }
    return true;
}

