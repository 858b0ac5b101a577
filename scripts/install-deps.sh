#!/bin/sh
# Installs the Debian packages that the build and the tests need, when they
# are missing and we may (root with apt-get). Prints what it could not do.
#   install-deps.sh native   compilers, CMake, GoogleTest, the stb image headers, avra, simavr for
#                            the device test, avr-gcc with avr-libc and binutils for the
#                            C demo and glyphsheet's C and GNU as output; the manual
#                            pages, Debian package and its checks; real fonts of each kind
#                            glyphsheet reads for its tests (X11 PCF, console PSF, unifont
#                            .hex, DejaVu) with pcf2bdf for their BDF twins and bdftopcf
#                            for the benchmark; FreeType (libfreetype-dev), the outline
#                            and bitmap sfnt fonts of its tests (Liberation, FreeFont
#                            .otf, Misaki, Terminus .otb with its PCF twin) and otf2bdf
#                            for the outline benchmark
#   install-deps.sh converter  only what building the converter alone needs:
#                            CMake, Ninja and a C++ compiler
#   install-deps.sh win32    adds the mingw-w64 i686 toolchain and 32-bit Wine
#   install-deps.sh win64    adds the x86-64 toolchain and 64-bit Wine, for hosts
#                            whose kernel cannot run 32-bit programs
#   install-deps.sh web      adds emscripten for the browser page, and chromium,
#                            node and npm for its tests
#   install-deps.sh arduino  adds Debian's Arduino toolchain (arduino-builder, the AVR
#                            core with Wire, ctags), for the Arduino sketch and glyphsheet's
#                            Arduino library in the device and toolchain tests
#   install-deps.sh vm       adds QEMU and debootstrap, for the emulated machine that
#                            runs the 32-bit program where this kernel cannot
# Several of these may be named at once; their packages then come in one install.
set -u
[ $# -gt 0 ] || set -- native

native_pkgs="cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev googletest libstb-dev avra simavr libsimavr-dev
 make gcc-avr avr-libc binutils-avr scdoc groff-base man-db dpkg-dev lintian bash-completion
 xfonts-base console-setup-linux unifont fonts-dejavu-core pcf2bdf xfonts-utils
 libfreetype-dev fonts-liberation fonts-freefont-otf fonts-misaki fonts-terminus-otb xfonts-terminus otf2bdf"
win32_pkgs="g++-mingw-w64-i686 wine wine32:i386"
win64_pkgs="g++-mingw-w64-x86-64 wine wine64"
web_pkgs="emscripten node-acorn chromium unzip python3"
vm_pkgs="qemu-system-x86 debootstrap e2fsprogs"
arduino_pkgs="arduino-builder arduino-core-avr arduino-ctags"

converter_pkgs="cmake ninja-build g++"
[ "$*" = converter ] && native_pkgs=$converter_pkgs

missing=""
for p in $native_pkgs; do
    dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
done
extra=""
for want in "$@"; do
    case "$want" in
        win32) extra="$extra $win32_pkgs" ;;
        win64) extra="$extra $win64_pkgs" ;;
        web) extra="$extra $web_pkgs"
             # A node from elsewhere (with its own npm) stays; Debian's otherwise.
             command -v npm >/dev/null 2>&1 || extra="$extra nodejs npm" ;;
        vm) extra="$extra $vm_pkgs" ;;
        arduino) extra="$extra $arduino_pkgs" ;;
    esac
done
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
install_missing() { apt-get install -y -qq --no-install-recommends $missing </dev/null >/dev/null; }
# Package lists fetched within the hour serve a whole run's installs; stale ones
# (or an install they cannot serve) are fetched again once.
fresh=$(find /var/lib/apt/lists -maxdepth 1 -name '*_Packages*' -mmin -60 2>/dev/null | head -n 1)
if [ -n "$fresh" ] && install_missing 2>/dev/null; then
    exit 0
fi
apt-get update -qq </dev/null >/dev/null && install_missing
