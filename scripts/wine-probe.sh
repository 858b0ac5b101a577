#!/bin/sh
# Succeeds if Wine runs the given chars2inc.exe on this machine: started in an
# empty folder it ends with the run-time error report of a missing sheet.
# Kernels without 32-bit emulation make Wine fail on a 32-bit .exe.
here=$(cd "$(dirname "$0")" && pwd)
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
probe=$(mktemp -d)
out=$(cd "$probe" && timeout 300 "$here/wine-run.sh" "$exe" </dev/null 2>/dev/null | head -c 13)
rm -rf "$probe"
[ "$out" = "Runtime error" ]
