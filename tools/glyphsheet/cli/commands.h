// The four things glyphsheet does, each from a source (anything import reads)
// to an output: import (a sheet), export (an image or font source), preview
// (the display's picture), show (terminal text). Remarks are collected; a
// failure leaves the output as it was.
#ifndef GLYPHSHEET_COMMANDS_H
#define GLYPHSHEET_COMMANDS_H

#include <string>
#include <vector>

#include "fonts/include_decode.h"
#include "images/image_formats.h"
#include "model/glyph_placement.h"
#include "model/sheet_image.h"
#include "outputs/font_source_options.h"

namespace glyphsheet {

typedef std::vector<std::string> Warnings;

// What a command says besides its output, and what kind its failure is.
struct Remarks {
    std::vector<std::string> Warnings;  // what was lost or looks wrong
    std::vector<std::string> Notes;     // what was done, where nothing was lost
    bool UsageError = false;  // the failure is of the options given for the source: a command-line mistake
};

struct CodeMap;

// What the source options change: every command that reads a source takes
// them, and they apply to fonts.
struct ReadOptions {
    const CodeMap* CodePage = nullptr;  // --codepage, already found; or none
    bool PageAlsoForText = false;       // the page reads --text too, so a source that is no font keeps it
    std::string MapFile;                // a --map file, or empty
    int ShiftX = 0, ShiftY = 0;
    bool JoinLines = false;  // box-drawing and block characters reach the cell's edges
    int Size = 0;            // --size for outline fonts; 0 when not given
    TableForm Form;          // --layout and --bits for font tables
    bool Verbose = false;  // list each code left empty, glyph clipped, block mixed
    // --codes: CharacterCount entries, true where the code is taken from the
    // source; empty: every code. export reads its source by this too.
    std::vector<bool> Codes;
    // --codes-from: files whose printed characters join Codes (through the
    // page, or iso8859-1 without one), before the source is read.
    std::vector<std::string> CodesFrom;
    std::string Base;  // --base: the sheet to start from, or empty
    GlyphFit Fit = GlyphFit::Common;  // export and show read their source by it too
    int Threshold = 0;                // --threshold for outline fonts; 0 when not given
    int Face = 0;                     // --face: the font of a collection
};
bool ImportSheet(const std::string& source, const std::string& output, const ReadOptions& options, Remarks& remarks,
                 std::string& error);

// Labels and grids on the pictures of export and preview; Plain (preview
// only): the text alone, ink on paper (DrawPlainLines), instead of the chart.
struct PictureOptions {
    bool Labels = false;
    bool Grid = false;
    bool Plain = false;
};

// export in a format chosen by the caller: an image, or a font source
// ("h", "c", "s", "inc"; see outputs/font_source.h), which is text and so
// may go to a terminal.
bool ExportImage(const std::string& source, const std::string& output, ImageFormat format, uint32_t scale,
                 const PictureOptions& picture, const ReadOptions& read, Remarks& remarks, std::string& error);
bool ExportFontSource(const std::string& source, const std::string& output, const std::string& format,
                      const FontSourceOptions& options, const ReadOptions& read, Remarks& remarks,
                      std::string& error);

// export --format arduino: the Arduino library folder of codes first to
// first + count - 1 (see outputs/arduino_library.h). A folder already at
// output is replaced only if glyphsheet wrote it.
const char ArduinoFormat[] = "arduino";
bool ExportArduinoLibrary(const std::string& source, const std::string& output, const FontSourceOptions& options,
                          uint32_t first, uint32_t count, const ReadOptions& read, Remarks& remarks,
                          std::string& error);
// preview: the chart of the source's glyphs as the display shows them, with
// lines of codes under it; or with Plain, the lines alone.
bool PreviewSource(const std::string& source, const std::string& output, const std::vector<std::string>& lines,
                   uint32_t scale, const PictureOptions& picture, const ReadOptions& read, Remarks& remarks,
                   std::string& error);

// show: the glyphs of codes (all when empty), or lines of codes as the
// display shows them when there are lines, as terminal text.
bool ShowSource(const std::string& source, const std::vector<uint8_t>& codes, const std::vector<std::string>& lines,
                const ReadOptions& read, std::string& text, Remarks& remarks, std::string& error);

}  // namespace glyphsheet

#endif
