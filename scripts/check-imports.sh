#!/bin/sh
# Checks that each Windows .exe given imports only the DLLs every Windows has
# (KERNEL32.dll, msvcrt.dll): the C++ and thread run-times must be linked in.
set -u
allowed="KERNEL32.dll msvcrt.dll"
status=0
for exe in "$@"; do
    dlls=$(i686-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
    for dll in $dlls; do
        case " $allowed " in
            *" $dll "*) ;;
            *) echo "check-imports: $exe imports $dll" >&2; status=1 ;;
        esac
    done
    [ -n "$dlls" ] || { echo "check-imports: no imports read from $exe" >&2; status=1; }
done
exit $status
