/*
 * Reads the glyphsheet command line through two tables and runs the chosen command. Each
 * CommandTable row gives a command its synopsis, help, default output, scale range, whether it
 * takes a codes operand, a Run function and an optional Settle step. Each OptionTable row says
 * whether an option takes a value, which commands accept it, and which Apply function checks the
 * value and stores it in Options. RunGlyphsheet finds the command and answers help and version;
 * ParseOptions then applies each word, decodes codes and text once all words are known, checks the
 * combinations, fills the default output and calls Settle. Run gets the finished Options, and its
 * Remarks and error become messages and an exit status.
 */
#include "cli/cli.h"

#include <ctype.h>

#include <new>

#include "cli/commands.h"
#include "cli/option_values.h"
#include "files/file_io.h"
#include "model/codepage.h"
#include "model/visible_text.h"
#include "fonts/outline_font.h"
#include "outputs/arduino_library.h"
#include "outputs/drawing.h"
#include "outputs/font_source.h"
#include "outputs/terminal_show.h"

#ifndef GLYPHSHEET_VERSION
// Used by --version when the build does not define the version.
#define GLYPHSHEET_VERSION "unknown"
#endif

namespace glyphsheet {

namespace {

// What the command line asks for, each option already read and checked.
struct Options {
    std::string Command;
    std::string Input;
    bool HasInput = false;
    std::string Codes;  // show's second operand, as given
    bool HasCodes = false;
    std::vector<uint8_t> CodeList;  // what Codes names; empty: all
    std::string Output;
    bool HasOutput = false;
    uint32_t Scale = 0;  // the command's default unless --scale is given
    // Copied from the command's CommandSpec before any option is applied, so ApplyScale knows the
    // upper bound.
    uint32_t MaxScale = 0;
    bool HasScale = false;
    bool FaceGiven = false;  // --face, which may be 0
    std::vector<std::string> TextLines;  // the codes to draw, decoded once every option is known
    std::string RawText;                 // --text as given
    bool HasText = false;
    CodeMap CodePage;  // --codepage, found once: a font is placed by it, --text read by it
    bool HasCodePage = false;
    ReadOptions Read;  // the rest of the source options; its CodePage is set when the command runs
    PictureOptions Picture;
    // export: the format (png, bmp, pgm, h, c, s, inc), from --format or the
    // output's name, and the options of a font source (the output, not the
    // SOURCE read) with those given.
    std::string Format;
    // Set only by --format; without it, ChooseExportFormat fills Format from the output's name.
    bool HasFormat = false;
    FontSourceOptions Source;
    // The names of the font source options given, in the order given; the list serves as their
    // given-flags and lets ChooseExportFormat refuse them by name.
    std::vector<std::string> SourceOptionsGiven;
    std::string CodeSetText;  // --codes as given; the set itself is Read.Codes
    // Only the once check for --codes; the parsed set lives in Read.Codes.
    bool HasCodeSet = false;
    // Only the once check for --fit; the choice itself is Read.Fit.
    bool HasFit = false;
    // Kept as typed so that ChooseExportFormat can check the origin again once the code count is
    // known.
    std::string OriginText;  // --org as given
    std::string LibraryNameNote;  // how a library's name was made from its folder's, if it was changed
};

// The commands. Synopsis follows "glyphsheet "; Help is indented six spaces.
// out is the command's own output on standard output, where it has one.
typedef bool (*CommandRun)(const Options& options, std::ostream& out, Remarks& remarks, std::string& error);
// What a command settles once all its words are read; it may refuse them.
typedef bool (*CommandSettle)(Options& options, std::string& error);
// Declared ahead because CommandTable names it as export's Settle.
bool ChooseExportFormat(Options& options, std::string& error);
// One row per command; the row order is the order of the help text and of CommandNames.
struct CommandSpec {
    const char* Name;
    const char* Synopsis;
    const char* Help;
    const char* DefaultOutput;  // null: -o must be given
    const char* OutputWanted;   // what -o names, for the message when it is missing
    uint32_t DefaultScale;      // with MaxScale: --scale from 1 to MaxScale; 0: no --scale
    uint32_t MaxScale;
    bool TakesCodes;  // a second operand, the codes to show
    CommandRun Run;
    CommandSettle Settle;  // null: nothing to settle
};

// The options, each with the function that reads its value into Options.
// Commands lists, space-separated, the commands that take it.
typedef bool (*OptionApply)(const std::string& value, Options& options, std::string& error);
// One row per option; FindOption returns the first row whose name matches and whose Commands list
// holds the command.
struct OptionSpec {
    const char* Name;
    bool TakesValue;
    const char* Commands;
    OptionApply Apply;
};

// ShowCommandHelp appends this only for commands that take -o, while ShowHelp always appends it.
const char FilesHelp[] =
    "Files:\n"
    "  IMAGE is named .png, .bmp or .pgm, and its name chooses the format; an\n"
    "  image read by import may be any of the three, told apart by its contents.\n"
    "  An output file is replaced only once the new one is complete, and keeps\n"
    "  its mode; another's file or one with hard links is written over in\n"
    "  place, keeping owner, group, mode and links, as cp does; a symbolic\n"
    "  link's target is replaced; a device or FIFO is written directly; a\n"
    "  write-protected file, or an output that is an input, is refused (run as\n"
    "  root, glyphsheet may write any file, and replaces a write-protected one\n"
    "  as cp does). -o - writes to standard output (images as PNG, unless\n"
    "  export is given another format), but images and sheets not to a\n"
    "  terminal; a font source (.h, .c, .s, .inc) goes there too.\n";
// The options every command that reads a SOURCE takes (SourceReaders below).
const char SourceOptionsHelp[] =
    "Source options (import, export, preview and show read SOURCE through them;\n"
    "they change how a font is put on the sheet, and are refused for other\n"
    "sources, except --codepage as the page of the text preview and show draw):\n"
    "  --codepage NAME: code n takes the glyph of the character that code page\n"
    "      NAME puts at n, read from a Unicode font (ISO10646-1, or a font\n"
    "      naming no charset) or through the font's own charset where its table\n"
    "      is known. NAME is cp437 (with its symbols at 0x01-0x1F and 0x7F),\n"
    "      cp850, cp852, cp866, cp1250, cp1251, cp1252, koi8-r, koi8-u or\n"
    "      iso8859-1 to iso8859-16 (not -12). It is also the page of the text\n"
    "      that preview and show draw (TEXT).\n"
    "  --map FILE: lines of a code (0xC0 or 192) and a character (U+0410 or\n"
    "      the character itself, UTF-8); a code alone is left blank on\n"
    "      purpose; # begins a comment. Alone it is the whole table and codes\n"
    "      it does not name stay blank; with --codepage its lines replace the\n"
    "      page's.\n"
    "  --shift X,Y: moves every glyph X pixels right and Y down from where\n"
    "      the placement put it (negative: left, up; -64 to 64).\n"
    "  --join-lines: box-drawing and block characters (U+2500-U+259F) whose\n"
    "      ink reaches the right or bottom edge of their box go on into the\n"
    "      cell's spare columns and rows, so that neighbours meet; shades go on\n"
    "      with their pattern.\n"
    "  --size N: an outline font's height in pixels from ascent to descent,\n"
    "      1 to 64: required for a TrueType or OpenType outline font and\n"
    "      refused for every other source. The summary says the pixels per em\n"
    "      it gives. A font with bitmap strikes (an .otb, or EBDT in a .ttf)\n"
    "      is drawn from the strike N pixels high; without --size it takes\n"
    "      the strike nearest 8 pixels.\n"
    "  --threshold PERCENT: by default FreeType draws outlines monochrome and\n"
    "      hinted (the font's own instructions, or its auto-hinter for a font\n"
    "      without), which keeps strokes whole at 8 pixels. With --threshold\n"
    "      an outline is drawn unhinted and a pixel is ink where it covers more\n"
    "      than PERCENT of it, 1 to 99: for fonts whose hinting is poor; lower\n"
    "      keeps thin stems that fall between pixels. Outline fonts only.\n"
    "  --face N: the font of a TrueType or OpenType collection (.ttc) to read,\n"
    "      counted from 0 (default 0).\n"
    "  --fit common|each|centre: common puts every glyph at one origin\n"
    "      (default). each places each glyph on its own across the row, its\n"
    "      leftmost ink at column 0, so a glyph up to five columns wide keeps\n"
    "      all of them and column 5 stays the gap; a wider glyph fills column 5\n"
    "      too and is cut off on the right beyond it (reported as clipped).\n"
    "      centre: the same, centred in columns 0-4 (an odd column left over\n"
    "      goes right). Either way every glyph keeps the common baseline, and\n"
    "      box-drawing and block characters stay where common puts them; the\n"
    "      summary counts the glyphs moved. Fonts only.\n"
    "  --verbose: lists each empty code, clipped glyph, mixed block and glyph\n"
    "      that repeats a code after the summary.\n";
// The --text of the commands that draw text (preview and show).
const char TextHelp[] =
    "Text (--text TEXT, for preview and show): each byte is one code, \\xHH\n"
    "  gives any code, \\\\ a backslash, and \\n or a line feed starts a new\n"
    "  line (16 lines of 64 codes at most; a warning when TEXT is not ASCII);\n"
    "  with --codepage NAME, TEXT is UTF-8 and each character takes its code on\n"
    "  that page.\n";
const char ExitHelp[] = "Exit status: 0 done, 1 failed, 2 wrong command line.\n";
// Appended to usage errors, after the message and before the newline.
const char SeeHelp[] = "; see glyphsheet --help";

// The lowest byte value that IsAscii counts as outside ASCII.
const unsigned char FirstNonAscii = 0x80;

// True for an empty string too; any byte from 0x80 up makes it false, so UTF-8 beyond ASCII is
// caught byte by byte.
bool IsAscii(const std::string& text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= FirstNonAscii) return false;
    }
    return true;
}

