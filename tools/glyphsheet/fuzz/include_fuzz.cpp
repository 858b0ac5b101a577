// libFuzzer target: any bytes as an include file.
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "fonts/include_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    glyphsheet::ColumnTable table;
    std::string error;
    // The bytes need not form an include file, so a refusal is fine, but it must say why: an empty
    // error traps.
    if (!glyphsheet::DecodeIncludeFile(text, table, error) && error.empty()) __builtin_trap();
    return 0;
}
