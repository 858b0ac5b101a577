// libFuzzer target: any bytes through the source dispatch, gzip first, as
// import, export and show read a file.
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "fonts/source_formats.h"
#include "fonts/gzip.h"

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
    return 0;
}
