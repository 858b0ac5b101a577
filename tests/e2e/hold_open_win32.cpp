// Test-only Windows program: opens a file for reading with the share mode its
// second argument names, says "held" on standard output, and keeps the file
// open until its standard input ends. The e2e tests use it to make another
// process's open of "Chars.raw" or "Chars.inc" meet a sharing violation.
//   hold_open FILE none|read|write|read-write
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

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
    HANDLE file = CreateFileA(argv[1], GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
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
