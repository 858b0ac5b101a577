// The font sources of glyphsheet export as the toolchains see them: the C
// header compiled by the host's compilers as C99, C11 and C++ and its values
// printed, the header and the GNU as file built for the ATmega8 with the
// table found in flash under its name, and the avra include with a label and
// an origin assembled where they say. Every value is compared with the
// sample's Chars.inc, which chars2inc wrote.
#include <iconv.h>
#include <stdio.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "outputs/arduino_library.h"
#include "tests/support/processes.h"
#include "tests/support/files.h"
#include "tests/support/sheets.h"
#include "tool_run.h"

namespace {

const std::string SourceDir = CHARS_DEVICE_SOURCE_DIR;
const std::string GlyphsheetProgram = CHARS_DEVICE_GLYPHSHEET;
const size_t GlyphWidth = 6;
const size_t CodeCount = 256;
const size_t TableBytes = GlyphWidth * CodeCount;

typedef std::vector<std::vector<uint8_t>> FontColumns;  // [glyph column][code]

// The values of the ".db" lines of the converter's file, in order.
FontColumns SampleColumns() {
    const std::string text = ReadFileBytes(SourceDir + "/examples/Chars.inc");
    FontColumns font(GlyphWidth);
    size_t value = 0;
    for (size_t at = text.find(".db"); at != std::string::npos && at + 2 < text.size(); ++at) {
        if (text[at] != '$') continue;
        const unsigned long byte = strtoul(text.substr(at + 1, 2).c_str(), nullptr, 16);
        font[value / CodeCount].push_back(static_cast<uint8_t>(byte));
        if (++value == TableBytes) break;
    }
    return font;
}

// The 1,536 bytes a layout and bit order give, from the sample's columns.
std::vector<uint8_t> ExpectedTable(const FontColumns& font, bool glyphs, bool msbTop) {
    std::vector<uint8_t> table(TableBytes);
    for (size_t k = 0; k < GlyphWidth; ++k) {
        for (size_t code = 0; code < CodeCount; ++code) {
            const uint8_t value = msbTop ? MirroredBits(font[k][code]) : font[k][code];
            table[glyphs ? code * GlyphWidth + k : k * CodeCount + code] = value;
        }
    }
    return table;
}

std::string HexText(const std::vector<uint8_t>& bytes) {
    static const char Digits[] = "0123456789ABCDEF";
    std::string text;
    for (uint8_t byte : bytes) {
        text += Digits[byte >> 4];
        text += Digits[byte & 15];
    }
    return text;
}

// The symbol in nm -S's listing (address, size, type, name) has the type
// given, the table's size, and the table's bytes in the HEX file's flash.
void ExpectTableInFlash(const std::string& listing, const std::string& hex, const std::string& symbol, char type,
                        const std::vector<uint8_t>& expected) {
    uint32_t address = 0, size = 0;
    bool found = false;
    char foundType = 0;
    char name[64];
    for (size_t from = 0; from < listing.size();) {
        const size_t end = listing.find('\n', from);
        const std::string line = listing.substr(from, end - from);
        unsigned a = 0, s = 0;
        char t = 0;
        if (sscanf(line.c_str(), "%x %x %c %63s", &a, &s, &t, name) == 4 && symbol == name) {
            address = a;
            size = s;
            foundType = t;
            found = true;
        }
        from = end == std::string::npos ? listing.size() : end + 1;
    }
    ASSERT_TRUE(found) << "no " << symbol << " in avr-nm's listing:\n" << listing;
    EXPECT_EQ(size, expected.size());
    EXPECT_EQ(foundType, type);
    std::vector<uint8_t> flash;
    ASSERT_TRUE(ReadIntelHex(hex, flash));
    ASSERT_GE(flash.size(), address + expected.size());
    EXPECT_TRUE(std::vector<uint8_t>(flash.begin() + address, flash.begin() + address + expected.size()) == expected)
        << "the bytes at " << symbol << " are not the table";
}

class Toolchain : public ::testing::Test {
protected:
    void SetUp() override {
        font = SampleColumns();
        ASSERT_EQ(font[GlyphWidth - 1].size(), CodeCount) << "examples/Chars.inc has not 6 x 256 values";
    }
    // glyphsheet export of the sample sheet into the folder; "" when it ran well.
    std::string Export(const TempDir& dir, const std::string& output, const std::vector<std::string>& options) {
        std::vector<std::string> argv = {GlyphsheetProgram, "export", SourceDir + "/examples/Chars.raw", "-o",
                                         dir / output};
        argv.insert(argv.end(), options.begin(), options.end());
        return RunTool(argv, dir.Path(), dir / "glyphsheet.log");
    }
    FontColumns font;
};

// Prints the table in its own order, as the program sees it, and checks the
// sizes; the header is included twice, as headers are.
const char HostProgram[] =
    "#include <stdio.h>\n"
    "#include \"font6x8.h\"\n"
    "#include \"font6x8.h\"\n"
    "int main(void) {\n"
    "    const unsigned char* byte = &font6x8[0][0];\n"
    "    unsigned i;\n"
    "    for (i = 0; i < sizeof font6x8; ++i) printf(\"%02X\", byte[i]);\n"
    "    return FONT6X8_WIDTH * FONT6X8_HEIGHT * FONT6X8_COUNT == 6 * 8 * 256 && sizeof font6x8 == 1536 ? 0 : 1;\n"
    "}\n";

TEST_F(Toolchain, HeaderCompilesCleanlyOnTheHostWithTheConvertersValues) {
    const std::string HostCc = FindOnPath("cc"), HostCxx = FindOnPath("c++");
    if (HostCc.empty() || HostCxx.empty()) GTEST_SKIP() << "no cc or c++ on the PATH";
    struct Language {
        const char* Name;
        std::string Compiler;
        const char* Standard;
        const char* Source;
    };
    const Language languages[] = {
        {"C99", HostCc, "-std=c99", "check.c"},
        {"C11", HostCc, "-std=c11", "check.c"},
        {"C++", HostCxx, "-std=c++11", "check.cpp"},
    };
    for (const bool glyphs : {true, false}) {
        for (const bool msbTop : {false, true}) {
            TempDir dir;
            ASSERT_EQ(Export(dir, "font6x8.h",
                             {"--layout", glyphs ? "glyphs" : "planes", "--bits", msbTop ? "msb-top" : "lsb-top"}),
                      "");
            const std::string expected = HexText(ExpectedTable(font, glyphs, msbTop));
            for (const Language& language : languages) {
                SCOPED_TRACE(std::string(language.Name) + (glyphs ? " glyphs" : " planes") +
                             (msbTop ? " msb-top" : " lsb-top"));
                WriteFileBytes(dir / language.Source, HostProgram);
                ASSERT_EQ(RunTool({language.Compiler, language.Standard, "-Wall", "-Wextra", "-Wpedantic", "-Werror",
                                   "-o", "check", language.Source},
                                  dir.Path(), dir / "compiler.log"),
                          "");
                ASSERT_EQ(RunTool({dir / "check"}, dir.Path(), dir / "values.txt"), "");
                EXPECT_TRUE(ReadFileBytes(dir / "values.txt") == expected) << "the table's values differ";
            }
        }
    }
}

// A unit of its own that declares the table of the .c file as that file's
// first comment says (without PROGMEM off AVR), prints it and checks its size.
const char HostUnitProgram[] =
    "#include <stdio.h>\n"
    "#include <stdint.h>\n"
    "extern const uint8_t font6x8[256][6];\n"
    "int main(void) {\n"
    "    unsigned i;\n"
    "    for (i = 0; i < sizeof font6x8; ++i) printf(\"%02X\", (&font6x8[0][0])[i]);\n"
    "    return sizeof font6x8 == 1536 ? 0 : 1;\n"
    "}\n";

// The .c file is compiled apart from the unit that uses it, and linked with
// it: as C and as C++, whose const would be internal without the extern.
TEST_F(Toolchain, CSourceIsAUnitOfItsOwnThatOtherUnitsDeclareExtern) {
    const std::string HostCc = FindOnPath("cc"), HostCxx = FindOnPath("c++");
    if (HostCc.empty() || HostCxx.empty()) GTEST_SKIP() << "no cc or c++ on the PATH";
    TempDir dir;
    ASSERT_EQ(Export(dir, "font6x8.c", {}), "");
    WriteFileBytes(dir / "main.c", HostUnitProgram);
    const std::string expected = HexText(ExpectedTable(font, true, false));
    struct Language {
        const char* Name;
        std::vector<std::string> Compile;
    };
    const Language languages[] = {
        {"C99", {HostCc, "-std=c99"}},
        {"C++", {HostCxx, "-std=c++11", "-x", "c++"}},
    };
    for (const Language& language : languages) {
        SCOPED_TRACE(language.Name);
        const char* const units[] = {"font6x8", "main"};
        for (const char* unit : units) {
            std::vector<std::string> compile = language.Compile;
            compile.insert(compile.end(), {"-Wall", "-Wextra", "-Wpedantic", "-Werror", "-c", "-o",
                                           std::string(unit) + ".o", std::string(unit) + ".c"});
            ASSERT_EQ(RunTool(compile, dir.Path(), dir / "compiler.log"), "");
        }
        ASSERT_EQ(RunTool({language.Compile[0], "-o", "check", "main.o", "font6x8.o"}, dir.Path(), dir / "link.log"),
                  "");
        ASSERT_EQ(RunTool({dir / "check"}, dir.Path(), dir / "values.txt"), "");
        EXPECT_TRUE(ReadFileBytes(dir / "values.txt") == expected) << "the table's values differ";
    }
}

// A program for the ATmega8 that reads the table from flash, so that the
// linker keeps it.
const char AvrProgram[] =
    "#include <stdint.h>\n"
    "#include <avr/io.h>\n"
    "#include FONT\n"
    "int main(void) {\n"
    "    uint8_t code = 0;\n"
    "    for (;;) PORTB = pgm_read_byte(&font6x8[code++][1]);\n"
    "}\n";

// The same for a table of codes 0x20 to 0x7E, indexed from its first code.
const char AvrPartProgram[] =
    "#include <stdint.h>\n"
    "#include <avr/io.h>\n"
    "#include FONT\n"
    "int main(void) {\n"
    "    uint8_t code = FONT6X8_FIRST;\n"
    "    for (;;) {\n"
    "        PORTB = pgm_read_byte(&font6x8[code - FONT6X8_FIRST][1]);\n"
    "        if (++code == FONT6X8_FIRST + FONT6X8_COUNT) code = FONT6X8_FIRST;\n"
    "    }\n"
    "}\n";

const char AvrExternPartProgram[] =
    "#include <stdint.h>\n"
    "#include <avr/io.h>\n"
    "#include <avr/pgmspace.h>\n"
    "extern const uint8_t Glyphs[95][6] PROGMEM;\n"
    "int main(void) {\n"
    "    uint8_t i = 0;\n"
    "    for (;;) {\n"
    "        PORTB = pgm_read_byte(&Glyphs[i][1]);\n"
    "        if (++i == 95) i = 0;\n"
    "    }\n"
    "}\n";

const char AvrExternProgram[] =
    "#include <stdint.h>\n"
    "#include <avr/io.h>\n"
    "#include <avr/pgmspace.h>\n"
    "extern const uint8_t TABLE[256][6] PROGMEM;\n"
    "int main(void) {\n"
    "    uint8_t code = 0;\n"
    "    for (;;) PORTB = pgm_read_byte(&TABLE[code++][1]);\n"
    "}\n";

TEST_F(Toolchain, HeaderAndGnuAsTableLieInAvrFlashUnderTheirNames) {
    const std::string avrGcc = FindOnPath("avr-gcc"), avrNm = FindOnPath("avr-nm"),
                      avrObjcopy = FindOnPath("avr-objcopy");
    if (avrGcc.empty() || avrNm.empty() || avrObjcopy.empty())
        GTEST_SKIP() << "avr-gcc, avr-nm or avr-objcopy is not installed (Debian packages gcc-avr avr-libc "
                        "binutils-avr)";
    struct Build {
        const char* Why;
        const char* Export;  // the file glyphsheet writes
        std::vector<std::string> Options;
        std::vector<std::string> Sources;  // given to avr-gcc with the program
        const char* Program;
        const char* Symbol;
        bool Global;
        size_t First, Count;  // the codes the table holds
    };
    // Printable ASCII alone: 95 glyphs, 570 bytes of flash.
    const Build builds[] = {
        {"C header", "font6x8.h", {}, {"-DFONT=\"font6x8.h\"", "-std=c99"}, AvrProgram, "font6x8", false, 0, 256},
        {"C source, a unit of its own", "font6x8.c", {}, {"font6x8.c", "-std=c11", "-DTABLE=font6x8"},
         AvrExternProgram, "font6x8", true, 0, 256},
        {"GNU as", "glyphs.s", {"--name", "Glyphs"}, {"glyphs.s", "-DTABLE=Glyphs"}, AvrExternProgram, "Glyphs", true,
         0, 256},
        {"C header of ASCII", "font6x8.h", {"--codes", "0x20-0x7E"}, {"-DFONT=\"font6x8.h\"", "-std=c99"},
         AvrPartProgram, "font6x8", false, 0x20, 95},
        {"GNU as of ASCII", "glyphs.s", {"--name", "Glyphs", "--codes", "0x20-0x7E"}, {"glyphs.s"},
         AvrExternPartProgram, "Glyphs", true, 0x20, 95},
    };
    const std::vector<uint8_t> whole = ExpectedTable(font, true, false);
    for (const Build& build : builds) {
        const std::vector<uint8_t> expected(whole.begin() + static_cast<long>(GlyphWidth * build.First),
                                            whole.begin() + static_cast<long>(GlyphWidth * (build.First + build.Count)));
        SCOPED_TRACE(build.Why);
        TempDir dir;
        ASSERT_EQ(Export(dir, build.Export, build.Options), "");
        WriteFileBytes(dir / "main.c", build.Program);
        std::vector<std::string> compile = {avrGcc, "-mmcu=atmega8", "-Os", "-Wall", "-Wextra", "-Werror", "-o",
                                            "main.elf", "main.c"};
        compile.insert(compile.end(), build.Sources.begin(), build.Sources.end());
        ASSERT_EQ(RunTool(compile, dir.Path(), dir / "avr-gcc.log"), "");
        ASSERT_EQ(RunTool({avrNm, "-S", "main.elf"}, dir.Path(), dir / "nm.txt"), "");
        ASSERT_EQ(RunTool({avrObjcopy, "-O", "ihex", "-j", ".text", "-j", ".data", "main.elf", "main.hex"}, dir.Path(),
                          dir / "objcopy.log"),
                  "");
        // In the program's flash (.text), global only where it is meant to be.
        ExpectTableInFlash(ReadFileBytes(dir / "nm.txt"), ReadFileBytes(dir / "main.hex"), build.Symbol,
                           build.Global ? 'T' : 't', expected);
    }
}

std::vector<bool> CodesOf(const std::string& list);

// Debian's Arduino toolchain, where its packages put it.
const char ArduinoHardware[] = "/usr/share/arduino/hardware";
const char ArduinoBuilderShare[] = "/usr/share/arduino-builder";
// Debian's core uses DECIMAL_DIG in WString.cpp without the header that
// declares it, so the compiler's own value is passed in.
const char ArduinoPrefs[] = "compiler.cpp.extra_flags=-DDECIMAL_DIG=__DECIMAL_DIG__";

TEST_F(Toolchain, ArduinoLibraryBuildsFromASketchbookWithItsTableInFlash) {
    const std::string builder = FindOnPath("arduino-builder"), avrNm = FindOnPath("avr-nm");
    if (builder.empty() || avrNm.empty() || !PathExists(std::string(ArduinoHardware) + "/arduino/avr/cores"))
        GTEST_SKIP() << "skipped: Debian's Arduino toolchain is not installed (packages arduino-builder "
                        "arduino-core-avr arduino-ctags; scripts/install-deps.sh arduino)";
    struct Library {
        const char* Name;
        std::vector<std::string> Options;
        bool Glyphs;
        bool MsbTop;
        size_t First, Count;  // the codes the table holds (a part only in the glyphs layout)
        const char* Codes;    // a set with gaps, in place of First and Count, or null
    };
    const Library libraries[] = {
        {"font6x8", {}, true, false, 0, 256, nullptr},
        {"Tiny_Font2", {"--name", "Tiny_Font2", "--layout", "planes", "--bits", "msb-top"}, false, true, 0, 256,
         nullptr},
        {"Ascii", {"--name", "Ascii", "--codes", "0x20-0x7E"}, true, false, 0x20, 95, nullptr},
        // With a page: NAME_code and the example's UTF-8 line; with gaps, NAME_glyph.
        {"Latin", {"--name", "Latin", "--codepage", "iso8859-1"}, true, false, 0, 256, nullptr},
        {"Degrees", {"--name", "Degrees", "--codes", "0x20-0x7E,0xB0", "--codepage", "cp1252"}, true, false, 0, 0,
         "0x20-0x7E,0xB0"},
        {"Umlauts", {"--name", "Umlauts", "--codes", "0x20-0x7E,0x81,0xE1,0xF8", "--codepage", "cp437", "--layout",
                     "planes"},
         false, false, 0, 0, "0x20-0x7E,0x81,0xE1,0xF8"},
    };
    TempDir core;  // the Arduino core, compiled once for all
    for (const Library& library : libraries) {
        SCOPED_TRACE(library.Name);
        TempDir dir;
        ASSERT_EQ(mkdir((dir / "sketchbook").c_str(), 0777), 0);
        ASSERT_EQ(mkdir((dir / "sketchbook/libraries").c_str(), 0777), 0);
        ASSERT_EQ(mkdir((dir / "build").c_str(), 0777), 0);
        std::vector<std::string> options = {"--format", "arduino"};
        options.insert(options.end(), library.Options.begin(), library.Options.end());
        ASSERT_EQ(Export(dir, std::string("sketchbook/libraries/") + library.Name, options), "");
        // The library's own example, opened from the sketchbook as the IDE does.
        const std::string example = dir / "sketchbook/libraries" + "/" + library.Name + "/examples/Hello/Hello.ino";
        ASSERT_EQ(RunTool({builder, "-compile", "-warnings", "all", "-hardware", ArduinoHardware, "-hardware",
                           ArduinoBuilderShare, "-tools", ArduinoBuilderShare, "-libraries",
                           dir / "sketchbook/libraries", "-fqbn", "arduino:avr:uno", "-build-path", dir / "build",
                           "-build-cache", core.Path(), "-prefs", ArduinoPrefs, example},
                          dir.Path(), dir / "builder.log"),
                  "");
        // The core has warnings of its own; the library and its example none.
        const std::string log = ReadFileBytes(dir / "builder.log");
        for (const std::string& ours : {std::string("/libraries/") + library.Name + "/", std::string("Hello.ino:")}) {
            for (size_t at = log.find(ours); at != std::string::npos; at = log.find(ours, at + 1)) {
                const size_t end = log.find('\n', at);
                EXPECT_EQ(log.substr(at, end - at).find("warning"), std::string::npos) << log.substr(at, end - at);
            }
        }
        ASSERT_EQ(RunTool({avrNm, "-S", dir / "build/Hello.ino.elf"}, dir.Path(), dir / "nm.txt"), "");
        const std::vector<uint8_t> whole = ExpectedTable(font, library.Glyphs, library.MsbTop);
        std::vector<uint8_t> expected(whole.begin() + static_cast<long>(GlyphWidth * library.First),
                                      whole.begin() + static_cast<long>(GlyphWidth * (library.First + library.Count)));
        if (library.Codes) {
            const std::vector<bool> codes = CodesOf(library.Codes);
            std::vector<size_t> held;
            for (size_t code = 0; code < CodeCount; ++code) {
                if (codes[code]) held.push_back(code);
            }
            expected.clear();
            for (size_t outer = 0; outer < (library.Glyphs ? held.size() : GlyphWidth); ++outer) {
                for (size_t inner = 0; inner < (library.Glyphs ? GlyphWidth : held.size()); ++inner) {
                    expected.push_back(library.Glyphs ? whole[held[outer] * GlyphWidth + inner]
                                                      : whole[outer * CodeCount + held[inner]]);
                }
            }
        }
        ExpectTableInFlash(ReadFileBytes(dir / "nm.txt"), ReadFileBytes(dir / "build/Hello.ino.hex"), library.Name,
                           't', expected);
    }
}

// Every name the installed core and avr-libc give a sketch, and every header
// a sketch or the library includes without a folder, in either case: a
// library of that --name would not build, and glyphsheet refuses it.
TEST_F(Toolchain, LibraryNamesTheArduinoCoreAlreadyHasAreRefused) {
    if (FindOnPath("avr-g++").empty() || FindOnPath("arduino-ctags").empty() ||
        !PathExists(std::string(ArduinoHardware) + "/arduino/avr/cores"))
        GTEST_SKIP() << "skipped: Debian's Arduino core or avr-g++ is not installed (packages arduino-core-avr "
                        "arduino-ctags gcc-avr avr-libc; scripts/install-deps.sh arduino)";
    const std::string script = SourceDir + "/scripts/arduino-core-names.sh";
    const ShellResult names = RunShell("'" + script + "'"), headers = RunShell("'" + script + "' --headers");
    ASSERT_EQ(names.Status, 0);
    ASSERT_EQ(headers.Status, 0);
    std::vector<std::string> refused;
    std::istringstream lines(names.Output);
    for (std::string name; std::getline(lines, name);) refused.push_back(name);
    ASSERT_GT(refused.size(), 1000u) << names.Output;  // the registers of every board's processor among them
    std::istringstream headerLines(headers.Output);
    for (std::string header; std::getline(headerLines, header);) {
        if (header.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_") !=
            std::string::npos)
            continue;  // no C identifier, so no --name either
        std::string lower = header, upper = header;
        for (char& c : lower) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        refused.insert(refused.end(), {header, lower, upper});
    }
    for (const std::string& name : refused) {
        std::string error;
        EXPECT_FALSE(glyphsheet::CheckArduinoLibraryName(name, error)) << name;
    }
}

// Jumps over the table and reads it through its label.
const char AvraProgram[] =
    ".include \"m8def.inc\"\n"
    ".cseg\n"
    ".org 0\n"
    "        rjmp    Start\n"
    ".include \"Font.inc\"\n"
    "Start:\n"
    "        ldi     ZL, low(2 * Font)\n"
    "        ldi     ZH, high(2 * Font)\n"
    "        lpm     r16, Z\n"
    "        rjmp    Start\n";

TEST_F(Toolchain, AvraIncludeWithLabelAndOriginIsAssembledThere) {
    const std::string avra = FindOnPath("avra");
    if (avra.empty()) GTEST_SKIP() << "avra is not installed (Debian package avra)";
    struct Case {
        const char* Origin;
        uint32_t Word;
        bool Glyphs;
        const char* Codes;  // --codes, or null
        size_t First, Count;
    };
    const Case cases[] = {{"0x400", 0x400, false, nullptr, 0, 256},
                          {"$80", 0x80, true, nullptr, 0, 256},
                          {"0xC00", 0xC00, false, nullptr, 0, 256},
                          {"0x400", 0x400, false, "0x20-0x7E", 0x20, 95},
                          {"0x400", 0x400, true, "0x21-0x7E", 0x21, 94}};
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string(row.Origin) + " " + (row.Codes ? row.Codes : "all"));
        TempDir dir;
        std::vector<std::string> options = {"--label", "Font", "--org", row.Origin, "--layout",
                                            row.Glyphs ? "glyphs" : "planes"};
        if (row.Codes) options.insert(options.end(), {"--codes", row.Codes});
        ASSERT_EQ(Export(dir, "Font.inc", options), "");
        WriteFileBytes(dir / "check.asm", AvraProgram);
        ASSERT_EQ(RunTool({avra, "-m", "check.map", "check.asm"}, dir.Path(), dir / "avra.log"), "");
        const std::string said = ReadFileBytes(dir / "avra.log");
        EXPECT_EQ(said.find("Warning"), std::string::npos) << said;
        uint32_t word = 0;
        ASSERT_TRUE(AvraLabelWord(ReadFileBytes(dir / "check.map"), "Font", word));
        EXPECT_EQ(word, row.Word);
        // The table of the codes asked for, in one run of bytes whatever its
        // lines' lengths, and its first code and count as avra's constants.
        std::vector<uint8_t> expected;
        const std::vector<uint8_t> whole = ExpectedTable(font, row.Glyphs, false);
        for (size_t outer = 0; outer < (row.Glyphs ? row.Count : GlyphWidth); ++outer) {
            for (size_t inner = 0; inner < (row.Glyphs ? GlyphWidth : row.Count); ++inner) {
                expected.push_back(row.Glyphs ? whole[(row.First + outer) * GlyphWidth + inner]
                                              : whole[outer * CodeCount + row.First + inner]);
            }
        }
        std::vector<uint8_t> flash;
        ASSERT_TRUE(ReadIntelHex(ReadFileBytes(dir / "check.hex"), flash));
        const size_t at = 2 * static_cast<size_t>(row.Word);
        ASSERT_GE(flash.size(), at + expected.size());
        EXPECT_TRUE(std::vector<uint8_t>(flash.begin() + static_cast<long>(at),
                                         flash.begin() + static_cast<long>(at + expected.size())) == expected);
        if (row.Codes) {
            std::stringstream map(ReadFileBytes(dir / "check.map"));
            std::string name, kind, hex;
            std::map<std::string, unsigned long> constants;
            while (map >> name >> kind >> hex) {
                std::string rest;
                std::getline(map, rest);
                if (kind == "C") constants[name] = strtoul(hex.c_str(), nullptr, 16);
            }
            EXPECT_EQ(constants["FONT_FIRST"], row.First);
            EXPECT_EQ(constants["FONT_COUNT"], row.Count);
        }
    }
}

