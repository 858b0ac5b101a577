/*
 * Builds, apart from the program, what a run must produce: sheets, the report line, and the exact
 * calls of a complete run. IncludePieces and ChartPieces split the two outputs into the write
 * statements made. DrainsFor replays a 128-byte stream buffer over those pieces to find each
 * WriteFile and the check it falls under. CompleteRun joins the sheet read, the include writes,
 * the chart writes, the input read and the final flush into one list, stage by stage.
 */
#include "tests/unit/expected_run.h"

#include <stdio.h>

#include "tests/expected_output.h"

namespace expected {

using recording::Call;
using recording::Endpoint;

std::string NoisySheet(uint32_t seed) {
    std::string sheet(SheetBytes, '\0');
    // A linear congruential generator seeded from seed. Each pixel takes the top byte of the state
    // rather than the low bits, which repeat with short periods.
    uint32_t state = seed * 2654435761u + 1;
    for (char& pixel : sheet) {
        state = state * 1664525u + 1013904223u;
        pixel = static_cast<char>(state >> 24);
    }
    return sheet;
}

std::string IncludeFor(const std::string& sheet) { return ExpectedIncludeFile(sheet); }

std::string Chart() { return ExpectedChart(); }

std::string Report(uint32_t code, uint32_t site) {
    char line[40];
    // Only the code's low 8 bits appear, right-aligned in three places, with the site as eight
    // upper-case hex digits. For example, code 356 at 0x402F10 gives "Runtime error 100 at
    // 00402F10", 29 characters.
    snprintf(line, sizeof line, "Runtime error %3u at %08X", static_cast<unsigned>(code & 0xFF),
             static_cast<unsigned>(site));
    // The zero byte is added on its own because building the string from line stops at the first
    // zero.
    return std::string(line) + std::string(1, '\0') + "\r\n";
}

// For example, 356 gives 100, while 256 has low byte 0 and gives 255, so a failure code never
// yields status 0.
uint32_t StatusFor(uint32_t code) { return (code & 0xFF) != 0 ? code & 0xFF : 255; }

std::vector<Piece> IncludePieces() {
    std::vector<Piece> pieces;
    // The origin line is two statements: its text, which ends none, then the line end, which does.
    pieces.push_back({SiteOriginLine, false, false, ".org\t0x80"});
    pieces.push_back({SiteOriginLine, false, true, "\r\n"});
    for (int column = 0; column < 6; ++column) {
        pieces.push_back({SiteDataLineStart, false, true, ".db\t"});
        for (int code = 0; code < 256; ++code) {
            // Commas are single bytes and every value text is three bytes. The buffer therefore
            // fills at the same places for any sheet: 11 + 6 × 1029 = 6185 bytes.
            if (code > 0) pieces.push_back({SiteValueSeparator, true, true, ","});
            pieces.push_back({SiteValueText, false, true, "$00"});
        }
        pieces.push_back({SiteDataLineEnd, false, true, "\r\n"});
    }
    return pieces;
}

std::vector<Piece> ChartPieces() {
    const std::string chart = Chart();
    std::vector<Piece> pieces;
    for (size_t i = 0; i < chart.size();) {
        // CR LF is one statement that ends a line, so both bytes make one piece and i skips two.
        if (chart[i] == '\r') {
            pieces.push_back({SiteChartLineEnd, false, true, "\r\n"});
            i += 2;
            continue;
        }
        // A space among the first 16 bytes is one of the codes shown as spaces and is checked at
        // its own site. Every later byte, spaces included, counts as a character.
        uint32_t site = chart[i] == ' ' && i < 16 ? SiteChartSpace : SiteChartChar;
        pieces.push_back({site, true, true, chart.substr(i, 1)});
        ++i;
    }
    return pieces;
}

std::vector<Drain> DrainsFor(const std::vector<Piece>& pieces, bool writeThrough, std::string& waiting) {
    const size_t full = 128;
    std::vector<Drain> drains;
    waiting.clear();
    for (const Piece& piece : pieces) {
        // A full buffer is written out before anything is added to it; a text
        // that fills the buffer writes it out at once, a single byte does not.
        if (waiting.size() == full) {
            drains.push_back({piece.site, waiting});
            waiting.clear();
        }
        for (char byte : piece.bytes) {
            waiting += byte;
            // For example, with 127 bytes waiting, a 3-byte text fills the buffer with its first
            // byte. That byte drains under the text's site, and the last two start the next
            // buffer.
            if (waiting.size() == full && !piece.single) {
                drains.push_back({piece.site, waiting});
                waiting.clear();
            }
        }
        // Write-through streams drain at every statement end, so each statement leaves its own
        // WriteFile and nothing waits in the buffer.
        if (piece.endsStatement && writeThrough && !waiting.empty()) {
            drains.push_back({piece.site, waiting});
            waiting.clear();
        }
    }
    return drains;
}

std::vector<Step> CompleteRun(Endpoint output, const std::string& sheet) {
    using recording::StdinTarget;
    using recording::StdoutTarget;
    std::vector<Step> steps;
    steps.push_back({Call::CreateFileA, SheetName, 0, "", 1, SiteSheetOpen});
    steps.push_back({Call::ReadFile, SheetName, SheetBytes, "", 1, SiteSheetRead});
    steps.push_back({Call::CloseHandle, SheetName, 0, "", 1, SiteSheetClose});

    steps.push_back({Call::CreateFileA, IncludeName, 0, "", 2, SiteIncludeOpen});
    // The include file's type check falls under the open's site, with ErrorNotOpenForWriting
    // replacing the system's code.
    steps.push_back({Call::GetFileType, IncludeName, 0, "", 2, SiteIncludeOpen, ErrorNotOpenForWriting});
    // The value texts do not change where the buffer fills; only their content
    // depends on the sheet.
    std::string rest;
    std::vector<Drain> blocks = DrainsFor(IncludePieces(), false, rest);
    const std::string include = IncludeFor(sheet);
    size_t offset = 0;
    // The drains give only sizes and sites; their bytes are cut in order from the real include
    // text. For example, 6185 bytes make 48 blocks of 128.
    for (const Drain& block : blocks) {
        steps.push_back({Call::WriteFile, IncludeName, static_cast<uint32_t>(block.bytes.size()),
                         include.substr(offset, block.bytes.size()), 2, block.site});
        offset += block.bytes.size();
    }
    // The 41 bytes left after the 48 blocks go out when the file is closed, under the close's
    // site.
    steps.push_back({Call::WriteFile, IncludeName, static_cast<uint32_t>(rest.size()), include.substr(offset), 2,
                     SiteIncludeClose});
    steps.push_back({Call::CloseHandle, IncludeName, 0, "", 2, SiteIncludeClose});

    const std::vector<Piece> chart = ChartPieces();
    const uint32_t firstSite = chart.front().site;
    // Finding standard output and checking its type both surface under the site of the chart's
    // first piece.
    steps.push_back({Call::GetStdHandle, StdoutTarget, 0, "", 3, firstSite, ErrorNotOpenForWriting});
    Step type{Call::GetFileType, StdoutTarget, 0, "", 3, firstSite, ErrorNotOpenForWriting};
    // Only a failure of this type check makes the stream close standard output.
    type.closesStdout = true;
    steps.push_back(type);
    bool writeThrough = output == Endpoint::Console || output == Endpoint::NulDevice;
    std::vector<Drain> drains = DrainsFor(chart, writeThrough, rest);
    for (const Drain& drain : drains)
        steps.push_back({Call::WriteFile, StdoutTarget, static_cast<uint32_t>(drain.bytes.size()), drain.bytes, 3,
                         drain.site});

    // Stage 4 reads up to 128 bytes of one line from standard input. For a file or pipe, the
    // chart's last 32 of 288 bytes still wait and go out only at exit, with site 0, as nothing
    // checks them.
    steps.push_back({Call::GetStdHandle, StdinTarget, 0, "", 4, SiteSkipLine, ErrorNotOpenForReading});
    steps.push_back({Call::ReadFile, StdinTarget, 128, "", 4, SiteSkipLine});
    if (!rest.empty()) steps.push_back({Call::WriteFile, StdoutTarget, static_cast<uint32_t>(rest.size()), rest, 5, 0});
    return steps;
}

}  // namespace expected
