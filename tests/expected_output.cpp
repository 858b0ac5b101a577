/*
 * Builds the converter's expected output from the sheet layout and the text formats alone.
 * ColumnBytes turns a 96-by-128 sheet into column bytes, ExpectedIncludeFile and ExpectedChart
 * render the texts, and the report helpers form the failure line. IncludePieces and ChartPieces
 * restate each output as the write statements a stream receives. DrainsFor replays a 128-byte
 * buffer over those pieces, and CompleteRunCalls joins it all into the ordered call list of a run,
 * tying each WriteFile to the site that checks it.
 */
#include "tests/expected_output.h"

#include <stdio.h>

#include <random>

using recording::Call;
using recording::Endpoint;

std::string RandomSheet(size_t length, uint32_t seed) {
    // The same seed always gives the same sheet; each byte is the low 8 bits of one generator
    // output.
    std::mt19937 generator(seed);
    std::string sheet(length, '\0');
    for (char& byte : sheet) byte = static_cast<char>(generator() & 0xFF);
    return sheet;
}

std::vector<uint8_t> ColumnBytes(const std::string& sheet) {
    std::vector<uint8_t> bytes;
    // Glyphs sit in a 16-by-16 grid of 6-by-8 cells on a 96-byte-wide sheet. For code 17, column
    // 2: x = 1*6+2 = 8, top = 8, so the rows read bytes (8+row)*96+8. A sheet shorter than 12,288
    // bytes makes at() throw.
    for (int column = 0; column < 6; ++column) {
        for (int code = 0; code < 256; ++code) {
            int x = (code % 16) * 6 + column;
            int top = (code / 16) * 8;
            unsigned value = 0;
            for (int row = 0; row < 8; ++row)
                if (static_cast<uint8_t>(sheet.at(static_cast<size_t>((top + row) * 96 + x))) < 0x80)
                    value |= 1u << row;
            bytes.push_back(static_cast<uint8_t>(value));
        }
    }
    return bytes;
}

std::string ExpectedIncludeFile(const std::string& sheet) {
    std::vector<uint8_t> bytes = ColumnBytes(sheet);
    std::string text = ".org\t0x80\r\n";
    for (int column = 0; column < 6; ++column) {
        text += ".db\t";
        for (int code = 0; code < 256; ++code) {
            char value[8];
            // Eight bytes hold the longest text, ",$FF" and its NUL. Each line is 4 + 256*3 + 255
            // commas + 2 = 1,029 bytes; six of them and the 11-byte origin line give 6,185.
            snprintf(value, sizeof value, "%s$%02X", code > 0 ? "," : "", bytes[static_cast<size_t>(column * 256 + code)]);
            text += value;
        }
        text += "\r\n";
    }
    return text;
}

std::string ExpectedChart() {
    std::string chart;
    for (int code = 0; code < 256; ++code) {
        // 256 characters plus 16 CR LF pairs make 288 bytes.
        chart += code == 7 || code == 10 || code == 13 ? ' ' : static_cast<char>(code);
        if (code % 16 == 15) chart += "\r\n";
    }
    return chart;
}

// 29 characters, a NUL and CR LF make 32 bytes.
std::string ReportBytes(const std::string& line29) { return line29 + std::string(1, '\0') + "\r\n"; }

std::string ExpectedReport(uint32_t code, uint32_t site) {
    char line[40];
    // Code 0x1234 shows as 52, its low byte in decimal, padded to three places.
    snprintf(line, sizeof line, "Runtime error %3u at %08X", static_cast<unsigned>(code & 0xFF),
             static_cast<unsigned>(site));
    return ReportBytes(line);
}

// For example, 0x105 gives 5, and 0x100, whose low byte is 0, gives 255.
uint32_t StatusFor(uint32_t code) { return (code & 0xFF) != 0 ? code & 0xFF : 255; }

std::vector<StatementPiece> IncludePieces() {
    std::vector<StatementPiece> pieces;
    pieces.push_back({SiteOriginLine, false, false, ".org\t0x80"});
    pieces.push_back({SiteOriginLine, false, true, "\r\n"});
    for (int column = 0; column < 6; ++column) {
        pieces.push_back({SiteDataLineStart, false, true, ".db\t"});
        for (int code = 0; code < 256; ++code) {
            // Commas reach the stream as single bytes, and values as texts of three bytes each.
            if (code > 0) pieces.push_back({SiteValueSeparator, true, true, ","});
            pieces.push_back({SiteValueText, false, true, "$00"});
        }
        pieces.push_back({SiteDataLineEnd, false, true, "\r\n"});
    }
    return pieces;
}

