#!/bin/sh
# Builds the browser page into build/web/index.html with Debian's emscripten,
# installing it when it is missing and we may (root with apt-get).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
command -v emcc >/dev/null 2>&1 || scripts/install-deps.sh web || true
command -v emcc >/dev/null 2>&1 || { echo "build-web: emscripten (Debian package emscripten) is missing" >&2; exit 1; }
# Debian's emscripten runs its JavaScript optimiser under the system's node
# and needs Debian's node modules (acorn) when that node is not Debian's own.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
# FreeType from Debian's source package, built for the page once per version.
scripts/build-freetype.sh web
toolchain=$(dirname "$(readlink -f "$(command -v emcc)")")/cmake/Modules/Platform/Emscripten.cmake
[ -f "$toolchain" ] || toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
cmake -S web -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$toolchain" >/dev/null
cmake --build build/web -j "${JOBS:-2}"
echo "build-web: built $root/build/web/index.html"