// Code sets with gaps, in every font source, as their toolchains build them:
// the codes a --codes LIST names, from the listing's own words.
std::vector<bool> CodesOf(const std::string& list) {
    std::vector<bool> codes(CodeCount, false);
    std::stringstream items(list);
    std::string item;
    while (std::getline(items, item, ',')) {
        const size_t dash = item.find('-');
        const unsigned long from = strtoul(item.substr(0, dash).c_str(), nullptr, 16);
        const unsigned long to = dash == std::string::npos ? from : strtoul(item.substr(dash + 1).c_str(), nullptr, 16);
        for (unsigned long code = from; code <= to; ++code) codes[code] = true;
    }
    return codes;
}

// Every code's six glyph bytes as hex where the set holds it, "-" where not:
// what a lookup over the table must give.
std::string ExpectedLookup(const FontColumns& font, const std::vector<bool>& codes) {
    std::string text;
    for (size_t code = 0; code < CodeCount; ++code) {
        if (!codes[code]) {
            text += "-";
            continue;
        }
        std::vector<uint8_t> glyph;
        for (size_t k = 0; k < GlyphWidth; ++k) glyph.push_back(font[k][code]);
        text += HexText(glyph);
    }
    return text;
}

struct CodeSetCase {
    const char* Why;
    std::string Codes;
};

