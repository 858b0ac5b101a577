#!/bin/sh
# Builds the browser page into build/web/index.html with Debian's emscripten,
# installing it when it is missing and we may (root with apt-get).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
if ! command -v emcc >/dev/null 2>&1; then
    if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
        echo "build-web: installing emscripten" >&2
        export DEBIAN_FRONTEND=noninteractive
        apt-get install -y -qq --no-install-recommends emscripten cmake ninja-build libstb-dev </dev/null >/dev/null ||
            { apt-get update -qq </dev/null >/dev/null &&
              apt-get install -y -qq --no-install-recommends emscripten cmake ninja-build libstb-dev </dev/null >/dev/null; }
    else
        echo "build-web: emscripten (Debian package emscripten) is missing; not root with apt-get, so not installed" >&2
        exit 1
    fi
fi
# Debian's emscripten runs its JavaScript optimiser under the system's node
# and needs Debian's node modules (acorn) when that node is not Debian's own.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
toolchain=$(dirname "$(readlink -f "$(command -v emcc)")")/cmake/Modules/Platform/Emscripten.cmake
[ -f "$toolchain" ] || toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
cmake -S web -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$toolchain" >/dev/null
cmake --build build/web -j "${JOBS:-2}"
echo "build-web: built $root/build/web/index.html"
