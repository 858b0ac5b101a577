// glyphsheet on Windows: the wide-character entry point (-municode), so that
// file names in any script arrive whole; they go on as UTF-8. Text for a
// console is written as UTF-16, text for a file or pipe as UTF-8 bytes.
#include <windows.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "files/windows_text.h"

namespace {

void WriteText(DWORD which, const std::string& text) {
    if (text.empty()) return;
    HANDLE handle = GetStdHandle(which);
    DWORD mode = 0, written = 0;
    if (GetConsoleMode(handle, &mode)) {
        const std::wstring wide = glyphsheet::WideFromUtf8(text);
        WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    } else {
        WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(glyphsheet::Utf8FromWide(argv[i]));
    std::ostringstream out, err;
    const int status = glyphsheet::RunGlyphsheet(args, out, err);
    WriteText(STD_OUTPUT_HANDLE, out.str());
    WriteText(STD_ERROR_HANDLE, err.str());
    return status;
}