std::vector<CodeSetCase> CodeSetCases() {
    std::string evens;  // 128 runs of one code: the 256-byte index is the smaller
    for (unsigned code = 0; code < CodeCount; code += 2) {
        char text[8];
        snprintf(text, sizeof text, "%s0x%02X", code ? "," : "", code);
        evens += text;
    }
    return {{"contiguous", "0x20-0x7E"},
            {"ASCII and the degree sign", "0x20-0x7E,0xB0"},
            {"a single code", "0x41"},
            {"the two ends", "0x00,0xFF"},
            {"runs at both ends", "0x00-0x01,0x7F,0xFE-0xFF"},
            {"every other code", evens}};
}

// Looks every code up the way the header says, prints its glyph or "-", then
// what NAME_glyph says of codes past 255.
const char HostLookupProgram[] =
    "#include <stdio.h>\n"
    "#include \"font6x8.h\"\n"
    "int main(void) {\n"
    "    unsigned code, k;\n"
    "    for (code = 0; code < 256; code++) {\n"
    "#ifdef GAPS\n"
    "        const int row = font6x8_glyph(code);\n"
    "#else\n"
    "        const int row = code - FONT6X8_FIRST < FONT6X8_COUNT ? (int)(code - FONT6X8_FIRST) : -1;\n"
    "#endif\n"
    "        if (row < 0) { printf(\"-\"); continue; }\n"
    "        for (k = 0; k < FONT6X8_WIDTH; k++) printf(\"%02X\", font6x8[row][k]);\n"
    "    }\n"
    "#ifdef GAPS\n"
    "    printf(\" %d %d\", font6x8_glyph(256), font6x8_glyph(0xFFFFFFFFu));\n"
    "#endif\n"
    "    return 0;\n"
    "}\n";

