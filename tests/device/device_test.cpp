// The demo firmware of examples/avr on a simulated ATmega8 and SSD1306, and the
// Arduino sketch of examples/arduino on a simulated Uno with the display on
// I2C: what the display RAM holds must be the screen's text drawn from
// Chars.inc's own bytes, a flipped bit in the include must show exactly where
// its glyph is drawn, and glyphsheet's plain preview must be the display's
// picture.
#include <fcntl.h>
#include <sys/stat.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <sstream>
#include <string>
#include <vector>

#include "outputs/drawing.h"
#include "images/png_io.h"
#include "display_picture.h"
#include "simulated_board.h"
#include "tests/support/files.h"
#include "tests/support/processes.h"
#include "tool_run.h"

namespace {

const std::string SourceDir = CHARS_DEVICE_SOURCE_DIR;
const std::string WorkDir = CHARS_DEVICE_WORK_DIR;
const std::string GlyphsheetProgram = CHARS_DEVICE_GLYPHSHEET;
const char FirmwareName[] = "demo.asm";
const char IdleLabel[] = "Idle";
// The demo needs about 1.2 million cycles (some 800 for each SPI byte); past
// twelve times that it is stuck.
const uint64_t CycleLimit = 15000000;
const int GlyphWidth = 6;
const int CodeCount = 256;
const uint32_t PictureScale = 4;  // of the display's picture in the README

// What the firmware's Screen table says, stated again here: page, first pixel
// column, codes.
struct ScreenLine {
    int Page;
    int Column;
    std::string Text;
};
const ScreenLine Screen[] = {
    {0, 0, "Chars.inc on SSD1306!"},
    {2, 0, "Caf\xE9 21.5\xB0" "C \xB1" "2 \xB5" "A"},
    {4, 9, "Gr\xFC\xDF" "e, Se\xF1" "or!"},
    {7, 0, "0123456789+-*/=<>[]{}"},
};

typedef std::vector<std::vector<uint8_t>> FontColumns;  // [glyph column][code]

// The include file as the converter writes it: ".org" TAB "0x80", then six
// ".db" TAB lines of 256 "$XX" values, CR LF line ends.
bool ParseInclude(const std::string& text, FontColumns& font, std::string& problem) {
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2)
        lines.push_back(text.substr(from, end - from));
    if (from != text.size() || lines.size() != 7 || lines[0] != ".org\t0x80") {
        problem = "not seven CR LF lines beginning with .org 0x80";
        return false;
    }
    font.assign(GlyphWidth, std::vector<uint8_t>());
    for (int column = 0; column < GlyphWidth; ++column) {
        const std::string& line = lines[1 + column];
        if (line.compare(0, 4, ".db\t") != 0 || line.size() != 4 + 4 * CodeCount - 1) {
            problem = "line " + std::to_string(2 + column) + " is not .db with 256 values";
            return false;
        }
        for (int code = 0; code < CodeCount; ++code) {
            const std::string value = line.substr(4 + 4 * code, 3);
            char* end = nullptr;
            const unsigned long byte = strtoul(value.c_str() + 1, &end, 16);
            if (value[0] != '$' || end != value.c_str() + 3) {
                problem = "bad value '" + value + "' in line " + std::to_string(2 + column);
                return false;
            }
            font[column].push_back(static_cast<uint8_t>(byte));
        }
    }
    return true;
}

DisplayRam ExpectedDisplay(const FontColumns& font) {
    DisplayRam ram = {};
    for (const ScreenLine& line : Screen) {
        for (size_t i = 0; i < line.Text.size(); ++i) {
            const uint8_t code = static_cast<uint8_t>(line.Text[i]);
            for (int k = 0; k < GlyphWidth; ++k)
                ram.Bytes[line.Page][line.Column + GlyphWidth * static_cast<int>(i) + k] = font[k][code];
        }
    }
    return ram;
}

struct DeviceRun {
    std::string Problem;  // empty when the firmware was assembled and reached its idle loop
    std::string AssemblerSaid;
    BoardRun Board;
};

