/*
 * Generates the C lookups that sit beside a font table: NAME_glyph for a set of codes with gaps,
 * and NAME_code for a Unicode character on a code page. UsesIndex picks, by which is smaller,
 * between a run table searched in order and a 256-byte index. PageLookupOf splits the page's
 * characters into range tests and a table sorted by character that is searched by halves. The
 * public functions write pieces of one C text, and the emitted functions read the tables through
 * the NAME_READ_BYTE, NAME_READ_WORD and NAME_READ_DWORD macros of CFlashBlock, so the tables and
 * macros must sit in the same text.
 */
#include "outputs/c_lookup.h"

#include <algorithm>
#include <map>

#include "model/hex_digit.h"

namespace glyphsheet {

namespace {

// Three bytes a run (first code, count, row): past this many runs the
// 256-byte index is the smaller.
const size_t IndexBytes = CharacterCount;
const size_t RunBytes = 3;
// The row an index gives a code the table does not hold: no table has 255
// rows with gaps, so no row is 0xFF.
const uint32_t NoRow = 0xFF;
// Characters that are their own code in a run this long are one range test
// in NAME_code; shorter runs go in its table with the rest.
const uint32_t OwnCodeRunLength = 4;
const uint32_t ValuesPerLine = 16;

// A run costs three bytes, so the index takes over past 85 runs: 86 runs would be 258 bytes
// against the index's 256, while 85 runs are 255 bytes and stay a run table.
bool UsesIndex(const FontSourceOptions& options) {
    return HasGaps(options) && RunBytes * CodeRunsOf(options.GapCodes).size() > IndexBytes;
}

// A character and the code that holds it.
struct CharacterCode {
    uint32_t Character;
    uint32_t Code;
};

// NAME_code's facts: the ranges of codes that are their own character, and
// the other characters by character, each at the lowest code held for it.
struct PageLookup {
    std::vector<CodeRun> OwnRanges;
    std::vector<CharacterCode> Table;
    bool Wide = false;  // a character past U+FFFF: the table takes 32 bits
};

PageLookup PageLookupOf(const FontSourceOptions& options) {
    PageLookup lookup;
    // Without a page name, or without a character for each of the 256 codes, the lookup stays
    // empty, and NAME_code then answers -1 to everything.
    if (options.CodePageName.empty() || options.PageCharacters.size() != CharacterCount) return lookup;
    // Keyed by character, so its entries come out in character order, which NAME_code's search by
    // halves needs. insert keeps the first code seen, so a character held at two codes maps to the
    // one HeldCodes gives first.
    std::map<uint32_t, uint32_t> lowest;
    for (uint8_t code : HeldCodes(options)) {
        const int32_t character = options.PageCharacters[code];
        // A negative entry is a code with no Unicode character on the page, and it goes in no
        // lookup.
        if (character >= 0) lowest.insert({static_cast<uint32_t>(character), code});
    }
    std::vector<uint8_t> own;
    for (const auto& entry : lowest) {
        // The map is in character order and these entries have character equal to code, so own
        // comes out in ascending code order, as CodeRunsOf takes it.
        if (entry.first == entry.second) own.push_back(static_cast<uint8_t>(entry.second));
    }
    std::vector<bool> inRange(CharacterCount, false);
    for (const CodeRun& run : CodeRunsOf(own)) {
        // Example: characters 0x20 to 0x7E at their own codes make one run of 95 and one range
        // test, while a run of three such codes stays in the table instead.
        if (run.Count < OwnCodeRunLength) continue;
        lookup.OwnRanges.push_back(run);
        for (uint32_t code = run.First; code < run.First + run.Count; ++code) inRange[code] = true;
    }
    for (const auto& entry : lowest) {
        // A character at its own code but outside every range test still goes in the table, so
        // each held character is found one way or the other.
        if (entry.first == entry.second && inRange[entry.second]) continue;
        lookup.Table.push_back({entry.first, entry.second});
        lookup.Wide = lookup.Wide || entry.first > 0xFFFF;
    }
    return lookup;
}

std::string Storage(CTableStorage storage) { return storage == CTableStorage::Static ? "static " : ""; }

// One table of values in the storage asked for.
std::string CTable(const std::string& type, const std::string& declarator, const std::string& flash,
                   const std::vector<std::string>& values, uint32_t perLine, CTableStorage storage) {
    std::string text;
    // ExternAndDefine writes the declaration before the definition, and ExternOnly writes nothing
    // else. Static prefixes the definition with static, and DefineOnly writes the definition bare.
    if (storage == CTableStorage::ExternAndDefine || storage == CTableStorage::ExternOnly) {
        text += "extern const " + type + " " + declarator + " " + flash + ";\n";
    }
    if (storage == CTableStorage::ExternOnly) return text;
    text += Storage(storage) + "const " + type + " " + declarator + " " + flash + " = {\n";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i % perLine == 0) text += "    ";
        text += values[i];
        text += i + 1 == values.size() ? "\n" : i % perLine == perLine - 1 ? ",\n" : ", ";
    }
    return text + "};\n";
}

