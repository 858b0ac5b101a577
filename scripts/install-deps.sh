#!/bin/sh
# Installs the Debian packages that the build and the tests need, when they
# are missing and we may (root with apt-get). Prints what it could not do.
#   install-deps.sh native   compilers, CMake, GoogleTest, the stb image headers, avra, simavr for
#                            the device test; the manual pages, Debian package
#                            and its checks
#   install-deps.sh win32    adds the mingw-w64 i686 toolchain and 32-bit Wine
#   install-deps.sh win64    adds the x86-64 toolchain and 64-bit Wine, for hosts
#                            whose kernel cannot run 32-bit programs
#   install-deps.sh vm       adds QEMU and debootstrap, for the emulated machine that
#                            runs the 32-bit program where this kernel cannot
set -u
want="${1:-native}"

native_pkgs="cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev googletest libstb-dev avra simavr libsimavr-dev
 scdoc groff-base man-db dpkg-dev lintian bash-completion"
win32_pkgs="g++-mingw-w64-i686 wine wine32:i386"
win64_pkgs="g++-mingw-w64-x86-64 wine wine64"
vm_pkgs="qemu-system-x86 debootstrap e2fsprogs"

missing=""
for p in $native_pkgs; do
    dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
done
case "$want" in
    win32) extra=$win32_pkgs ;;
    win64) extra=$win64_pkgs ;;
    vm) extra=$vm_pkgs ;;
    *) extra="" ;;
esac
for p in $extra; do
    dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
done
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
