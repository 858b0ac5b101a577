/*
 * Reads the glyphsheet command line and runs one command. RunGlyphsheet handles an empty line, the
 * help words and show on its own. It hands import, export and preview to ParseOptions, which walks
 * the words once into an Options value: TakeFeatureOption takes the feature options, -o, --scale
 * and --text are taken here with their values, and one bare word is the input. Once every word is
 * read, the text is decoded, the rules between options are checked and defaults are filled in. The
 * chosen command then runs, its warnings are printed, and the result becomes ExitSuccess,
 * ExitFailure or ExitUsage.
 */
#include "cli.h"

#include "cli_features.h"
#include "commands.h"
#include "drawing.h"
#include "png_io.h"

namespace glyphsheet {

namespace {

// Printed unchanged by --help; RunGlyphsheet adds one line after it when the build lacks PNG
// support.
const char HelpText[] =
    "Usage:\n"
    "  glyphsheet import SOURCE [-o SHEET] [--codepage NAME | --map FILE]\n"
    "                    [--shift X,Y] [--verbose]\n"
    "      Makes the glyph sheet SHEET (default Chars.raw: 96x128 grey bytes, no\n"
    "      header) from SOURCE, which is either\n"
    "      - a BDF bitmap font: the glyph with ENCODING n (0 to 255) fills the\n"
    "        cell of code n, ink 0x00 on paper 0xFF; ink outside the 6x8 cell is\n"
    "        left out and reported, and codes the font lacks stay blank; or\n"
    "      - a PNG or PGM image of the sheet, 96x128 or a whole-number\n"
    "        enlargement of it such as export writes (colour becomes grey).\n"
    "        Import reads the centre pixel of each enlarged block and warns of\n"
    "        blocks whose pixels disagree.\n"
    "      A glyph is placed by the font's ascent: the pixel row FONT_ASCENT\n"
    "      above the baseline (without it, the top of FONTBOUNDINGBOX) is the\n"
    "      cell's top row, and the left edge of FONTBOUNDINGBOX the cell's\n"
    "      left column. --shift X,Y then moves every glyph X pixels right\n"
    "      and Y down (negative: left, up; -64 to 64), so that a font taller\n"
    "      than 8 rows can be placed by its baseline instead.\n"
    "      --codepage NAME: code n takes the glyph of the character that code\n"
    "      page NAME puts at n, read from a Unicode font (ISO10646-1) or\n"
    "      through the font's own charset where glyphsheet has its table.\n"
    "      NAME is cp437 (with its symbols at 0x01-0x1F and 0x7F), cp850,\n"
    "      cp852, cp866, cp1250, cp1251, cp1252, koi8-r, koi8-u or\n"
    "      iso8859-1 to iso8859-16 (not -12). --map FILE: a table of your own,\n"
    "      lines such as \"0xC0 U+0410\", # begins a comment, codes it does\n"
    "      not name stay blank. One summary line tells what was left out;\n"
    "      --verbose lists each empty code, clipped glyph and mixed block.\n"
    "  glyphsheet export SHEET -o IMAGE [--scale N] [--labels] [--grid]\n"
    "      Draws SHEET N times enlarged (default 8, 1 to 32) with a faint cell\n"
    "      grid, to edit in any image editor and import again. --labels adds\n"
    "      the hex digit of each cell row and column above and left of the\n"
    "      chart (import skips that band); --grid outlines every pixel\n"
    "      from scale 3 on.\n"
    "  glyphsheet preview INCLUDE -o IMAGE [--text TEXT] [--scale N]\n"
    "                     [--codepage NAME] [--labels] [--grid] [--plain]\n"
    "      Reads an include file written by chars2inc and draws its 256 glyphs\n"
    "      as the display shows them, a 16x16 chart, each display pixel N x N\n"
    "      (default 4, 1 to 16); TEXT, if given, is drawn below it: each byte is\n"
    "      one code, \\xHH gives any code and \\\\ a backslash (64 codes at most);\n"
    "      with --codepage NAME, TEXT is UTF-8 and each character takes its\n"
    "      code on that page. --labels and --grid: the hex digits of the\n"
    "      chart's rows and columns, and a line round every cell. The file may\n"
    "      have LF or CR LF line ends, ; comments, blank lines, lower-case hex,\n"
    "      a byte-order mark or a Ctrl-Z at its end, as the assembler allows.\n"
    "      --plain draws TEXT alone, black on white, exactly as the display's\n"
    "      pixels are lit: no chart, no margin, no display look.\n"
    "  glyphsheet show FILE [CODES]\n"
    "      Prints the glyphs of a sheet or include file in the terminal in\n"
    "      Unicode half blocks, each under its code; CODES such as\n"
    "      0x41-0x5A,0x61 or 65 (default all 256).\n"
    "  glyphsheet --help\n"
    "      Shows this text.\n"
    "IMAGE is named .png or .pgm, and its name chooses the format.\n";

// What ParseOptions gathers from the words after the command; Scale and Output hold their defaults
// only once ParseOptions has succeeded.
struct Options {
    std::string Command;
    std::string Input;
    std::string Output;
    // Kept apart from Output so that a second -o is refused even when the first value was empty,
    // and so the import default is set only when -o was never given.
    bool HasOutput = false;
    uint32_t Scale = 0;
    // Tells a given but empty --text from none; RawText is the value as typed, Text the codes it
    // decodes to.
    bool HasText = false;
    std::string Text;
    std::string RawText;
    FeatureOptions Features;
};

// Accepts one to three decimal digits only, so value never exceeds 999 and cannot overflow; signs,
// spaces and other characters are refused. Example: "08" gives 8, while "0" and "1000" fail. scale
// is left untouched on failure.
bool ParseScale(const std::string& word, uint32_t high, uint32_t& scale) {
    if (word.empty() || word.size() > 3) return false;
    uint32_t value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    if (value < 1 || value > high) return false;
    scale = value;
    return true;
}

// Fills options from args, whose first word is the command; on failure error holds the message and
// options may be partly filled.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error) {
    options.Command = args[0];
    const bool isImport = options.Command == "import", isExport = options.Command == "export",
               isPreview = options.Command == "preview";
    if (!isImport && !isExport && !isPreview) {
        error = "unknown command '" + options.Command + "'; the commands are import, export, preview and show";
        return false;
    }
    bool hasInput = false, hasScale = false;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Feature options are offered first; TakeFeatureOption may move i past a value, and
        // returns true with a non-empty error when it took the word but refused it.
        if (TakeFeatureOption(options.Command, args, i, options.Features, error)) {
            if (!error.empty()) return false;
            continue;
        }
        // -o is taken by every command here, --scale only by export and preview, --text only by
        // preview; for other commands these words fall through to the unknown-option branch.
        const bool takesValue = arg == "-o" || (arg == "--scale" && !isImport) || (arg == "--text" && isPreview);
        if (takesValue) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            const std::string& value = args[++i];
            if (arg == "-o") {
                if (options.HasOutput) {
                    error = "-o is given twice";
                    return false;
                }
                options.Output = value;
                options.HasOutput = true;
            } else if (arg == "--scale") {
                // Export and preview have different upper bounds; import never reaches this
                // branch.
                const uint32_t high = isExport ? MaxScale : MaxPreviewScale;
                if (hasScale || !ParseScale(value, high, options.Scale)) {
                    error = "--scale takes one whole number from 1 to " + std::to_string(high) + ", not '" + value +
                            "'";
                    return false;
                }
                hasScale = true;
            } else {
                if (options.HasText) {
                    error = "--text is given twice";
                    return false;
                }
                options.RawText = value;
                options.HasText = true;
            }
        } else if (arg == "--plain" && isPreview) {
            options.Features.Picture.Plain = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option '" + arg + "' for " + options.Command;
            return false;
        } else if (hasInput) {
            error = "one input file only: '" + options.Input + "' and '" + arg + "'";
            return false;
        } else {
            options.Input = arg;
            hasInput = true;
        }
    }
    if (!hasInput) {
        error = options.Command + " needs an input file";
        return false;
    }
    // Decoding waits until all words are read, so --codepage may come before or after --text:
    // without a page the text is unescaped byte by byte, with one it is read as UTF-8 onto that
    // page.
    if (options.HasText) {
        const std::string& page = options.Features.TextCodePage;
        if (page.empty() ? !UnescapeText(options.RawText, options.Text, error)
                         : !EncodePreviewText(options.RawText, page, options.Text, error)) {
            return false;
        }
    }
    // Import alone has a default output, which is set below.
    if (!options.HasOutput && !isImport) {
        error = options.Command + " needs -o IMAGE";
        return false;
    }
    const PictureOptions& picture = options.Features.Picture;
    if (picture.Plain && (picture.Labels || picture.Grid)) {
        error = "--plain draws the text alone: --labels and --grid apply to the chart";
        return false;
    }
    // Checked on the decoded text, so --text "" with --plain is refused just as a missing --text
    // is.
    if (picture.Plain && options.Text.empty()) {
        error = "--plain draws the text alone: give it --text with one code or more";
        return false;
    }
    // Defaults are set only after every check has passed.
    if (!options.HasOutput) options.Output = "Chars.raw";
    if (!hasScale) options.Scale = isExport ? DefaultExportScale : DefaultPreviewScale;
    return true;
}

