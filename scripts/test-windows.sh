#!/bin/bash
# Builds the shipped 32-bit Windows program with its tests and runs the win32
# suite on it under 32-bit Wine: directly where this machine runs 32-bit code,
# otherwise inside an emulated x86-64 Debian machine whose kernel does
# (scripts/vm/; its image is built once and kept in CHARS_VM_DIR, by default
# /var/cache/chars2inc/vm, where every clone on this machine finds it, or
# build/vm for a user who may not write there). Exits 0 if the suite passed, 1
# if it failed, 3 if it could not run.
#   CHARS_VM_TIME_LIMIT  seconds the test machine may take (default 1800)
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root" || exit 1
jobs=$(nproc 2>/dev/null || echo 2)
shared_vm_dir=/var/cache/chars2inc/vm
if [ -z "${CHARS_VM_DIR:-}" ] && mkdir -p "$shared_vm_dir" 2>/dev/null && [ -w "$shared_vm_dir" ]; then
    vm_dir=$shared_vm_dir
else
    vm_dir=${CHARS_VM_DIR:-$root/build/vm}
fi
limit=${CHARS_VM_TIME_LIMIT:-1800}
say() { echo "test-windows: $*" >&2; }

scripts/install-deps.sh win32 || { say "mingw-w64 or Wine missing, so the win32 suite did not run"; exit 3; }
scripts/build-freetype.sh win32 || { say "could not build FreeType for win32"; exit 1; }
cmake --preset win32 >/dev/null && cmake --build --preset win32 -j "$jobs" || exit 1
scripts/check-imports.sh build/win32/chars2inc.exe build/win32/tools/glyphsheet/glyphsheet.exe || exit 1

if scripts/wine-probe.sh build/win32/chars2inc.exe; then
    say "this machine runs 32-bit code: the win32 suite runs under Wine here"
    export WINEPREFIX="$root/build/win32/wineprefix"
    # One wineserver for the whole run: each start then takes milliseconds.
    scripts/wine-run.sh build/win32/chars2inc.exe </dev/null >/dev/null 2>&1 || true
    wineserver -p 2>/dev/null || true
    ctest --preset win32 -j "$jobs"
    status=$?
    wineserver -k 2>/dev/null || true
    exit $status
fi

say "this kernel runs no 32-bit code: the win32 suite runs in an emulated x86-64 machine"
scripts/install-deps.sh vm || { say "QEMU or debootstrap missing, so the win32 suite did not run"; exit 3; }
scripts/vm/build-image.sh "$vm_dir" || { say "could not build the test machine, so the win32 suite did not run"; exit 3; }
# The native harness of the converter's end-to-end cases runs in the machine too.
cmake --preset native >/dev/null && cmake --build --preset native -j "$jobs" --target e2e_tests || exit 1

mkdir -p build/vm-run
job=$root/build/vm-run/win32-suite.sh
cp scripts/vm/win32-suite.sh "$job"
start=$(date +%s)
scripts/vm/boot.sh "$vm_dir" "$root" "$job" "$limit" >/dev/null
status=$?
echo "test-windows: the test machine took $(( $(date +%s) - start )) s; its console is in $job.log" >&2
# ctest's own summary lines and any failure, as the guest printed them.
grep -E '^(=== |win32-suite: does not|win32-suite: Wine|[0-9a-f]{4}:err:|[0-9]+% tests passed|Total Test time|The following tests|[[:space:]]+[0-9]+ - )' "$job.log"
case $status in
    0) ;;
    3) say "Wine in the test machine could not run the 32-bit chars2inc.exe (see win32-suite: above), so the win32 suite did not run"; exit 3 ;;
    *) exit 1 ;;
esac