// The same through the .c file, a unit of its own, declared as its comment says.
const char HostUnitLookupProgram[] =
    "#include <stdio.h>\n"
    "#include <stdint.h>\n"
    "extern const uint8_t font6x8[COUNT][6];\n"
    "int font6x8_glyph(unsigned code);\n"
    "int main(void) {\n"
    "    unsigned code, k;\n"
    "    for (code = 0; code < 256; code++) {\n"
    "        const int row = font6x8_glyph(code);\n"
    "        if (row < 0) { printf(\"-\"); continue; }\n"
    "        for (k = 0; k < 6; k++) printf(\"%02X\", font6x8[row][k]);\n"
    "    }\n"
    "    printf(\" %d %d\", font6x8_glyph(256), font6x8_glyph(0xFFFFFFFFu));\n"
    "    return 0;\n"
    "}\n";

// For the ATmega8: every code looked up, so that the lookup is compiled and kept.
const char AvrLookupProgram[] =
    "#include <stdint.h>\n"
    "#include <avr/io.h>\n"
    "#include \"font6x8.h\"\n"
    "int main(void) {\n"
    "    uint8_t code = 0;\n"
    "    for (;;) {\n"
    "        const int row = font6x8_glyph(code++);\n"
    "        if (row >= 0) PORTB = pgm_read_byte(&font6x8[row][1]);\n"
    "    }\n"
    "}\n";