std::vector<StatementPiece> ChartPieces() {
    const std::string chart = ExpectedChart();
    std::vector<StatementPiece> pieces;
    for (size_t i = 0; i < chart.size();) {
        if (chart[i] == '\r') {
            pieces.push_back({SiteChartLineEnd, false, true, "\r\n"});
            i += 2;
            continue;
        }
        // Codes 7, 10 and 13 all fall in the first line. The real space of code 32 sits at index
        // 36, after two CR LF pairs, so the i < 16 test gives it SiteChartChar.
        uint32_t site = chart[i] == ' ' && i < 16 ? SiteChartSpace : SiteChartChar;
        pieces.push_back({site, true, true, chart.substr(i, 1)});
        ++i;
    }
    return pieces;
}

std::vector<BufferDrain> DrainsFor(const std::vector<StatementPiece>& pieces, bool writeThrough,
                                   std::string& waiting) {
    const size_t full = 128;
    std::vector<BufferDrain> drains;
    waiting.clear();
    for (const StatementPiece& piece : pieces) {
        // A full buffer is written out before anything is added to it; a text
        // that fills the buffer writes it out at once, a single byte does not.
        if (waiting.size() == full) {
            // A full buffer left behind by a single byte is drained here, under the site of the
            // piece that arrives next.
            drains.push_back({piece.site, waiting});
            waiting.clear();
        }
        for (char byte : piece.bytes) {
            waiting += byte;
            if (waiting.size() == full && !piece.single) {
                drains.push_back({piece.site, waiting});
                waiting.clear();
            }
        }
        // With write-through, as on a console or NUL device, each finished statement is written
        // out at once.
        if (piece.endsStatement && writeThrough && !waiting.empty()) {
            drains.push_back({piece.site, waiting});
            waiting.clear();
        }
    }
    return drains;
}

std::vector<ExpectedCall> CompleteRunCalls(Endpoint output, const std::string& sheet) {
    using recording::StdinTarget;
    using recording::StdoutTarget;
    std::vector<ExpectedCall> steps;
    steps.push_back({Call::CreateFileA, SheetName, 0, "", 1, SiteSheetOpen});
    steps.push_back({Call::ReadFile, SheetName, SheetBytes, "", 1, SiteSheetRead});
    steps.push_back({Call::CloseHandle, SheetName, 0, "", 1, SiteSheetClose});

    steps.push_back({Call::CreateFileA, IncludeName, 0, "", 2, SiteIncludeOpen});
    steps.push_back({Call::GetFileType, IncludeName, 0, "", 2, SiteIncludeOpen, ErrorNotOpenForWriting});
    // The value texts do not change where the buffer fills; only their content
    // depends on the sheet.
    std::string rest;
    // Without write-through, the include file's 6,185 bytes give 48 drains of 128 bytes and leave
    // 41 bytes for the close.
    std::vector<BufferDrain> blocks = DrainsFor(IncludePieces(), false, rest);
    const std::string include = ExpectedIncludeFile(sheet);
    size_t offset = 0;
    for (const BufferDrain& block : blocks) {
        steps.push_back({Call::WriteFile, IncludeName, static_cast<uint32_t>(block.bytes.size()),
                         include.substr(offset, block.bytes.size()), 2, block.site});
        offset += block.bytes.size();
    }
    steps.push_back({Call::WriteFile, IncludeName, static_cast<uint32_t>(rest.size()), include.substr(offset), 2,
                     SiteIncludeClose});
    steps.push_back({Call::CloseHandle, IncludeName, 0, "", 2, SiteIncludeClose});

    const std::vector<StatementPiece> chart = ChartPieces();
    // The handle and type checks fall under the site of the first chart piece.
    const uint32_t firstSite = chart.front().site;
    steps.push_back({Call::GetStdHandle, StdoutTarget, 0, "", 3, firstSite, ErrorNotOpenForWriting});
    ExpectedCall type{Call::GetFileType, StdoutTarget, 0, "", 3, firstSite, ErrorNotOpenForWriting};
    type.closesStdout = true;
    steps.push_back(type);
    bool writeThrough = output == Endpoint::Console || output == Endpoint::NulDevice;
    std::vector<BufferDrain> drains = DrainsFor(chart, writeThrough, rest);
    for (const BufferDrain& drain : drains)
        steps.push_back({Call::WriteFile, StdoutTarget, static_cast<uint32_t>(drain.bytes.size()), drain.bytes, 3,
                         drain.site});

    steps.push_back({Call::GetStdHandle, StdinTarget, 0, "", 4, SiteSkipLine, ErrorNotOpenForReading});
    steps.push_back({Call::ReadFile, StdinTarget, 128, "", 4, SiteSkipLine});
    // Chart bytes still waiting, 32 of the 288 for a disk file or pipe, are written at exit under
    // site 0 and never checked; on a console or NUL device nothing waits.
    if (!rest.empty()) steps.push_back({Call::WriteFile, StdoutTarget, static_cast<uint32_t>(rest.size()), rest, 5, 0});
    return steps;
}
