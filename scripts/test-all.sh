#!/bin/bash
# Builds and runs the whole test suite on both targets: the native build, the
# same with ASan+UBSan, the shipped 32-bit Windows program under 32-bit Wine
# (in an emulated machine where this kernel runs no 32-bit code: see
# test-windows.sh), the browser page in headless chromium, and the fuzzers'
# smoke runs. Installs the Debian packages it needs when it may. Exits non-zero if
# anything failed; says plainly what it skipped and why.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc 2>/dev/null || echo 2)
failed=()
skipped=()

# Each step's seconds, printed as it ends and again in the summary, show where a run's time goes.
times=()
step_name=""
step_start=$(date +%s)
end_step() {
    [ -n "$step_name" ] || return 0
    local took=$(( $(date +%s) - step_start ))
    echo "--- $step_name: ${took} s"
    times+=("$(printf '%6d s  %s' "$took" "$step_name")")
    step_name=""
}
step() { end_step; echo; echo "=== $*"; step_name=${1%%:*}; step_start=$(date +%s); }
run_start=$(date +%s)
# ctest's lines, kept to name the slowest tests at the end.
test_log=$(mktemp)
trap 'rm -f "$test_log"' EXIT
ctest_logged() {  # ctest_logged PRESET: ctest on the preset, its lines also kept
    local line
    ctest --preset "$1" -j "$jobs" | while IFS= read -r line; do
        printf '%s\n' "$line"
        printf '%s %s\n' "$1" "$line" >>"$test_log"
    done
    return "${PIPESTATUS[0]}"
}
run() {  # run NAME COMMAND...: records a failure instead of stopping
    local name=$1; shift
    if ! "$@"; then failed+=("$name"); return 1; fi
}

step "dependencies"
# One install for every target; where that fails, each target alone, so that
# one missing package costs only its own suites.
arduino_ok=1
if ! scripts/install-deps.sh win32 arduino web; then
    scripts/install-deps.sh native || true
    scripts/install-deps.sh win32 || true
    scripts/install-deps.sh web || true
    scripts/install-deps.sh arduino || arduino_ok=0
fi
win_ok=1
for tool in i686-w64-mingw32-g++-posix wine; do
    command -v "$tool" >/dev/null 2>&1 || win_ok=0
done

# The Windows program, first: the native end-to-end tests also run its .exe.
win64_check=0
if [ "$win_ok" = 1 ]; then
    step "win32: build and tests (the shipped 32-bit program, under 32-bit Wine)"
    scripts/test-windows.sh
    win32_status=$?
    case $win32_status in
        0) ;;
        3) skipped+=("win32 tests: the shipped 32-bit program could not be run here (see the win32 step above)") ;;
        *) failed+=(win32-tests) ;;
    esac
    # Only where the 32-bit suite could not run at all (no 32-bit code here and
    # no emulated machine), the x86-64 build under 64-bit Wine stands in for
    # it, and the native end-to-end tests run its .exe. Where the suite ran,
    # it ran the converter's end-to-end cases on the shipped .exe too.
    if [ "$win32_status" = 3 ] && [ -f build/win32/chars2inc.exe ] &&
        ! scripts/wine-probe.sh build/win32/chars2inc.exe; then
        scripts/install-deps.sh win64 || true
        step "win64: build and tests (x86-64 build under 64-bit Wine, in place of the win32 suite)"
        if run win64-build scripts/build-freetype.sh win64 && run win64-build cmake --preset win64 >/dev/null &&
            run win64-build cmake --build --preset win64 -j "$jobs"; then
            win64_check=1
            export WINEPREFIX="$root/build/win64/wineprefix"
            # One wineserver for the whole run: each start then takes milliseconds.
            "$root/scripts/wine-run.sh" "$root/build/win64/chars2inc.exe" </dev/null >/dev/null 2>&1 || true
            wineserver -p 2>/dev/null || true
            run win64-tests ctest_logged win64
        fi
    fi
else
    skipped+=("Windows target: mingw-w64 or Wine missing and could not be installed (needs root with apt-get)")
fi

# The Arduino sketch and library in the device and toolchain tests say that
# they skipped where these could not be installed.
[ "$arduino_ok" = 1 ] ||
    skipped+=("Arduino sketch and library: Debian's Arduino packages could not be installed (needs root with apt-get)")

step "native: build and test"
run native-build cmake --preset native >/dev/null &&
    run native-build cmake --build --preset native -j "$jobs" &&
    run native-tests ctest_logged native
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
    run asan-tests ctest_logged asan

if command -v clang++ >/dev/null 2>&1; then
    step "fuzz: short smoke runs"
    run fuzz-build cmake --preset fuzz >/dev/null &&
        run fuzz-build cmake --build --preset fuzz -j "$jobs" &&
        run fuzz-tests ctest_logged fuzz
else
    skipped+=("fuzz smoke: clang++ missing")
fi

[ "$win64_check" = 1 ] && { wineserver -k 2>/dev/null || true; }

end_step
echo
echo "=== summary"
for t in "${times[@]+"${times[@]}"}"; do echo "time: $t"; done
echo "time: $(printf '%6d s  %s' "$(( $(date +%s) - run_start ))" "the whole run")"
grep -E 'Test +#[0-9]+: .* sec' "$test_log" |
    sed -E 's/^([^ ]+) .*Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec.*/\3 \2 (\1)/' |
    sort -rn | head -n 8 | while read -r seconds name; do echo "slowest test: $seconds s  $name"; done
for s in "${skipped[@]+"${skipped[@]}"}"; do echo "skipped: $s"; done
if [ ${#failed[@]} -gt 0 ]; then
    echo "FAILED: ${failed[*]}"
    exit 1
fi
echo "all test suites passed"
