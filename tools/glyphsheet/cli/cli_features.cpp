/*
 * Parses the code-page, map, shift, label and grid options of import, export and preview, and
 * turns preview text into codes. TakeFeatureOption picks the option's meaning from the command and
 * the argument, then either sets a flag or consumes the next argument into FeatureOptions. It
 * returns true whenever it recognised the argument, even if error was set, so the caller can stop
 * on the error. EncodePreviewText runs later, with the page already chosen.
 */
#include "cli/cli_features.h"

#include <stdlib.h>

#include "model/codepage.h"
#include "outputs/drawing.h"

namespace glyphsheet {

namespace {

// A shift beyond this moves every glyph out of its cell.
const long MaxShift = 64;

// Accepts only plain decimals within ±MaxShift: "-2" gives -2, but "65", "+3", " 3" and "3 " fail.
// The size limit of 4 allows "-64". The leading-space test is needed because strtol skips
// whitespace.
bool ParseSigned(const std::string& word, long& value) {
    if (word.empty() || word.size() > 4) return false;
    char* end = nullptr;
    value = strtol(word.c_str(), &end, 10);
    return *end == '\0' && word[0] != ' ' && word[0] != '+' && value >= -MaxShift && value <= MaxShift;
}

// Splits at the first comma, so "0,-2" gives x 0 and y -2, while "1,2,3" fails on "2,3". x and y
// are written only when both halves parse.
bool ParseShift(const std::string& value, int& x, int& y) {
    const size_t comma = value.find(',');
    long parsedX = 0, parsedY = 0;
    if (comma == std::string::npos || !ParseSigned(value.substr(0, comma), parsedX) ||
        !ParseSigned(value.substr(comma + 1), parsedY)) {
        return false;
    }
    x = static_cast<int>(parsedX);
    y = static_cast<int>(parsedY);
    return true;
}

}  // namespace

bool TakeFeatureOption(const std::string& command, const std::vector<std::string>& args, size_t& i,
                       FeatureOptions& features, std::string& error) {
    const std::string& arg = args[i];
    const bool isImport = command == "import", isPreview = command == "preview",
               isPicture = command == "export" || isPreview;
    const bool takesValue = ((isImport || isPreview) && arg == "--codepage") ||
                            (isImport && (arg == "--map" || arg == "--shift"));
    const bool isFlag = (isImport && (arg == "--verbose" || arg == "--join-lines")) ||
                        (isPicture && (arg == "--labels" || arg == "--grid"));
    // False leaves i untouched so the caller can try its own options.
    if (!takesValue && !isFlag) return false;
    if (isFlag) {
        bool& flag = arg == "--verbose"      ? features.Import.Verbose
                     : arg == "--join-lines" ? features.Import.JoinLines
                     : arg == "--labels"     ? features.Picture.Labels
                                             : features.Picture.Grid;
        // A repeated flag is reported but still consumed.
        if (flag) error = arg + " is given twice";
        flag = true;
        return true;
    }
    // When the value is missing, i is not advanced.
    if (i + 1 >= args.size()) {
        error = arg + " needs a value";
        return true;
    }
    const std::string& value = args[++i];
    if (arg == "--shift") {
        if (!ParseShift(value, features.Import.ShiftX, features.Import.ShiftY)) {
            error = "--shift takes X,Y, two whole numbers from -" + std::to_string(MaxShift) + " to " +
                    std::to_string(MaxShift) + " (such as 0,-2), not '" + value + "'";
        }
        return true;
    }
    // --codepage fills Import.CodePage for import and TextCodePage for preview.
    std::string& target = arg == "--map" ? features.Import.MapFile
                          : isImport     ? features.Import.CodePage
                                         : features.TextCodePage;
    // An empty target means the option is unset, which is why empty values are refused below.
    if (!target.empty()) {
        error = arg + " is given twice";
        return true;
    }
    if (value.empty()) {
        error = arg == "--map" ? "--map needs a file name, not ''" : arg + " needs a code page name, not ''";
        return true;
    }
    CodeMap page;
    // Only code pages are checked here; the --map file is not opened.
    if (arg == "--codepage" && !FindCodePage(value, page)) {
        error = "no code page '" + value + "'; glyphsheet knows " + CodePageNames();
        return true;
    }
    target = value;
    return true;
}

bool EncodePreviewText(const std::string& argument, const std::string& codePage, std::string& codes,
                       std::string& error) {
    CodeMap page;
    if (!FindCodePage(codePage, page)) {
        error = "no code page '" + codePage + "'";
        return false;
    }
    if (!EncodeUtf8Text(argument, page, codes, error)) return false;
    // The limit counts encoded codes, not UTF-8 bytes.
    if (codes.size() > MaxPreviewText) {
        error = "--text holds " + std::to_string(codes.size()) + " characters; " + std::to_string(MaxPreviewText) +
                " at most";
        return false;
    }
    return true;
}

}  // namespace glyphsheet
