#!/bin/sh
# Installs the Debian packages that the build and the tests need, when they
# are missing and we may (root with apt-get). Prints what it could not do.
#   install-deps.sh native   compilers, CMake, GoogleTest, libpng, avra
#   install-deps.sh win32    adds the mingw-w64 i686 toolchain and 32-bit Wine
set -u
want="${1:-native}"

native_pkgs="cmake ninja-build g++ clang libgtest-dev googletest libpng-dev avra"
win32_pkgs="g++-mingw-w64-i686 wine wine32:i386"

missing=""
for p in $native_pkgs; do
    dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
done
if [ "$want" = win32 ]; then
    for p in $win32_pkgs; do
        dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
    done
fi
[ -z "$missing" ] && exit 0

if [ "$(id -u)" != 0 ] || ! command -v apt-get >/dev/null 2>&1; then
    echo "install-deps: missing packages:$missing (not root with apt-get, so not installed)" >&2
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive
case "$missing" in
    *:i386*)
        dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386 ;;
esac
echo "install-deps: installing$missing" >&2
apt-get update -qq </dev/null >/dev/null &&
    apt-get install -y -qq --no-install-recommends $missing </dev/null >/dev/null
