// Windows only: UTF-8 (glyphsheet's own text) to and from UTF-16 (the wide
// Win32 calls), and the words for a Win32 error code.
#ifndef GLYPHSHEET_WINDOWS_TEXT_H
#define GLYPHSHEET_WINDOWS_TEXT_H

#include <windows.h>

#include <string>

namespace glyphsheet {

std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const wchar_t* text);

// The codes a user meets most read as on POSIX, so that both targets say the
// same; any other code in the system's own words.
std::string ErrorText(DWORD code);

}  // namespace glyphsheet

#endif