// Also the message when show gets no SOURCE at all, or a third operand.
const char ShowOperands[] = "show takes a SOURCE and, if wanted, the codes to show";

// The source options as the commands take them, the page found once.
ReadOptions ReadOptionsOf(const Options& options) {
    ReadOptions read = options.Read;
    // The page points into options, so the returned ReadOptions is valid only while options lives.
    read.CodePage = options.HasCodePage ? &options.CodePage : nullptr;
    // The page is marked as also the text's page only when both --codepage and --text were given.
    read.PageAlsoForText = options.HasCodePage && options.HasText;
    return read;
}

// A warning, not an error: without a page every byte of --text is drawn as its own code, so each
// non-ASCII UTF-8 character becomes two or more codes.
void WarnOfTextBytes(const Options& options, Remarks& remarks) {
    if (options.HasCodePage || IsAscii(options.RawText)) return;
    remarks.Warnings.push_back("--text is not ASCII and no --codepage is given, so each byte of its UTF-8 is drawn as "
                               "one code; --codepage NAME draws each character at its code on that page");
}

// The display shows 8 lines of 21 codes; preview and show draw more, as the
// page does, and say what the display would not show.
const size_t DisplayTextColumns = 21;
const size_t DisplayTextLines = 8;

void WarnOfTextPastTheDisplay(const Options& options, Remarks& remarks) {
    const std::vector<std::string>& lines = options.TextLines;
    for (size_t i = 0; i < lines.size() && i < DisplayTextLines; ++i) {
        if (lines[i].size() <= DisplayTextColumns) continue;
        remarks.Warnings.push_back("--text line " + std::to_string(i + 1) + " has " + std::to_string(lines[i].size()) +
                                   " codes; the display shows the first " + std::to_string(DisplayTextColumns));
    }
    if (lines.size() > DisplayTextLines) {
        remarks.Warnings.push_back("--text has " + std::to_string(lines.size()) + " lines; the display shows the first " +
                                   std::to_string(DisplayTextLines));
    }
}

bool RunImport(const Options& options, std::ostream&, Remarks& remarks, std::string& error) {
    ReadOptions read = ReadOptionsOf(options);
    // --layout and --bits, read for export, say how a font table was written.
    for (const std::string& given : options.SourceOptionsGiven) {
        read.Form.LayoutGiven = read.Form.LayoutGiven || given == "--layout";
        read.Form.BitsGiven = read.Form.BitsGiven || given == "--bits";
    }
    read.Form.Layout = options.Source.Layout;
    read.Form.Bits = options.Source.Bits;
    return ImportSheet(options.Input, options.Output, read, remarks, error);
}