const char AvrAsProgram[] =
    "#include <stdint.h>\n"
    "#include <avr/io.h>\n"
    "#include <avr/pgmspace.h>\n"
    "extern const uint8_t font6x8[COUNT][6] PROGMEM;\n"
    "int main(void) {\n"
    "    uint8_t i = 0;\n"
    "    for (;;) {\n"
    "        PORTB = pgm_read_byte(&font6x8[i][1]);\n"
    "        if (++i == COUNT) i = 0;\n"
    "    }\n"
    "}\n";

// The lookup an assembler program makes from the run symbols, done here on
// the symbols' values and the table's bytes in flash: each code's glyph or "-".
std::string LookupByRuns(const std::map<std::string, uint32_t>& symbols, const std::string& prefix,
                         const std::vector<uint8_t>& flash, size_t table, bool glyphs, size_t count) {
    std::string text;
    const auto at = [&](const std::string& name) {
        const auto found = symbols.find(name);
        return found == symbols.end() ? 0xFFFFFFFFu : found->second;
    };
    for (uint32_t code = 0; code < CodeCount; ++code) {
        int row = -1;
        for (uint32_t n = 0; n < at(prefix + "_RUNS"); ++n) {
            const std::string run = prefix + "_RUN" + std::to_string(n);
            if (code >= at(run + "_FIRST") && code - at(run + "_FIRST") < at(run + "_COUNT"))
                row = static_cast<int>(at(run + "_ROW") + code - at(run + "_FIRST"));
        }
        if (row < 0) {
            text += "-";
            continue;
        }
        std::vector<uint8_t> glyph;
        for (size_t k = 0; k < GlyphWidth; ++k) {
            const size_t offset = glyphs ? GlyphWidth * static_cast<size_t>(row) + k : count * k + static_cast<size_t>(row);
            glyph.push_back(table + offset < flash.size() ? flash[table + offset] : 0);
        }
        text += HexText(glyph);
    }
    return text;
}

