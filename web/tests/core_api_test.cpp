// The page's C API over the sample files: what it reads, the include file it
// writes (the converter's, kept in examples/), and the display it draws,
// stated from the sheet's own pixels.
#include "core_api.h"

#include "model/sheet_image.h"
#include "outputs/arduino_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string Examples = WEB_EXAMPLES_DIR;
const uint32_t SheetBytes = 96 * 128;
const uint32_t Width = 128, Height = 64;
// Debian's DejaVu, as the page's tests use; its rows are left out where it is missing.
const char OutlineFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// As the page's controls load: the font options left out for what is no font.
bool Load(const std::string& name, const std::string& bytes, const std::string& page = "", int shiftX = 0) {
    const std::string options = "codepage=" + page + "\nshift=" + std::to_string(shiftX) + ",0\n";
    return gs_load(name.c_str(), reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()),
                   options.c_str(), nullptr, 0, 1) == 1;
}
// As a script's load with import's options: each checked as import checks it.
bool LoadStrictly(const std::string& name, const std::string& bytes, const char* options) {
    return gs_load(name.c_str(), reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()),
                   options, nullptr, 0, 0) == 1;
}
std::string Sheet() {
    return std::string(reinterpret_cast<const char*>(gs_sheet()), SheetBytes);
}
std::string Saved(const char* format, const char* options = "") {
    if (!gs_save(format, options)) return "";
    return std::string(reinterpret_cast<const char*>(gs_output()), gs_output_size());
}
// Sheet pixel (x, y) of code's 6x8 cell: rows of 16 cells, 96 bytes a row.
bool Ink(const std::string& sheet, int code, int x, int y) {
    return static_cast<uint8_t>(sheet[((code / 16) * 8 + y) * 96 + (code % 16) * 6 + x]) < 128;
}

class CoreApi : public ::testing::Test {
protected:
    void SetUp() override {
        sample = ReadFile(Examples + "/Chars.raw");
        ASSERT_EQ(sample.size(), SheetBytes) << "no sample sheet in " << Examples;
        ASSERT_TRUE(Load("Chars.raw", sample)) << gs_message();
    }
    std::string sample;
};

TEST_F(CoreApi, EveryReaderGivesTheSampleSheet) {
    struct Source {
        const char* name;
        std::string bytes;
    };
    const std::string png = Saved("png");
    const Source sources[] = {
        {"Chars.inc", ReadFile(Examples + "/Chars.inc")},
        {"5x8-ISO8859-1.bdf", ReadFile(Examples + "/font/5x8-ISO8859-1.bdf")},
        {"sheet.png", png},
        {"sheet", sample},  // a raw sheet by its size alone
    };
    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        ASSERT_TRUE(Load("Chars.raw", std::string(SheetBytes, '\xFF')));
        ASSERT_TRUE(Load(source.name, source.bytes)) << gs_message();
        EXPECT_TRUE(Sheet() == sample);
        EXPECT_NE(std::string(gs_message()).find(source.name), std::string::npos) << gs_message();
    }
    // A longer raw file is read as the converter reads it, with a word about the rest.
    ASSERT_TRUE(Load("long.raw", sample + "tail"));
    EXPECT_TRUE(Sheet() == sample);
    EXPECT_NE(std::string(gs_message()).find("only the first 12288 bytes"), std::string::npos) << gs_message();
}

