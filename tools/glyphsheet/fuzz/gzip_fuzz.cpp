// libFuzzer target: any bytes through the source dispatch, gzip first, as
// import, export and show read a file; its messages show no control byte.
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "fonts/source_formats.h"
#include "fonts/gzip.h"

namespace {

// A message shows a file's text only escaped: no control byte reaches the terminal.
bool Visible(const std::string& message) {
    for (char c : message) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string contents, error;
    if (glyphsheet::IsGzip(bytes) && !glyphsheet::Gunzip(bytes, contents, error) &&
        (error.empty() || !contents.empty())) {
        __builtin_trap();  // a refusal says why and gives nothing
    }
    glyphsheet::Sheet sheet;
    std::vector<std::string> warnings;
    error.clear();
    if (!glyphsheet::SheetFromSourceBytes(bytes, glyphsheet::SourceOptions(), sheet, warnings, error) &&
        error.empty()) {
        __builtin_trap();
    }
    if (!Visible(error)) __builtin_trap();
    for (const std::string& warning : warnings) {
        if (!Visible(warning)) __builtin_trap();
    }
    return 0;
}
