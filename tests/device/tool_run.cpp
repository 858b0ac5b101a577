/*
 * Runs a tool with its output in a log, and reads what the tools leave behind: the flash an Intel
 * HEX file fills, a symbol's value in nm's listing and a label's word address in avra's map. The
 * two listing readers go line by line and return the first match. ReadIntelHex rejects a malformed
 * record and any text that ends without an end record.
 */
#include "tool_run.h"

#include <fcntl.h>
#include <stdlib.h>

#include <sstream>

#include "tests/support/processes.h"

namespace {

const int ToolSeconds = 120;
// What bytes no record writes read as, the state of erased flash.
const uint8_t ErasedFlash = 0xFF;

// Two hex digits from `at` as 0 to 255: "1F" gives 31. It gives -1 when the line is too short or
// either character is not a hex digit.
int HexByteAt(const std::string& line, size_t at) {
    if (at + 2 > line.size()) return -1;
    int value = 0;
    for (size_t i = at; i < at + 2; ++i) {
        const char c = line[i];
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                         : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) return -1;
        value = value * 16 + digit;
    }
    return value;
}

}  // namespace

std::string RunTool(const std::vector<std::string>& argv, const std::string& directory, const std::string& logPath) {
    // The tool reads /dev/null, so it sees end of input at once.
    Fd input(open("/dev/null", O_RDONLY | O_CLOEXEC));
    Fd log(open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    Launch launch;
    launch.argv = argv;
    launch.directory = directory;
    launch.stdinFd = input.Get();
    // Standard output and standard error go to the same log file.
    launch.stdoutFd = launch.stderrFd = log.Get();
    const ExitInfo info = WaitForExit(Spawn(launch), ToolSeconds);
    if (info.exited && info.status == 0) return "";
    return argv[0] + ": " + Describe(info) + "\n" + ReadFileBytes(logPath);
}

// ":LLAAAATT<data>CC": length, address, type (0 data, 1 end, 2 and 4 extend
// the address), the bytes, and a checksum that makes the record sum to 0.
bool ReadIntelHex(const std::string& text, std::vector<uint8_t>& flash) {
    std::stringstream lines(text);
    std::string line;
    uint32_t base = 0;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (line[0] != ':' || line.size() < 11) return false;
        std::vector<int> bytes;
        // A trailing odd digit gives -1, which rejects the line.
        for (size_t at = 1; at < line.size(); at += 2) bytes.push_back(HexByteAt(line, at));
        int sum = 0;
        for (int byte : bytes) {
            if (byte < 0) return false;
            sum += byte;
        }
        const size_t length = static_cast<size_t>(bytes[0]);
        // The fields are length, two address bytes, type, data and checksum, so a record has
        // length + 5 bytes, and all of them must sum to 0 modulo 256.
        if ((sum & 0xFF) != 0 || bytes.size() != length + 5) return false;
        const uint32_t address = static_cast<uint32_t>(bytes[1] << 8 | bytes[2]);
        const int type = bytes[3];
        if (type == 1) return true;
        // A type 4 record with data 0001 makes the base 0x10000, and so does a type 2 record with
        // data 1000.
        if (type == 2) base = static_cast<uint32_t>(bytes[4] << 8 | bytes[5]) << 4;
        if (type == 4) base = static_cast<uint32_t>(bytes[4] << 8 | bytes[5]) << 16;
        // Other types, such as a start address, carry no flash bytes.
        if (type != 0) continue;
        for (size_t i = 0; i < length; ++i) {
            const size_t at = base + address + i;
            // Gaps below the written address are filled with erased bytes.
            if (flash.size() <= at) flash.resize(at + 1, ErasedFlash);
            flash[at] = static_cast<uint8_t>(bytes[4 + i]);
        }
    }
    return false;  // no end record
}

bool NmSymbol(const std::string& listing, const std::string& name, uint32_t& value, char& type) {
    std::stringstream lines(listing);
    std::string line;
    while (std::getline(lines, line)) {
        std::stringstream fields(line);
        std::string hex, kind, symbol;
        // A one-character kind keeps nm -S's four-field lines from matching, because there the
        // second word is the size.
        if (fields >> hex >> kind >> symbol && symbol == name && kind.size() == 1) {
            value = static_cast<uint32_t>(strtoul(hex.c_str(), nullptr, 16));
            type = kind[0];
            return true;
        }
    }
    return false;
}

bool AvraLabelWord(const std::string& map, const std::string& label, uint32_t& word) {
    std::stringstream lines(map);
    std::string line;
    while (std::getline(lines, line)) {
        std::stringstream fields(line);
        std::string name, kind, hex;
        // Only label lines count, and the value is in words: twice it gives the byte address.
        if (fields >> name >> kind >> hex && name == label && kind == "L") {
            word = static_cast<uint32_t>(strtoul(hex.c_str(), nullptr, 16));
            return true;
        }
    }
    return false;
}
