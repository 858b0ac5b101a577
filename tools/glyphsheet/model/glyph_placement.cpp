#include "model/glyph_placement.h"

#include <stdio.h>

#include <map>
#include <set>

namespace glyphsheet {

namespace {

// Ranges of empty codes named in the summary line; --verbose names them all.
const size_t MaxRangesInSummary = 6;

std::string CodeText(uint32_t code) {
    char text[8];
    snprintf(text, sizeof text, "0x%02X", code);
    return text;
}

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

std::string Plural(size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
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
            error = "the font's charset is " + font.CharsetRegistry + "-" + font.CharsetEncoding +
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

    sheet.fill(PaperByte);
    // Without FONT_ASCENT, the top of the font's box is the top of the cell.
    const int ascent = font.HasAscent ? font.Ascent : font.FontBox.Height + font.FontBox.OffsetY;
    std::vector<uint32_t> empty;
    std::set<const BdfGlyph*> used;
    std::vector<std::string> details;
    size_t clipped = 0;
    for (uint32_t code = 0; code < CharacterCount; ++code) {
        const int32_t character = options.Page ? options.Page->Characters[code] : static_cast<int32_t>(code);
        const auto found = character == NoCharacter ? glyphOf.end() : glyphOf.find(character);
        if (found == glyphOf.end()) {
            empty.push_back(code);
            if (character == NoCharacter) {
                details.push_back("code " + CodeText(code) + ": " + options.Page->Name + " has no character there");
            } else {
                details.push_back("code " + CodeText(code) + (options.Page ? " (" + CharacterName(character) + ")" : "") +
                                  ": no glyph in this font");
            }
            continue;
        }
        const BdfGlyph& glyph = *found->second;
        used.insert(&glyph);
        const int left = glyph.Box.OffsetX - font.FontBox.OffsetX + options.ShiftX;
        const int top = ascent - (glyph.Box.OffsetY + glyph.Box.Height) + options.ShiftY;
        const int lost = DrawGlyph(glyph, code, left, top, sheet);
        if (lost > 0) {
            ++clipped;
            details.push_back("glyph '" + glyph.Name + "' (code " + CodeText(code) +
                              ") is clipped: " + Plural(static_cast<size_t>(lost), "pixel falls", "pixels fall") +
                              " outside its 6x8 cell");
        }
    }

    const size_t unused = font.Glyphs.size() - used.size() + font.SkippedGlyphs;
    if (empty.empty() && clipped == 0 && unused == 0) return true;
    std::string summary = std::to_string(CharacterCount - empty.size()) + " of " + std::to_string(CharacterCount) +
                          " codes filled";
    if (!empty.empty()) {
        summary += "; " + std::to_string(empty.size()) + (empty.size() == 1 ? " has" : " have") +
                   " no glyph in this font (" + CodeRanges(empty) + ")";
    }
    if (clipped > 0) {
        summary += "; " + Plural(clipped, "glyph", "glyphs") + " clipped (font box " +
                   std::to_string(font.FontBox.Width) + "x" + std::to_string(font.FontBox.Height) + ", cell " +
                   std::to_string(GlyphWidth) + "x" + std::to_string(GlyphHeight) + ")";
    }
    if (unused > 0) {
        summary += "; " + Plural(unused, "character", "characters") + " of the font " + (unused == 1 ? "is" : "are") +
                   " on no code";
        if (options.Page == nullptr) summary += " (--codepage chooses the characters)";
    }
    warnings.push_back(summary);
    if (options.Verbose) warnings.insert(warnings.end(), details.begin(), details.end());
    return true;
}

}  // namespace glyphsheet