// Assembles the demo with the given include text in a fresh folder and runs it
// until the program counter reaches the label stopAt.
DeviceRun AssembleAndRun(const std::string& includeText, const char* stopAt = IdleLabel,
                         uint64_t cycleLimit = CycleLimit) {
    DeviceRun run;
    const std::string avra = FindOnPath("avra");
    TempDir dir;
    WriteFileBytes(dir / FirmwareName, ReadFileBytes(SourceDir + "/examples/avr/" + FirmwareName));
    WriteFileBytes(dir / "Chars.inc", includeText);
    run.Problem = RunTool({avra, "-m", "demo.map", FirmwareName}, dir.Path(), dir / "avra.log");
    run.AssemblerSaid = ReadFileBytes(dir / "avra.log");
    if (!run.Problem.empty()) return run;
    uint32_t idleWord = 0;
    if (!AvraLabelWord(ReadFileBytes(dir / "demo.map"), stopAt, idleWord)) {
        run.Problem = std::string("no label ") + stopAt + " in avra's map file";
        return run;
    }
    run.Board = RunBoard(dir / "demo.hex", 2 * idleWord, cycleLimit);
    run.Problem = run.Board.Problem;
    return run;
}

std::string DescribeByte(int page, int column) {
    return "page " + std::to_string(page) + " column " + std::to_string(column);
}

// The C demo (examples/avr/c) built by its own Makefile with the given
// header as its font6x8.h in a fresh folder, run until it is in demo_idle.
DeviceRun BuildAndRunCDemo(const std::string& headerText) {
    DeviceRun run;
    TempDir dir;
    const std::string demo = SourceDir + "/examples/avr/c/";
    for (const char* name : {"demo.c", "Makefile"}) WriteFileBytes(dir / name, ReadFileBytes(demo + name));
    WriteFileBytes(dir / "font6x8.h", headerText);
    run.Problem = RunTool({FindOnPath("make"), "-C", dir.Path()}, dir.Path(), dir / "make.log");
    run.AssemblerSaid = ReadFileBytes(dir / "make.log");
    if (!run.Problem.empty()) return run;
    run.Problem = RunTool({FindOnPath("avr-nm"), "demo.elf"}, dir.Path(), dir / "nm.txt");
    if (!run.Problem.empty()) return run;
    uint32_t idle = 0;
    char type = 0;
    if (!NmSymbol(ReadFileBytes(dir / "nm.txt"), "demo_idle", idle, type)) {
        run.Problem = "no demo_idle in avr-nm's listing of demo.elf";
        return run;
    }
    run.Board = RunBoard(dir / "demo.hex", idle, CycleLimit);
    run.Problem = run.Board.Problem;
    return run;
}

// The sketch of examples/arduino built by its own Makefile in a fresh folder,
// with the library glyphsheet exports from the sample sheet, and run on the
// simulated Uno until it is in demoIdle.
DeviceRun BuildAndRunSketch() {
    DeviceRun run;
    TempDir dir;
    const std::string sketch = SourceDir + "/examples/arduino/";
    for (const char* folder : {"demo", "libraries"}) EXPECT_EQ(mkdir((dir / folder).c_str(), 0777), 0);
    for (const char* name : {"demo/demo.ino", "Makefile"}) WriteFileBytes(dir / name, ReadFileBytes(sketch + name));
    run.Problem = RunTool({GlyphsheetProgram, "export", SourceDir + "/examples/Chars.raw", "-o",
                           dir / "libraries/font6x8", "--format", "arduino"},
                          dir.Path(), dir / "glyphsheet.log");
    if (!run.Problem.empty()) return run;
    run.Problem = RunTool({FindOnPath("make"), "-C", dir.Path()}, dir.Path(), dir / "make.log");
    run.AssemblerSaid = ReadFileBytes(dir / "make.log");
    if (!run.Problem.empty()) return run;
    run.Problem = RunTool({FindOnPath("avr-nm"), "build/demo.ino.elf"}, dir.Path(), dir / "nm.txt");
    if (!run.Problem.empty()) return run;
    uint32_t idle = 0;
    char type = 0;
    if (!NmSymbol(ReadFileBytes(dir / "nm.txt"), "demoIdle", idle, type)) {
        run.Problem = "no demoIdle in avr-nm's listing of demo.ino.elf";
        return run;
    }
    run.Board = RunBoard(dir / "build/demo.ino.hex", idle, CycleLimit, I2cUno);
    run.Problem = run.Board.Problem;
    return run;
}

