/*
 * Loads the sample sheet and its include file from GLYPHSHEET_EXAMPLES_DIR. It splits the
 * include's hex values into six column lists of 256 bytes with a plain scanner of "$" and "0x"
 * two-digit literals instead of glyphsheet's decoder. WithoutComments strips block comments from
 * text for comparisons.
 */
#include "sample_font.h"

#include <ctype.h>

#include <algorithm>

#include "tests/support/files.h"

namespace glyphsheet_test {

bool LoadSampleFont(SampleFont& font, std::string& problem) {
    const std::string folder = GLYPHSHEET_EXAMPLES_DIR;
    if (!PathExists(folder + "/Chars.raw") || !PathExists(folder + "/Chars.inc")) {
        problem = "no sample files in " + folder;
        return false;
    }
    const std::string sheet = ReadFileBytes(folder + "/Chars.raw");
    font.IncludeText = ReadFileBytes(folder + "/Chars.inc");
    if (sheet.size() != font.Sheet.size()) {
        problem = "examples/Chars.raw is not 12288 bytes";
        return false;
    }
    std::copy(sheet.begin(), sheet.end(), font.Sheet.begin());
    // ".org<TAB>0x80" CR LF, then six lines ".db<TAB>$XX,...": the 0x80 of
    // the origin is the first hex value and is left out.
    const std::vector<uint8_t> values = HexValuesIn(font.IncludeText);
    // The .org value comes first, so 1 + 6 x 256 = 1537 values are needed, the first being 0x80.
    if (values.size() != 1 + 6 * 256 || values[0] != 0x80) {
        problem = "examples/Chars.inc does not hold an origin and 1536 values";
        return false;
    }
    font.Columns.assign(6, std::vector<uint8_t>());
    // Value 1 + i goes to column i / 256 at code i % 256, so value 257 becomes column 1, code 0.
    for (size_t i = 0; i < 6 * 256; ++i) font.Columns[i / 256].push_back(values[1 + i]);
    return true;
}

std::vector<uint8_t> HexValuesIn(const std::string& text) {
    std::vector<uint8_t> values;
    for (size_t i = 0; i < text.size(); ++i) {
        size_t digits = std::string::npos;
        if (text[i] == '$') digits = i + 1;
        // "0x" counts only at the start of the text or after a non-alphanumeric character, so the
        // x inside a word or a number such as 10x2 is not taken.
        if (text.compare(i, 2, "0x") == 0 && (i == 0 || !isalnum(static_cast<unsigned char>(text[i - 1]))))
            digits = i + 2;
        if (digits == std::string::npos || digits + 2 > text.size()) continue;
        const std::string pair = text.substr(digits, 2);
        if (!isxdigit(static_cast<unsigned char>(pair[0])) || !isxdigit(static_cast<unsigned char>(pair[1]))) continue;
        // A third hex digit means a longer number, which is skipped: "0x100" gives nothing, while
        // "$7C," gives 0x7C.
        if (digits + 2 < text.size() && isxdigit(static_cast<unsigned char>(text[digits + 2]))) continue;
        values.push_back(static_cast<uint8_t>(std::stoul(pair, nullptr, 16)));
        // Moves to the second digit, so the loop's ++i resumes just after the value.
        i = digits + 1;
    }
    return values;
}

std::string WithoutComments(const std::string& text) {
    std::string kept;
    size_t from = 0;
    for (size_t open; (open = text.find("/*", from)) != std::string::npos;) {
        kept += text.substr(from, open - from);
        const size_t close = text.find("*/", open + 2);
        from = close == std::string::npos ? text.size() : close + 2;
    }
    if (from < text.size()) kept += text.substr(from);
    return kept;
}

}  // namespace glyphsheet_test