TEST_F(Toolchain, CodeSetsWithGapsAreFoundByTheirLookupInEveryFormat) {
    const std::string hostCc = FindOnPath("cc"), hostCxx = FindOnPath("c++"), avrGcc = FindOnPath("avr-gcc"),
                      avrNm = FindOnPath("avr-nm"), avrObjcopy = FindOnPath("avr-objcopy"), avra = FindOnPath("avra");
    if (hostCc.empty() || hostCxx.empty()) GTEST_SKIP() << "no cc or c++ on the PATH";
    const bool avr = !avrGcc.empty() && !avrNm.empty() && !avrObjcopy.empty();
    if (!avr) std::cout << "avr-gcc, avr-nm or avr-objcopy is missing: the AVR builds are skipped\n";
    if (avra.empty()) std::cout << "avra is missing: the avra includes are skipped\n";
    for (const CodeSetCase& set : CodeSetCases()) {
        SCOPED_TRACE(set.Why);
        const std::vector<bool> codes = CodesOf(set.Codes);
        size_t count = 0, runs = 0;
        for (size_t code = 0; code < CodeCount; ++code) {
            count += codes[code];
            runs += codes[code] && (code == 0 || !codes[code - 1]);
        }
        const bool gaps = runs > 1;
        const std::string expected = ExpectedLookup(font, codes);
        const std::string beyond = gaps ? " -1 -1" : "";
        const std::string countDefine = "-DCOUNT=" + std::to_string(count);
        TempDir dir;
        // The header on the host, as C99 and C++.
        ASSERT_EQ(Export(dir, "font6x8.h", {"--codes", set.Codes}), "");
        WriteFileBytes(dir / "check.c", HostLookupProgram);
        WriteFileBytes(dir / "check.cpp", HostLookupProgram);
        for (const std::vector<std::string>& compile :
             {std::vector<std::string>{hostCc, "-std=c99", "check.c"}, {hostCxx, "-std=c++11", "check.cpp"}}) {
            std::vector<std::string> argv = compile;
            argv.insert(argv.end(), {"-Wall", "-Wextra", "-Wpedantic", "-Werror", "-o", "check"});
            if (gaps) argv.push_back("-DGAPS");
            ASSERT_EQ(RunTool(argv, dir.Path(), dir / "compiler.log"), "");
            ASSERT_EQ(RunTool({dir / "check"}, dir.Path(), dir / "lookup.txt"), "");
            EXPECT_TRUE(ReadFileBytes(dir / "lookup.txt") == expected + beyond) << compile[1] << " header";
        }
        if (gaps) {
            // The .c file, a unit of its own.
            ASSERT_EQ(Export(dir, "font6x8.c", {"--codes", set.Codes}), "");
            WriteFileBytes(dir / "main.c", HostUnitLookupProgram);
            for (const char* unit : {"font6x8", "main"}) {
                ASSERT_EQ(RunTool({hostCc, "-std=c99", "-Wall", "-Wextra", "-Wpedantic", "-Werror", countDefine, "-c",
                                   "-o", std::string(unit) + ".o", std::string(unit) + ".c"},
                                  dir.Path(), dir / "compiler.log"),
                          "");
            }
            ASSERT_EQ(RunTool({hostCc, "-o", "unit", "main.o", "font6x8.o"}, dir.Path(), dir / "link.log"), "");
            ASSERT_EQ(RunTool({dir / "unit"}, dir.Path(), dir / "lookup.txt"), "");
            EXPECT_TRUE(ReadFileBytes(dir / "lookup.txt") == expected + beyond) << ".c unit";
        }
        if (avr && gaps) {
            // The header for the ATmega8: its table and lookup compile cleanly and lie in flash.
            WriteFileBytes(dir / "avr.c", AvrLookupProgram);
            ASSERT_EQ(RunTool({avrGcc, "-mmcu=atmega8", "-Os", "-std=c99", "-Wall", "-Wextra", "-Werror", "-o",
                               "avr.elf", "avr.c"},
                              dir.Path(), dir / "avr-gcc.log"),
                      "");
            ASSERT_EQ(RunTool({avrNm, "-S", "avr.elf"}, dir.Path(), dir / "nm.txt"), "");
            ASSERT_EQ(RunTool({avrObjcopy, "-O", "ihex", "-j", ".text", "-j", ".data", "avr.elf", "avr.hex"},
                              dir.Path(), dir / "objcopy.log"),
                      "");
            std::vector<uint8_t> table;
            for (size_t code = 0; code < CodeCount; ++code) {
                for (size_t k = 0; k < GlyphWidth && codes[code]; ++k) table.push_back(font[k][code]);
            }
            ExpectTableInFlash(ReadFileBytes(dir / "nm.txt"), ReadFileBytes(dir / "avr.hex"), "font6x8", 't', table);
        }
        if (avr) {
            // GNU as: the table in flash, found through the run symbols.
            ASSERT_EQ(Export(dir, "font6x8.s", {"--codes", set.Codes}), "");
            WriteFileBytes(dir / "as.c", AvrAsProgram);
            ASSERT_EQ(RunTool({avrGcc, "-mmcu=atmega8", "-Os", "-Wall", "-Wextra", "-Werror", countDefine, "-o",
                               "as.elf", "as.c", "font6x8.s"},
                              dir.Path(), dir / "avr-gcc.log"),
                      "");
            ASSERT_EQ(RunTool({avrNm, "as.elf"}, dir.Path(), dir / "nm.txt"), "");
            ASSERT_EQ(RunTool({avrObjcopy, "-O", "ihex", "-j", ".text", "-j", ".data", "as.elf", "as.hex"}, dir.Path(),
                              dir / "objcopy.log"),
                      "");
            std::map<std::string, uint32_t> symbols;
            std::stringstream listing(ReadFileBytes(dir / "nm.txt"));
            std::string hex, kind, name;
            while (listing >> hex >> kind >> name) symbols[name] = static_cast<uint32_t>(strtoul(hex.c_str(), nullptr, 16));
            std::vector<uint8_t> flash;
            ASSERT_TRUE(ReadIntelHex(ReadFileBytes(dir / "as.hex"), flash));
            EXPECT_EQ(symbols["FONT6X8_FIRST"], codes[0] ? 0u : static_cast<uint32_t>(expected.find_first_not_of('-')));
            EXPECT_EQ(symbols["FONT6X8_COUNT"], count);
            if (gaps) {
                EXPECT_TRUE(LookupByRuns(symbols, "FONT6X8", flash, symbols["font6x8"], true, count) == expected)
                    << "GNU as";
            }
        }
        if (!avra.empty()) {
            // avra: planes, the runs as constants in its map.
            ASSERT_EQ(Export(dir, "Font.inc", {"--codes", set.Codes, "--label", "Font", "--org", "0x400"}), "");
            WriteFileBytes(dir / "check.asm", AvraProgram);
            ASSERT_EQ(RunTool({avra, "-m", "check.map", "check.asm"}, dir.Path(), dir / "avra.log"), "");
            const std::string said = ReadFileBytes(dir / "avra.log");
            EXPECT_EQ(said.find("Warning"), std::string::npos) << said;
            std::stringstream map(ReadFileBytes(dir / "check.map"));
            std::string name, kind, hex;
            std::map<std::string, uint32_t> constants;
            while (map >> name >> kind >> hex) {
                std::string rest;
                std::getline(map, rest);
                if (kind == "C") constants[name] = static_cast<uint32_t>(strtoul(hex.c_str(), nullptr, 16));
            }
            std::vector<uint8_t> flash;
            ASSERT_TRUE(ReadIntelHex(ReadFileBytes(dir / "check.hex"), flash));
            EXPECT_EQ(constants["FONT_COUNT"], count);
            if (gaps) {
                EXPECT_EQ(constants["FONT_RUNS"], runs);
                EXPECT_TRUE(LookupByRuns(constants, "FONT", flash, 2 * 0x400, false, count) == expected) << "avra";
            }
        }
    }
}

