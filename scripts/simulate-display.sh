#!/bin/sh
# Shows what the demo firmware of examples/avr draws with your own font, on a
# simulated ATmega8 and 128x64 SSD1306 (simavr; Linux only):
#
#   scripts/simulate-display.sh FONT [-o PICTURE.png]
#
# FONT is a C table (.h or .c), which goes into the C demo in
# examples/avr/c; or an include file for avra (Chars.inc as chars2inc
# writes it), or anything else glyphsheet import reads, which goes into
# demo.asm. glyphsheet export first writes it in the form that demo reads
# (the converter's include file, or the default header), so that a table
# of any layout, bit order, origin, label or spelling shows as it is; what
# glyphsheet does not read is refused. The picture (default display.png)
# shows each display pixel 4 x 4, lit pixels black.
#
# Needs avra for an include file; make, gcc-avr, avr-libc and binutils-avr
# for a header; simavr and libsimavr-dev for the simulation, which is built
# in build/native with glyphsheet unless SIMULATE_DISPLAY and GLYPHSHEET
# name the programs (scripts/install-deps.sh brings them all).
set -eu

usage() {
    echo "usage: scripts/simulate-display.sh FONT [-o PICTURE.png]" >&2
    exit 2
}
fail() {
    echo "simulate-display: $*" >&2
    exit 1
}

font=""
picture="display.png"
while [ $# -gt 0 ]; do
    case "$1" in
        -o) [ $# -ge 2 ] || usage; picture=$2; shift 2 ;;
        -h | --help) sed -n '2,19s/^# \{0,1\}//p' "$0"; exit 0 ;;
        -*) usage ;;
        *) [ -z "$font" ] || usage; font=$1; shift ;;
    esac
done
[ -n "$font" ] || usage
[ -f "$font" ] || fail "$font: no such file"

root=$(cd "$(dirname "$0")/.." && pwd)

# Which demo takes it: a C table (its preprocessor lines or its
# declaration) the C demo, anything else demo.asm.
if grep -Eq '^[[:space:]]*(#[[:space:]]*(include|define|ifndef)|(static[[:space:]]+|extern[[:space:]]+)*const[[:space:]])' "$font"; then
    kind=c
else
    kind=avra
fi

need() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || fail "needs $tool (scripts/install-deps.sh installs it)"
    done
}

simulator=${SIMULATE_DISPLAY:-}
glyphsheet=${GLYPHSHEET:-}
build="$root/build/native"
if [ -z "$simulator" ] || [ -z "$glyphsheet" ]; then
    need cmake
    [ -f "$build/CMakeCache.txt" ] || (cd "$root" && cmake --preset native >/dev/null) ||
        fail "cannot configure the native build in $build"
fi
if [ -z "$glyphsheet" ]; then
    cmake --build "$build" --target glyphsheet -j2 >/dev/null 2>&1 || fail "cannot build glyphsheet in $build"
    glyphsheet="$build/tools/glyphsheet/glyphsheet"
fi
[ -x "$glyphsheet" ] || fail "no glyphsheet program at $glyphsheet"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

# The font in the demo's own form; glyphsheet says why it refuses one.
if [ "$kind" = avra ]; then
    "$glyphsheet" export "$font" -o "$work/Chars.inc" || fail "$font: glyphsheet cannot read it as a font"
else
    "$glyphsheet" export "$font" -o "$work/font6x8.h" || fail "$font: glyphsheet cannot read it as a font"
fi

if [ -z "$simulator" ]; then
    cmake --build "$build" --target simulate_display -j2 >/dev/null 2>&1 ||
        fail "cannot build the simulation: it needs simavr (Debian packages simavr libsimavr-dev)"
    simulator="$build/tests/device/simulate_display"
fi
[ -x "$simulator" ] || fail "no simulation program at $simulator"

if [ "$kind" = avra ]; then
    need avra
    cp "$root/examples/avr/demo.asm" "$work/"
    (cd "$work" && avra -m demo.map demo.asm >avra.log 2>&1) || { cat "$work/avra.log" >&2; fail "avra failed"; }
    # The map gives the idle loop's word address; the simulation counts bytes.
    idle=$(awk '$1 == "Idle" && $2 == "L" { print $3 }' "$work/demo.map")
    [ -n "$idle" ] || fail "no label Idle in avra's map file"
    stop=$(printf '0x%X' $((0x$idle * 2)))
else
    need make avr-gcc avr-objcopy avr-nm
    cp "$root/examples/avr/c/demo.c" "$root/examples/avr/c/Makefile" "$work/"
    make -C "$work" >"$work/make.log" 2>&1 || { cat "$work/make.log" >&2; fail "the C demo did not build"; }
    idle=$(avr-nm "$work/demo.elf" | awk '$3 == "demo_idle" { print $1 }')
    [ -n "$idle" ] || fail "no demo_idle in the C demo"
    stop=0x$idle
fi

# simavr tells of its set-up on standard output; failures go to standard error.
"$simulator" "$work/demo.hex" "$stop" "$picture" >/dev/null
echo "simulate-display: the display is in $picture"
