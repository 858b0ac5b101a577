// Test-only program: opens a file for reading (or for writing, when a third
// argument says "write") with the share mode its second argument names, says "held" on standard output, and keeps the file open
// until its standard input ends. The e2e tests use it to make another
// process's open of "Chars.raw" or "Chars.inc" meet a sharing violation. It
// uses the same Win32 calls as the converter, so natively it is another
// process of the POSIX stand-in.
//   hold_open FILE none|read|write|read-write [write]
#include "platform/win32.h"

#include <string.h>

static void Say(const char* text) {
    DWORD written;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, static_cast<DWORD>(strlen(text)), &written, nullptr);
}

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    DWORD share = 0;
    if (strcmp(argv[2], "read") == 0) share = FILE_SHARE_READ;
    else if (strcmp(argv[2], "write") == 0) share = FILE_SHARE_WRITE;
    else if (strcmp(argv[2], "read-write") == 0) share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    DWORD access = argc > 3 && strcmp(argv[3], "write") == 0 ? GENERIC_WRITE : GENERIC_READ;
    HANDLE file = CreateFileA(argv[1], access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        Say("failed\n");
        return 1;
    }
    Say("held\n");
    char byte;
    DWORD got;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &got, nullptr) && got != 0) {
    }
    CloseHandle(file);
    return 0;
}
