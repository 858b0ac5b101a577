/*
 * Turns a sheet into font source text in one of four formats. FontSourceOfSheet first refuses an
 * unknown format and any option the chosen format does not use. It then checks the code range, and
 * either the avra label and origin or the C name. Only after every check passes does it convert
 * the sheet to a column table and hand it to the avra, GNU as or C writer.
 */
#include "outputs/font_source.h"

#include "images/image_formats.h"
#include "outputs/avra_include.h"
#include "outputs/c_header.h"
#include "outputs/gnu_as.h"

namespace glyphsheet {

const char FontSourceFormatNames[] = "h, c, s or inc";

namespace {

const char* const Formats[] = {"h", "c", "s", "inc"};

}  // namespace

bool IsFontSourceFormat(const std::string& format) {
    for (const char* known : Formats) {
        if (format == known) return true;
    }
    return false;
}

bool FontSourceFormatOfName(const std::string& name, std::string& format) {
    for (const char* known : Formats) {
        // The dot is part of the ending, so "font.inc" gives "inc" and does not match ".c".
        if (EndsWith(name, ("." + std::string(known)).c_str())) {
            format = known;
            return true;
        }
    }
    return false;
}

bool FontSourceOfSheet(const std::string& format, const Sheet& sheet, const FontSourceOptions& options,
                       std::string& bytes, std::string& error) {
    if (!IsFontSourceFormat(format)) {
        error = "no font source format '" + format + "'; the formats are " + FontSourceFormatNames;
        return false;
    }
    const bool avra = format == "inc";
    if (avra && options.Name != DefaultFontName) {
        error = "an avra include has no table name: give it a label with --label";
        return false;
    }
    if (!avra && (!options.Label.empty() || options.OriginWord != DefaultOriginWord)) {
        error = "--label and --org are for an avra include (.inc)";
        return false;
    }
    if (!CheckCodeRange(options, error)) return false;
    if (avra && HoldsSomeCodes(options) && options.Label.empty()) {
        error = "an avra include of a part of the codes names its first code and count after its label: give it "
                "--label";
        return false;
    }
    uint32_t origin = 0;
    // For avra the stored OriginWord is written back as decimal text and parsed again, so its
    // alignment and fit in flash are checked against 6 bytes for each held code; for example 256
    // codes at 0x80 take words 0x80 to 0x37F.
    if (avra ? (!options.Label.empty() && !CheckAvraLabel(options.Label, error)) ||
                   !ParseOriginWord(std::to_string(options.OriginWord), origin, error,
                                   GlyphWidth * options.CodeCount)
             : !CheckSourceName(options.Name, error)) {
        return false;
    }
    const ColumnTable table = ColumnTableOfSheet(sheet);
    if (avra) {
        bytes = AvraIncludeText(table, options);
    } else if (format == "s") {
        bytes = GnuAsText(table, options);
    } else {
        // The flag is true only for "h", so "c" gets the same text in its other form.
        bytes = CHeaderText(table, options, format == "h");
    }
    return true;
}

}  // namespace glyphsheet
