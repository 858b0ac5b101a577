#!/bin/sh
# Builds the converter and runs it on the bundled sample sheet, in build/sample/.
# The program shows its character chart and waits for Enter, as it always does.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# The converter alone needs only CMake, Ninja and a C++ compiler: nothing of
# the test toolchain is installed for it.
echo "Building the converter alone (it needs CMake, Ninja and g++; install-deps.sh installs only those if missing)."
scripts/install-deps.sh converter || true
cmake -S . -B build/sample-build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
      -DCHARS_CONVERTER_ONLY=ON >/dev/null
cmake --build build/sample-build --target chars2inc >/dev/null
mkdir -p build/sample
cp examples/Chars.raw build/sample/Chars.raw
rm -f build/sample/Chars.inc
cd build/sample
echo "Running chars2inc in build/sample (press Enter after the chart):"
status=0
"$root/build/sample-build/chars2inc" || status=$?
echo
echo "Exit status: $status"
[ "$status" = 0 ] || exit "$status"
if cmp -s Chars.inc "$root/examples/Chars.inc"; then
    echo "build/sample/Chars.inc ($(wc -c <Chars.inc) bytes) matches examples/Chars.inc."
else
    echo "build/sample/Chars.inc differs from examples/Chars.inc!" >&2
    exit 1
fi
