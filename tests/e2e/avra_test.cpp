// The include file's real reader: avra assembles it inside a small program,
// and the bytes it places must be the 1,536 column bytes in order.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "tests/expected_output.h"
#include "tests/support/processes.h"
#include "target.h"

namespace {

// Intel HEX data records (type 00) and extended segment (02) or linear (04)
// address records; each data byte at its byte address.
bool ParseIntelHex(const std::string& text, std::map<uint32_t, uint8_t>& bytes, std::string& problem) {
    std::stringstream lines(text);
    std::string line;
    uint32_t upper = 0;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (line[0] != ':' || line.size() < 11 || line.size() % 2 == 0) {
            problem = "bad record: " + line;
            return false;
        }
        std::vector<uint8_t> record;
        for (size_t i = 1; i + 1 < line.size(); i += 2)
            record.push_back(static_cast<uint8_t>(strtoul(line.substr(i, 2).c_str(), nullptr, 16)));
        uint8_t sum = 0;
        for (uint8_t b : record) sum = static_cast<uint8_t>(sum + b);
        if (sum != 0 || record.size() != record[0] + 5u) {
            problem = "bad checksum or length: " + line;
            return false;
        }
        uint32_t address = static_cast<uint32_t>(record[1] << 8 | record[2]);
        switch (record[3]) {
            case 0:
                for (size_t i = 0; i < record[0]; ++i) bytes[upper + address + static_cast<uint32_t>(i)] = record[4 + i];
                break;
            case 1: return true;
            case 2: upper = static_cast<uint32_t>(record[4] << 8 | record[5]) << 4; break;
            case 4: upper = static_cast<uint32_t>(record[4] << 8 | record[5]) << 16; break;
            default: break;
        }
    }
    problem = "no end-of-file record";
    return false;
}

TEST(AvraAssemblesIncludeFile, ColumnBytesAtTheOrigin) {
    SKIP_UNLESS_TARGET_RUNS();
    std::string avra = FindOnPath("avra");
    if (avra.empty()) GTEST_SKIP() << "avra is not installed (Debian package avra)";

    TempDir dir;
    std::string sheet = RandomSheet(SheetBytes, 4242);
    WriteFileBytes(dir / "Chars.raw", sheet);
    const Target& target = TheTarget();
    Fd input(open("/dev/null", O_RDONLY | O_CLOEXEC));
    Fd output(open("/dev/null", O_WRONLY | O_CLOEXEC));
    Launch convert;
    convert.argv = target.Command(target.converter);
    convert.directory = dir.Path();
    convert.stdinFd = input.Get();
    convert.stdoutFd = convert.stderrFd = output.Get();
    ExitInfo converted = WaitForExit(Spawn(convert), target.timeLimitSeconds);
    ASSERT_TRUE(converted.exited && converted.status == 0) << Describe(converted);

    // Any device with room for 0x80 + 768 words of program memory will do;
    // naming one lets avra check the addresses.
    WriteFileBytes(dir / "font.asm", ".device ATmega8\n.cseg\n.include \"Chars.inc\"\n");
    Fd log(open((dir / "avra.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    Launch assemble;
    assemble.argv = {avra, "font.asm"};
    assemble.directory = dir.Path();
    assemble.stdinFd = input.Get();
    assemble.stdoutFd = assemble.stderrFd = log.Get();
    ExitInfo assembled = WaitForExit(Spawn(assemble), 60);
    std::string said = ReadFileBytes(dir / "avra.log");
    ASSERT_TRUE(assembled.exited && assembled.status == 0) << Describe(assembled) << "\n" << said;
    EXPECT_EQ(said.find("Warning"), std::string::npos) << said;

    std::map<uint32_t, uint8_t> placed;
    std::string problem;
    ASSERT_TRUE(ParseIntelHex(ReadFileBytes(dir / "font.hex"), placed, problem)) << problem;
    // In the code segment ".org 0x80" is a word address; the hex file counts
    // bytes, so the data starts at byte 0x100. ".db" fills each word low byte
    // first, so the file lists the values in their source order, and 256
    // values per line leave no padding byte.
    std::vector<uint8_t> expected = ColumnBytes(sheet);
    ASSERT_EQ(placed.size(), expected.size());
    uint32_t address = 0x100;
    for (size_t i = 0; i < expected.size(); ++i, ++address) {
        ASSERT_TRUE(placed.count(address)) << "nothing at byte 0x" << std::hex << address;
        ASSERT_EQ(placed[address], expected[i]) << "column byte " << i;
    }
}

}  // namespace
