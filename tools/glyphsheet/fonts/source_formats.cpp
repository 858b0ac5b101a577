/*
 * Turns any source glyphsheet imports into a Sheet of 256 glyph cells. SheetFromSource reads a
 * first 64 KiB piece. A plain BDF font that starts within it is read on in pieces; anything else
 * is read whole, gunzipped one layer, and passed to SheetOfContents. SheetOfContents tries kinds
 * in a fixed order: outline font, PCF, PSF, BDF, .hex, image, font table, raw sheet. It refuses
 * options that do not apply to the kind found, marking such refusals in the report. Bitmap fonts
 * pass through the WantedCodes filter and PlaceOnSheet, while images, tables and raw sheets fill
 * cells directly and then apply KeepChosenCodes.
 */
#include "fonts/source_formats.h"

#include <algorithm>

#include "fonts/bdf_font.h"
#include "fonts/gzip.h"
#include "fonts/hex_font.h"
#include "fonts/include_decode.h"
#include "fonts/outline_font.h"
#include "fonts/pcf_font.h"
#include "fonts/psf_font.h"
#include "images/image_formats.h"
#include "model/block_check.h"
#include "model/glyph_placement.h"
#include "model/hex_digit.h"
#include "model/label_digits.h"

namespace glyphsheet {

// Named in the errors for input that matches no kind.
const char SourceFormats[] =
    "BDF, PCF, PSF 1 and 2 and unifont .hex fonts, TrueType outline fonts (with --size), PNG, BMP and PGM images of the sheet, include files, "
    "GNU as and C font tables and raw sheets, each plain or gzip-compressed";

namespace {

const char ByteOrderMark[] = "\xEF\xBB\xBF";
// The first piece of a source read in pieces: a BDF font that begins within
// it is read on in pieces; any other source is read whole first.
const size_t FirstPieceSize = static_cast<size_t>(1) << 16;

// Appended to the kind found, as in "a font; --layout and --bits apply to ...".
const char FormOptionsApply[] = "; --layout and --bits apply to include files and GNU as and C font tables only";

bool FormGiven(const SourceOptions& options) { return options.Form.LayoutGiven || options.Form.BitsGiven; }

// A page given with PageAlsoForText set does not count here, nor do zero shifts or the Common fit.
bool FontOptionsGiven(const SourceOptions& options) {
    return (options.Page != nullptr && !options.PageAlsoForText) || options.ShiftX != 0 || options.ShiftY != 0 ||
           options.JoinLines || options.Fit != GlyphFit::Common;
}

// A refusal for the options given, not the bytes: the caller's usage error.
bool RefuseOptions(const SourceOptions& options, const std::string& why, std::string& error) {
    // The flag lets the caller tell a usage error from unreadable input.
    if (options.Report != nullptr) options.Report->OptionsRefused = true;
    error = why;
    return false;
}

// The first word of the first line that says something, past a byte-order
// mark, blank lines and comment lines (BDF's COMMENT, the assembler's ';'),
// however many of them come first.
std::string FirstWord(const std::string& bytes) {
    // Skips a UTF-8 byte-order mark at the start.
    size_t at = bytes.compare(0, 3, ByteOrderMark) == 0 ? 3 : 0;
    const size_t limit = bytes.size();
    while (at < limit) {
        while (at < limit && (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\r' || bytes[at] == '\n')) ++at;
        size_t end = at;
        while (end < limit && bytes[end] != ' ' && bytes[end] != '\t' && bytes[end] != '\r' && bytes[end] != '\n') {
            ++end;
        }
        const std::string word = bytes.substr(at, end - at);
        // Returns an empty word only at the end of input. A comment line sends the search to the
        // next line: "COMMENT x\nSTARTFONT 2.1" gives STARTFONT.
        if (word != "COMMENT" && (word.empty() || word[0] != ';')) return word;
        at = bytes.find('\n', end);
        if (at == std::string::npos) break;
    }
    return std::string();
}

// Lines of printable ASCII, TAB and UTF-8, with a Ctrl-Z at the end at most:
// the text of a font table, and what no raw sheet looks like.
bool IsSourceText(const std::string& bytes) {
    // A single trailing Ctrl-Z is left out of the check.
    const size_t end = !bytes.empty() && bytes.back() == '\x1A' ? bytes.size() - 1 : bytes.size();
    for (size_t i = 0; i < end; ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        // Form feed passes as well; bytes from 0x80 up pass without being checked.
        if (c < ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\f') return false;
        if (c == 0x7F) return false;
    }
    // At least one line break is required, so a single line is never taken as source text.
    return bytes.find('\n') != std::string::npos;
}

// Printable ASCII in lines: what no raw sheet looks like.
bool IsText(const std::string& bytes) {
    bool lineBreak = false;
    for (char c : bytes) {
        if (c == '\n') {
            lineBreak = true;
        } else if ((c < ' ' || c > '~') && c != '\t' && c != '\r') {
            return false;
        }
    }
    return lineBreak;
}

// One line for a font's repeated codes, however many; --verbose adds each.
void WarnRepeats(const BdfFont& font, bool verbose, std::vector<std::string>& warnings) {
    const std::vector<std::string>& repeats = font.Repeats;
    if (repeats.empty()) return;
    if (repeats.size() == 1) {
        warnings.push_back(repeats[0] + "; the first glyph with that code is kept");
        return;
    }
    // The count includes repeats not listed: 5 listed and 3 unlisted read "8 glyphs repeat".
    warnings.push_back(std::to_string(repeats.size() + font.UnlistedRepeats) + " glyphs repeat a code an earlier glyph has, the first: " +
                       repeats[0] + "; the first glyph of each code is kept" +
                       (verbose ? "" : " (import --verbose lists them)"));
    if (!verbose) return;
    warnings.insert(warnings.end(), repeats.begin(), repeats.end());
    if (font.UnlistedRepeats > 0) {
        warnings.push_back("and " + std::to_string(font.UnlistedRepeats) + " more, not listed");
    }
}

bool PlaceOnSheet(const BdfFont& font, const SourceOptions& options, Sheet& sheet, std::vector<std::string>& warnings,
                  std::string& error) {
    // The font's own warnings come first, then the repeats, then whatever placement adds.
    warnings.insert(warnings.end(), font.Warnings.begin(), font.Warnings.end());
    WarnRepeats(font, options.Verbose, warnings);
    PlacementOptions placement;
    placement.Page = options.Page;
    placement.ShiftX = options.ShiftX;
    placement.ShiftY = options.ShiftY;
    placement.Verbose = options.Verbose;
    placement.JoinLines = options.JoinLines;
    placement.Codes = options.Codes;
    placement.Base = options.Base;
    placement.Fit = options.Fit;
    // Notes go to the report when there is one; otherwise placement gets none.
    placement.Notes = options.Report ? &options.Report->Notes : nullptr;
    if (options.JoinLines && options.Page == nullptr) {
        warnings.push_back("--join-lines changes nothing without --codepage or --map: it knows the line "
                           "characters by the code page");
    }
    return PlaceFont(font, placement, sheet, warnings, error);
}

// Which glyphs of a bitmap font can land on a code: ENCODING 0 to 255, or with
// a page and a Unicode font, the page's characters. Worked out once, at the
// first glyph, when the charset is known.
struct WantedCodes {
    const CodeMap* Page = nullptr;
    bool Ready = false;
    bool ByCharacter = false;
    std::vector<int32_t> Characters;  // sorted
};

bool CodeCanBePlaced(const BdfFont& font, int code, void* context) {
    WantedCodes& wanted = *static_cast<WantedCodes*>(context);
    // Decided at the first call, because the charset is known only once the font's header has been
    // read.
    if (!wanted.Ready) {
        wanted.Ready = true;
        CodeMap charset;
        if (wanted.Page != nullptr &&
            FontCharset(font.CharsetRegistry, font.CharsetEncoding, charset) == CharsetUnicode) {
            wanted.ByCharacter = true;
            for (int32_t character : wanted.Page->Characters) {
                if (character != NoCharacter) wanted.Characters.push_back(character);
            }
            std::sort(wanted.Characters.begin(), wanted.Characters.end());
        }
    }
    // A font not matched by character is placed by its codes, so only codes below CharacterCount
    // are wanted.
    if (!wanted.ByCharacter) return code < static_cast<int>(CharacterCount);
    // Binary search relies on the sort done once above.
    return std::binary_search(wanted.Characters.begin(), wanted.Characters.end(), static_cast<int32_t>(code));
}

// The runs of codes ("0x20 to 0x7E, 0xB0"), the first few of many and how many more.
std::string HeldCodesText(const std::vector<uint8_t>& codes) {
    const size_t NamedRuns = 8;
    std::string text;
    size_t runs = 0;
    for (size_t at = 0; at < codes.size();) {
        size_t end = at + 1;
        while (end < codes.size() && codes[end] == codes[end - 1] + 1) ++end;
        if (runs < NamedRuns) {
            if (!text.empty()) text += ", ";
            text += CodeText(codes[at]);
            if (end - at > 1) text += " to " + CodeText(codes[end - 1]);
        }
        ++runs;
        at = end;
    }
    // Runs past the eighth are counted but not named, and the text ends at the last code held.
    if (runs > NamedRuns) {
        const size_t more = runs - NamedRuns;
        text += " and " + std::to_string(more) + (more == 1 ? " more run" : " more runs") + " up to " +
                CodeText(codes.back());
    }
    return text;
}

// A table of a part of the codes puts its glyphs at their codes; the rest
// stay blank, or keep the base's cells, and the summary says which it held.
bool SheetOfTable(const std::string& bytes, const char* kind, const SourceOptions& options, Sheet& sheet,
                  std::vector<std::string>& warnings, std::string& error) {
    DecodedTable decoded;
    if (!DecodeFontTable(bytes, options.Form, options.IncludedText, decoded, error)) {
        error = std::string(kind) + ", but " + error;
        return false;
    }
    // The cells start as the base's or as blank paper, and only the decoded codes are overwritten.
    if (options.Base != nullptr) {
        sheet = *options.Base;
    } else {
        sheet.fill(PaperByte);
    }
    const uint32_t count = decoded.CodeCount;
    for (uint32_t code : decoded.Codes) {
        for (uint32_t column = 0; column < GlyphWidth; ++column) {
            for (uint32_t row = 0; row < GlyphHeight; ++row) {
                // Each column is stored per code, with row n in bit n counted from the least
                // significant bit.
                const bool ink = (decoded.Columns.Columns[column][code] >> row) & 1;
                sheet[SheetIndex(code, column, row)] = ink ? InkByte : PaperByte;
            }
        }
    }
    // A table that holds all 256 codes gets no note; otherwise the note goes to the report if
    // there is one, else to the warnings.
    if (count < CharacterCount) {
        const std::string note = std::string(kind) + " of codes " + HeldCodesText(decoded.Codes) + " (" +
                                 std::to_string(count) + " of 256); the other codes " +
                                 (options.Base ? "keep the --base sheet's glyphs" : "are blank");
        if (options.Report != nullptr) {
            options.Report->Notes.push_back(note);
        } else {
            warnings.push_back(note);
        }
    }
    return true;
}

// A picture of a labelled sheet image's size without export's labels: said
// what it looks like. Preview draws the display, whose light margin fills the
// band where export puts white paper and digits.
std::string LabelledLookalike(const char* kind, const Image& grey, uint32_t scale) {
    const uint8_t PaperFrom = 240;
    const std::string size = std::to_string(grey.Width) + "x" + std::to_string(grey.Height);
    // Samples the centre of the top-left scale-by-scale square, inside the label band: a level of
    // 240 or more is taken as paper. Example: at scale 4 the pixel is (2, 2).
    const bool paperCorner = grey.Pixels[static_cast<size_t>(scale / 2) * grey.Width + scale / 2] >= PaperFrom;
    return std::string(kind) + " of " + size + " pixels, the size of a sheet image at scale " + std::to_string(scale) +
           " with export's labels, but its top and left band has no hex digits where export draws them: " +
           (paperCorner ? "it is no sheet image"
                        : "it looks like a picture of the display (glyphsheet preview), which import does not read; "
                          "import the include file it shows");
}

// The characters an outline font is rasterised for: the page's, or codes 0 to 255.
std::vector<int32_t> OutlineCharacters(const CodeMap* page) {
    std::vector<int32_t> characters;
    for (uint32_t code = 0; code < CharacterCount; ++code) {
        // Without a page, code n asks for character n; codes the page maps to NoCharacter are left
        // out.
        const int32_t character = page ? page->Characters[code] : static_cast<int32_t>(code);
        if (character != NoCharacter) characters.push_back(character);
    }
    return characters;
}

bool SheetOfOutlineFont(const std::string& bytes, const SourceOptions& options, Sheet& sheet,
                        std::vector<std::string>& warnings, std::string& error) {
    const std::string kind = OutlineFontKind(bytes);
    // Without --size a font of bitmap strikes takes the one nearest the rows.
    if (options.Size == 0 && OutlineStrikes(bytes, options.Face).empty()) {
        std::string why = kind + ", drawn from outlines: give --size N, its height in pixels from ascent to descent (" +
                          std::to_string(MinOutlineSize) + " to " + std::to_string(MaxOutlineSize) +
                          "; a pixel font's design size gives its pixels exactly)";
        // So that the user need not guess: the size its glyphs' ink fits the rows at.
        BdfFont measured;
        OutlineRequest request;
        // Measured at the sheet's row count to suggest a size; if that measurement fails, the
        // refusal is given without a suggestion.
        request.Size = static_cast<int>(GlyphHeight);
        request.Face = options.Face;
        request.Characters = OutlineCharacters(options.Page);
        std::string ignored;
        if (ReadOutlineFont(bytes, request, measured, ignored) && measured.FittingSize != 0) {
            why += "; --size " + std::to_string(measured.FittingSize) + " is the largest at which its glyphs' ink "
                   "fits the " + std::to_string(GlyphHeight) + " rows";
        }
        return RefuseOptions(options, why, error);
    }
    BdfFont font;
    OutlineRequest request;
    request.Size = options.Size;
    request.Face = options.Face;
    request.Characters = OutlineCharacters(options.Page);
    request.ShiftX = options.ShiftX;
    request.ShiftY = options.ShiftY;
    request.Threshold = options.Threshold;
    if (!ReadOutlineFont(bytes, request, font, error)) {
        error = kind + ", but " + error;
        return false;
    }
    return PlaceOnSheet(font, options, sheet, warnings, error);
}

// A BDF font, as told before any other text: the other fonts have signatures.
bool IsBdfContents(const std::string& bytes) {
    // Signature formats are excluded first, so only text whose first real word is STARTFONT
    // counts.
    return !IsOutlineFont(bytes) && !IsPcfFont(bytes) && !IsPsfFont(bytes) && FirstWord(bytes) == "STARTFONT";
}

// `rest`, when not null, gives what follows the bytes of `start`.
bool SheetOfBdf(const std::string& start, ByteSource* rest, const SourceOptions& options, Sheet& sheet,
                std::vector<std::string>& warnings, std::string& error) {
    WantedCodes wanted;
    wanted.Page = options.Page;
    BdfFont font;
    // Codes that cannot land on the sheet are skipped while reading rather than kept and dropped
    // later.
    if (!ReadBdfFont(start, rest, font, CodeCanBePlaced, &wanted, error)) return false;
    return PlaceOnSheet(font, options, sheet, warnings, error);
}

bool IsFontContents(const std::string& bytes) {
    return IsOutlineFont(bytes) || IsPcfFont(bytes) || IsPsfFont(bytes) || FirstWord(bytes) == "STARTFONT" ||
           LooksLikeHexFont(bytes);
}

// The sheet of an image, include file or raw sheet fills every code: those
// not taken become blank, or keep the base's cell.
void KeepChosenCodes(const SourceOptions& options, Sheet& sheet) {
    // An empty Codes means every code is chosen, and the sheet stays as it is.
    if (options.Codes.empty()) return;
    for (uint32_t code = 0; code < CharacterCount; ++code) {
        if (options.Codes[code]) continue;
        for (uint32_t row = 0; row < GlyphHeight; ++row) {
            for (uint32_t column = 0; column < GlyphWidth; ++column) {
                const size_t at = SheetIndex(code, column, row);
                // Each cell not chosen goes back to the base's pixel, or to paper.
                sheet[at] = options.Base ? (*options.Base)[at] : PaperByte;
            }
        }
    }
}

bool SheetOfContents(const std::string& bytes, const SourceOptions& options, Sheet& sheet,
                     std::vector<std::string>& warnings, std::string& error) {
    BdfFont font;
    const std::string first = FirstWord(bytes);
    // Form options are refused for every font before any kind-specific check.
    if (FormGiven(options) && IsFontContents(bytes)) {
        return RefuseOptions(options, std::string("a font") + FormOptionsApply, error);
    }
    // Outline fonts come first because they alone take --size, --threshold and --face.
    if (IsOutlineFont(bytes)) return SheetOfOutlineFont(bytes, options, sheet, warnings, error);
    // Every other kind refuses these options; the message names the first one set, in the order
    // size, threshold, face.
    if (options.Size != 0 || options.Threshold != 0 || options.Face != 0) {
        return RefuseOptions(options,
                             std::string(options.Size != 0 ? "--size" : options.Threshold != 0 ? "--threshold" : "--face") +
                                 " applies to outline fonts (TrueType) only; this is not one, and its pixels are "
                                 "taken as they are",
                             error);
    }
    WantedCodes wanted;
    wanted.Page = options.Page;
    if (IsPcfFont(bytes)) {
        if (!ReadPcfFont(bytes, font, CodeCanBePlaced, &wanted, error)) {
            error = "a PCF font, but " + error;
            return false;
        }
        return PlaceOnSheet(font, options, sheet, warnings, error);
    }
    if (IsPsfFont(bytes)) {
        bool hasTable = false;
        if (!ReadPsfFont(bytes, font, hasTable, CodeCanBePlaced, &wanted, error)) {
            error = "a PSF font, but " + error;
            return false;
        }
        // Without a table the glyphs cannot be chosen by page, so a page given only for fonts is
        // an error.
        if (!hasTable && options.Page != nullptr && !options.PageAlsoForText) {
            return RefuseOptions(options,
                                 "a PSF font without a Unicode table, so its glyphs are its own codes and no code "
                                 "page can choose them; leave out --codepage and --map",
                                 error);
        }
        // Reached only when the page was also given for text: the font is placed with no page, and
        // the caller's page is kept for its text.
        if (!hasTable && options.Page != nullptr) {
            SourceOptions own = options;  // the page reads the caller's text only
            own.Page = nullptr;
            return PlaceOnSheet(font, own, sheet, warnings, error);
        }
        if (!hasTable) warnings.push_back("a PSF font without a Unicode table: glyph n is taken as code n");
        return PlaceOnSheet(font, options, sheet, warnings, error);
    }
    if (first == "STARTFONT") return SheetOfBdf(bytes, nullptr, options, sheet, warnings, error);
    if (LooksLikeHexFont(bytes)) {
        if (!ReadHexFont(bytes, font, CodeCanBePlaced, &wanted, error)) {
            error = "a .hex font, but " + error;
            return false;
        }
        return PlaceOnSheet(font, options, sheet, warnings, error);
    }
    const char* imageKind = ImageKind(bytes);
    // A font table is looked for only in text that is not an image.
    const char* tableKind = imageKind == nullptr && IsSourceText(bytes) ? FontTableKind(bytes) : nullptr;
    // A raw sheet is at least SheetSize bytes of anything that is not printable text.
    const bool isRawSheet = !imageKind && !tableKind && bytes.size() >= SheetSize && !IsText(bytes);
    if ((imageKind || tableKind || isRawSheet) && FontOptionsGiven(options)) {
        return RefuseOptions(options,
                             std::string(imageKind ? imageKind : tableKind ? tableKind : "a raw sheet") +
                                 "; --codepage, --map, --shift, --join-lines and --fit apply to fonts only",
                             error);
    }
    if ((imageKind || isRawSheet) && FormGiven(options)) {
        return RefuseOptions(options, std::string(imageKind ? imageKind : "a raw sheet") + FormOptionsApply, error);
    }
    if (imageKind) {
        Image grey;
        uint32_t scale = 0;
        if (!ReadSheetImage(bytes, grey, scale, error)) return false;
        const uint32_t band = SheetImageBand(grey, scale);
        // A sheet-sized image with a label band but no export labels is refused with a description
        // of what it looks like.
        if (band != 0 && !HasExportLabels(grey, scale)) {
            error = LabelledLookalike(imageKind, grey, scale);
            return false;
        }
        sheet = SampleSheet(grey, scale);
        // The label band is passed as both the left and the top offset.
        WarnMixedBlocks(grey, scale, band, band, options.Verbose, warnings);
        KeepChosenCodes(options, sheet);
        return true;
    }
    if (tableKind) {
        if (!SheetOfTable(bytes, tableKind, options, sheet, warnings, error)) return false;
        KeepChosenCodes(options, sheet);
        return true;
    }
    if (isRawSheet) {
        if (bytes.size() > SheetSize) {
            warnings.push_back("only the first " + std::to_string(SheetSize) +
                               " bytes are the sheet; the rest is left out, as the converter does");
        }
        // Only the first SheetSize bytes are copied; the rest is left out, as the warning above
        // says.
        std::copy(bytes.begin(), bytes.begin() + SheetSize, sheet.begin());
        KeepChosenCodes(options, sheet);
        return true;
    }
    // A P6 or P3 header is named as a colour PPM, which no reader here accepts.
    if (bytes.size() >= 2 && bytes[0] == 'P' && (bytes[1] == '6' || bytes[1] == '3')) {
        error = "a PPM colour image; save it as PNG, BMP or grey PGM";
    } else if (!bytes.empty() && !IsText(bytes) && bytes.size() < SheetSize) {
        error = std::to_string(bytes.size()) + " bytes of no format glyphsheet reads (a raw sheet has " +
                std::to_string(SheetSize) + "); it reads " + SourceFormats;
    } else {
        error = "no format glyphsheet reads; it reads " + std::string(SourceFormats);
    }
    return false;
}

}  // namespace

// Leaves bytes untouched unless they are gzip. Exactly one layer is unpacked, and gzip found
// inside is refused.
bool UnpackSource(std::string& bytes, std::string& error) {
    if (!IsGzip(bytes)) return true;
    std::string contents;
    if (!Gunzip(bytes, contents, error)) return false;
    if (IsGzip(contents)) {
        error = "gzip within gzip; unpack it once with gunzip";
        return false;
    }
    bytes.swap(contents);
    return true;
}

bool SheetFromSourceBytes(const std::string& bytes, const SourceOptions& options, Sheet& sheet,
                          std::vector<std::string>& warnings, std::string& error) {
    // Plain bytes go on without a copy; only gzip input is copied so it can be unpacked.
    if (!IsGzip(bytes)) return SheetOfContents(bytes, options, sheet, warnings, error);
    std::string contents = bytes;
    if (!UnpackSource(contents, error)) return false;
    return SheetOfContents(contents, options, sheet, warnings, error);
}

bool SheetFromSource(ByteSource& source, const SourceOptions& options, Sheet& sheet,
                     std::vector<std::string>& warnings, std::string& error) {
    std::string bytes(FirstPieceSize, '\0');
    size_t got = 0;
    if (!ReadFully(source, &bytes[0], bytes.size(), got, error)) return false;
    bytes.resize(got);
    // A full first piece means more may follow. With a size or threshold set, the whole path is
    // taken instead, so SheetOfContents can refuse those options.
    if (got == FirstPieceSize && options.Size == 0 && options.Threshold == 0 && !IsGzip(bytes) &&
        IsBdfContents(bytes)) {
        return SheetOfBdf(bytes, &source, options, sheet, warnings, error);
    }
    // Keeps reading pieces until a read returns no bytes; a short read alone does not end the
    // loop.
    while (got > 0) {
        const size_t before = bytes.size();
        bytes.resize(before + FirstPieceSize);
        if (!ReadFully(source, &bytes[before], FirstPieceSize, got, error)) return false;
        bytes.resize(before + got);
    }
    return SheetFromSourceBytes(bytes, options, sheet, warnings, error);
}

bool IsFontSource(const std::string& bytes) {
    if (!IsGzip(bytes)) return IsFontContents(bytes);
    std::string contents, error;
    // Input that fails to gunzip is not a font source.
    return Gunzip(bytes, contents, error) && IsFontContents(contents);
}

}  // namespace glyphsheet
