// Every source glyphsheet makes a sheet of, told apart by its bytes alone
// (never its name): fonts (BDF, PCF, PSF, .hex, TrueType), images of the sheet, font
// tables (include files, GNU as, C) and raw sheets, any of them gzip-compressed. No files here: the
// caller reads them, so the same core serves anything that has the bytes
// (or gives them a piece at a time).
#ifndef GLYPHSHEET_FONTS_SOURCE_FORMATS_H
#define GLYPHSHEET_FONTS_SOURCE_FORMATS_H

#include <string>
#include <vector>

#include "fonts/byte_source.h"
#include "fonts/include_decode.h"
#include "model/codepage.h"
#include "model/glyph_placement.h"
#include "model/sheet_image.h"

namespace glyphsheet {

// What a read tells besides its sheet and warnings, for a caller that asks.
struct SourceReport {
    // The summary of a font's placement that lost nothing: no warning.
    std::vector<std::string> Notes;
    // The refusal is of the options given with the source, not of its bytes.
    bool OptionsRefused = false;
};

struct SourceOptions {
    const CodeMap* Page = nullptr;  // --codepage or --map; fonts only
    // The caller reads its own text by the page as well, so a source that is
    // no font is read without the page instead of being refused for it.
    bool PageAlsoForText = false;
    int ShiftX = 0, ShiftY = 0;     // fonts only
    bool JoinLines = false;         // box-drawing and block characters reach the cell's edges; fonts only
    int Size = 0;                   // --size: required for outline fonts, refused for all else; 0 when not given
    TableForm Form;                 // --layout and --bits; include files, GNU as and C tables only
    // The headers a C table includes in quotes, read by the caller (its
    // bounds may be names they define, as an Arduino library's are); or empty.
    std::string IncludedText;
    bool Verbose = false;
    // --codes: CharacterCount entries, true where the code is taken from the
    // source; the others stay blank. Empty: every code.
    std::vector<bool> Codes;
    // --base: the sheet to start from in place of a blank one; the codes the
    // source does not fill (outside Codes, or without a glyph) keep its cells.
    const Sheet* Base = nullptr;
    GlyphFit Fit = GlyphFit::Common;  // --fit; fonts only
    int Threshold = 0;  // --threshold: percent of a pixel an outline covers to ink it; 0: the default
    int Face = 0;       // --face: the font of a collection; outline fonts only
    SourceReport* Report = nullptr;  // null: notes go among the warnings
};

// For the refusal of an unknown source and for --help.
extern const char SourceFormats[];

// bytes as the readers take them: a gzip file unpacked, once (gzip within
// gzip is refused); other bytes stay as they are. For a caller that asks
// IsFontSource and then reads the sheet, so that it unpacks one time only.
bool UnpackSource(std::string& bytes, std::string& error);

// The sheet import puts down for these bytes, with its warnings (the summary
// of what was left out among them). On refusal error says what the bytes are
// and why they give no sheet; sheet is then undefined.
bool SheetFromSourceBytes(const std::string& bytes, const SourceOptions& options, Sheet& sheet,
                          std::vector<std::string>& warnings, std::string& error);

// The same for bytes that arrive in pieces, as a file read as it goes: a
// plain BDF font is read as it comes, so that of a big font only what lands
// on a code is ever held; every other source is taken whole.
bool SheetFromSource(ByteSource& source, const SourceOptions& options, Sheet& sheet,
                     std::vector<std::string>& warnings, std::string& error);

// Whether these bytes are a font (plain or gzip-compressed), told by their
// signature alone: the one kind of source the font options change.
bool IsFontSource(const std::string& bytes);

}  // namespace glyphsheet

#endif
