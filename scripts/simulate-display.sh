#!/bin/sh
# Shows what the demo firmware of examples/avr draws with your own font, on a
# simulated ATmega8 and 128x64 SSD1306 (simavr; Linux only):
#
#   scripts/simulate-display.sh FONT [-o PICTURE.png]
#
# FONT is an include file for avra (Chars.inc as chars2inc writes it, or a
# .inc from glyphsheet export), which goes into demo.asm; or a C header from
# glyphsheet export with its default name, layout and bit order, which goes
# into the C demo in examples/avr/c. The picture (default display.png) shows
# each display pixel 4 x 4, lit pixels black.
#
# Needs avra for an include file; make, gcc-avr, avr-libc and binutils-avr
# for a header; simavr and libsimavr-dev for the simulation, which is built
# in build/native unless SIMULATE_DISPLAY names the program
# (scripts/install-deps.sh brings them all).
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
        -h | --help) sed -n '2,17s/^# \{0,1\}//p' "$0"; exit 0 ;;
        -*) usage ;;
        *) [ -z "$font" ] || usage; font=$1; shift ;;
    esac
done
[ -n "$font" ] || usage
[ -f "$font" ] || fail "$font: no such file"

root=$(cd "$(dirname "$0")/.." && pwd)

# Which demo takes it: an include file begins with its .org line (after
# any comments); a header is glyphsheet's C table.
if grep -q '^[[:space:]]*\.org' "$font"; then
    kind=avra
elif grep -q 'static const uint8_t font6x8\[[0-9]*\]\[6\]' "$font"; then
    kind=c
    grep -q 'bit 0 of a value is the top pixel row' "$font" ||
        fail "$font: the demo draws bit 0 as the top pixel; export the header with --bits lsb-top"
elif grep -q 'static const uint8_t' "$font"; then
    fail "$font: the C demo reads font6x8[code - FONT6X8_FIRST][k]; export the header without --name and --layout planes"
else
    fail "$font: neither an include file (.org, .db) nor a C header from glyphsheet export"
fi

need() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || fail "needs $tool (scripts/install-deps.sh installs it)"
    done
}

simulator=${SIMULATE_DISPLAY:-}
if [ -z "$simulator" ]; then
    need cmake
    build="$root/build/native"
    [ -f "$build/CMakeCache.txt" ] || (cd "$root" && cmake --preset native >/dev/null) ||
        fail "cannot configure the native build in $build"
    cmake --build "$build" --target simulate_display -j2 >/dev/null 2>&1 ||
        fail "cannot build the simulation: it needs simavr (Debian packages simavr libsimavr-dev)"
    simulator="$build/tests/device/simulate_display"
fi
[ -x "$simulator" ] || fail "no simulation program at $simulator"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

if [ "$kind" = avra ]; then
    need avra
    cp "$root/examples/avr/demo.asm" "$work/"
    cp "$font" "$work/Chars.inc"
    (cd "$work" && avra -m demo.map demo.asm >avra.log 2>&1) || { cat "$work/avra.log" >&2; fail "avra failed"; }
    # The map gives the idle loop's word address; the simulation counts bytes.
    idle=$(awk '$1 == "Idle" && $2 == "L" { print $3 }' "$work/demo.map")
    [ -n "$idle" ] || fail "no label Idle in avra's map file"
    stop=$(printf '0x%X' $((0x$idle * 2)))
else
    need make avr-gcc avr-objcopy avr-nm
    cp "$root/examples/avr/c/demo.c" "$root/examples/avr/c/Makefile" "$work/"
    cp "$font" "$work/font6x8.h"
    make -C "$work" >"$work/make.log" 2>&1 || { cat "$work/make.log" >&2; fail "the C demo did not build"; }
    idle=$(avr-nm "$work/demo.elf" | awk '$3 == "demo_idle" { print $1 }')
    [ -n "$idle" ] || fail "no demo_idle in the C demo"
    stop=0x$idle
fi

# simavr tells of its set-up on standard output; failures go to standard error.
"$simulator" "$work/demo.hex" "$stop" "$picture" >/dev/null
echo "simulate-display: the display is in $picture"