// ChooseExportFormat has already settled options.Format; this picks among three writers by it: an
// Arduino library folder, a font source file, or an image.
bool RunExport(const Options& options, std::ostream&, Remarks& remarks, std::string& error) {
    // A font source says which page its codes follow: a sheet keeps --codepage for that.
    ReadOptions read = ReadOptionsOf(options);
    // Forcing the flag means a --codepage given without --text still reaches the library and font
    // source writers as the page.
    read.PageAlsoForText = read.PageAlsoForText || options.HasCodePage;
    if (options.Format == ArduinoFormat) {
        if (!ExportArduinoLibrary(options.Input, options.Output, options.Source, options.Source.FirstCode,
                                  options.Source.CodeCount, read, remarks, error)) {
            return false;
        }
        // The note on how the folder's name was made a library name is added only once the library
        // has been written.
        if (!options.LibraryNameNote.empty()) remarks.Notes.push_back(options.LibraryNameNote);
        return true;
    }
    if (IsFontSourceFormat(options.Format)) {
        return ExportFontSource(options.Input, options.Output, options.Format, options.Source, read, remarks, error);
    }
    // Png stays the format if ImageFormatOfName does not recognise the extension built from
    // Format.
    ImageFormat format = ImageFormat::Png;
    ImageFormatOfName("." + options.Format, format);
    return ExportImage(options.Input, options.Output, format, options.Scale, options.Picture, ReadOptionsOf(options),
                       remarks, error);
}

// The text warnings are added before drawing, so they are printed even if the drawing fails.
bool RunPreview(const Options& options, std::ostream&, Remarks& remarks, std::string& error) {
    WarnOfTextBytes(options, remarks);
    WarnOfTextPastTheDisplay(options, remarks);
    return PreviewSource(options.Input, options.Output, options.TextLines, options.Scale, options.Picture,
                         ReadOptionsOf(options), remarks, error);
}

// The text is written to out only on success, so a failed show prints nothing on standard output.
bool RunShow(const Options& options, std::ostream& out, Remarks& remarks, std::string& error) {
    WarnOfTextBytes(options, remarks);
    WarnOfTextPastTheDisplay(options, remarks);
    std::string text;
    if (!ShowSource(options.Input, options.CodeList, options.TextLines, ReadOptionsOf(options), text, remarks, error))
        return false;
    out << text;
    return true;
}

