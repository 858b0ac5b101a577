#include <windows.h>

#include "file_io.h"

namespace glyphsheet {

// The C library's rename() refuses an existing target on Windows; MoveFileExA
// with MOVEFILE_REPLACE_EXISTING replaces it.
bool RenameOver(const std::string& from, const std::string& to, std::string& reason) {
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    const DWORD code = GetLastError();
    char text[256] = "";
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                                  sizeof text, nullptr);
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' || text[length - 1] == '.' ||
                          text[length - 1] == ' ')) {
        text[--length] = '\0';
    }
    reason = length > 0 ? std::string(text) : "Windows error " + std::to_string(code);
    return false;
}

}  // namespace glyphsheet
