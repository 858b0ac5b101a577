// libFuzzer target: any bytes as a BDF font, then placed on a sheet as it is
// and through a code page, shifted, with lines joined; and read again passing
// over the glyphs of odd codes, whole and in pieces of a size the input's
// first byte chooses: the two reads must agree.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "fonts/bdf_font.h"
#include "model/glyph_placement.h"

namespace {

// Every other code passed over: the reader's search for an ENDCHAR line.
bool EvenCodes(const glyphsheet::BdfFont&, int code, void*) {
    return code % 2 == 0;
}

struct Pieces {
    const std::string* Text;
    size_t Piece;
    size_t At;
};

bool ReadPiece(void* context, char* into, size_t capacity, size_t& got, std::string&) {
    Pieces& pieces = *static_cast<Pieces*>(context);
    got = std::min(std::min(pieces.Piece, capacity), pieces.Text->size() - pieces.At);
    memcpy(into, pieces.Text->data() + pieces.At, got);
    pieces.At += got;
    return true;
}

// What a read gave, to compare two reads.
std::string Outcome(bool read, const glyphsheet::BdfFont& font, const std::string& error) {
    if (!read) return error;
    std::string outcome = std::to_string(font.SkippedGlyphs) + font.CharsetRegistry + "-" + font.CharsetEncoding;
    for (const glyphsheet::BdfGlyph& glyph : font.Glyphs) {
        outcome += "|" + std::to_string(glyph.Code) + glyph.Name + std::string(glyph.Ink.begin(), glyph.Ink.end());
    }
    for (const std::string& warning : font.Warnings) outcome += "|" + warning;
    for (const std::string& repeat : font.Repeats) outcome += "|" + repeat;
    return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    glyphsheet::BdfFont font;
    std::string error;
    const bool whole = glyphsheet::ReadBdfFont(text, font, EvenCodes, nullptr, error);
    if (!whole && error.empty()) __builtin_trap();
    const std::string wholeOutcome = Outcome(whole, font, error);
    Pieces pieces{&text, size > 0 ? data[0] % 97u + 1u : 1u, 0};
    pieces.At = std::min(pieces.Piece, size);
    glyphsheet::ByteSource source{ReadPiece, &pieces};
    error.clear();
    const bool inPieces = glyphsheet::ReadBdfFont(std::string_view(text).substr(0, pieces.At), &source, font,
                                                  EvenCodes, nullptr, error);
    if (Outcome(inPieces, font, error) != wholeOutcome) __builtin_trap();
    error.clear();
    if (glyphsheet::ReadBdfFont(text, font, error)) {
        std::vector<std::string> warnings;
        glyphsheet::Sheet sheet;
        glyphsheet::PlacementOptions options;
        options.Verbose = true;
        if (!glyphsheet::PlaceFont(font, options, sheet, warnings, error) && error.empty()) __builtin_trap();
        glyphsheet::CodeMap page;
        if (!glyphsheet::FindCodePage("cp437", page)) __builtin_trap();
        options.Page = &page;
        options.ShiftX = -3;
        options.ShiftY = 2;
        options.JoinLines = true;
        if (!glyphsheet::PlaceFont(font, options, sheet, warnings, error) && error.empty()) __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();  // a refusal always says why
    }
    return 0;
}