// Each row holds the name, synopsis, help, default output, OutputWanted, default and highest
// scale, whether the command takes codes, Run and Settle. Only import has a default output. show
// is on no -o row of OptionTable, so it writes no output file. The rows with a zero scale range
// are the commands that OptionTable does not list for --scale.
const CommandSpec CommandTable[] = {
    {"import",
     "import SOURCE [-o SHEET] [--layout glyphs|planes]\n"
     "                    [--bits lsb-top|msb-top] [--codes LIST]\n"
     "                    [--codes-from FILE] [--base SHEET] [SOURCE OPTIONS]",
     "      Makes the glyph sheet SHEET (default Chars.raw: 96x128 grey bytes, no\n"
     "      header) from SOURCE, told apart by its contents (gzip is unpacked\n"
     "      first, whatever the name), which is\n"
     "      - a bitmap font: BDF, X11 PCF, console PSF 1 or 2, or unifont .hex;\n"
     "        the glyph with code n (0 to 255: its ENCODING, or its Unicode\n"
     "        character in a PSF table or .hex) fills the cell of code n, ink\n"
     "        0x00 on paper 0xFF; ink outside the 6x8 cell is left out and\n"
     "        reported, and codes the font lacks stay blank. A PSF font without\n"
     "        a Unicode table is its own 256 codes;\n"
     "      - an outline font: TrueType (.ttf), OpenType with CFF outlines\n"
     "        (.otf), a collection (.ttc, font --face N) or bitmap-only\n"
     "        OpenType (.otb), drawn by FreeType --size N pixels high from\n"
     "        ascent to descent (1 to 64, required for outlines and refused\n"
     "        for every other source): monochrome and hinted, or with\n"
     "        --threshold PERCENT unhinted by coverage; a pixel font at its\n"
     "        design size keeps its pixels exactly, and a font's bitmap strike\n"
     "        is taken where --size names it (without --size, the one nearest\n"
     "        8 pixels); the summary says the pixels per em or the strike and\n"
     "        names the largest --size at which the glyphs' ink fits the 8\n"
     "        rows; the glyph with Unicode character n takes code n (0 to\n"
     "        255). WOFF is not read;\n"
     "      - a font table as export writes it: an include file (chars2inc's,\n"
     "        or with .DB, 0x2A or decimal values, any number a line, labels\n"
     "        and comments), a GNU as file of .byte lines or a C table\n"
     "        NAME[256][6] or [6][256], or a table of some codes (export --codes,\n"
     "        NAME_FIRST and NAME_COUNT by the file's #define or .equ; the rest\n"
     "        blank), or an Arduino library (its folder, src/NAME.c or .h): its\n"
     "        sheet comes back. The layout and\n"
     "        bit order are the file's own (a C table's bounds, or the comment\n"
     "        export writes); for a file that does not say them, --layout and\n"
     "        --bits give them, as for export (default planes for an include\n"
     "        file, glyphs for the others; lsb-top);\n"
     "      - a raw sheet, copied; or\n"
     "      - a PNG, BMP or PGM image of the sheet, 96x128 or a whole-number\n"
     "        enlargement of it such as export writes, with or without its\n"
     "        labels (colour becomes grey); a picture of a labelled size\n"
     "        without export's labels, such as preview's, is refused.\n"
     "        Import reads the centre pixel of each enlarged block and warns of\n"
     "        blocks whose pixels disagree.\n"
     "      Each glyph is placed by its own box and offsets, all glyphs at one\n"
     "      common origin column and baseline row: those that keep the most ink\n"
     "      inside the cells; of equals, the nearest to FONT_ASCENT at the top\n"
     "      row and the left edge of FONTBOUNDINGBOX at column 0, so a font\n"
     "      that fits stays as it is; --shift then moves it (and with --fit,\n"
     "      each glyph on its own across the row). One summary line\n"
     "      tells where the glyphs went and what was left out: a warning when\n"
     "      codes the font lacks stay blank or ink is lost (naming each glyph\n"
     "      that loses all of it), a plain note otherwise. A font that fills no\n"
     "      code at all is refused, and SHEET is left as it was.\n"
     "      --codes LIST: only these codes are taken from SOURCE, each where\n"
     "      importing all of SOURCE puts it; LIST as show's CODES, such as\n"
     "      0x20-0x7E,0xB0 (each code once, ranges upwards); --codes-from\n"
     "      FILE adds the codes FILE prints, as for export. --base SHEET:\n"
     "      start from SHEET (a raw sheet, an image of one or a font table)\n"
     "      in place of a blank sheet; codes SOURCE does not fill (outside\n"
     "      --codes, or without a glyph in the font) keep its glyphs. SHEET\n"
     "      may be the output itself, so fonts merge one import at a time.\n",
     "Chars.raw", nullptr, 0, 0, false, RunImport, nullptr},
    {"export",
     "export SOURCE -o IMAGE [--scale N] [--labels] [--grid]\n"
     "                    [--format FORMAT] [--codes LIST] [SOURCE OPTIONS]\n"
     "  glyphsheet export SOURCE -o FILE [--format FORMAT] [--name NAME]\n"
     "                    [--layout glyphs|planes] [--bits lsb-top|msb-top]\n"
     "                    [--label NAME] [--org ADDR] [--codes LIST]\n"
     "                    [--codes-from FILE] [SOURCE OPTIONS]\n"
     "  glyphsheet export SOURCE -o FOLDER --format arduino [--name NAME]\n"
     "                    [--layout glyphs|planes] [--bits lsb-top|msb-top]\n"
     "                    [--codes LIST] [--codes-from FILE] [SOURCE OPTIONS]",
     "      Draws the sheet import makes of SOURCE N times enlarged (default 8,\n"
     "      1 to 32) with a faint cell grid, to edit in any image editor and\n"
     "      import again. --labels adds the hex digit of each cell row and\n"
     "      column above and left of the chart (import skips that band);\n"
     "      --grid outlines every pixel from scale 3 on.\n"
     "      Or writes the font as FILE, source for a controller's toolchain,\n"
     "      the format chosen by the name of FILE (or --format FORMAT, which\n"
     "      -o - needs for anything but PNG; text formats may go to a terminal):\n"
     "      - .h: a C header, static const uint8_t NAME[256][6], where\n"
     "        NAME[code][k] is pixel column k of code; in flash (PROGMEM) on\n"
     "        AVR, read with pgm_read_byte(&NAME[code][k]); plain const\n"
     "        elsewhere; NAME_WIDTH, NAME_HEIGHT, NAME_FIRST (the first code)\n"
     "        and NAME_COUNT in upper case.\n"
     "        .c: the same without the include guard.\n"
     "      - .s: GNU as for avr-as and avr-gcc, a global object NAME of 1,536\n"
     "        bytes in .progmem.data.\n"
     "      - .inc: avra, byte for byte what chars2inc writes from the sheet;\n"
     "        --label NAME (or --name NAME) puts that label before the data,\n"
     "        --org ADDR sets the origin, a word address on a 256-byte\n"
     "        boundary (a multiple of 0x80; default 0x80).\n"
     "      --name NAME: the table's name in C and GNU as (default font6x8, a C\n"
     "      identifier). --layout glyphs: the six columns of a code together,\n"
     "      NAME[code][k] (default for .h, .c, .s); planes: column k of every\n"
     "      code together, NAME[k][code], as in chars2inc's file (default for\n"
     "      .inc). --bits lsb-top: bit 0 of a value is the top pixel row, as\n"
     "      the SSD1306 and PCD8544 take it (default); msb-top: bit 7 is.\n"
     "      --format arduino writes the Arduino library folder FOLDER, to drop\n"
     "      into a sketchbook's libraries/, named after the folder unless --name\n"
     "      is given (made a C identifier if it is none, which the summary says):\n"
     "      library.properties, src/NAME.h\n"
     "      declaring const uint8_t NAME[NAME_COUNT][6] in flash (NAME_FIRST\n"
     "      is its first code), src/NAME.c defining it, and the sketch\n"
     "      examples/Hello/Hello.ino, which writes a line on an SSD1306 at I2C\n"
     "      address 0x3C. The folder is made whole beside FOLDER, then moved\n"
     "      there; a folder already there is replaced only if glyphsheet\n"
     "      wrote it (the first line of its library.properties says so).\n"
     "      --codes LIST: only these codes are read from SOURCE (as import\n"
     "      --codes) and written, in code order. One range without gaps, such\n"
     "      as 0x20-0x7E (95 glyphs, 570 bytes), is indexed by code - FIRST; it\n"
     "      states FIRST and COUNT as NAME_FIRST and NAME_COUNT (#define in C,\n"
     "      .equ in GNU as) or, in avra, which then needs --label (or --name),\n"
     "      as LABEL_FIRST and LABEL_COUNT (.equ), all in upper case. A set with\n"
     "      gaps, such as 0x20-0x7E,0xB0 (96 glyphs, 576 bytes), holds its\n"
     "      glyphs one after another: in C, NAME_glyph(code) is a code's row\n"
     "      (-1 for a code not held), a search over the runs of codes in\n"
     "      NAME_runs (or NAME_index, 256 bytes, where that is smaller); in GNU\n"
     "      as and avra, NAME_RUNS and, for each run n from 0, NAME_RUNn_FIRST,\n"
     "      NAME_RUNn_COUNT and NAME_RUNn_ROW give its first code, count and\n"
     "      the row of its first code. Import reads back only a table of all\n"
     "      256 codes.\n"
     "      --codes-from FILE (once for each file): the codes of the characters\n"
     "      FILE prints join LIST: the string literals and character constants\n"
     "      of a C, C++, Arduino or assembler source (.c .h .cpp .ino .S .s\n"
     "      .asm .inc; escapes decoded, \\xHH and octal ones naming a code\n"
     "      itself), every character of any other file; UTF-8, through\n"
     "      --codepage (iso8859-1 without one); control characters are left\n"
     "      out and those the page lacks named in a warning.\n"
     "      --codepage NAME (for a sheet too) says the page the codes follow:\n"
     "      the C sources and the library then hold NAME_CODEPAGE and\n"
     "      NAME_code(codepoint), the code of a Unicode character (-1 for one\n"
     "      the page lacks or the table does not hold), by which the library's\n"
     "      example draws UTF-8 text.\n"
     "      FORMAT is png, bmp, pgm, h, c, s, inc or arduino.\n",
     nullptr,
     "-o IMAGE or -o FILE: an image (.png, .bmp or .pgm) or a font source (.h, .c, .s or .inc), named so or "
     "given --format; or -o FOLDER --format arduino",
     DefaultExportScale, MaxScale, false, RunExport, ChooseExportFormat},
    {"preview",
     "preview SOURCE -o IMAGE [--text TEXT] [--scale N]\n"
     "                     [--labels] [--grid] [--plain] [SOURCE OPTIONS]",
     "      Draws the 256 glyphs of SOURCE (an include file written by\n"
     "      chars2inc, or anything import reads) as the display shows them, a\n"
     "      16x16 chart, each display pixel N x N (default 4, 1 to 16); TEXT, if\n"
     "      given, is drawn below it, a cell row a line. --labels and --grid:\n"
     "      the hex digits of the chart's rows and columns, and a line round\n"
     "      every cell. An include file may have LF or CR LF line ends,\n"
     "      ; comments, blank lines, lower-case hex, a byte-order mark or a\n"
     "      Ctrl-Z at its end, as the assembler allows.\n"
     "      --plain draws TEXT alone, black on white, exactly as the display's\n"
     "      pixels are lit: no chart, no margin, no display look.\n",
     nullptr, "-o IMAGE (.png, .bmp or .pgm)", DefaultPreviewScale, MaxPreviewScale, false, RunPreview, nullptr},
    {"show", "show SOURCE [CODES] [--text TEXT] [SOURCE OPTIONS]",
     "      Prints the glyphs of SOURCE (what import would make of it) in the\n"
     "      terminal in Unicode half blocks, each under its code; CODES such as\n"
     "      0x41-0x5A,0x61 or 65 (default all 256). With --text, draws TEXT\n"
     "      instead, glyph beside glyph and line under line as the display\n"
     "      shows it.\n",
     nullptr, nullptr, 0, 0, true, RunShow, nullptr},
};

