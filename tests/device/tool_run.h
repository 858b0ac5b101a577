// What the device and toolchain tests share: running a tool (avra, avr-gcc,
// make, glyphsheet) in a folder with its output in a log, the flash image an
// Intel HEX file describes, and a symbol's address in nm's listing.
#ifndef CHARS_TESTS_DEVICE_TOOL_RUN_H
#define CHARS_TESTS_DEVICE_TOOL_RUN_H

#include <stdint.h>

#include <string>
#include <vector>

// Runs a program with no input, its output in a log file; "" when it ran well,
// else what went wrong and the log.
std::string RunTool(const std::vector<std::string>& argv, const std::string& directory, const std::string& logPath);

// The bytes of an Intel HEX file by address, 0xFF where it says nothing;
// false when a record is malformed or its checksum wrong.
bool ReadIntelHex(const std::string& text, std::vector<uint8_t>& flash);

// The value of a symbol in nm's output ("00000100 T font6x8"); false if absent.
bool NmSymbol(const std::string& listing, const std::string& name, uint32_t& value, char& type);

// The word address of a label in avra's map file ("Name<TAB>L<TAB>hex<TAB>decimal").
bool AvraLabelWord(const std::string& map, const std::string& label, uint32_t& word);

#endif