TEST_F(CoreApi, SavesTheConvertersIncludeFileAndTheSheet) {
    EXPECT_TRUE(Saved("inc") == ReadFile(Examples + "/Chars.inc"));
    EXPECT_TRUE(Saved("raw") == sample);
    EXPECT_EQ(Saved("png").compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
    // The font sources are export's, with its defaults.
    EXPECT_NE(Saved("h").find("static const uint8_t font6x8[256][6]"), std::string::npos);
    EXPECT_NE(Saved("s").find(".global font6x8"), std::string::npos);
    for (const char* format : {"gif", ""}) {
        SCOPED_TRACE(format);
        EXPECT_EQ(gs_save(format, ""), 0);
        EXPECT_STRNE(gs_message(), "");
    }
}

TEST_F(CoreApi, AFailedLoadLeavesTheSheet) {
    struct Refusal {
        const char* name;
        std::string bytes;
        const char* page;
        const char* says;
    };
    const Refusal refusals[] = {
        {"short.raw", "abc", "", "short.raw: 3 bytes of no format glyphsheet reads"},
        {"notes.txt", "a note\n", "", "notes.txt: no format glyphsheet reads"},
        {"bad.bdf", "STARTFONT 2.1\nCHARS x\n", "", "bad.bdf: line "},
        {"Chars.inc", ".org\t0x80\r\n.db\t$00\r\n", "", "Chars.inc: an include file, but line 3"},
        {"font.bdf", ReadFile(Examples + "/font/5x8.bdf"), "cp999", "no code page 'cp999'"},
        {"empty", "", "", "empty: no format glyphsheet reads"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        EXPECT_FALSE(Load(refusal.name, refusal.bytes, refusal.page));
        EXPECT_NE(std::string(gs_message()).find(refusal.says), std::string::npos) << gs_message();
        EXPECT_TRUE(Sheet() == sample);
    }
}

TEST_F(CoreApi, FontOptionsMoveTheGlyphs) {
    const std::string font = ReadFile(Examples + "/font/5x8-ISO8859-1.bdf");
    ASSERT_TRUE(Load("5x8-ISO8859-1.bdf", font, "", 1));
    EXPECT_EQ(gs_loaded_font(), 1);
    const std::string shifted = Sheet();
    for (int code = 0; code < 256; ++code)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 6; ++x)
                ASSERT_EQ(Ink(shifted, code, x, y), x > 0 && Ink(sample, code, x - 1, y)) << code << " " << x << "," << y;
    ASSERT_TRUE(Load("Chars.raw", sample, "cp437"));
    EXPECT_EQ(gs_loaded_font(), 0);
    EXPECT_NE(std::string(gs_message()).find("apply to fonts only"), std::string::npos) << gs_message();
}

// As the page's controls give them (fontsOnly): the font options are left out
// for what is no font, Size and Threshold for what is no outline font, even
// when their boxes hold what a font would refuse; for a font they apply.
TEST_F(CoreApi, FontOnlyOptionsApplyToTheSourcesTheyFit) {
    const std::string bitmap = ReadFile(Examples + "/font/5x8-ISO8859-1.bdf");
    const std::string outline = ReadFile(OutlineFont);
    ASSERT_TRUE(LoadStrictly("5x8.bdf", bitmap, "")) << gs_message();
    const std::string bitmapSheet = Sheet();
    ASSERT_TRUE(LoadStrictly("5x8.bdf", bitmap, "shift=1,0\n")) << gs_message();
    const std::string bitmapShifted = Sheet();
    struct Row {
        const char* what;
        const std::string* bytes;
        const char* options;
        bool loads;
        const std::string* gives;  // the sheet it gives, when it loads
        bool notesFontsOnly;       // the summary says font options were left out
    };
    const Row rows[] = {
        {"bitmap, size out of bounds", &bitmap, "size=99\n", true, &bitmapSheet, false},
        {"bitmap, threshold out of bounds", &bitmap, "threshold=0\n", true, &bitmapSheet, false},
        {"bitmap, size and shift", &bitmap, "size=0\nshift=1,0\n", true, &bitmapShifted, false},
        {"bitmap, an unknown code page", &bitmap, "codepage=cp999\n", false, nullptr, false},
        {"bitmap, a bad fit", &bitmap, "fit=middle\n", false, nullptr, false},
        {"bitmap, an empty value", &bitmap, "size=\ncodepage=\n", true, &bitmapSheet, false},
        {"sheet, a shift", &sample, "shift=1,0\n", true, &sample, true},
        {"sheet, an unknown code page", &sample, "codepage=cp999\n", true, &sample, true},
        {"sheet, no shift", &sample, "shift=0,0\nfit=common\njoin-lines=0\n", true, &sample, false},
        {"sheet, a size", &sample, "size=0\nthreshold=100\n", true, &sample, false},
        {"sheet, bad codes", &sample, "codes=0x100\n", false, nullptr, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(Load("Chars.raw", sample));
        const int loaded = gs_load("file", reinterpret_cast<const uint8_t*>(row.bytes->data()),
                                   static_cast<uint32_t>(row.bytes->size()), row.options, nullptr, 0, 1);
        EXPECT_EQ(loaded, row.loads ? 1 : 0) << gs_message();
        EXPECT_TRUE(Sheet() == (row.loads ? *row.gives : sample));
        if (row.loads) {
            EXPECT_EQ(std::string(gs_message()).find("apply to fonts only") != std::string::npos, row.notesFontsOnly)
                << gs_message();
        }
    }
    if (!outline.empty()) {
        EXPECT_EQ(gs_load("mono.ttf", reinterpret_cast<const uint8_t*>(outline.data()),
                          static_cast<uint32_t>(outline.size()), "size=65\n", nullptr, 0, 1),
                  0);
        EXPECT_NE(std::string(gs_message()).find("--size"), std::string::npos) << gs_message();
        EXPECT_EQ(gs_load("mono.ttf", reinterpret_cast<const uint8_t*>(outline.data()),
                          static_cast<uint32_t>(outline.size()), "size=64\nthreshold=99\n", nullptr, 0, 1),
                  1)
            << gs_message();
    }
}

// Options come as NAME=VALUE lines; each is refused at its first bad value,
// and the sheet stays as it was.
TEST_F(CoreApi, OptionLinesAreCheckedAsTheCommandLineChecksThem) {
    const std::string bitmap = ReadFile(Examples + "/font/5x8-ISO8859-1.bdf");
    struct Refusal {
        const char* options;
        const char* says;
    };
    const Refusal loads[] = {
        {"size=11\n", "--size applies to outline fonts"},  // a bitmap font takes no size
        {"shift=65,0\n", "--shift takes X,Y"},              // the first shift refused
        {"shift=0,-65\n", "--shift takes X,Y"},
        {"shift=1\n", "--shift takes X,Y"},
        {"codepage=cp999\n", "no code page 'cp999'"},
        {"join-lines=yes\n", "--join-lines is 1 or 0"},
        {"scale=2\n", "no option 'scale'"},
        {"fit=1\n", "--fit is common, each or centre"},
        {"fit=Each\n", "--fit is common, each or centre"},
        {"threshold=0\n", "--threshold takes one whole number of percent from 1 to 99"},  // the edges refused
        {"threshold=100\n", "--threshold takes"},
        {"codes=0x7E-0x20\n", "runs backwards"},
        {"codes=0x41,0x41\n", "twice"},
        {"codes=0x100\n", "--codes"},
        {"base=yes\n", "--base is 1"},
        {"codepage\n", "an option is NAME=VALUE"},
    };
    for (const Refusal& refusal : loads) {
        SCOPED_TRACE(refusal.options);
        EXPECT_FALSE(LoadStrictly("5x8.bdf", bitmap, refusal.options));
        EXPECT_NE(std::string(gs_message()).find(refusal.says), std::string::npos) << gs_message();
        EXPECT_TRUE(Sheet() == sample);
    }
    // The last shift each way it takes, and a raw sheet refuses a code page as import does.
    EXPECT_TRUE(LoadStrictly("5x8.bdf", bitmap, "shift=64,-64\n")) << gs_message();
    EXPECT_FALSE(LoadStrictly("Chars.raw", sample, "codepage=cp437\n"));
    EXPECT_NE(std::string(gs_message()).find("apply to fonts only"), std::string::npos) << gs_message();

    // Each fit is taken, and a threshold at its edges with an outline font's size.
    for (const char* fit : {"fit=common\n", "fit=each\n", "fit=centre\n"}) {
        EXPECT_TRUE(LoadStrictly("5x8.bdf", bitmap, fit)) << fit << gs_message();
    }
    EXPECT_TRUE(LoadStrictly("5x8.bdf", bitmap, "codes=0xFF\n")) << gs_message();
    const std::string outline = ReadFile(OutlineFont);
    if (!outline.empty()) {
        for (const char* threshold : {"size=8\nthreshold=1\n", "size=8\nthreshold=99\n"}) {
            EXPECT_TRUE(LoadStrictly("mono.ttf", outline, threshold)) << threshold << gs_message();
        }
    }
    ASSERT_TRUE(Load("Chars.raw", sample));

    const Refusal saves[] = {
        {"name=int\n", "keyword"},
        {"bits=msb\n", "--bits is lsb-top or msb-top"},
        {"layout=rows\n", "--layout is glyphs or planes"},
        {"org=0x81\n", "256-byte boundary"},
        {"label=r16\n", "register"},
        {"scale=2\n", "no option 'scale'"},
        {"label=Font\ncodes=0x30-0x20\n", "runs backwards"},
        {"codes=0x20-0x7E\n", "give it --label"},
    };
    for (const Refusal& refusal : saves) {
        SCOPED_TRACE(refusal.options);
        EXPECT_EQ(gs_save("inc", refusal.options), 0);
        EXPECT_NE(std::string(gs_message()).find(refusal.says), std::string::npos) << gs_message();
    }
    struct FormatRefusal {
        const char* format;
        const char* options;
        const char* says;
    };
    const FormatRefusal formats[] = {
        {"inc", "name=tiny\nlabel=Font\n", "--name and --label both name the label"},
        {"inc", "name=r16\n", "--name 'r16' is the name of a register"},  // refused as a label, in --name's words
        {"arduino", "label=Font\n", "--label is for an avra include"},
        {"arduino", "name=setup\n", "setup"},
        {"arduino", "bits=middle\n", "--bits"},
        {"h", "label=Font\n", "--label is for an avra include"},
        {"s", "org=0x400\n", "--org is for an avra include"},
        {"png", "bits=msb-top\n", "--bits is for font sources"},
        {"raw", "name=tiny\n", "--name is for font sources"},
    };
    for (const FormatRefusal& refusal : formats) {
        SCOPED_TRACE(refusal.format);
        EXPECT_EQ(gs_save(refusal.format, refusal.options), 0);
        EXPECT_NE(std::string(gs_message()).find(refusal.says), std::string::npos) << gs_message();
    }
    EXPECT_NE(Saved("c", "name=tiny\nbits=msb-top\n").find("tiny[256][6]"), std::string::npos);
    EXPECT_NE(Saved("inc", "label=Font\norg=0x400\n").find("Font:"), std::string::npos);
    // --name on an avra include is its label, as export takes it, with the options a label takes.
    const std::string labelled = Saved("inc", "label=Font\ncodes=0x20-0x7E\n");
    ASSERT_FALSE(labelled.empty()) << gs_message();
    EXPECT_EQ(Saved("inc", "name=Font\ncodes=0x20-0x7E\n"), labelled) << gs_message();
}

// The Arduino library as a .zip: the folder NAME/ with export's files, each
// folder listed once before what it holds. The zip's own fields are
// zip_archive_test's; here the paths and the bytes, against the library writer.
TEST_F(CoreApi, TheArduinoLibraryZipHoldsExportsFolder) {
    const std::string zip = Saved("arduino", "name=Tiny\ncodes=0x20-0x7E\n");
    ASSERT_FALSE(zip.empty()) << gs_message();
    auto read16 = [&zip](size_t at) { return static_cast<uint8_t>(zip[at]) | static_cast<uint8_t>(zip[at + 1]) << 8; };
    auto read32 = [&](size_t at) { return static_cast<uint32_t>(read16(at)) | static_cast<uint32_t>(read16(at + 2)) << 16; };
    std::vector<std::pair<std::string, std::string>> entries;
    for (size_t at = read32(zip.size() - 22 + 16); read32(at) == 0x02014B50u;) {
        const size_t nameSize = read16(at + 28), size = read32(at + 24), local = read32(at + 42);
        entries.emplace_back(zip.substr(at + 46, nameSize), zip.substr(local + 30 + read16(local + 26), size));
        at += 46 + nameSize + read16(at + 30) + read16(at + 32);
    }
    glyphsheet::FontSourceOptions options;
    options.Name = "Tiny";
    std::vector<glyphsheet::LibraryFile> files;
    std::string error;
    glyphsheet::Sheet sheet;
    std::copy_n(gs_sheet(), SheetBytes, sheet.begin());
    ASSERT_TRUE(glyphsheet::ArduinoLibraryFiles(glyphsheet::ColumnTableOfSheet(sheet), options, 0x20, 0x5F, files, error))
        << error;
    ASSERT_EQ(files.size(), 4u);
    ASSERT_EQ(files[0].Path, "library.properties");
    ASSERT_EQ(files[1].Path, "src/Tiny.h");
    ASSERT_EQ(files[2].Path, "src/Tiny.c");
    ASSERT_EQ(files[3].Path, "examples/Hello/Hello.ino");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Tiny/", ""},
        {"Tiny/library.properties", files[0].Bytes},
        {"Tiny/src/", ""},
        {"Tiny/src/Tiny.h", files[1].Bytes},
        {"Tiny/src/Tiny.c", files[2].Bytes},
        {"Tiny/examples/", ""},
        {"Tiny/examples/Hello/", ""},
        {"Tiny/examples/Hello/Hello.ino", files[3].Bytes},
    };
    EXPECT_EQ(entries, expected);
}

// Merging: the codes the source fills take its glyphs, the rest keep the sheet on screen.
TEST_F(CoreApi, BaseMergesIntoTheSheetOnScreen) {
    const std::string font = ReadFile(Examples + "/font/5x8-ISO8859-1.bdf");
    ASSERT_TRUE(LoadStrictly("5x8.bdf", font, "codes=0x41-0x42\n")) << gs_message();
    const std::string alone = Sheet();
    ASSERT_TRUE(Load("Chars.raw", sample));
    ASSERT_TRUE(LoadStrictly("5x8.bdf", font, "codes=0x41-0x42\nbase=1\n")) << gs_message();
    const std::string merged = Sheet();
    bool fontInk = false;
    for (int code = 0; code < 256; ++code)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 6; ++x) {
                const bool fromFont = code == 0x41 || code == 0x42;
                if (fromFont) {
                    fontInk = fontInk || Ink(alone, code, x, y);
                } else {
                    ASSERT_FALSE(Ink(alone, code, x, y)) << code;
                }
                ASSERT_EQ(Ink(merged, code, x, y), Ink(fromFont ? alone : sample, code, x, y)) << code << " " << x << "," << y;
            }
    EXPECT_TRUE(fontInk);
    // base=0 is a blank start, as without it.
    ASSERT_TRUE(LoadStrictly("5x8.bdf", font, "codes=0x41-0x42\nbase=0\n")) << gs_message();
    EXPECT_TRUE(Sheet() == alone);
}