std::string Number(uint32_t value) { return std::to_string(value); }

}  // namespace

bool HasCLookup(const FontSourceOptions& options) { return HasGaps(options) || !options.CodePageName.empty(); }

std::string CFlashBlock(const FontSourceOptions& options) {
    const std::string prefix = SymbolPrefix(options.Name);
    if (!HasCLookup(options)) {
        return "#ifdef __AVR__\n#include <avr/pgmspace.h>\n#define " + prefix + "_FLASH PROGMEM\n#else\n#define " +
               prefix + "_FLASH\n#endif\n\n";
    }
    // With a lookup, the functions read flash through these macros; off AVR each one is a plain
    // dereference of the address.
    return "#ifdef __AVR__\n#include <avr/pgmspace.h>\n#define " + prefix + "_FLASH PROGMEM\n#define " + prefix +
           "_READ_BYTE(address) pgm_read_byte(address)\n#define " + prefix +
           "_READ_WORD(address) pgm_read_word(address)\n#define " + prefix +
           "_READ_DWORD(address) pgm_read_dword(address)\n#else\n#define " + prefix + "_FLASH\n#define " + prefix +
           "_READ_BYTE(address) (*(address))\n#define " + prefix + "_READ_WORD(address) (*(address))\n#define " +
           prefix + "_READ_DWORD(address) (*(address))\n#endif\n\n";
}

std::string CRowOfCode(const FontSourceOptions& options) {
    // "code - NAME_FIRST" makes code NAME_FIRST row 0 of a range.
    if (HasGaps(options)) return options.Name + "_glyph(code)";
    return HoldsSomeCodes(options) ? "code - " + SymbolPrefix(options.Name) + "_FIRST" : "code";
}

std::string CLookupComment(const FontSourceOptions& options) {
    const std::string& name = options.Name;
    const std::string prefix = SymbolPrefix(name);
    std::string text;
    if (HasGaps(options)) {
        const size_t runs = CodeRunsOf(options.GapCodes).size();
        text += "   " + name + "_glyph(code) is the row of code in " + name + ", -1 for a code it does not hold:\n";
        text += UsesIndex(options)
                    ? "   a look-up in " + name + "_index, the row of each of the 256 codes (0xFF: none), which is\n"
                      "   smaller than the " + Number(static_cast<uint32_t>(runs)) + " runs of codes would be.\n"
                    : "   a search over the " + Number(static_cast<uint32_t>(runs)) + " runs of codes in " + name +
                          "_runs, the first code, count\n   and row of each, in code order.\n";
    }
    if (!options.CodePageName.empty()) {
        text += "   The codes follow the code page " + prefix + "_CODEPAGE; " + name +
                "_code(codepoint) is the code of a\n   Unicode character, -1 for one the page lacks or the table "
                "does not hold.\n";
    }
    return text;
}

std::string CLookupDefines(const FontSourceOptions& options) {
    const std::string prefix = SymbolPrefix(options.Name);
    std::string text;
    if (HasGaps(options) && !UsesIndex(options)) {
        text += "#define " + prefix + "_RUNS " + Number(static_cast<uint32_t>(CodeRunsOf(options.GapCodes).size())) +
                "\n";
    }
    if (!options.CodePageName.empty()) text += "#define " + prefix + "_CODEPAGE \"" + options.CodePageName + "\"\n";
    return text;
}

std::string CLookupTables(const FontSourceOptions& options, CTableStorage storage) {
    const std::string& name = options.Name;
    const std::string prefix = SymbolPrefix(name), flash = prefix + "_FLASH";
    std::string text;
    if (UsesIndex(options)) {
        // Every code not held keeps NoRow, and each held code gets its position in GapCodes, so
        // GapCodes gives the table's row order.
        std::vector<std::string> rows(CharacterCount, CodeText(NoRow));
        for (size_t row = 0; row < options.GapCodes.size(); ++row) {
            rows[options.GapCodes[row]] = Number(static_cast<uint32_t>(row));
        }
        text += "\n/* The row of each code in " + name + ", 0xFF for a code it does not hold. */\n";
        text += CTable("uint8_t", name + "_index[256]", flash, rows, ValuesPerLine, storage);
    } else if (HasGaps(options)) {
        std::vector<std::string> runs;
        for (const CodeRun& run : CodeRunsOf(options.GapCodes)) {
            // Each run is one line of the table: its first code, how many codes follow without a
            // gap, and the row of its first code.
            runs.push_back("{" + CodeText(run.First) + ", " + Number(run.Count) + ", " + Number(run.Row) + "}");
        }
        text += "\n/* Each run of codes without a gap: its first code, its count and the row of its first code. */\n";
        text += CTable("uint8_t", name + "_runs[" + prefix + "_RUNS][3]", flash, runs, 1, storage);
    }
    const PageLookup lookup = PageLookupOf(options);
    // When range tests cover every page character, the table is empty, and no characters or codes
    // arrays are written.
    if (!options.CodePageName.empty() && !lookup.Table.empty()) {
        std::vector<std::string> characters, codes;
        for (const CharacterCode& entry : lookup.Table) {
            characters.push_back(CodeText(entry.Character));
            codes.push_back(CodeText(entry.Code));
        }
        const std::string count = Number(static_cast<uint32_t>(lookup.Table.size()));
        text += "\n/* The characters of the page that are not their own code, in order, and their codes. */\n";
        // The characters take 32 bits only when one passes U+FFFF, and NAME_code then reads them
        // with NAME_READ_DWORD instead of NAME_READ_WORD.
        text += CTable(lookup.Wide ? "uint32_t" : "uint16_t", name + "_characters[" + count + "]", flash, characters,
                       8, storage);
        text += CTable("uint8_t", name + "_codes[" + count + "]", flash, codes, ValuesPerLine, storage);
    }
    return text;
}