// Prints each character below U+10000 that has a code, and the code, then
// what U+4E00 and a character past the planes give.
const char HostCodeProgram[] =
    "#include <stdio.h>\n"
    "#include \"font6x8.h\"\n"
    "int main(void) {\n"
    "    uint32_t c;\n"
    "    for (c = 0; c < 0x10000; c++) {\n"
    "        const int code = font6x8_code(c);\n"
    "        if (code >= 0) printf(\"%X %X\\n\", (unsigned)c, (unsigned)code);\n"
    "    }\n"
    "    printf(\"%d %d %s\\n\", font6x8_code(0x4E00), font6x8_code(0x110000), FONT6X8_CODEPAGE);\n"
    "    return 0;\n"
    "}\n";

// The character of each code on a page as the C library's iconv knows it,
// for the codes whose character both agree on (not cp437's symbols at
// 0x01-0x1F and 0x7F, which iconv takes as controls); 0 where not checked.
std::vector<uint32_t> IconvCharacters(const char* page) {
    std::vector<uint32_t> characters(CodeCount, 0);
    iconv_t convert = iconv_open("UTF-32LE", page);
    if (convert == reinterpret_cast<iconv_t>(-1)) return characters;
    for (uint32_t code = 0x20; code < CodeCount; ++code) {
        if (code == 0x7F) continue;
        char in = static_cast<char>(code);
        unsigned char out[4] = {};
        char* from = &in;
        char* to = reinterpret_cast<char*>(out);
        size_t inLeft = 1, outLeft = 4;
        if (iconv(convert, &from, &inLeft, &to, &outLeft) == static_cast<size_t>(-1)) continue;
        characters[code] = out[0] | out[1] << 8 | out[2] << 16 | static_cast<uint32_t>(out[3]) << 24;
    }
    iconv_close(convert);
    return characters;
}