// Why the Arduino sketch cannot be built here, or "".
std::string MissingArduino() {
    for (const char* tool : {"make", "arduino-builder", "arduino-ctags", "avr-gcc", "avr-nm"})
        if (FindOnPath(tool).empty())
            return std::string("skipped: ") + tool +
                   " is not installed, and the Arduino packages could not be installed here (Debian packages "
                   "arduino-builder arduino-core-avr arduino-ctags; scripts/install-deps.sh arduino)";
    if (!PathExists("/usr/share/arduino/hardware/arduino/avr/cores/arduino"))
        return "skipped: Debian's Arduino core is not installed (package arduino-core-avr)";
    return "";
}

// Why the C demo cannot be built here, or "".
std::string MissingAvrGcc() {
    for (const char* tool : {"make", "avr-gcc", "avr-objcopy", "avr-nm"})
        if (FindOnPath(tool).empty())
            return std::string(tool) + " is not installed (Debian packages make gcc-avr avr-libc binutils-avr)";
    return "";
}

class Device : public ::testing::Test {
protected:
    void SetUp() override {
        if (needsAvra && FindOnPath("avra").empty()) GTEST_SKIP() << "avra is not installed (Debian package avra)";
        std::string problem;
        sampleText = ReadFileBytes(SourceDir + "/examples/Chars.inc");
        ASSERT_TRUE(ParseInclude(sampleText, sampleFont, problem)) << problem;
    }
    std::string sampleText;
    bool needsAvra = true;
    // A clean build whose run lit the display with the screen drawn from the
    // sample's own bytes; warning is how its tools begin a warning.
    void ExpectTheSampleScreen(const DeviceRun& run, const char* warning) {
        ASSERT_EQ(run.Problem, "") << run.AssemblerSaid;
        EXPECT_EQ(run.AssemblerSaid.find(warning), std::string::npos) << run.AssemblerSaid;
        EXPECT_TRUE(run.Board.DisplayOn);
        RecordProperty("cycles", std::to_string(run.Board.Cycles));
        const DisplayRam expected = ExpectedDisplay(sampleFont);
        for (int page = 0; page < DisplayPages; ++page)
            for (int column = 0; column < DisplayColumns; ++column)
                ASSERT_EQ(int{run.Board.Display.Bytes[page][column]}, int{expected.Bytes[page][column]})
                    << DescribeByte(page, column);
    }
    FontColumns sampleFont;
};

TEST_F(Device, DisplayRamHoldsTheScreenDrawnFromTheIncludesBytes) {
    const DeviceRun run = AssembleAndRun(sampleText);
    ExpectTheSampleScreen(run, "Warning");
}

TEST_F(Device, TheCDemoDrawsTheSamePixelsAsTheAssemblyDemo) {
    const std::string missing = MissingAvrGcc();
    if (!missing.empty()) GTEST_SKIP() << missing;
    const DeviceRun run = BuildAndRunCDemo(ReadFileBytes(SourceDir + "/examples/avr/c/font6x8.h"));
    ExpectTheSampleScreen(run, "warning");
}

