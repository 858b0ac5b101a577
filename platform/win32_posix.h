// What the POSIX stand-in for the Win32 calls offers beyond them.
#ifndef CHARS_PLATFORM_WIN32_POSIX_H
#define CHARS_PLATFORM_WIN32_POSIX_H

#include "platform/win32.h"

// The Win32 error code that stands for an errno value.
DWORD Win32CodeForErrno(int errnoValue);

#endif
