#include "cli.h"

#include "commands.h"
#include "drawing.h"
#include "png_io.h"

namespace glyphsheet {

namespace {

const char HelpText[] =
    "Usage:\n"
    "  glyphsheet import SOURCE [-o SHEET]\n"
    "      Makes the glyph sheet SHEET (default Chars.raw: 96x128 grey bytes, no\n"
    "      header) from SOURCE, which is either\n"
    "      - a BDF bitmap font: the glyph with ENCODING n (0 to 255) fills the\n"
    "        cell of code n, ink 0x00 on paper 0xFF; ink outside the 6x8 cell is\n"
    "        left out and reported, and codes the font lacks stay blank; or\n"
    "      - a PNG or PGM image of the sheet, 96x128 or a whole-number\n"
    "        enlargement of it such as export writes (colour becomes grey).\n"
    "  glyphsheet export SHEET -o IMAGE [--scale N]\n"
    "      Draws SHEET N times enlarged (default 8, 1 to 32) with a faint cell\n"
    "      grid, to edit in any image editor and import again.\n"
    "  glyphsheet preview INCLUDE -o IMAGE [--text TEXT] [--scale N] [--plain]\n"
    "      Reads an include file written by chars2inc and draws its 256 glyphs\n"
    "      as the display shows them, a 16x16 chart, each display pixel N x N\n"
    "      (default 4, 1 to 16); TEXT, if given, is drawn below it: each byte is\n"
    "      one code, \\xHH gives any code and \\\\ a backslash (64 codes at most).\n"
    "      --plain draws TEXT alone, black on white, exactly as the display's\n"
    "      pixels are lit: no chart, no margin, no display look.\n"
    "  glyphsheet --help\n"
    "      Shows this text.\n"
    "IMAGE is named .png or .pgm, and its name chooses the format.\n";

struct Options {
    std::string Command;
    std::string Input;
    std::string Output;
    bool HasOutput = false;
    uint32_t Scale = 0;
    bool HasText = false;
    std::string Text;
    bool Plain = false;
};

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

bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error) {
    options.Command = args[0];
    const bool isImport = options.Command == "import", isExport = options.Command == "export",
               isPreview = options.Command == "preview";
    if (!isImport && !isExport && !isPreview) {
        error = "unknown command '" + options.Command + "'; the commands are import, export and preview";
        return false;
    }
    bool hasInput = false, hasScale = false;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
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
                if (!UnescapeText(value, options.Text, error)) return false;
                options.HasText = true;
            }
        } else if (arg == "--plain" && isPreview) {
            options.Plain = true;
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
    if (!options.HasOutput && !isImport) {
        error = options.Command + " needs -o IMAGE";
        return false;
    }
    if (options.Plain && options.Text.empty()) {
        error = "--plain draws the text alone: give it --text with one code or more";
        return false;
    }
    if (!options.HasOutput) options.Output = "Chars.raw";
    if (!hasScale) options.Scale = isExport ? DefaultExportScale : DefaultPreviewScale;
    return true;
}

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
    Options options;
    std::string error;
    if (!ParseOptions(args, options, error)) {
        err << "glyphsheet: " << error << "; see glyphsheet --help\n";
        return ExitUsage;
    }
    Warnings warnings;
    bool ok = false;
    if (options.Command == "import") {
        ok = ImportSheet(options.Input, options.Output, warnings, error);
    } else if (options.Command == "export") {
        ok = ExportSheet(options.Input, options.Output, options.Scale, warnings, error);
    } else {
        ok = PreviewInclude(options.Input, options.Output, options.Text, options.Scale, options.Plain, error);
    }
    for (const std::string& warning : warnings) err << "glyphsheet: warning: " << warning << "\n";
    if (!ok) {
        err << "glyphsheet: " << error << "\n";
        return ExitFailure;
    }
    return ExitSuccess;
}

}  // namespace glyphsheet