// scripts/simulate-display.sh with the simulation built here: the sample's
// include file and its header, and every other form export writes of it,
// give the picture of the display after the assembly demo's run (one
// encoder, so the same pixels give the same bytes).
TEST_F(Device, TheDisplaySimulationOfOnesOwnFontGivesThePicture) {
    const std::string missing = MissingAvrGcc();
    if (!missing.empty()) GTEST_SKIP() << missing;
    const DeviceRun run = AssembleAndRun(sampleText);
    ASSERT_EQ(run.Problem, "") << run.AssemblerSaid;
    std::string expected, error;
    ASSERT_TRUE(glyphsheet::EncodePng(
        DisplayPicture(run.Board.Display, 0, DisplayColumns, 0, DisplayRows, PictureScale), expected, error))
        << error;
    TempDir dir;
    struct Font {
        const char* Path;
        const char* Copy;  // the name the user's file has
    };
    const Font fonts[] = {{"/examples/Chars.inc", "My Font.inc"}, {"/examples/avr/c/font6x8.h", "myfont.h"}};
    const std::string glyphsheetIs = std::string("GLYPHSHEET=") + CHARS_DEVICE_GLYPHSHEET;
    const std::string simulatorIs = std::string("SIMULATE_DISPLAY=") + CHARS_DEVICE_SIMULATE_DISPLAY;
    const std::string script = SourceDir + "/scripts/simulate-display.sh";
    for (const Font& font : fonts) {
        SCOPED_TRACE(font.Path);
        WriteFileBytes(dir / font.Copy, ReadFileBytes(SourceDir + font.Path));
        ASSERT_EQ(RunTool({"/usr/bin/env", simulatorIs, glyphsheetIs, script, font.Copy, "-o", "shown.png"}, dir.Path(),
                          dir / "script.log"),
                  "");
        EXPECT_TRUE(ReadFileBytes(dir / "shown.png") == expected) << "not the picture of the display";
    }
    // The forms export writes besides the demo's own, each shown as the same font.
    const std::vector<std::vector<std::string>> variants = {
        {"msb.inc", "--bits", "msb-top"},
        {"glyphs.inc", "--layout", "glyphs"},
        {"placed.inc", "--label", "Font", "--org", "0x100"},
        {"planes.h", "--layout", "planes", "--bits", "msb-top", "--name", "oled"},
        {"unit.c", "--name", "font_a"},
        {"table.s", "--bits", "msb-top"},
        {"my-lib", "--format", "arduino", "--layout", "planes"},
    };
    for (const std::vector<std::string>& variant : variants) {
        SCOPED_TRACE(variant[0]);
        std::vector<std::string> exportArgs = {CHARS_DEVICE_GLYPHSHEET, "export", SourceDir + "/examples/Chars.raw",
                                               "-o", variant[0]};
        exportArgs.insert(exportArgs.end(), variant.begin() + 1, variant.end());
        ASSERT_EQ(RunTool(exportArgs, dir.Path(), dir / "export.log"), "");
        std::remove((dir / "shown.png").c_str());
        ASSERT_EQ(RunTool({"/usr/bin/env", simulatorIs, glyphsheetIs, script, variant[0], "-o", "shown.png"},
                          dir.Path(), dir / "script.log"),
                  "");
        EXPECT_TRUE(ReadFileBytes(dir / "shown.png") == expected) << "not the picture of the display";
    }
    // What is no font is refused before anything is built.
    WriteFileBytes(dir / "notes.txt", "hello\n");
    EXPECT_NE(RunTool({"/usr/bin/env", simulatorIs, glyphsheetIs, script, "notes.txt"},
                      dir.Path(), dir / "script.log"),
              "");
    EXPECT_FALSE(PathExists(dir / "display.png"));
}

TEST_F(Device, AFlippedBitInTheIncludeChangesExactlyWhereItsGlyphIsDrawn) {
    // Code 0xE9 (e acute), glyph column 2, bottom row: its value text "$XX"
    // sits at byte 15 + 1029 * column + 4 * code of the file.
    const uint8_t code = 0xE9;
    const int glyphColumn = 2;
    const uint8_t bit = 0x80;
    const uint8_t flipped = static_cast<uint8_t>(sampleFont[glyphColumn][code] ^ bit);
    std::string text = sampleText;
    const size_t at = 15 + 1029 * glyphColumn + 4 * code;
    static const char Hex[] = "0123456789ABCDEF";
    ASSERT_EQ(text[at], '$');
    text[at + 1] = Hex[flipped >> 4];
    text[at + 2] = Hex[flipped & 15];

    const DeviceRun run = AssembleAndRun(text);
    ASSERT_EQ(run.Problem, "") << run.AssemblerSaid;
    // Where the sample's screen has that glyph column, and nowhere else, the
    // display differs from the sample's screen, by that bit alone.
    const DisplayRam sample = ExpectedDisplay(sampleFont);
    int differences = 0, places = 0;
    for (const ScreenLine& line : Screen)
        for (size_t i = 0; i < line.Text.size(); ++i)
            if (static_cast<uint8_t>(line.Text[i]) == code) ++places;
    ASSERT_GT(places, 0) << "the screen must use the glyph";
    for (int page = 0; page < DisplayPages; ++page) {
        for (int column = 0; column < DisplayColumns; ++column) {
            bool there = false;
            for (const ScreenLine& line : Screen) {
                const int offset = column - line.Column - glyphColumn;
                there = there || (line.Page == page && offset >= 0 && offset % GlyphWidth == 0 &&
                                  offset / GlyphWidth < static_cast<int>(line.Text.size()) &&
                                  static_cast<uint8_t>(line.Text[offset / GlyphWidth]) == code);
            }
            const uint8_t got = run.Board.Display.Bytes[page][column];
            ASSERT_EQ(int{got}, there ? sample.Bytes[page][column] ^ bit : sample.Bytes[page][column])
                << DescribeByte(page, column);
            differences += got != sample.Bytes[page][column];
        }
    }
    EXPECT_EQ(differences, places);
}

