#!/bin/sh
# Prints, one a line, every name a sketch sees at file scope once it includes
# Arduino.h and Wire.h on an AVR board of the installed Arduino core (Debian's
# arduino-core-avr, with avr-libc): the macros, and the functions, variables,
# types and classes declared. A table of one of these names would not build.
# Names beginning with _ are left out (C keeps them for itself). With
# --headers it prints instead the names of the headers a sketch or a library
# includes without a folder (Arduino, Wire, stdint): a library's NAME.h of one
# of those names would be included in its place. Made from the
# boards' processors and pin variants; the list in
# tools/glyphsheet/outputs/arduino_names.cpp is what this printed, and
# toolchain_tests checks glyphsheet refuses every name it prints.
set -eu
core=${ARDUINO_CORE:-/usr/share/arduino/hardware/arduino/avr}
libc=${AVR_LIBC_INCLUDE:-/usr/lib/avr/include}
if [ "${1:-}" = --headers ]; then
    for header in "$core"/cores/arduino/*.h "$core"/libraries/Wire/src/*.h "$libc"/*.h; do
        basename "$header" .h
    done | LC_ALL=C sort -u
    exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '#include <Arduino.h>\n#include <Wire.h>\n' > "$work/sketch.cpp"
for board in standard:atmega328p standard:atmega168 standard:atmega8 eightanaloginputs:atmega328p \
    ethernet:atmega328p mega:atmega2560 mega:atmega1280 leonardo:atmega32u4 micro:atmega32u4 yun:atmega32u4 \
    circuitplay32u4:atmega32u4 robot_control:atmega32u4 robot_motor:atmega32u4 gemma:attiny85; do
    variant=${board%%:*}
    mcu=${board#*:}
    set -- -mmcu="$mcu" -DF_CPU=16000000L -DARDUINO=10819 -DARDUINO_ARCH_AVR -DUSB_VID=0x2341 -DUSB_PID=0x8036 \
        -I"$core/cores/arduino" -I"$core/variants/$variant" -I"$core/libraries/Wire/src" "$work/sketch.cpp"
    avr-g++ -E -dM "$@" 2>/dev/null | awk '{ sub(/\(.*/, "", $2); print $2 }' >> "$work/names"
    avr-g++ -E -P "$@" 2>/dev/null > "$work/$variant-$mcu.cpp"
done
# File-scope declarations only: a class's members are no clash.
arduino-ctags --c++-kinds=+px-m --fields=+sK --language-force=c++ -f - "$work"/*-*.cpp |
    grep -v '	class:\|	struct:\|	namespace:\|	enum:\|	union:' | cut -f1 >> "$work/names"
grep -E '^[A-Za-z][A-Za-z0-9_]*$' "$work/names" | grep -v '^operator' | LC_ALL=C sort -u
