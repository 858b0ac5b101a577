#include "cli/cli.h"

#include "cli/cli_features.h"
#include "cli/commands.h"
#include "fonts/outline_font.h"
#include "outputs/drawing.h"
#include "model/hex_digit.h"
#include "outputs/terminal_show.h"

#ifndef GLYPHSHEET_VERSION
#define GLYPHSHEET_VERSION "unknown"
#endif

namespace glyphsheet {

namespace {

struct Options {
    std::string Command;
    std::string Input;
    bool HasInput = false;
    std::string Output;
    bool HasOutput = false;
    uint32_t Scale = 0;
    bool HasScale = false;
    std::string Text;     // the codes to draw, decoded once every option is known
    std::string RawText;  // --text as given
    bool HasText = false;
    FeatureOptions Features;
};

// The commands. Synopsis follows "glyphsheet "; Help is indented six spaces.
typedef bool (*CommandRun)(const Options& options, Warnings& warnings, std::string& error);
struct CommandSpec {
    const char* Name;
    const char* Synopsis;
    const char* Help;
    const char* DefaultOutput;  // null: -o must be given
    CommandRun Run;             // null: the command reads its own arguments (show)
};

// The options. Commands lists, space-separated, the commands that take it.
typedef bool (*OptionApply)(const std::string& value, Options& options, std::string& error);
struct OptionSpec {
    const char* Name;
    bool TakesValue;
    const char* Commands;
    OptionApply Apply;
};

const char FilesHelp[] =
    "Files:\n"
    "  IMAGE is named .png, .bmp or .pgm, and its name chooses the format; an\n"
    "  image read by import may be any of the three, told apart by its contents.\n"
    "  An output file is replaced only once the new one is complete, and keeps\n"
    "  its mode; a symbolic link's target is replaced; a device or FIFO is\n"
    "  written directly; a write-protected file is refused. -o - writes to\n"
    "  standard output (images as PNG).\n";
const char ExitHelp[] = "Exit status: 0 done, 1 failed, 2 wrong command line.\n";
const char SeeHelp[] = "; see glyphsheet --help";

bool RunImport(const Options& options, Warnings& warnings, std::string& error) {
    return ImportSheet(options.Input, options.Output, options.Features.Import, warnings, error);
}

bool RunExport(const Options& options, Warnings& warnings, std::string& error) {
    return ExportSheet(options.Input, options.Output, options.HasScale ? options.Scale : DefaultExportScale,
                       options.Features.Picture, warnings, error);
}

bool RunPreview(const Options& options, Warnings&, std::string& error) {
    return PreviewInclude(options.Input, options.Output, options.Text,
                          options.HasScale ? options.Scale : DefaultPreviewScale, options.Features.Picture, error);
}

const CommandSpec CommandTable[] = {
    {"import",
     "import SOURCE [-o SHEET] [--codepage NAME | --map FILE]\n"
     "                    [--shift X,Y] [--size N] [--verbose]",
     "      Makes the glyph sheet SHEET (default Chars.raw: 96x128 grey bytes, no\n"
     "      header) from SOURCE, told apart by its contents (gzip is unpacked\n"
     "      first, whatever the name), which is\n"
     "      - a bitmap font: BDF, X11 PCF, console PSF 1 or 2, or unifont .hex;\n"
     "        the glyph with code n (0 to 255: its ENCODING, or its Unicode\n"
     "        character in a PSF table or .hex) fills the cell of code n, ink\n"
     "        0x00 on paper 0xFF; ink outside the 6x8 cell is left out and\n"
     "        reported, and codes the font lacks stay blank. A PSF font without\n"
     "        a Unicode table is its own 256 codes;\n"
     "      - a TrueType outline font (.ttf, or the first font of a .ttc),\n"
     "        drawn --size N pixels high from ascent to descent (1 to 64,\n"
     "        required for it and refused for every other source): a pixel\n"
     "        is ink where the outline covers more than half of it, so a\n"
     "        pixel font at its design size keeps its pixels exactly; the\n"
     "        glyph with Unicode character n takes code n (0 to 255). CFF\n"
     "        (PostScript) outlines are not read;\n"
     "      - an include file written by chars2inc: its sheet comes back;\n"
     "      - a raw sheet, copied; or\n"     "      - a PNG, BMP or PGM image of the sheet, 96x128 or a whole-number\n"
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
     "      --verbose lists each empty code, clipped glyph and mixed block.\n",
     "Chars.raw", RunImport},
    {"export", "export SHEET -o IMAGE [--scale N] [--labels] [--grid]",
     "      Draws SHEET N times enlarged (default 8, 1 to 32) with a faint cell\n"
     "      grid, to edit in any image editor and import again. SHEET may be\n"
     "      anything import reads; the sheet import makes of it is drawn.\n"
     "      --labels adds\n"
     "      the hex digit of each cell row and column above and left of the\n"
     "      chart (import skips that band); --grid outlines every pixel\n"
     "      from scale 3 on.\n",
     nullptr, RunExport},
    {"preview",
     "preview INCLUDE -o IMAGE [--text TEXT] [--scale N]\n"
     "                     [--codepage NAME] [--labels] [--grid] [--plain]",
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
     "      pixels are lit: no chart, no margin, no display look.\n",
     nullptr, RunPreview},
    {"show", "show FILE [CODES]",
     "      Prints the glyphs of a sheet, include file, font or image (what\n"
     "      import would make of it) in the terminal in\n"
     "      Unicode half blocks, each under its code; CODES such as\n"
     "      0x41-0x5A,0x61 or 65 (default all 256).\n",
     nullptr, nullptr},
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

bool ApplyOutput(const std::string& value, Options& options, std::string& error) {
    if (options.HasOutput) {
        error = "-o is given twice";
        return false;
    }
    options.Output = value;
    options.HasOutput = true;
    return true;
}

bool ApplyScale(const std::string& value, Options& options, std::string& error) {
    const uint32_t high = options.Command == "export" ? MaxScale : MaxPreviewScale;
    if (options.HasScale || !ParseScale(value, high, options.Scale)) {
        error = "--scale takes one whole number from 1 to " + std::to_string(high) + ", not '" + value + "'";
        return false;
    }
    options.HasScale = true;
    return true;
}

bool ApplyText(const std::string& value, Options& options, std::string& error) {
    if (options.HasText) {
        error = "--text is given twice";
        return false;
    }
    options.RawText = value;
    options.HasText = true;
    return true;
}

// The code page, placement and picture options are parsed with their checks
// in cli_features; each row here hands its word on.
bool ApplyFeature(const char* name, const std::string* value, Options& options, std::string& error) {
    std::vector<std::string> words{name};
    if (value) words.push_back(*value);
    size_t at = 0;
    TakeFeatureOption(options.Command, words, at, options.Features, error);
    return error.empty();
}
bool ApplyCodePage(const std::string& value, Options& options, std::string& error) {
    return ApplyFeature("--codepage", &value, options, error);
}
bool ApplyMap(const std::string& value, Options& options, std::string& error) {
    return ApplyFeature("--map", &value, options, error);
}
bool ApplyShift(const std::string& value, Options& options, std::string& error) {
    return ApplyFeature("--shift", &value, options, error);
}
bool ApplySize(const std::string& value, Options& options, std::string& error) {
    uint32_t size = 0;
    if (options.Features.Import.Size != 0 || !ParseScale(value, MaxOutlineSize, size)) {
        error = "--size takes one whole number of pixels from " + std::to_string(MinOutlineSize) + " to " +
                std::to_string(MaxOutlineSize) + ", not '" + value + "'";
        return false;
    }
    options.Features.Import.Size = static_cast<int>(size);
    return true;
}
bool ApplyVerbose(const std::string&, Options& options, std::string& error) {
    return ApplyFeature("--verbose", nullptr, options, error);
}
bool ApplyLabels(const std::string&, Options& options, std::string& error) {
    return ApplyFeature("--labels", nullptr, options, error);
}
bool ApplyGrid(const std::string&, Options& options, std::string& error) {
    return ApplyFeature("--grid", nullptr, options, error);
}
bool ApplyPlain(const std::string&, Options& options, std::string& error) {
    if (options.Features.Picture.Plain) {
        error = "--plain is given twice";
        return false;
    }
    options.Features.Picture.Plain = true;
    return true;
}

const OptionSpec OptionTable[] = {
    {"-o", true, "import export preview", ApplyOutput},
    {"--scale", true, "export preview", ApplyScale},
    {"--text", true, "preview", ApplyText},
    {"--codepage", true, "import preview", ApplyCodePage},
    {"--map", true, "import", ApplyMap},
    {"--shift", true, "import", ApplyShift},
    {"--size", true, "import", ApplySize},
    {"--verbose", false, "import", ApplyVerbose},
    {"--labels", false, "export preview", ApplyLabels},
    {"--grid", false, "export preview", ApplyGrid},
    {"--plain", false, "preview", ApplyPlain},
};

bool IsHelpWord(const std::string& word) { return word == "--help" || word == "-h"; }

const CommandSpec* FindCommand(const std::string& name) {
    for (const CommandSpec& command : CommandTable) {
        if (name == command.Name) return &command;
    }
    return nullptr;
}

bool TakesOption(const OptionSpec& option, const std::string& command) {
    const std::string list = std::string(" ") + option.Commands + " ";
    return list.find(" " + command + " ") != std::string::npos;
}

const OptionSpec* FindOption(const std::string& name, const std::string& command) {
    for (const OptionSpec& option : OptionTable) {
        if (name == option.Name && TakesOption(option, command)) return &option;
    }
    return nullptr;
}

std::string CommandNames() {
    std::string names;
    const size_t count = sizeof CommandTable / sizeof CommandTable[0];
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) names += i + 1 == count ? " and " : ", ";
        names += CommandTable[i].Name;
    }
    return names;
}

void ShowHelp(std::ostream& out) {
    out << "Usage:\n";
    for (const CommandSpec& command : CommandTable) out << "  glyphsheet " << command.Synopsis << "\n" << command.Help;
    out << "  glyphsheet COMMAND --help\n"
           "      Shows that command's help alone.\n"
           "  glyphsheet --help | --version\n"
           "      Shows this text, or the version.\n"
        << FilesHelp << ExitHelp;
}

void ShowCommandHelp(const CommandSpec& command, std::ostream& out) {
    out << "Usage:\n  glyphsheet " << command.Synopsis << "\n" << command.Help;
    // What outputs and images do matters to the commands that write one.
    if (FindOption("-o", command.Name)) out << FilesHelp;
    out << ExitHelp;
}

bool ParseOptions(const CommandSpec& command, const std::vector<std::string>& args, Options& options,
                  std::string& error) {
    options.Command = command.Name;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.size() > 1 && arg[0] == '-') {
            const OptionSpec* option = FindOption(arg, command.Name);
            if (!option) {
                error = "unknown option '" + arg + "' for " + options.Command;
                return false;
            }
            std::string value;
            if (option->TakesValue) {
                if (i + 1 >= args.size()) {
                    error = arg + " needs a value";
                    return false;
                }
                value = args[++i];
            }
            if (!option->Apply(value, options, error)) return false;
        } else if (options.HasInput) {
            error = "one input file only: '" + options.Input + "' and '" + arg + "'";
            return false;
        } else {
            options.Input = arg;
            options.HasInput = true;
        }
    }
    if (!options.HasInput) {
        error = options.Command + " needs an input file";
        return false;
    }
    if (options.HasText) {
        const std::string& page = options.Features.TextCodePage;
        if (page.empty() ? !UnescapeText(options.RawText, options.Text, error)
                         : !EncodePreviewText(options.RawText, page, options.Text, error)) {
            return false;
        }
    }
    const PictureOptions& picture = options.Features.Picture;
    if (picture.Plain && (picture.Labels || picture.Grid)) {
        error = "--plain draws the text alone: --labels and --grid apply to the chart";
        return false;
    }
    if (picture.Plain && options.Text.empty()) {
        error = "--plain draws the text alone: give it --text with one code or more";
        return false;
    }
    if (!options.HasOutput) {
        if (!command.DefaultOutput) {
            error = options.Command + " needs -o IMAGE";
            return false;
        }
        options.Output = command.DefaultOutput;
    }
    return true;
}