// A switch that may be given once.
bool SetOnce(const char* name, bool& flag, std::string& error) {
    // The flag is the option's own field, so a second use fails before anything changes.
    if (flag) {
        error = std::string(name) + " is given twice";
        return false;
    }
    flag = true;
    return true;
}

// An option's value that may be given once.
bool TakeOnce(const char* name, const std::string& value, std::string& target, bool& given, std::string& error) {
    if (given) {
        error = std::string(name) + " is given twice";
        return false;
    }
    target = value;
    given = true;
    return true;
}

bool ApplyOutput(const std::string& value, Options& options, std::string& error) {
    return TakeOnce("-o", value, options.Output, options.HasOutput, error);
}

// HasScale refuses a second --scale even when it names the same number; ParseScale takes 1 to
// high, the bound ParseOptions copied from the command.
bool ApplyScale(const std::string& value, Options& options, std::string& error) {
    const uint32_t high = options.MaxScale;
    if (options.HasScale || !ParseScale(value, high, options.Scale)) {
        error = "--scale takes one whole number from 1 to " + std::to_string(high) + ", not '" + value + "'";
        return false;
    }
    options.HasScale = true;
    return true;
}

bool ApplyText(const std::string& value, Options& options, std::string& error) {
    return TakeOnce("--text", value, options.RawText, options.HasText, error);
}

// The checks run in order: given twice, empty, unknown. FindCodePage fills options.CodePage, and
// the page is found once here for both the font and the text.
bool ApplyCodePage(const std::string& value, Options& options, std::string& error) {
    if (options.HasCodePage) {
        error = "--codepage is given twice";
        return false;
    }
    if (value.empty()) {
        error = "--codepage needs a code page name, not ''";
        return false;
    }
    if (!FindCodePage(value, options.CodePage)) {
        error = "no code page '" + value + "'; glyphsheet knows " + CodePageNames();
        return false;
    }
    options.HasCodePage = true;
    return true;
}

// An empty MapFile means no --map yet, so an empty value is refused: it could not be told from
// none.
bool ApplyMap(const std::string& value, Options& options, std::string& error) {
    if (!options.Read.MapFile.empty()) {
        error = "--map is given twice";
        return false;
    }
    if (value.empty()) {
        error = "--map needs a file name, not ''";
        return false;
    }
    options.Read.MapFile = value;
    return true;
}

bool ApplyShift(const std::string& value, Options& options, std::string& error) {
    if (!ParseShift(value, options.Read.ShiftX, options.Read.ShiftY)) {
        error = "--shift takes X,Y, two whole numbers from -" + std::to_string(MaxShift) + " to " +
                std::to_string(MaxShift) + " (such as 0,-2), not '" + value + "'";
        return false;
    }
    return true;
}
// Switches are called with an empty value, which they ignore.
bool ApplyJoinLines(const std::string&, Options& options, std::string& error) {
    return SetOnce("--join-lines", options.Read.JoinLines, error);
}
// Read.Size of 0 stands for no --size, and ParseScale accepts nothing below 1, so a given size is
// never 0.
bool ApplySize(const std::string& value, Options& options, std::string& error) {
    uint32_t size = 0;
    if (options.Read.Size != 0 || !ParseScale(value, MaxOutlineSize, size)) {
        error = "--size takes one whole number of pixels from " + std::to_string(MinOutlineSize) + " to " +
                std::to_string(MaxOutlineSize) + ", not '" + value + "'";
        return false;
    }
    options.Read.Size = static_cast<int>(size);
    return true;
}
bool ApplyVerbose(const std::string&, Options& options, std::string& error) {
    return SetOnce("--verbose", options.Read.Verbose, error);
}
bool ApplyLabels(const std::string&, Options& options, std::string& error) {
    return SetOnce("--labels", options.Picture.Labels, error);
}
bool ApplyGrid(const std::string&, Options& options, std::string& error) {
    return SetOnce("--grid", options.Picture.Grid, error);
}
bool ApplyPlain(const std::string&, Options& options, std::string& error) {
    return SetOnce("--plain", options.Picture.Plain, error);
}

// The font source options: each value is checked here, and whether the
// chosen format takes it once the format is known.
bool NoteSourceOption(const char* name, Options& options, std::string& error) {
    for (const std::string& given : options.SourceOptionsGiven) {
        if (given == name) {
            error = std::string(name) + " is given twice";
            return false;
        }
    }
    options.SourceOptionsGiven.push_back(name);
    return true;
}
// Lower-cases the value, then accepts a font source format, arduino, or an image extension without
// any dot. Example: PNG is taken as png, while .png and x.png fail the dot test. A refused value
// is quoted to at most 20 characters.
bool ApplyFormat(const std::string& value, Options& options, std::string& error) {
    if (options.HasFormat) {
        error = "--format is given twice";
        return false;
    }
    // Case does not matter, as in the output's name.
    std::string format = value;
    for (char& c : format) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    ImageFormat image;
    if (!IsFontSourceFormat(format) && format != ArduinoFormat &&
        (format.empty() || !ImageFormatOfName("." + format, image) || format.find('.') != std::string::npos)) {
        error = "--format is png, bmp, pgm, h, c, s, inc or arduino, not '" + value.substr(0, 20) + "'";
        return false;
    }
    options.Format = format;
    options.HasFormat = true;
    return true;
}
// Name is stored before the checks; a refused value ends the run, so a bad name is never used.
bool ApplyName(const std::string& value, Options& options, std::string& error) {
    options.Source.Name = value;
    return NoteSourceOption("--name", options, error) && CheckSourceName(value, error);
}
bool ApplyLayout(const std::string& value, Options& options, std::string& error) {
    // LayoutGiven lets later code tell a chosen --layout from the format's default layout.
    options.Source.LayoutGiven = true;
    return NoteSourceOption("--layout", options, error) && ParseFontLayout(value, options.Source.Layout, error);
}
bool ApplyBits(const std::string& value, Options& options, std::string& error) {
    return NoteSourceOption("--bits", options, error) && ParseFontBits(value, options.Source.Bits, error);
}
bool ApplyLabel(const std::string& value, Options& options, std::string& error) {
    options.Source.Label = value;
    return NoteSourceOption("--label", options, error) && CheckAvraLabel(value, error);
}
bool ApplyOrigin(const std::string& value, Options& options, std::string& error) {
    // Room for one code here; once --codes is known, for the table written.
    options.OriginText = value;
    return NoteSourceOption("--org", options, error) &&
           ParseOriginWord(value, options.Source.OriginWord, error, GlyphWidth);
}

