/*
 * Converts text between UTF-8 and UTF-16 with the Win32 code-page calls, and turns a Win32 error
 * code into words. Common codes get fixed POSIX-style wording; any other code takes the system's
 * message, trimmed, or a numbered fallback.
 */
#include "files/windows_text.h"

namespace glyphsheet {

std::wstring WideFromUtf8(const std::string& text) {
    if (text.empty()) return std::wstring();
    // The first call, with no output buffer, only measures the UTF-16 length; the second call
    // fills a string of exactly that size.
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], length);
    return wide;
}

std::string Utf8FromWide(const wchar_t* text) {
    // Passing -1 counts the terminating null too, so a length of 1 means empty text; for L"ab" the
    // length is 3, and the resize below drops the null.
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1) return std::string();
    std::string narrow(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &narrow[0], length, nullptr, nullptr);
    narrow.resize(static_cast<size_t>(length) - 1);
    return narrow;
}

std::string ErrorText(DWORD code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return "No such file or directory";
    case ERROR_ACCESS_DENIED:
        return "Permission denied";
    case ERROR_FILENAME_EXCED_RANGE:
        return "File name too long";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return "No space left on device";
    case ERROR_WRITE_PROTECT:
        return "Read-only file system";
    default:
        break;
    }
    wchar_t text[256] = L"";
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                                  sizeof text / sizeof text[0], nullptr);
    // Strips trailing CR, LF, periods and spaces so system messages end like the fixed ones:
    // "Text.\r\n" becomes "Text".
    while (length > 0 && (text[length - 1] == L'\n' || text[length - 1] == L'\r' || text[length - 1] == L'.' ||
                          text[length - 1] == L' ')) {
        text[--length] = L'\0';
    }
    // A length of zero means the message came out empty or FormatMessageW gave none.
    return length > 0 ? Utf8FromWide(text) : "Windows error " + std::to_string(code);
}

}  // namespace glyphsheet