TEST_F(Device, AProgramThatNeverGetsThereEndsAtTheCycleLimit) {
    // The screen's text is data: the program counter never comes to it, and
    // the idle loop holds it well before the limit.
    const uint64_t limit = 2000000;
    const DeviceRun run = AssembleAndRun(sampleText, "Screen", limit);
    EXPECT_FALSE(run.Board.Reached);
    EXPECT_GE(run.Board.Cycles, limit);
    EXPECT_NE(run.Problem.find("the program counter never came to byte 0x"), std::string::npos) << run.Problem;
    EXPECT_NE(run.Problem.find(" cycles, the limit"), std::string::npos) << run.Problem;
}

// glyphsheet's --text argument for a line: every code as \xHH.
std::string EscapedText(const std::string& text) {
    static const char Hex[] = "0123456789ABCDEF";
    std::string escaped;
    for (char c : text) {
        const uint8_t code = static_cast<uint8_t>(c);
        escaped += std::string("\\x") + Hex[code >> 4] + Hex[code & 15];
    }
    return escaped;
}

// A P5 file as glyphsheet writes it: "P5\n<width> <height>\n255\n", then the pixels.
bool ReadPgm(const std::string& bytes, glyphsheet::Image& image) {
    unsigned width = 0, height = 0, maximum = 0;
    int header = 0;
    if (sscanf(bytes.c_str(), "P5\n%u %u\n%u\n%n", &width, &height, &maximum, &header) != 3 || maximum != 255 ||
        bytes.size() != static_cast<size_t>(header) + static_cast<size_t>(width) * height)
        return false;
    image.Width = width;
    image.Height = height;
    image.Channels = 1;
    image.Pixels.assign(bytes.begin() + header, bytes.end());
    return true;
}

// Each line of the screen as glyphsheet's plain preview of the sample draws
// it is what the display shows there.
void ExpectEachLineIsItsPlainPreview(const DisplayRam& ram) {
    // Each line once at the display's own size, compared pixel by pixel
    // (PGM), and once as the README's PNG, whose bytes must be the display's:
    // one encoder, so the same pixels give the same bytes.
    TempDir dir;
    const std::string include = SourceDir + "/examples/Chars.inc";
    for (const ScreenLine& line : Screen) {
        SCOPED_TRACE("page " + std::to_string(line.Page));
        const int width = GlyphWidth * static_cast<int>(line.Text.size());
        const std::vector<std::string> preview = {GlyphsheetProgram, "preview", include, "--plain", "--text",
                                                  EscapedText(line.Text)};
        std::vector<std::string> toPgm = preview;
        toPgm.insert(toPgm.end(), {"--scale", "1", "-o", dir / "line.pgm"});
        ASSERT_EQ(RunTool(toPgm, dir.Path(), dir / "glyphsheet.log"), "");
        const glyphsheet::Image shown = DisplayPicture(ram, line.Column, width, 8 * line.Page, 8, 1);
        glyphsheet::Image drawn;
        ASSERT_TRUE(ReadPgm(ReadFileBytes(dir / "line.pgm"), drawn));
        ASSERT_EQ(drawn.Width, shown.Width);
        ASSERT_EQ(drawn.Height, shown.Height);
        for (uint32_t y = 0; y < shown.Height; ++y)
            for (uint32_t x = 0; x < shown.Width; ++x)
                ASSERT_EQ(int{drawn.Pixels[y * shown.Width + x]}, int{shown.Pixels[y * shown.Width + x]})
                    << "display pixel " << line.Column + static_cast<int>(x) << "," << 8 * line.Page + y;

        std::vector<std::string> toPng = preview;
        toPng.insert(toPng.end(), {"--scale", std::to_string(PictureScale), "-o", dir / "line.png"});
        ASSERT_EQ(RunTool(toPng, dir.Path(), dir / "glyphsheet.log"), "");
        std::string png, error;
        ASSERT_TRUE(glyphsheet::EncodePng(DisplayPicture(ram, line.Column, width, 8 * line.Page, 8, PictureScale),
                                          png, error))
            << error;
        EXPECT_TRUE(ReadFileBytes(dir / "line.png") == png) << "the preview's PNG is not the display's";
    }
}