std::string CLookupPrototypes(const FontSourceOptions& options) {
    std::string text;
    if (HasGaps(options)) text += "int " + options.Name + "_glyph(unsigned code);\n";
    if (!options.CodePageName.empty()) text += "int " + options.Name + "_code(uint32_t codepoint);\n";
    return text;
}

std::string CLookupFunctions(const FontSourceOptions& options, bool staticInline) {
    const std::string& name = options.Name;
    const std::string prefix = SymbolPrefix(name), readByte = prefix + "_READ_BYTE";
    const std::string linkage = staticInline ? "static inline " : "";
    if (!HasCLookup(options)) return "";
    // As a unit's own functions, they get their prototypes first, so each definition has an
    // external declaration before it.
    std::string text = staticInline ? "" : "\n" + CLookupPrototypes(options);
    if (UsesIndex(options)) {
        // A code above 0xFF is outside the index and gives -1 before any read; any other code
        // reads its row, where 0xFF means the code is not held.
        text += "\n" + linkage + "int " + name + "_glyph(unsigned code) {\n"
                "    unsigned row;\n"
                "    if (code > 0xFF) return -1;\n"
                "    row = " + readByte + "(&" + name + "_index[code]);\n"
                "    return row == 0xFF ? -1 : (int)row;\n"
                "}\n";
    } else if (HasGaps(options)) {
        // The runs are in ascending code order, so the search stops at the first run that starts
        // past code. With runs {0x20, 95, 0} and {0xA0, 10, 95}, code 0xA3 misses the first run
        // (0xA3 - 0x20 = 131 is not below 95) and lies 3 into the second, giving row 98; code 0x10
        // breaks at the first run and gives -1.
        text += "\n" + linkage + "int " + name + "_glyph(unsigned code) {\n"
                "    unsigned run;\n"
                "    for (run = 0; run < " + prefix + "_RUNS; run++) {\n"
                "        const unsigned first = " + readByte + "(&" + name + "_runs[run][0]);\n"
                "        if (code < first) break;\n"
                "        if (code - first < (unsigned)" + readByte + "(&" + name + "_runs[run][1]))\n"
                "            return (int)(" + readByte + "(&" + name + "_runs[run][2]) + (code - first));\n"
                "    }\n"
                "    return -1;\n"
                "}\n";
    }
    if (options.CodePageName.empty()) return text;
    const PageLookup lookup = PageLookupOf(options);
    text += "\n" + linkage + "int " + name + "_code(uint32_t codepoint) {\n";
    // Range tests come first: a codepoint in one of them is its own code and returns at once,
    // without reading the table.
    for (const CodeRun& range : lookup.OwnRanges) {
        const std::string last = CodeText(range.First + range.Count - 1);
        // No test of the lower bound 0: codepoint is unsigned.
        text += range.First == 0 ? "    if (codepoint <= " + last + ") return (int)codepoint;\n"
                                 : "    if (codepoint >= " + CodeText(range.First) + " && codepoint <= " + last +
                                       ") return (int)codepoint;\n";
    }
    if (lookup.Table.empty()) {
        // The (void) cast keeps codepoint used when no range test reads it.
        text += "    (void)codepoint;\n    return -1;\n}\n";
        return text;
    }
    const std::string readCharacter = prefix + (lookup.Wide ? "_READ_DWORD" : "_READ_WORD");
    // Searches by halves over [low, high) in the table sorted by character. A match returns the
    // code at the same position in NAME_codes, and an empty interval ends in -1.
    text += "    {\n"
            "        unsigned low = 0, high = " + Number(static_cast<uint32_t>(lookup.Table.size())) + ";\n"
            "        while (low < high) {\n"
            "            const unsigned middle = (low + high) / 2;\n"
            "            const uint32_t character = " + readCharacter + "(&" + name + "_characters[middle]);\n"
            "            if (character == codepoint) return " + readByte + "(&" + name + "_codes[middle]);\n"
            "            if (character < codepoint) low = middle + 1;\n"
            "            else high = middle;\n"
            "        }\n"
            "    }\n"
            "    return -1;\n"
            "}\n";
    return text;
}

}  // namespace glyphsheet