// The display: line l's k-th code at pixels (6k, 8l), each lit where the sheet has ink.
TEST_F(CoreApi, DisplayDrawsTheSheetsGlyphsLineByLine) {
    struct Case {
        const char* text;
        const char* page;
        std::vector<std::string> lines;  // the codes on each display line
    };
    const Case cases[] = {
        {"Hello", "", {"Hello"}},
        {"A\n\nB", "", {"A", "", "B"}},
        {"\\x00\\xFF\\\\x", "", {std::string("\0\xFF\\x", 4)}},
        {"Gr\xC3\xBC\xC3\x9F" "e", "iso8859-1", {"Gr\xFC\xDF" "e"}},
        {"\xE2\x96\x88\\xDB", "cp437", {"\xDB\xDB"}},
        {"0123456789012345678901234", "", {"012345678901234567890"}},  // 21 glyphs fit
        {"1\n2\n3\n4\n5\n6\n7\n8\n9", "", {"1", "2", "3", "4", "5", "6", "7", "8"}},
    };
    const std::string sheet = Sheet();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const uint8_t* display = gs_preview(c.text, c.page);
        ASSERT_NE(display, nullptr) << gs_message();
        for (uint32_t y = 0; y < Height; ++y) {
            for (uint32_t x = 0; x < Width; ++x) {
                const size_t line = y / 8, column = x / 6;
                const bool lit = line < c.lines.size() && column < c.lines[line].size() &&
                                 Ink(sheet, static_cast<uint8_t>(c.lines[line][column]), x % 6, y % 8);
                ASSERT_EQ(display[y * Width + x], lit ? 0x00 : 0xFF) << "pixel " << x << "," << y;
            }
        }
    }
    for (const char* bad : {"\\x4", "\\q", "a\\"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(gs_preview(bad, ""), nullptr);
        EXPECT_NE(std::string(gs_message()).find("backslash"), std::string::npos) << gs_message();
    }
    EXPECT_EQ(gs_preview("\xD0\x96", "cp437"), nullptr) << "a character cp437 lacks";
    EXPECT_EQ(gs_preview("x", "cp999"), nullptr);
}