TEST_F(Device, PlainPreviewOfEachLineIsTheDisplaysPicture) {
    const DeviceRun run = AssembleAndRun(sampleText);
    ASSERT_EQ(run.Problem, "") << run.AssemblerSaid;
    const DisplayRam& ram = run.Board.Display;
    {
        // The picture in the README.
        std::string png, error;
        ASSERT_TRUE(glyphsheet::EncodePng(DisplayPicture(ram, 0, DisplayColumns, 0, DisplayRows, PictureScale), png,
                                          error))
            << error;
        WriteFileBytes(WorkDir + "/display.png", png);
    }
    ExpectEachLineIsItsPlainPreview(ram);
}

// The sketch needs Debian's Arduino toolchain, not avra.
class ArduinoUno : public Device {
protected:
    void SetUp() override {
        const std::string missing = MissingArduino();
        if (!missing.empty()) GTEST_SKIP() << missing;
        needsAvra = false;
        Device::SetUp();
    }
};

TEST_F(ArduinoUno, TheSketchOverI2cDrawsTheScreenAndEachLineIsItsPlainPreview) {
    const DeviceRun run = BuildAndRunSketch();
    ExpectTheSampleScreen(run, "warning");
    ExpectEachLineIsItsPlainPreview(run.Board.Display);
}

// scripts/simulate-display.sh SKETCH_FOLDER: a sketchbook of one's own, the
// library glyphsheet exports into its libraries/ named after its folder, and
// the library's example as one's sketch, talking to the display at 0x3D; the
// picture is the line it writes. A sketch that never draws is stopped and
// said so, with no picture.
TEST_F(ArduinoUno, TheDisplaySimulationOfOnesOwnSketchGivesThePicture) {
    TempDir dir;
    for (const char* folder : {"sketchbook", "sketchbook/libraries", "sketchbook/Greeting", "sketchbook/Quiet"})
        ASSERT_EQ(mkdir((dir / folder).c_str(), 0777), 0);
    ASSERT_EQ(RunTool({GlyphsheetProgram, "export", SourceDir + "/examples/Chars.inc", "-o",
                       dir / "sketchbook/libraries/misaki", "--format", "arduino", "--codes", "0x20-0x7E"},
                      dir.Path(), dir / "glyphsheet.log"),
              "");
    std::string sketch = ReadFileBytes(dir / "sketchbook/libraries/misaki/examples/Hello/Hello.ino");
    const std::string address = "displayAddress = 0x3C";
    ASSERT_NE(sketch.find(address), std::string::npos);
    ASSERT_NE(sketch.find("#include <misaki.h>"), std::string::npos);
    sketch.replace(sketch.find(address), address.size(), "displayAddress = 0x3D");
    WriteFileBytes(dir / "sketchbook/Greeting/Greeting.ino", sketch);
    WriteFileBytes(dir / "sketchbook/Quiet/Quiet.ino", "void setup() {}\nvoid loop() {}\n");

    const std::string simulatorIs = std::string("SIMULATE_DISPLAY=") + CHARS_DEVICE_SIMULATE_DISPLAY;
    const std::string script = SourceDir + "/scripts/simulate-display.sh";
    ASSERT_EQ(RunTool({"/usr/bin/env", simulatorIs, script, "sketchbook/Greeting", "-o", "shown.png"}, dir.Path(),
                      dir / "script.log"),
              "");
    DisplayRam expected = {};
    const std::string line = "Hello, world!";
    for (size_t i = 0; i < line.size(); ++i)
        for (int k = 0; k < GlyphWidth; ++k)
            expected.Bytes[0][i * GlyphWidth + k] = sampleFont[k][static_cast<uint8_t>(line[i])];
    std::string picture, error;
    ASSERT_TRUE(glyphsheet::EncodePng(DisplayPicture(expected, 0, DisplayColumns, 0, DisplayRows, PictureScale),
                                      picture, error))
        << error;
    EXPECT_TRUE(ReadFileBytes(dir / "shown.png") == picture) << "not the picture of the sketch's line";

    EXPECT_NE(RunTool({"/usr/bin/env", simulatorIs, script, "sketchbook/Quiet", "--libraries", "sketchbook/libraries",
                       "-o", "quiet.png"},
                      dir.Path(), dir / "quiet.log"),
              "");
    EXPECT_NE(ReadFileBytes(dir / "quiet.log").find("never switched the display on in 2 seconds of simulated time"),
              std::string::npos)
        << ReadFileBytes(dir / "quiet.log");
    EXPECT_FALSE(PathExists(dir / "quiet.png"));
}

