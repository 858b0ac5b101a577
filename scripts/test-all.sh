#!/bin/bash
# Builds and runs the whole test suite on both targets: the native build, the
# same with ASan+UBSan, the Windows program under Wine, the browser page in
# headless chromium, and the fuzzers' smoke runs. Installs the Debian packages it needs when it may. Exits non-zero if
# anything failed; says plainly what it skipped and why.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc 2>/dev/null || echo 2)
failed=()
skipped=()

step() { echo; echo "=== $*"; }
run() {  # run NAME COMMAND...: records a failure instead of stopping
    local name=$1; shift
    if ! "$@"; then failed+=("$name"); return 1; fi
}

step "dependencies"
win_ok=1
if ! scripts/install-deps.sh win32; then
    scripts/install-deps.sh native || true
    win_ok=0
fi
for tool in i686-w64-mingw32-g++-posix wine; do
    command -v "$tool" >/dev/null 2>&1 || win_ok=0
done

# The Windows program, first: the native end-to-end tests also run its .exe.
win_preset=""
if [ "$win_ok" = 1 ]; then
    step "win32: build (i686 mingw-w64)"
    if run win32-build cmake --preset win32 >/dev/null && run win32-build cmake --build --preset win32 -j "$jobs"; then
        run win32-imports scripts/check-imports.sh build/win32/chars2inc.exe build/win32/tools/glyphsheet/glyphsheet.exe
        # Wine runs 32-bit programs only where the kernel runs 32-bit code.
        probe=$(mktemp -d)
        out=$(cd "$probe" && timeout 120 "$root/scripts/wine-run.sh" "$root/build/win32/chars2inc.exe" </dev/null 2>/dev/null | head -c 13)
        rm -rf "$probe"
        if [ "$out" = "Runtime error" ]; then
            win_preset=win32
        else
            skipped+=("win32 tests: Wine could not run the 32-bit .exe on this machine (a kernel without 32-bit emulation does that); the same Windows suite ran built for x86-64 under 64-bit Wine instead")
            scripts/install-deps.sh win64 || true
            step "win64: build (x86-64 mingw-w64, for Wine)"
            if run win64-build cmake --preset win64 >/dev/null && run win64-build cmake --build --preset win64 -j "$jobs"; then
                win_preset=win64
            fi
        fi
    fi
else
    skipped+=("Windows target: mingw-w64 or Wine missing and could not be installed (needs root with apt-get)")
fi

if [ -n "$win_preset" ]; then
    step "$win_preset: tests under Wine"
    export WINEPREFIX="$root/build/$win_preset/wineprefix"
    # One wineserver for the whole run: each start then takes milliseconds.
    "$root/scripts/wine-run.sh" "$root/build/$win_preset/chars2inc.exe" </dev/null >/dev/null 2>&1 || true
    wineserver -p 2>/dev/null || true
    run "$win_preset-tests" ctest --preset "$win_preset" -j "$jobs"
fi

step "native: build and test"
run native-build cmake --preset native >/dev/null &&
    run native-build cmake --build --preset native -j "$jobs" &&
    run native-tests ctest --preset native -j "$jobs"
[ -x build/native/tests/device/device_tests ] ||
    skipped+=("device test: simavr's headers or libraries missing (Debian packages simavr libsimavr-dev), so the demo firmware did not run on the simulated chip")

# The page against the native programs just built.
step "web: the browser page in headless chromium"
scripts/test-web.sh
case $? in
    0) ;;
    77) skipped+=("web page: emscripten, chromium or npm missing and could not be installed (needs root with apt-get), or no native build") ;;
    *) failed+=(web-tests) ;;
esac

step "asan: build and test (ASan+UBSan)"
run asan-build cmake --preset asan >/dev/null &&
    run asan-build cmake --build --preset asan -j "$jobs" &&
    run asan-tests ctest --preset asan -j "$jobs"

if command -v clang++ >/dev/null 2>&1; then
    step "fuzz: short smoke runs"
    run fuzz-build cmake --preset fuzz >/dev/null &&
        run fuzz-build cmake --build --preset fuzz -j "$jobs" &&
        run fuzz-tests ctest --preset fuzz -j "$jobs"
else
    skipped+=("fuzz smoke: clang++ missing")
fi

[ -n "$win_preset" ] && { wineserver -k 2>/dev/null || true; }

echo
echo "=== summary"
for s in "${skipped[@]+"${skipped[@]}"}"; do echo "skipped: $s"; done
if [ ${#failed[@]} -gt 0 ]; then
    echo "FAILED: ${failed[*]}"
    exit 1
fi
echo "all test suites passed"