bool ApplyFit(const std::string& value, Options& options, std::string& error) {
    const struct {
        const char* Word;
        GlyphFit Fit;
    } fits[] = {{"common", GlyphFit::Common}, {"each", GlyphFit::Each}, {"centre", GlyphFit::Centre}};
    // The once check comes before the word is matched, so even a refused --fit counts as given;
    // the run stops at that error anyway.
    if (!SetOnce("--fit", options.HasFit, error)) return false;
    for (const auto& fit : fits) {
        if (value == fit.Word) {
            options.Read.Fit = fit.Fit;
            return true;
        }
    }
    error = "--fit is common, each or centre, not '" + value.substr(0, 20) + "'";
    return false;
}

bool ApplyThreshold(const std::string& value, Options& options, std::string& error) {
    uint32_t percent = 0;
    // Read.Threshold of 0 means none was given; ParseScale keeps a given one between 1 and
    // MaxCoverageThreshold.
    if (options.Read.Threshold != 0 || !ParseScale(value, MaxCoverageThreshold, percent)) {
        error = "--threshold takes one whole number of percent from 1 to " + std::to_string(MaxCoverageThreshold) +
                ", not '" + value + "'";
        return false;
    }
    options.Read.Threshold = static_cast<int>(percent);
    return true;
}

bool ApplyFace(const std::string& value, Options& options, std::string& error) {
    // Digits alone, no more than MaxFace has.
    const bool digits = !value.empty() && value.size() <= 5 && value.find_first_not_of("0123456789") == std::string::npos;
    // FaceGiven does the once check, because Read.Face alone cannot show whether --face was given.
    if (options.FaceGiven || !digits || std::stoul(value) > static_cast<unsigned long>(MaxFace)) {
        error = "--face takes one whole number from 0 to " + std::to_string(MaxFace) + ", not '" + value.substr(0, 20) + "'";
        return false;
    }
    options.FaceGiven = true;
    options.Read.Face = static_cast<int>(std::stoul(value));
    return true;
}

bool ApplyBase(const std::string& value, Options& options, std::string& error) {
    // As with --map, an empty Base means none yet, so an empty value is refused.
    if (!options.Read.Base.empty()) {
        error = "--base is given twice";
        return false;
    }
    if (value.empty()) {
        error = "--base needs a sheet's file name, not ''";
        return false;
    }
    options.Read.Base = value;
    return true;
}

// May be given any number of times; the files are kept in the order given.
bool ApplyCodesFrom(const std::string& value, Options& options, std::string& error) {
    if (value.empty()) {
        error = "--codes-from needs a file name, not ''";
        return false;
    }
    options.Read.CodesFrom.push_back(value);
    return true;
}

bool ApplyCodes(const std::string& value, Options& options, std::string& error) {
    // The once check runs before parsing, so a second --codes is refused whatever it says;
    // ParseCodeSet fills Read.Codes.
    return TakeOnce("--codes", value, options.CodeSetText, options.HasCodeSet, error) &&
           ParseCodeSet(value, options.Read.Codes, error);
}

bool SourceOptionGiven(const Options& options, const char* name) {
    for (const std::string& given : options.SourceOptionsGiven) {
        if (given == name) return true;
    }
    return false;
}