// The library's own example, built from a sketchbook as the IDE does, with
// a code page: it draws its UTF-8 line through NAME_code (and, for a code
// set, NAME_glyph) exactly as glyphsheet's plain preview draws that text.
TEST_F(ArduinoUno, TheLibrarysExampleDrawsItsUtf8LineAsPreviewDrawsIt) {
    const std::string line = "Gr\xC3\xBC\xC3\x9F" "e, 21\xC2\xB0" "C";
    struct ExampleCase {
        const char* Why;
        std::string Source;
        const char* Page;
        bool CodesFromLine;  // --codes-from a file of the line: a set with gaps
    };
    const std::string fonts = SourceDir + "/tools/glyphsheet/tests/fonts/";
    const ExampleCase cases[] = {
        {"the sample sheet on iso8859-1", SourceDir + "/examples/Chars.raw", "iso8859-1", false},
        {"a font placed by cp437", fonts + "5x8.bdf", "cp437", false},
        {"the line's characters alone", fonts + "5x8.bdf", "cp437", true},
    };
    TempDir core;  // the Arduino core, compiled once for all
    for (const ExampleCase& row : cases) {
        SCOPED_TRACE(row.Why);
        TempDir dir;
        for (const char* folder : {"sketchbook", "sketchbook/libraries", "build"})
            ASSERT_EQ(mkdir((dir / folder).c_str(), 0777), 0);
        WriteFileBytes(dir / "line.txt", line);
        std::vector<std::string> exportArgs = {GlyphsheetProgram, "export", row.Source, "-o",
                                               dir / "sketchbook/libraries/font6x8", "--format", "arduino",
                                               "--codepage", row.Page};
        if (row.CodesFromLine) exportArgs.insert(exportArgs.end(), {"--codes-from", dir / "line.txt"});
        ASSERT_EQ(RunTool(exportArgs, dir.Path(), dir / "glyphsheet.log"), "");
        const std::string example = dir / "sketchbook/libraries/font6x8/examples/Hello/Hello.ino";
        ASSERT_NE(ReadFileBytes(example).find("drawText(0, 0, \"" + line + "\");"), std::string::npos);
        ASSERT_EQ(RunTool({FindOnPath("arduino-builder"), "-compile", "-hardware", "/usr/share/arduino/hardware",
                           "-hardware", "/usr/share/arduino-builder", "-tools", "/usr/share/arduino-builder",
                           "-libraries", dir / "sketchbook/libraries", "-fqbn", "arduino:avr:uno", "-build-path",
                           dir / "build", "-build-cache", core.Path(), "-prefs",
                           "compiler.cpp.extra_flags=-DDECIMAL_DIG=__DECIMAL_DIG__", example},
                          dir.Path(), dir / "builder.log"),
                  "");
        // The sketch stays in loop(): it runs for the cycles the demos take.
        const BoardRun board = RunBoard(dir / "build/Hello.ino.hex", 0xFFFFFFFF, CycleLimit, I2cUno);
        EXPECT_FALSE(board.Reached);
        EXPECT_TRUE(board.DisplayOn) << board.Problem;
        std::vector<std::string> preview = {GlyphsheetProgram, "preview", row.Source, "--codepage", row.Page,
                                            "--plain", "--text", line, "--scale", "1", "-o", dir / "line.pgm"};
        ASSERT_EQ(RunTool(preview, dir.Path(), dir / "preview.log"), "");
        glyphsheet::Image drawn;
        ASSERT_TRUE(ReadPgm(ReadFileBytes(dir / "line.pgm"), drawn));
        const glyphsheet::Image shown = DisplayPicture(board.Display, 0, static_cast<int>(drawn.Width), 0, 8, 1);
        ASSERT_EQ(drawn.Width, 6u * 11u);
        ASSERT_EQ(shown.Width, drawn.Width);
        ASSERT_EQ(shown.Height, drawn.Height);
        EXPECT_TRUE(shown.Pixels == drawn.Pixels) << "the display's line is not the preview's";
        // Not blank: the line's glyphs are drawn.
        EXPECT_NE(std::count(drawn.Pixels.begin(), drawn.Pixels.end(), 0), 0);
    }
}

}  // namespace