TEST_F(Toolchain, CodeOfACharacterFollowsTheCodePageForTheCodesHeld) {
    const std::string hostCc = FindOnPath("cc"), avrGcc = FindOnPath("avr-gcc");
    if (hostCc.empty()) GTEST_SKIP() << "no cc on the PATH";
    struct PageCase {
        const char* Page;
        const char* IconvName;
        const char* Codes;  // --codes, or null for all
        uint32_t CodeOfUUmlaut;  // U+00FC, or 0xFFFFFFFF for -1
    };
    const PageCase cases[] = {
        {"iso8859-1", "ISO-8859-1", nullptr, 0xFC},
        {"cp437", "CP437", nullptr, 0x81},
        {"cp437", "CP437", "0x20-0x7E,0xB0,0xF8", 0xFFFFFFFF},
        {"iso8859-1", "ISO-8859-1", "0x00,0x41-0x43,0xFC-0xFF", 0xFC},
    };
    for (const PageCase& row : cases) {
        SCOPED_TRACE(std::string(row.Page) + " " + (row.Codes ? row.Codes : "all"));
        const std::vector<uint32_t> page = IconvCharacters(row.IconvName);
        ASSERT_NE(page[0x41], 0u) << "iconv knows no " << row.IconvName;
        const std::vector<bool> held = row.Codes ? CodesOf(row.Codes) : std::vector<bool>(CodeCount, true);
        TempDir dir;
        std::vector<std::string> options = {"--codepage", row.Page};
        if (row.Codes) options.insert(options.end(), {"--codes", row.Codes});
        ASSERT_EQ(Export(dir, "font6x8.h", options), "");
        WriteFileBytes(dir / "check.c", HostCodeProgram);
        ASSERT_EQ(RunTool({hostCc, "-std=c99", "-Wall", "-Wextra", "-Wpedantic", "-Werror", "-o", "check", "check.c"},
                          dir.Path(), dir / "compiler.log"),
                  "");
        ASSERT_EQ(RunTool({dir / "check"}, dir.Path(), dir / "codes.txt"), "");
        std::map<uint32_t, uint32_t> found;  // character: code
        std::stringstream lines(ReadFileBytes(dir / "codes.txt"));
        std::string line, last;
        while (std::getline(lines, line)) {
            std::stringstream words(line);
            std::string character, code, more;
            if (words >> character >> code && !(words >> more)) {
                found[static_cast<uint32_t>(strtoul(character.c_str(), nullptr, 16))] =
                    static_cast<uint32_t>(strtoul(code.c_str(), nullptr, 16));
            } else {
                last = line + "\n";
            }
        }
        EXPECT_EQ(last, std::string("-1 -1 ") + row.Page + "\n");
        // Each checked code held is found by its character, at the lowest such code.
        for (uint32_t code = 0; code < CodeCount; ++code) {
            if (page[code] == 0 || !held[code]) continue;
            uint32_t lowest = code;
            for (uint32_t other = 0; other < code; ++other) {
                if (held[other] && page[other] == page[code]) lowest = other;
            }
            EXPECT_EQ(found.count(page[code]) ? found[page[code]] : 0xFFFFFFFFu, lowest) << "code " << code;
        }
        // And nothing else: no code the table lacks, no character another code has.
        for (const auto& entry : found) {
            EXPECT_TRUE(held[entry.second]) << "character " << entry.first << " gives code " << entry.second;
            if (page[entry.second] != 0) {
                EXPECT_EQ(page[entry.second], entry.first);
            }
        }
        EXPECT_EQ(found.count(0xFC) ? found[0xFC] : 0xFFFFFFFFu, row.CodeOfUUmlaut);
        if (!avrGcc.empty()) {
            // On AVR the page's table is in flash and read with pgm_read_word.
            WriteFileBytes(dir / "avr.c",
                           "#include <avr/io.h>\n#include \"font6x8.h\"\n"
                           "int main(void) { uint32_t c = 0; for (;;) PORTB = (uint8_t)font6x8_code(c++); }\n");
            ASSERT_EQ(RunTool({avrGcc, "-mmcu=atmega8", "-Os", "-std=c99", "-Wall", "-Wextra", "-Werror", "-o",
                               "avr.elf", "avr.c"},
                              dir.Path(), dir / "avr-gcc.log"),
                      "");
        }
    }
}

}  // namespace