// export's format: --format, else the output's name (standard output: PNG);
// then the options that format has no use for are refused.
bool ChooseExportFormat(Options& options, std::string& error) {
    // The format the output's name implies, or empty when the name implies none.
    std::string named;
    ImageFormat image;
    // A font source name is tried first and fills named itself; only then is an image name tried
    // and mapped to its word. Standard output never implies a format.
    if (options.Output != StandardOutputName && !FontSourceFormatOfName(options.Output, named) &&
        ImageFormatOfName(options.Output, image)) {
        named = image == ImageFormat::Png ? "png" : image == ImageFormat::Bmp ? "bmp" : "pgm";
    }
    // Example: -o font.h --format png fails, naming h against png.
    if (options.HasFormat && !named.empty() && named != options.Format) {
        error = options.Output + " is named as " + named + ", but --format is " + options.Format;
        return false;
    }
    if (!options.HasFormat) {
        // -o - with no --format is PNG.
        options.Format = options.Output == StandardOutputName ? "png" : named;
    }
    if (options.Format.empty()) {
        error = options.Output + ": name the image " + ImageNameChoices + ", or the font source .h, .c, .s or " +
                ".inc; its name chooses the format (or give --format)";
        return false;
    }
    const PictureOptions& picture = options.Picture;
    const bool library = options.Format == ArduinoFormat;
    // An image takes none of the font source options, and the error names the first one given.
    if (!IsFontSourceFormat(options.Format) && !library) {
        if (!options.SourceOptionsGiven.empty()) {
            error = options.SourceOptionsGiven[0] + " is for font sources (.h, .c, .s, .inc), not an image";
            // With -o - and no --format the format fell to png, so the message says how to get a
            // font source there.
            if (options.Output == StandardOutputName && !options.HasFormat) error += "; -o - needs --format for one";
            return false;
        }
        return true;
    }
    // From here the output is a font source or a library, so the picture options are refused,
    // --scale named first.
    if (options.HasScale || picture.Labels || picture.Grid) {
        error = std::string(options.HasScale ? "--scale" : picture.Labels ? "--labels" : "--grid") +
                " is for images; " +
                (library ? std::string("an Arduino library") : "a font source (." + options.Format + ")") +
                " has no picture";
        return false;
    }
    const bool avra = options.Format == "inc";
    // An avra include names its table by a label: --name gives it as well.
    if (avra && SourceOptionGiven(options, "--name")) {
        if (SourceOptionGiven(options, "--label")) {
            error = "--name and --label both name the label of an avra include (.inc); give one";
            return false;
        }
        options.Source.Label = options.Source.Name;
        options.Source.Name = DefaultFontName;
        if (!CheckAvraLabel(options.Source.Label, error)) {
            const std::string asLabel = "--label ";
            if (error.compare(0, asLabel.size(), asLabel) == 0) error.replace(0, asLabel.size(), "--name ");
            return false;
        }
    }
    if (options.HasCodeSet) {
        // One range is indexed from its first code; a set with gaps through its runs.
        SetHeldCodes(options.Read.Codes, options.Source);
        // An avra table of part of the codes states its first code and count after its label, so
        // it needs one, given by --label or moved from --name above.
        if (avra && options.Source.Label.empty()) {
            error = "--codes: an avra include (.inc) of a part of the codes names its first code and count after "
                    "its label: give it --label";
            return false;
        }
    }
    // The origin is checked again now that the code count is known, with room for GlyphWidth bytes
    // per code.
    if (avra && SourceOptionGiven(options, "--org") &&
        !ParseOriginWord(options.OriginText, options.Source.OriginWord, error,
                         GlyphWidth * options.Source.CodeCount)) {
        return false;
    }
    // A library is several files in a folder, so it cannot go to standard output.
    if (library && options.Output == StandardOutputName) {
        error = "an Arduino library is a folder: name it with -o FOLDER, not -";
        return false;
    }
    // Without --name a library is named after its folder, so that two are never one.
    if (library && !SourceOptionGiven(options, "--name")) {
        options.Source.Name = LibraryNameOfFolder(options.Output, options.LibraryNameNote);
    }
    // The name, whether given or made from the folder's, must pass as an Arduino library name.
    if (library && !CheckArduinoLibraryName(options.Source.Name, error)) return false;
    // --label and --org were recorded before the format was known, and are refused here for
    // anything but .inc.
    if (!avra && SourceOptionGiven(options, "--label")) {
        error = "--label is for an avra include (.inc); name the table with --name";
        return false;
    }
    if (!avra && SourceOptionGiven(options, "--org")) {
        error = "--org is for an avra include (.inc); a table in C or GNU as is placed by the linker";
        return false;
    }
    return true;
}


// The commands that read a SOURCE: each takes every source option
// (SourceOptionsHelp), and a new source option is a row with this list.
const char SourceReaders[] = "import export preview show";
// The commands that draw --text (TextHelp).
const char TextDrawers[] = "preview show";

// A new option is a row here, its Apply above, its field in Options, and its
// words in the synopsis and help of each command that takes it (or in
// SourceOptionsHelp, for a source option).
const OptionSpec OptionTable[] = {
    {"-o", true, "import export preview", ApplyOutput},
    {"--scale", true, "export preview", ApplyScale},
    {"--text", true, TextDrawers, ApplyText},
    {"--codepage", true, SourceReaders, ApplyCodePage},
    {"--map", true, SourceReaders, ApplyMap},
    {"--shift", true, SourceReaders, ApplyShift},
    {"--join-lines", false, SourceReaders, ApplyJoinLines},
    {"--size", true, SourceReaders, ApplySize},
    {"--threshold", true, SourceReaders, ApplyThreshold},
    {"--face", true, SourceReaders, ApplyFace},
    {"--fit", true, SourceReaders, ApplyFit},
    {"--verbose", false, SourceReaders, ApplyVerbose},
    {"--labels", false, "export preview", ApplyLabels},
    {"--grid", false, "export preview", ApplyGrid},
    {"--plain", false, "preview", ApplyPlain},
    {"--format", true, "export", ApplyFormat},
    {"--name", true, "export", ApplyName},
    {"--layout", true, "export import", ApplyLayout},
    {"--bits", true, "export import", ApplyBits},
    {"--label", true, "export", ApplyLabel},
    {"--org", true, "export", ApplyOrigin},
    {"--codes", true, "import export", ApplyCodes},
    {"--codes-from", true, "import export", ApplyCodesFrom},
    {"--base", true, "import", ApplyBase},
};

// help without dashes counts only as the first word, in RunGlyphsheet.
bool IsHelpWord(const std::string& word) { return word == "--help" || word == "-h"; }

// Names match exactly, so case matters.
const CommandSpec* FindCommand(const std::string& name) {
    for (const CommandSpec& command : CommandTable) {
        if (name == command.Name) return &command;
    }
    return nullptr;
}

// Whether the space-separated list of commands names command.
bool InCommandList(const char* commands, const std::string& command) {
    // Spaces on both sides match whole words only: for the list "export preview", the word view is
    // not found, since " view " does not occur.
    const std::string list = std::string(" ") + commands + " ";
    return list.find(" " + command + " ") != std::string::npos;
}

bool TakesOption(const OptionSpec& option, const std::string& command) {
    return InCommandList(option.Commands, command);
}

// Returns null both for an unknown name and for a known option the command does not take, so both
// give the same unknown-option message.
const OptionSpec* FindOption(const std::string& name, const std::string& command) {
    for (const OptionSpec& option : OptionTable) {
        if (name == option.Name && TakesOption(option, command)) return &option;
    }
    return nullptr;
}

// Example: four commands give "import, export, preview and show".
std::string CommandNames() {
    std::string names;
    const size_t count = sizeof CommandTable / sizeof CommandTable[0];
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) names += i + 1 == count ? " and " : ", ";
        names += CommandTable[i].Name;
    }
    return names;
}

// Prints every command's synopsis and help in table order, then all the shared sections.
void ShowHelp(std::ostream& out) {
    out << "Usage:\n";
    for (const CommandSpec& command : CommandTable) out << "  glyphsheet " << command.Synopsis << "\n" << command.Help;
    out << "  glyphsheet COMMAND --help\n"
           "      Shows that command's help alone.\n"
           "  glyphsheet --help | --version\n"
           "      Shows this text, or the version.\n"
        << SourceOptionsHelp << TextHelp << FilesHelp << ExitHelp;
}

// Prints one command's synopsis and help, then only the shared sections that concern it.
void ShowCommandHelp(const CommandSpec& command, std::ostream& out) {
    out << "Usage:\n  glyphsheet " << command.Synopsis << "\n" << command.Help;
    if (InCommandList(SourceReaders, command.Name)) out << SourceOptionsHelp;
    if (InCommandList(TextDrawers, command.Name)) out << TextHelp;
    // What outputs and images do matters to the commands that write one.
    if (FindOption("-o", command.Name)) out << FilesHelp;
    out << ExitHelp;
}

