#!/bin/sh
# The job of the test machine, run from the project's root (shared from the
# host at the same path): the win32 suite on the 32-bit .exe files, then the
# converter's end-to-end cases (faults, hostile input) against the same
# chars2inc.exe, driven by the native harness of the host's native build.
export HOME=/root WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine reads Unix file names in the locale's encoding; init sets none (ASCII),
# and the suite passes names in other scripts, as UTF-8 like the host's.
export LANG=C.UTF-8
# The image holds a ready Wine prefix; each place the tests keep one gets it.
prefix=/opt/wineprefix-win32
for dir in build/win32/wineprefix build/native/tests/e2e/wineprefix-win32; do
    mkdir -p "$dir" && mount --bind "$prefix" "$dir"
done
export WINEPREFIX=$PWD/build/win32/wineprefix WINEARCH=win32
# Pages Wine maps from a large .exe on the 9p share come in as zeros (the
# program then faults at start), so each program runs from a copy in the
# guest's memory, laid over the shared file: every path stays the host's.
copies=$(mktemp -d)
n=0
for exe in $(find build -name '*.exe' -not -path '*/wineprefix*' -not -path '*/CMakeFiles/*'); do
    n=$((n + 1))
    cp "$exe" "$copies/$n.exe" && mount --bind "$copies/$n.exe" "$exe"
done
# One server kept up for the whole run: each start of a program is then cheap.
wineserver -p
# A Wine that cannot run the converter at all here makes the suite's
# failures meaningless: say so and leave (status 3: could not run).
if ! scripts/wine-probe.sh build/win32/chars2inc.exe; then
    echo "win32-suite: Wine in the test machine does not run build/win32/chars2inc.exe; what it says:"
    (cd "$(mktemp -d)" && WINEDEBUG=err+all timeout 300 wine "$OLDPWD/build/win32/chars2inc.exe" </dev/null 2>&1 | head -20)
    wineserver -k
    exit 3
fi
status=0
# Wine cannot map a large .exe from the share unless the share caches for
# mmap: see that every program of the suite starts before trusting the rest.
root=$PWD
scratch=$(mktemp -d)
for exe in $(find build/win32 -name '*.exe' -not -path '*/wineprefix/*' -not -path '*/CMakeFiles/*' | sort); do
    said=$(cd "$scratch" && timeout 120 "$root/scripts/wine-run.sh" "$root/$exe" --help </dev/null 2>&1)
    case "$?:$said" in
        12[4-9]:* | 13[0-9]:* | *"page fault"* | *"could not load"* | *"Bad EXE"*)
            echo "win32-suite: does not start under Wine here: $exe"; echo "$said" | head -5; status=1 ;;
        *) echo "win32-suite: starts: $exe" ;;
    esac
done
echo "=== win32 suite (ctest)"
ctest --test-dir build/win32 -j2 --timeout 900 --output-on-failure || status=1
if [ -x build/native/tests/e2e/e2e_tests ]; then
    echo "=== the converter's end-to-end cases on the 32-bit chars2inc.exe (ctest)"
    CHARS_E2E_WINDOWS_BUILDS=$PWD/build/win32 \
        ctest --test-dir build/native -R '^e2e_windows$' --timeout 900 --output-on-failure || status=1
fi
wineserver -k
exit $status
