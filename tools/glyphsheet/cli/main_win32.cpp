// glyphsheet on Windows: the wide-character entry point (-municode), so that
// file names in any script arrive whole; they go on as UTF-8. Text for a
// console is written as UTF-16, text for a file or pipe as UTF-8 bytes.
#include <windows.h>

#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "files/file_io.h"
#include "files/windows_text.h"

namespace {

// False with error set when the text could not be written whole.
bool WriteText(DWORD which, const std::string& text, std::string& error) {
    if (text.empty()) return true;
    HANDLE handle = GetStdHandle(which);
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode)) {
        const std::wstring wide = glyphsheet::WideFromUtf8(text);
        for (size_t done = 0; done < wide.size();) {
            DWORD written = 0;
            if (!WriteConsoleW(handle, wide.data() + done, static_cast<DWORD>(wide.size() - done), &written, nullptr) ||
                written == 0) {
                error = "cannot write standard output: " + glyphsheet::ErrorText(GetLastError());
                return false;
            }
            done += written;
        }
        return true;
    }
    if (which == STD_OUTPUT_HANDLE) return glyphsheet::WriteOutput(glyphsheet::StandardOutputName, text, error);
    DWORD written = 0;
    return WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0;
}

int Run(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(glyphsheet::Utf8FromWide(argv[i]));
    std::ostringstream out, err;
    int status = glyphsheet::RunGlyphsheet(args, out, err);
    // A failed write of help or shown glyphs fails the run, as any output would.
    std::string error;
    if (!WriteText(STD_OUTPUT_HANDLE, out.str(), error)) {
        err << "glyphsheet: " << error << "\n";
        if (status == glyphsheet::ExitSuccess) status = glyphsheet::ExitFailure;
    }
    WriteText(STD_ERROR_HANDLE, err.str(), error);
    return status;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // What the run itself does not catch (its output or its arguments held):
    // one line written as it stands, without taking more memory, never an abort.
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        static const char message[] = "glyphsheet: out of memory\n";
        DWORD written = 0;
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), message, sizeof message - 1, &written, nullptr);
        return glyphsheet::ExitFailure;
    }
}
