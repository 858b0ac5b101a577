#include "model/glyph_placement.h"

#include <stdio.h>

#include <algorithm>
#include <map>
#include <set>

#include "model/hex_digit.h"
#include "model/line_joins.h"
#include "model/placement_fit.h"
#include "model/visible_text.h"

namespace glyphsheet {

namespace {

// The cell's columns a glyph may fill; the sixth keeps neighbours apart.
const int InkColumnsInCell = static_cast<int>(GlyphWidth) - 1;
// Ranges of empty codes named in the summary line; --verbose names them all.
const size_t MaxRangesInSummary = 6;

std::string CodeRanges(const std::vector<uint32_t>& codes) {
    std::string text;
    size_t ranges = 0;
    for (size_t i = 0; i < codes.size();) {
        size_t j = i;
        while (j + 1 < codes.size() && codes[j + 1] == codes[j] + 1) ++j;
        if (ranges == MaxRangesInSummary) return text + ", ...";
        if (ranges++ > 0) text += ", ";
        text += CodeText(codes[i]);
        if (j > i) text += "-" + CodeText(codes[j]);
        i = j + 1;
    }
    return text;
}

void ClearCell(uint32_t code, Sheet& sheet) {
    for (uint32_t row = 0; row < GlyphHeight; ++row) {
        for (uint32_t column = 0; column < GlyphWidth; ++column) sheet[SheetIndex(code, column, row)] = PaperByte;
    }
}

// Ink pixels of glyph that fall outside the cell.
int DrawGlyph(const BdfGlyph& glyph, uint32_t code, int left, int top, Sheet& sheet) {
    int lost = 0;
    for (int y = 0; y < glyph.Box.Height; ++y) {
        for (int x = 0; x < glyph.Box.Width; ++x) {
            if (!glyph.Ink[static_cast<size_t>(y) * glyph.Box.Width + x]) continue;
            const int column = left + x, row = top + y;
            if (column < 0 || column >= static_cast<int>(GlyphWidth) || row < 0 ||
                row >= static_cast<int>(GlyphHeight)) {
                ++lost;
                continue;
            }
            sheet[SheetIndex(code, static_cast<uint32_t>(column), static_cast<uint32_t>(row))] = InkByte;
        }
    }
    return lost;
}

// The leftmost and rightmost ink column of glyph's box; false without ink.
bool InkColumns(const BdfGlyph& glyph, int& first, int& last) {
    first = glyph.Box.Width, last = -1;
    for (int y = 0; y < glyph.Box.Height; ++y) {
        for (int x = 0; x < glyph.Box.Width; ++x) {
            if (!glyph.Ink[static_cast<size_t>(y) * glyph.Box.Width + x]) continue;
            first = std::min(first, x), last = std::max(last, x);
        }
    }
    return last >= 0;
}

std::string Plural(size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// "2 left and 1 up".
std::string MoveText(int x, int y) {
    std::string text;
    if (x != 0) text = std::to_string(x < 0 ? -x : x) + (x < 0 ? " left" : " right");
    if (x != 0 && y != 0) text += " and ";
    if (y != 0) text += std::to_string(y < 0 ? -y : y) + (y < 0 ? " up" : " down");
    return text;
}


size_t InkCount(const BdfGlyph& glyph) {
    return static_cast<size_t>(std::count(glyph.Ink.begin(), glyph.Ink.end(), 1));
}

// A glyph named by its code and character: "'_' (0x5F)", "0xC4 (U+2500)".
// Never the font's own glyph name, which is a stranger's text.
std::string GlyphText(uint32_t code, int32_t character) {
    const int32_t firstVisible = 0x21, lastVisible = 0x7E;
    if (character >= firstVisible && character <= lastVisible && character != '\'') {
        return "'" + std::string(1, static_cast<char>(character)) + "' (" + CodeText(code) + ")";
    }
    return CodeText(code) + (character >= 0 ? " (" + CharacterName(character) + ")" : "");
}

// "a", "a and b", "a, b and c", the first few only.
std::string NameList(const std::vector<std::string>& names) {
    std::string text;
    const size_t shown = std::min(names.size(), MaxRangesInSummary);
    for (size_t i = 0; i < shown; ++i) {
        if (i > 0) text += i + 1 == shown && shown == names.size() ? " and " : ", ";
        text += names[i];
    }
    if (shown < names.size()) text += " and " + std::to_string(names.size() - shown) + " more";
    return text;
}

// "4-11", "4", or "none" when first > last.
std::string SpanText(int first, int last) {
    if (first > last) return "none";
    return std::to_string(first) + (last > first ? "-" + std::to_string(last) : "");
}

// Where the glyphs went: the column of their origin and the row their
// baseline sits under; a font of rows alone (PSF) has no baseline, so for it
// the part of its box that the cell shows.
std::string WhereText(const BdfFont& font, int ascent, int moveX, int moveY) {
    if (!font.WithoutBaseline) {
        return "origin at column " + std::to_string(moveX - font.FontBox.OffsetX) + ", baseline under row " +
               std::to_string(ascent - 1 + moveY);
    }
    const int top = ascent - (font.FontBox.OffsetY + font.FontBox.Height) + moveY;  // cell row of the box's top
    const int lastRow = static_cast<int>(GlyphHeight) - 1, lastColumn = static_cast<int>(GlyphWidth) - 1;
    return "the cell shows rows " + SpanText(std::max(0, -top), std::min(font.FontBox.Height - 1, lastRow - top)) +
           " and columns " + SpanText(std::max(0, -moveX), std::min(font.FontBox.Width - 1, lastColumn - moveX)) +
           " of the font's " + std::to_string(font.FontBox.Width) + "x" + std::to_string(font.FontBox.Height);
}

// The row most of the base's glyphs end on, which for letters and digits is
// the row above their baseline: over the printable ASCII codes the font does
// not replace, or else over every such code; -1 for a base without ink there.
int BaseBaselineRow(const Sheet& base, const std::vector<bool>& replaced) {
    const uint32_t FirstPrintable = 0x21, LastPrintable = 0x7E;
    int ends[2][GlyphHeight] = {};  // [printable or not][lowest ink row]
    for (uint32_t code = 0; code < CharacterCount; ++code) {
        if (replaced[code]) continue;
        int lowest = -1;
        for (uint32_t row = 0; row < GlyphHeight; ++row) {
            for (uint32_t column = 0; column < GlyphWidth; ++column) {
                if (base[SheetIndex(code, column, row)] < PixelSetBelow) lowest = static_cast<int>(row);
            }
        }
        if (lowest >= 0) ++ends[code >= FirstPrintable && code <= LastPrintable ? 0 : 1][lowest];
    }
    for (const auto& counts : ends) {
        const int* most = std::max_element(counts, counts + GlyphHeight);
        if (*most > 0) return static_cast<int>(most - counts);
    }
    return -1;
}

}  // namespace

bool PlaceFont(const BdfFont& font, const PlacementOptions& options, Sheet& sheet, std::vector<std::string>& warnings,
               std::string& error) {
    // The glyph of each character: the ENCODING itself without a page, else
    // the character the font's charset gives that ENCODING.
    std::map<int32_t, const BdfGlyph*> glyphOf;
    if (options.Page == nullptr) {
        for (const BdfGlyph& glyph : font.Glyphs) glyphOf[glyph.Code] = &glyph;
    } else {
        CodeMap charset;
        const FontCharsetKind kind = FontCharset(font.CharsetRegistry, font.CharsetEncoding, charset);
        if (kind == CharsetUnknown) {
            error = "the font's charset is " + VisibleText(font.CharsetRegistry) + "-" + VisibleText(font.CharsetEncoding) +
                    ", for which glyphsheet has no table, so its glyphs cannot be placed by " + options.Page->Name +
                    "; without --codepage each ENCODING 0 to 255 is taken as the code";
            return false;
        }
        for (const BdfGlyph& glyph : font.Glyphs) {
            if (kind == CharsetUnicode) {
                glyphOf[glyph.Code] = &glyph;
            } else if (glyph.Code < static_cast<int>(CharacterCount) && charset.Characters[glyph.Code] != NoCharacter) {
                glyphOf.emplace(charset.Characters[glyph.Code], &glyph);
            }
        }
    }

    if (options.Base != nullptr) {
        sheet = *options.Base;
    } else {
        sheet.fill(PaperByte);
    }
    // Without FONT_ASCENT, the top of the font's box is the top of the cell.
    const int ascent = font.HasAscent ? font.Ascent : font.FontBox.Height + font.FontBox.OffsetY;
    std::vector<uint32_t> empty, blank;
    std::set<const BdfGlyph*> used;
    // Lines for --verbose, each with its code so that they come in code order.
    std::vector<std::pair<uint32_t, std::string>> details;
    // Each code's glyph where the font's box at the cell's top left puts it.
    std::vector<GlyphInCell> placed;
    std::vector<uint32_t> placedCodes;
    std::vector<bool> placedTaken;
    std::vector<int32_t> placedCharacters;
    // A --map alone speaks of its own codes only, --codes likewise; the rest are not counted.
    size_t codesNamed = 0;
    for (uint32_t code = 0; code < CharacterCount; ++code) {
        if (options.Page && !options.Page->Named[code]) continue;
        const bool taken = options.Codes.empty() || options.Codes[code];
        if (taken) ++codesNamed;
        const int32_t character = options.Page ? options.Page->Characters[code] : static_cast<int32_t>(code);
        // A code the page or map leaves without a character is blank by
        // choice: the font lacks nothing there.
        if (character == NoCharacter) {
            if (!taken) continue;
            blank.push_back(code);
            details.emplace_back(code, "code " + CodeText(code) + ": " + options.Page->Name + " has no character there");
            continue;
        }
        const auto found = glyphOf.find(character);
        if (found == glyphOf.end() && !taken) continue;
        if (found == glyphOf.end()) {
            empty.push_back(code);
            details.emplace_back(code, "code " + CodeText(code) +
                                           (options.Page ? " (" + CharacterName(character) + ")" : "") +
                                           ": no glyph in this font");
            continue;
        }
        const BdfGlyph& glyph = *found->second;
        used.insert(&glyph);
        GlyphInCell cell;
        cell.Glyph = &glyph;
        cell.Left = glyph.Box.OffsetX - font.FontBox.OffsetX;
        cell.Top = ascent - (glyph.Box.OffsetY + glyph.Box.Height);
        placed.push_back(cell);
        placedCodes.push_back(code);
        placedTaken.push_back(taken);
        placedCharacters.push_back(character);
    }

    const size_t characters = font.Glyphs.size() + font.SkippedGlyphs;
    if (placed.empty()) {
        // A sheet with nothing on it is no font: it would only replace a good one.
        error = "no code gets a glyph: ";
        if (characters == 0) {
            error += "the font has none";
        } else {
            error += characters == 1 ? "the font's one character is not"
                                     : "none of the font's " + std::to_string(characters) + " characters is";
            error += options.Page ? " one that " + options.Page->Name +
                                        " puts on a code (--map can name the character of each code)"
                                  : " on a code from 0 to 255 (--codepage or --map chooses the characters of the codes)";
        }
        return false;
    }
    // Glyphs only for codes --codes leaves out: the sheet written would be
    // the base, or a blank one, in place of what the user had.
    if (std::find(placedTaken.begin(), placedTaken.end(), true) == placedTaken.end()) {
        error = "no code gets a glyph: the font has none for the " + Plural(codesNamed, "code", "codes") +
                " --codes names" + (empty.empty() ? "" : " (" + CodeRanges(empty) + ")");
        return false;
    }
    const FontOffset fit = ChooseFontOffset(placed);
    // Where each glyph's box starts across the row before --shift: the
    // common origin, or each glyph's own.
    std::vector<int> lefts;
    size_t movedOnItsOwn = 0;
    for (size_t i = 0; i < placed.size(); ++i) {
        int left = placed[i].Left + fit.X, first = 0, last = 0;
        const bool lines = options.Page && JoinsLines(options.Page->Characters[placedCodes[i]]);
        if (options.Fit != GlyphFit::Common && !lines && InkColumns(*placed[i].Glyph, first, last)) {
            const int width = last - first + 1, spare = InkColumnsInCell - width;
            left = (options.Fit == GlyphFit::Centre && spare > 0 ? spare / 2 : 0) - first;
            if (placedTaken[i] && left != placed[i].Left + fit.X) ++movedOnItsOwn;
        }
        lefts.push_back(left);
    }
    // One baseline for all: the rows that keep the most ink with the glyphs
    // where they now stand across the row.
    FontOffset rows = fit;
    if (options.Fit != GlyphFit::Common) {
        std::vector<GlyphInCell> across = placed;
        for (size_t i = 0; i < across.size(); ++i) across[i].Left = lefts[i];
        rows = ChooseFontOffset(across, true);
    }
    const int moveX = fit.X + options.ShiftX, moveY = rows.Y + options.ShiftY;
    size_t clipped = 0;
    uint64_t inkLost = 0;
    std::vector<std::string> inkless;  // glyphs of which nothing is left
    for (size_t i = 0; i < placed.size(); ++i) {
        if (!placedTaken[i]) continue;
        const uint32_t code = placedCodes[i];
        const BdfGlyph& glyph = *placed[i].Glyph;
        const int left = lefts[i] + options.ShiftX, top = placed[i].Top + moveY;
        if (options.Base != nullptr) ClearCell(code, sheet);
        const int lost = DrawGlyph(glyph, code, left, top, sheet);
        if (options.JoinLines && options.Page) {
            ContinueLines(glyph, font.FontBox, options.Page->Characters[code], code, left, top, sheet);
        }
        if (lost > 0 && static_cast<size_t>(lost) == InkCount(glyph)) inkless.push_back(GlyphText(code, placedCharacters[i]));
        if (lost > 0) {
            ++clipped;
            inkLost += static_cast<uint64_t>(lost);
            details.emplace_back(code, "glyph '" + glyph.Name + "' (code " + CodeText(code) + ") is clipped: " +
                                           Plural(static_cast<size_t>(lost), "pixel falls", "pixels fall") +
                                           " outside its 6x8 cell");
        }
    }
    // A merge on the base's glyphs: a line of text mixing the two would jump.
    std::string baselines;
    if (options.Base != nullptr && !font.WithoutBaseline) {
        std::vector<bool> replaced(CharacterCount, false);
        for (size_t i = 0; i < placed.size(); ++i) replaced[placedCodes[i]] = replaced[placedCodes[i]] || placedTaken[i];
        const int baseRow = BaseBaselineRow(*options.Base, replaced), fontRow = ascent - 1 + moveY;
        if (baseRow >= 0 && baseRow != fontRow) {
            baselines = "the font's baseline is under row " + std::to_string(fontRow) + ", the --base sheet's " +
                               "under row " + std::to_string(baseRow) + " (where most of its glyphs end): --shift " +
                               std::to_string(options.ShiftX) + "," + std::to_string(baseRow - fontRow + options.ShiftY) +
                               " puts the two on one baseline";
        }
    }
    std::stable_sort(details.begin(), details.end(),
                     [](const std::pair<uint32_t, std::string>& a, const std::pair<uint32_t, std::string>& b) {
                         return a.first < b.first;
                     });

    const size_t unused = characters - used.size();
    const bool common = options.Fit == GlyphFit::Common;
    const bool moved = common ? fit.X != 0 || fit.Y != 0 : rows.Y != 0;
    const bool shifted = options.ShiftX != 0 || options.ShiftY != 0;
    const bool namesNoCharset = font.CharsetRegistry.empty() && font.CharsetEncoding.empty();
    // Codes the font left empty and clipped ink are losses, worth a warning;
    // the rest only tells where the glyphs went.
    const bool lost = !empty.empty() || clipped > 0;
    if (!lost && blank.empty() && unused == 0 && !moved && !shifted && !namesNoCharset && movedOnItsOwn == 0 &&
        font.FittingSize == 0 && font.OutlineNote.empty()) {
        if (!baselines.empty()) warnings.push_back(baselines);
        return true;
    }
    const std::string codes = codesNamed == CharacterCount ? " codes"
                              : options.Codes.empty()      ? " codes named by " + options.Page->Name
                                                           : " codes named by --codes";
    std::string summary = std::to_string(codesNamed - empty.size() - blank.size()) + " of " +
                          std::to_string(codesNamed) + codes + " filled";
    if (!empty.empty()) {
        summary += "; " + std::to_string(empty.size()) + (empty.size() == 1 ? " has" : " have") +
                   " no glyph in this font (" + CodeRanges(empty) + ")";
        if (options.Base != nullptr) summary += empty.size() == 1 ? ", so it keeps the base's" : ", so they keep the base's";
    }
    if (!blank.empty()) {
        summary += "; " + std::to_string(blank.size()) + " left blank, as " + options.Page->Name +
                   " has no character there (" + CodeRanges(blank) + ")";
    }
    if (unused > 0) {
        summary += "; " + Plural(unused, "character", "characters") + " of the font " + (unused == 1 ? "is" : "are") +
                   " on no code";
        if (options.Page == nullptr) summary += " (--codepage chooses the characters)";
    }
    if (namesNoCharset) {
        summary += "; the font names no CHARSET_REGISTRY, so its ENCODING values were read as Unicode";
        if (!empty.empty()) {
            summary += options.Page ? " (if they are not, --map can name the character of each code)"
                                    : " (--codepage or --map chooses the characters of the codes)";
        }
    }
    summary += "; " + WhereText(font, ascent, moveX, moveY);
    std::vector<std::string> moves;
    if (moved) {
        moves.push_back("moved " + (common ? MoveText(fit.X, fit.Y) : MoveText(0, rows.Y)) + " from where " +
                        (font.WithoutBaseline ? "the font box" : "the ascent and font box") +
                        " put it, to keep the most ink");
    }
    if (shifted) moves.push_back(std::string(moved ? "then " : "moved ") + MoveText(options.ShiftX, options.ShiftY) + " by --shift");
    if (!moves.empty()) summary += " (" + moves[0] + (moves.size() > 1 ? ", " + moves[1] : "") + ")";
    if (!common) {
        summary += "; " + Plural(movedOnItsOwn, "glyph", "glyphs") + " moved from that origin to " +
                   (options.Fit == GlyphFit::Each ? "the cell's left edge" : "the middle of the cell") +
                   " (--fit " + (options.Fit == GlyphFit::Each ? "each" : "centre") + ")";
    }
    if (clipped > 0) {
        summary += "; " + Plural(clipped, "glyph", "glyphs") + " clipped, " +
                   Plural(static_cast<size_t>(inkLost), "pixel", "pixels") + " of ink lost (font box " +
                   std::to_string(font.FontBox.Width) + "x" + std::to_string(font.FontBox.Height) + ", cell " +
                   std::to_string(GlyphWidth) + "x" + std::to_string(GlyphHeight) + ")";
    }
    if (!font.OutlineNote.empty()) summary += "; " + font.OutlineNote;
    if (font.FittingSize != 0) {
        summary += "; --size " + std::to_string(font.FittingSize) + " is the largest at which the glyphs' ink fits " +
                   "the " + std::to_string(GlyphHeight) + " rows";
    }
    if (!inkless.empty()) summary += "; " + NameList(inkless) + (inkless.size() == 1 ? " lost all its ink" : " lost all their ink");
    std::vector<std::string>& told = lost || options.Notes == nullptr ? warnings : *options.Notes;
    told.push_back(summary);
    if (options.Verbose) {
        for (const auto& detail : details) told.push_back(detail.second);
    }
    if (!baselines.empty()) warnings.push_back(baselines);
    return true;
}

}  // namespace glyphsheet
