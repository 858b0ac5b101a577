#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "font_fixtures.h"
#include "fonts/gzip.h"
#include "model/byte_reader.h"
#include "tests/support/refusals.h"
#include "tests/support/files.h"

using namespace glyphsheet;
using glyphsheet_test::GzipStored;
using glyphsheet_test::Le16;
using glyphsheet_test::Le32;

namespace {

std::string Repeated(const std::string& bytes, size_t times) {
    std::string all;
    all.reserve(bytes.size() * times);
    for (size_t i = 0; i < times; ++i) all += bytes;
    return all;
}

// A stored-block member with the header's own CRC (FHCRC): the low 16 bits of
// the CRC-32 of the header before it.
std::string WithHeaderCrc(const std::string& member) {
    std::string header = member.substr(0, 10);
    header[3] = static_cast<char>(header[3] | 0x02);
    size_t end = 10;
    if (header[3] & 0x08) end = member.find('\0', 10) + 1;
    header += member.substr(10, end - 10);
    return header + Le16(Crc32(header, 0, header.size()) & 0xFFFF) + member.substr(end);
}

// A stored-block member with an extra field (FEXTRA) and a comment
// (FCOMMENT) in its header, after its name if it has one.
std::string WithExtraAndComment(const std::string& member, const std::string& extra, const std::string& comment) {
    std::string header = member.substr(0, 10);
    header[3] = static_cast<char>(header[3] | 0x04 | 0x10);
    size_t end = 10;
    if (member[3] & 0x08) end = member.find('\0', 10) + 1;
    return header + Le16(static_cast<uint32_t>(extra.size())) + extra + member.substr(10, end - 10) + comment +
           std::string(1, '\0') + member.substr(end);
}

// Deflate bits as the format packs them: from the lowest bit of each byte up.
struct BitWriter {
    std::string Bytes;
    unsigned Used = 8;
    void Put(uint32_t value, unsigned count) {  // value's low bits, lowest first
        for (unsigned i = 0; i < count; ++i) {
            if (Used == 8) Bytes += '\0', Used = 0;
            Bytes.back() = static_cast<char>(Bytes.back() | ((value >> i) & 1) << Used++);
        }
    }
    void PutCode(uint32_t code, unsigned length) {  // a Huffman code, highest bit first
        for (unsigned i = length; i-- > 0;) Put(code >> i, 1);
    }
};

// A gzip member of size zero bytes in one block of fixed Huffman codes: a
// literal 0, then copies of 258 from distance 1, the rest as literals.
std::string GzipZeros(size_t size) {
    BitWriter bits;
    bits.Put(1, 1);  // BFINAL
    bits.Put(1, 2);  // BTYPE 01: fixed codes
    const uint32_t Literal0 = 0x30, Length258 = 0xC5, EndOfBlock = 0;
    size_t made = 0;
    if (size > 0) bits.PutCode(Literal0, 8), made = 1;
    for (; size - made >= 258; made += 258) {
        bits.PutCode(Length258, 8);
        bits.PutCode(0, 5);  // distance code 0: distance 1
    }
    for (; made < size; ++made) bits.PutCode(Literal0, 8);
    bits.PutCode(EndOfBlock, 7);
    const std::string zeros(size, '\0');
    return std::string("\x1F\x8B\x08\0\0\0\0\0\0\x03", 10) + bits.Bytes + Le32(Crc32(zeros, 0, zeros.size())) +
           Le32(static_cast<uint32_t>(size));
}

TEST(Gunzip, StoredBlocksWithAndWithoutHeaderFields) {
    const std::string big(70000, 'x');  // two stored blocks
    for (const std::string& contents : {std::string(), std::string("123456789"), big}) {
        for (uint8_t flags : {0x00, 0x08}) {
            SCOPED_TRACE(std::to_string(contents.size()) + " bytes, flags " + std::to_string(flags));
            std::string out, error;
            ASSERT_TRUE(Gunzip(GzipStored(contents, flags), out, error)) << error;
            EXPECT_EQ(contents, out);
        }
    }
}

TEST(Gunzip, DamagedFilesAreRefusedAndGiveNothing) {
    const std::string good = GzipStored("123456789");  // header 10, block 5 + 9, trailer 8
    std::string flippedData = good;
    flippedData[15] ^= 0x01;  // a byte of the stored data
    std::string wrongSize = good;
    wrongSize[wrongSize.size() - 4] = 8;
    std::string hugeSize = good;
    hugeSize.replace(hugeSize.size() - 4, 4, "\xFF\xFF\xFF\xFF");
    std::string notDeflate = good;
    notDeflate[2] = 7;
    std::string reserved = good;
    reserved[3] = static_cast<char>(0x20);
    std::string unterminatedName = good.substr(0, 10) + "name";
    unterminatedName[3] = 0x08;
    unterminatedName += std::string(8, 'x');
    std::string badBlockType = good;
    badBlockType[10] = 0x07;  // BFINAL and the reserved block type 11
    std::string badHeaderCrc = WithHeaderCrc(good);
    badHeaderCrc[10] ^= 0x01;
    const std::string fields = WithExtraAndComment(good, "AB\x02\0xy", "note");
    std::string extraPastEnd = fields.substr(0, 12) + "AB";
    std::string unterminatedComment = fields.substr(0, 12 + 6) + "note";
    const std::vector<Refusal> cases = {
        {"extra field past the end", extraPastEnd, "bad gzip: the extra header field runs past the end"},
        {"extra field length cut short", fields.substr(0, 11), "bad gzip: the file ends inside its header"},
        {"comment without end", unterminatedComment, "bad gzip: the comment in the header is not terminated"},
        {"one member more than glyphsheet reads", Repeated(GzipStored(""), 65536) + GzipStored("abc"),
         "bad gzip: more than 65536 members, more than any gzip tool makes"},
        {"data changed", flippedData, "bad gzip: the CRC-32 of the unpacked data does not match its trailer"},
        {"size in trailer wrong", wrongSize, "bad gzip: it unpacks to 9 bytes, but its trailer says 8"},
        // The trailer's size is the last thing read: a file is not refused for what it only claims.
        {"size of 4 GB", hugeSize, "bad gzip: it unpacks to 9 bytes, but its trailer says 4294967295"},
        {"cut short in the trailer", good.substr(0, good.size() - 3),
         "bad gzip: the file ends inside its trailer: it is cut short"},
        {"trailer missing", good.substr(0, good.size() - 8),
         "bad gzip: the file ends inside its trailer: it is cut short"},
        {"cut short in the data", good.substr(0, 20),
         "bad gzip: the file ends inside the compressed data: it is cut short"},
        {"header only", good.substr(0, 12), "bad gzip: the file ends inside the compressed data: it is cut short"},
        {"cut short in the header", good.substr(0, 9), "bad gzip: the file ends inside its header"},
        {"not deflate", notDeflate, "bad gzip: compression method is not deflate"},
        {"reserved flags", reserved, "bad gzip: reserved header flags are set"},
        {"name without end", unterminatedName, "bad gzip: the file name in the header is not terminated"},
        {"header CRC wrong", badHeaderCrc, "bad gzip: the header's CRC does not match"},
        {"reserved block type", badBlockType, "bad gzip: the compressed data is damaged"},
        {"zeros after the data", good + std::string(4, '\0'),
         "bad gzip: 4 bytes after the end of the compressed data, which begin no further gzip member"},
        {"one byte after the data", good + "\x1F",
         "bad gzip: 1 bytes after the end of the compressed data, which begin no further gzip member"},
        {"second member damaged", good + flippedData,
         "bad gzip: member 2: the CRC-32 of the unpacked data does not match its trailer"},
        {"second member cut short", good + good.substr(0, 20),
         "bad gzip: member 2: the file ends inside the compressed data: it is cut short"},
        {"more than glyphsheet reads", GzipZeros(MaxGunzippedSize + 1),
         "bad gzip: it unpacks to more than the 67108864 bytes glyphsheet reads"},
        {"more than glyphsheet reads, in two members", GzipZeros(MaxGunzippedSize / 2) + GzipZeros(MaxGunzippedSize / 2 + 1),
         "bad gzip: it unpacks to more than the 67108864 bytes glyphsheet reads"},
    };
    ExpectRefusals(cases, [](const std::string& bytes, std::string& error) {
        std::string out = "left over";
        const bool read = Gunzip(bytes, out, error);
        EXPECT_TRUE(out.empty());
        return read;
    });
}

// Members one after another are one file, as gunzip reads it; a header may
// carry its own CRC; the most glyphsheet reads is read, however it comes.
TEST(Gunzip, EveryMemberIsReadUpToTheLimit) {
    struct Case {
        const char* name;
        std::string bytes;
        size_t size;
        std::string start;  // what the contents begin with; zeros: all of them
    };
    const std::string abc = GzipStored("abc");
    const Case cases[] = {
        {"two identical members", abc + abc, 6, "abcabc"},
        {"three members, one empty", abc + GzipStored("") + GzipStored("de", 0x08), 5, "abcde"},
        {"header CRC", WithHeaderCrc(GzipStored("123456789")), 9, "123456789"},
        {"header CRC after a name", WithHeaderCrc(GzipStored("123456789", 0x08)), 9, "123456789"},
        {"extra field and comment", WithExtraAndComment(GzipStored("123456789"), "AB\x04\0wxyz", "made by hand"), 9,
         "123456789"},
        {"name, an extra field of zeros and an empty comment",
         WithExtraAndComment(GzipStored("123456789", 0x08), std::string(300, '\0'), ""), 9, "123456789"},
        {"the most members glyphsheet reads", Repeated(GzipStored(""), 65535) + abc, 3, "abc"},
        {"exactly the most glyphsheet reads", GzipZeros(MaxGunzippedSize), MaxGunzippedSize, std::string(8, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out, error;
        ASSERT_TRUE(Gunzip(c.bytes, out, error)) << error;
        EXPECT_EQ(out.size(), c.size);
        EXPECT_EQ(out.substr(0, c.start.size()), c.start);
        if (c.start[0] == '\0') {
            EXPECT_EQ(out.find_first_not_of('\0'), std::string::npos);
        }
    }
}

}  // namespace

namespace {

// Debian's console fonts are gzip files of every size and block layout, some
// ending their deflate stream right at the trailer.
TEST(Gunzip, EveryDebianConsoleFontUnpacks) {
    const std::string folder = "/usr/share/consolefonts";
    if (!PathExists(folder)) GTEST_SKIP() << folder << " is missing (console-setup-linux)";
    size_t count = 0;
    for (const std::string& name : FolderEntries(folder)) {
        if (name.size() < 3 || name.compare(name.size() - 3, 3, ".gz") != 0) continue;
        SCOPED_TRACE(name);
        std::string out, error;
        EXPECT_TRUE(Gunzip(ReadFileBytes(folder + "/" + name), out, error)) << error;
        ++count;
    }
    EXPECT_GT(count, 0u);
}

}  // namespace