// show's operands are FILE [CODES]; every other command's one input file.
bool TakeOperand(const CommandSpec& command, const std::string& arg, Options& options, std::string& error) {
    // The first operand is always the input; a second is kept as CODES only by a command that
    // takes codes, and any other extra operand is refused.
    if (!options.HasInput) {
        options.Input = arg;
        options.HasInput = true;
    } else if (command.TakesCodes && !options.HasCodes) {
        options.Codes = arg;
        options.HasCodes = true;
    } else {
        error = command.TakesCodes ? ShowOperands : "one input file only: '" + options.Input + "' and '" + arg + "'";
        return false;
    }
    return true;
}

// Fills options from args, whose first word is the command; on failure error says why and options
// may be partly filled.
bool ParseOptions(const CommandSpec& command, const std::vector<std::string>& args, Options& options,
                  std::string& error) {
    options.Command = command.Name;
    // The command's defaults are set before any Apply runs, so ApplyScale checks against this
    // command's MaxScale while HasScale still tells whether --scale was given.
    options.Scale = command.DefaultScale;
    options.MaxScale = command.MaxScale;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone '-' is an operand, not an option.
        if (arg.size() > 1 && arg[0] == '-') {
            const OptionSpec* option = FindOption(arg, command.Name);
            if (!option) {
                error = "unknown option '" + arg + "' for " + options.Command;
                return false;
            }
            std::string value;
            // Switches get an empty value; an option taking a value takes the next word whatever
            // it is, even one starting with '-'.
            if (option->TakesValue) {
                if (i + 1 >= args.size()) {
                    error = arg + " needs a value";
                    return false;
                }
                value = args[++i];
            }
            if (!option->Apply(value, options, error)) return false;
        } else if (!TakeOperand(command, arg, options, error)) {
            return false;
        }
    }
    if (!options.HasInput) {
        error = command.TakesCodes ? ShowOperands : options.Command + " needs an input file";
        return false;
    }
    // CODES and the text are decoded only after the loop, so they do not depend on whether
    // --codepage comes before or after them.
    if (options.HasCodes && !ParseCodeList(options.Codes, options.CodeList, error)) return false;
    if (options.HasCodes && options.HasText) {
        error = "show draws the glyphs of CODES or the text of --text, not both";
        return false;
    }
    if (options.HasText &&
        !ParseTextLines(options.RawText, options.HasCodePage ? &options.CodePage : nullptr, options.TextLines, error)) {
        return false;
    }
    const PictureOptions& picture = options.Picture;
    if (picture.Plain && (picture.Labels || picture.Grid)) {
        error = "--plain draws the text alone: --labels and --grid apply to the chart";
        return false;
    }
    size_t textCodes = 0;
    // Codes are counted across all lines, so text whose lines hold no codes counts as no text for
    // --plain.
    for (const std::string& line : options.TextLines) textCodes += line.size();
    if (picture.Plain && textCodes == 0) {
        error = "--plain draws the text alone: give it --text with one code or more";
        return false;
    }
    // A default output is set only for commands that take -o; show takes none and keeps Output
    // empty.
    if (!options.HasOutput && FindOption("-o", command.Name)) {
        if (!command.DefaultOutput) {
            error = options.Command + " needs " + command.OutputWanted;
            return false;
        }
        options.Output = command.DefaultOutput;
    }
    // Settle runs last, once every option is in place, and may still refuse the line.
    return command.Settle == nullptr || command.Settle(options, error);
}

}  // namespace

// Returns the exit status; out gets the help, the version and show's drawing, err every message.
int RunGlyphsheet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << "glyphsheet: no command given" << SeeHelp << "\n";
        return ExitUsage;
    }
    // --version is recognised only as the first word.
    if (args[0] == "--version") {
        out << "glyphsheet " << GLYPHSHEET_VERSION << "\n";
        return ExitSuccess;
    }
    // "glyphsheet help import" as well as "glyphsheet import --help".
    const bool helpFirst = IsHelpWord(args[0]) || args[0] == "help";
    const CommandSpec* command = FindCommand(helpFirst && args.size() > 1 ? args[1] : args[0]);
    if (helpFirst) {
        if (args.size() > 1 && !command) {
            err << "glyphsheet: no help for '" << VisibleMessage(args[1]) << "'; the commands are " << CommandNames() << "\n";
            return ExitUsage;
        }
        command ? ShowCommandHelp(*command, out) : ShowHelp(out);
        return ExitSuccess;
    }
    if (!command) {
        err << "glyphsheet: unknown command '" << VisibleMessage(args[0]) << "'; the commands are " << CommandNames() << SeeHelp
            << "\n";
        return ExitUsage;
    }
    // A help word anywhere after the command shows that command's help, but the value of an option
    // that takes one is skipped, so --text --help draws the text --help. FindOption knows only
    // this command's options, so values of options it does not take are not skipped.
    for (size_t i = 1; i < args.size(); ++i) {
        const OptionSpec* option = FindOption(args[i], command->Name);
        if (option && option->TakesValue) {
            ++i;  // its value, even if it reads --help
        } else if (IsHelpWord(args[i])) {
            ShowCommandHelp(*command, out);
            return ExitSuccess;
        }
    }
    Options options;
    std::string error;
    if (!ParseOptions(*command, args, options, error)) {
        err << "glyphsheet: " << VisibleMessage(error) << SeeHelp << "\n";
        return ExitUsage;
    }
    Remarks remarks;
    bool ok = false;
    // Memory that cannot be had, however deep the read or the drawing, fails
    // the run as any other failure does, naming the file it was working on.
    try {
        ok = command->Run(options, out, remarks, error);
    } catch (const std::bad_alloc&) {
        error = (options.HasInput ? options.Input + ": " : std::string()) + "out of memory";
    }
    // Warnings, then notes, are printed whether or not the run succeeded, and before the error
    // line.
    for (const std::string& warning : remarks.Warnings) err << "glyphsheet: warning: " << VisibleMessage(warning) << "\n";
    for (const std::string& note : remarks.Notes) err << "glyphsheet: " << VisibleMessage(note) << "\n";
    if (!ok) {
        err << "glyphsheet: " << VisibleMessage(error) << "\n";
        // Options the source has no use for (--size for a bitmap font, a
        // TrueType font without it) are the command line's mistake.
        return remarks.UsageError ? ExitUsage : ExitFailure;
    }
    return ExitSuccess;
}

}  // namespace glyphsheet