// Returns -1 for any character that is not a hex digit, and UnescapeText uses that as its test.
int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

bool UnescapeText(const std::string& argument, std::string& text, std::string& error) {
    text.clear();
    for (size_t i = 0; i < argument.size(); ++i) {
        if (argument[i] != '\\') {
            text += argument[i];
        } else if (i + 1 < argument.size() && argument[i + 1] == '\\') {
            text += '\\';
            ++i;
        } else if (i + 3 < argument.size() && argument[i + 1] == 'x' && HexDigitValue(argument[i + 2]) >= 0 &&
                   HexDigitValue(argument[i + 3]) >= 0) {
            text += static_cast<char>(HexDigitValue(argument[i + 2]) * 16 + HexDigitValue(argument[i + 3]));
            i += 3;
        } else {
            error = "--text: a backslash must begin \\xHH (two hexadecimal digits) or \\\\";
            return false;
        }
    }
    if (text.size() > MaxPreviewText) {
        error = "--text holds " + std::to_string(text.size()) + " codes; " + std::to_string(MaxPreviewText) +
                " at most";
        return false;
    }
    return true;
}

// Returns the process exit status; out receives only the help text, err every message.
int RunGlyphsheet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << "glyphsheet: no command given; see glyphsheet --help\n";
        return ExitUsage;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        out << HelpText;
        if (!PngSupported()) out << "This build has no PNG support: name images .pgm.\n";
        return ExitSuccess;
    }
    // show reads its own words in RunShow, so it bypasses ParseOptions and its error messages.
    if (args[0] == "show") return RunShow(args, out, err);
    Options options;
    std::string error;
    if (!ParseOptions(args, options, error)) {
        err << "glyphsheet: " << error << "; see glyphsheet --help\n";
        return ExitUsage;
    }
    Warnings warnings;
    bool ok = false;
    if (options.Command == "import") {
        ok = ImportSheet(options.Input, options.Output, options.Features.Import, warnings, error);
    } else if (options.Command == "export") {
        ok = ExportSheet(options.Input, options.Output, options.Scale, options.Features.Picture, warnings, error);
    } else {
        ok = PreviewInclude(options.Input, options.Output, options.Text, options.Scale, options.Features.Picture,
                            error);
    }
    // Warnings are printed even when the command failed, before the error line.
    for (const std::string& warning : warnings) err << "glyphsheet: warning: " << warning << "\n";
    if (!ok) {
        err << "glyphsheet: " << error << "\n";
        return ExitFailure;
    }
    return ExitSuccess;
}

}  // namespace glyphsheet