// glyphsheet show FILE [CODES]; args[0] is "show". Returns the exit status.
int RunShow(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<uint8_t> codes;
    std::string error;
    if (args.size() < 2 || args.size() > 3) {
        err << "glyphsheet: show takes a sheet or include file and, if wanted, the codes to show; see glyphsheet "
               "--help\n";
        return ExitUsage;
    }
    if (args[1].size() > 1 && args[1][0] == '-') {
        err << "glyphsheet: unknown option '" << args[1] << "' for show; see glyphsheet --help\n";
        return ExitUsage;
    }
    if (args.size() == 3 && !ParseCodeList(args[2], codes, error)) {
        err << "glyphsheet: " << error << "; see glyphsheet --help\n";
        return ExitUsage;
    }
    Warnings warnings;
    std::string text;
    const bool ok = ShowGlyphFile(args[1], codes, text, warnings, error);
    for (const std::string& warning : warnings) err << "glyphsheet: warning: " << warning << "\n";
    if (!ok) {
        err << "glyphsheet: " << error << "\n";
        return ExitFailure;
    }
    out << text;
    return ExitSuccess;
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
        err << "glyphsheet: no command given" << SeeHelp << "\n";
        return ExitUsage;
    }
    if (args[0] == "--version") {
        out << "glyphsheet " << GLYPHSHEET_VERSION << "\n";
        return ExitSuccess;
    }
    // "glyphsheet help import" as well as "glyphsheet import --help".
    const bool helpFirst = IsHelpWord(args[0]) || args[0] == "help";
    const CommandSpec* command = FindCommand(helpFirst && args.size() > 1 ? args[1] : args[0]);
    if (helpFirst) {
        if (args.size() > 1 && !command) {
            err << "glyphsheet: no help for '" << args[1] << "'; the commands are " << CommandNames() << "\n";
            return ExitUsage;
        }
        command ? ShowCommandHelp(*command, out) : ShowHelp(out);
        return ExitSuccess;
    }
    if (!command) {
        err << "glyphsheet: unknown command '" << args[0] << "'; the commands are " << CommandNames() << SeeHelp
            << "\n";
        return ExitUsage;
    }
    for (size_t i = 1; i < args.size(); ++i) {
        const OptionSpec* option = FindOption(args[i], command->Name);
        if (option && option->TakesValue) {
            ++i;  // its value, even if it reads --help
        } else if (IsHelpWord(args[i])) {
            ShowCommandHelp(*command, out);
            return ExitSuccess;
        }
    }
    if (!command->Run) return RunShow(args, out, err);
    Options options;
    std::string error;
    if (!ParseOptions(*command, args, options, error)) {
        err << "glyphsheet: " << error << SeeHelp << "\n";
        return ExitUsage;
    }
    Warnings warnings;
    const bool ok = command->Run(options, warnings, error);
    for (const std::string& warning : warnings) err << "glyphsheet: warning: " << warning << "\n";
    if (!ok) {
        err << "glyphsheet: " << error << "\n";
        return ExitFailure;
    }
    return ExitSuccess;
}

}  // namespace glyphsheet