// The codes for Save codes: those the display draws, in runs, from 0x20 up.
TEST_F(CoreApi, TextCodesAreTheDisplaysCodesFromTheSpaceUp) {
    struct Case {
        const char* text;
        const char* page;
        const char* codes;
    };
    const Case cases[] = {
        {"Hello", "", "0x48,0x65,0x6C,0x6F"},
        {"CAB", "", "0x41-0x43"},
        {"\\x1F\\x20\\x21", "", "0x20-0x21"},  // the last control code, the first kept
        {"A\nB\n", "", "0x41-0x42"},           // line breaks are no codes
        {"\\x00\\xff\\\\x", "", "0x5C,0x78,0xFF"},
        {"\\x7E\\x7F\\x80", "", "0x7E-0x80"},
        {"\xC3\xA9", "", "0xA9,0xC3"},  // UTF-8 bytes, one code each without a page
        {"\xC3\xA9\xC2\xB0", "cp437", "0x82,0xF8"},
        {"\\x00\\xFE\\xFF", "", "0xFE-0xFF"},
        {"", "", ""},
        {"\\x01\\x1F\n", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const char* codes = gs_text_codes(c.text, c.page);
        ASSERT_NE(codes, nullptr) << gs_message();
        EXPECT_EQ(std::string(codes), c.codes);
    }
    std::string every;
    for (int code = 1; code < 256; ++code) {
        every += code == '\\' ? std::string("\\\\") : std::string(1, static_cast<char>(code));
    }
    EXPECT_STREQ(gs_text_codes(every.c_str(), ""), "0x20-0xFF");
    for (const char* bad : {"A\\x4", "\\q"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(gs_text_codes(bad, ""), nullptr);
        EXPECT_NE(std::string(gs_message()).find("backslash"), std::string::npos) << gs_message();
    }
    EXPECT_EQ(gs_text_codes("\xD0\x96", "cp437"), nullptr) << "a character cp437 lacks";
    EXPECT_EQ(gs_text_codes("x", "cp999"), nullptr);
}

TEST_F(CoreApi, GlyphColumnsAndCodePageCharacters) {
    const uint8_t* columns = gs_glyph_columns(0x41);
    for (int x = 0; x < 6; ++x) {
        uint8_t expected = 0;
        for (int y = 0; y < 8; ++y) expected |= Ink(sample, 0x41, x, y) ? 1 << y : 0;
        EXPECT_EQ(columns[x], expected) << "column " << x;
    }
    EXPECT_EQ(gs_code_character("cp437", 0xDB), 0x2588);
    EXPECT_EQ(gs_code_character("koi8-r", 0xE1), 0x0410);
    EXPECT_EQ(gs_code_character("cp999", 0x41), -1);
    // The codes' bounds, each side: 0 and 255 taken, -1 and 256 refused.
    for (const int code : {0, 255}) {
        SCOPED_TRACE(code);
        EXPECT_NE(gs_glyph_columns(code), nullptr);
        EXPECT_NE(gs_code_character("cp437", code), -1);
    }
    for (const int code : {-1, 256}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(gs_glyph_columns(code), nullptr);
        EXPECT_EQ(gs_code_character("cp437", code), -1);
    }
    EXPECT_NE(std::string(gs_code_page_names()).find("cp437"), std::string::npos);
}

}  // namespace
