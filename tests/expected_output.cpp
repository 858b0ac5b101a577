#include "tests/expected_output.h"

#include <stdio.h>

#include <random>

std::vector<uint8_t> ColumnBytes(const std::string& sheet) {
    std::vector<uint8_t> bytes;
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
        chart += code == 7 || code == 10 || code == 13 ? ' ' : static_cast<char>(code);
        if (code % 16 == 15) chart += "\r\n";
    }
    return chart;
}

std::string ReportBytes(const std::string& line29) { return line29 + std::string(1, '\0') + "\r\n"; }

std::string RandomSheet(size_t length, uint32_t seed) {
    std::mt19937 generator(seed);
    std::string sheet(length, '\0');
    for (char& byte : sheet) byte = static_cast<char>(generator() & 0xFF);
    return sheet;
}
