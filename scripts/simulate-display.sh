#!/bin/sh
# Shows your own font, or your own Arduino sketch, on a simulated 128x64
# SSD1306 (simavr; Linux only):
#
#   scripts/simulate-display.sh FONT [-o PICTURE.png] [--codepage NAME] [--text TEXT]
#   scripts/simulate-display.sh SKETCH_FOLDER [--libraries DIR] [-o PICTURE.png]
#
# FONT: what the demo firmware of examples/avr draws with it, on a simulated
# ATmega8. FONT is a C table (.h or .c of any name, any --codes range) or an
# Arduino library folder as glyphsheet export writes it, which go into the C
# demo in examples/avr/c; or an include file for avra, or anything else
# glyphsheet import reads, which goes into demo.asm. glyphsheet export first
# writes it in the form that demo reads, so that a table of any layout, bit
# order, origin, label or spelling shows as it is; what glyphsheet does not
# read is refused.
#
# The demo's own text is written in Latin-1 (iso8859-1) codes, as the sample
# font is; the codes the font has no glyph for are left out of it. A font
# made with another page (--codepage cp437 in the import) has other glyphs
# at 0x80-0xFF: give the script that page, and the demo's text, or TEXT
# (UTF-8, \n between lines, 8 lines of 21 characters at most), is put in
# that page's codes (by iconv) before the firmware is built. A code of TEXT
# the font has no glyph for is named in a warning, and shows blank.
#
# SKETCH_FOLDER: a sketch folder (holding NAME.ino), built with Debian's
# arduino-builder for the Arduino Uno against the libraries in DIR (default:
# the libraries folder beside the sketch, as a sketchbook holds them), and run
# on a simulated ATmega328P at 16 MHz with the SSD1306 on I2C at address 0x3C
# (or 0x3D) for 2 seconds of simulated time. The picture shows what the
# display shows then; a sketch that draws nothing by then is reported so.
#
# The picture (default display.png) shows each display pixel 4 x 4, lit
# pixels black.
#
# Needs avra for an include file; make, gcc-avr, avr-libc and binutils-avr
# for a header; arduino-builder, arduino-core-avr and arduino-ctags for a
# sketch; simavr and libsimavr-dev for the simulation, which is built in
# build/native with glyphsheet unless SIMULATE_DISPLAY and GLYPHSHEET name the
# programs (scripts/install-deps.sh brings them all, the Arduino packages
# with its argument arduino).
set -eu

usage() {
    echo "usage: scripts/simulate-display.sh FONT [-o PICTURE.png] [--codepage NAME] [--text TEXT]" >&2
    echo "       scripts/simulate-display.sh SKETCH_FOLDER [--libraries DIR] [-o PICTURE.png]" >&2
    exit 2
}
fail() {
    echo "simulate-display: $*" >&2
    exit 1
}
warn() {
    echo "simulate-display: warning: $*" >&2
}

font=""
picture="display.png"
page=""
text=""
libraries=""
while [ $# -gt 0 ]; do
    case "$1" in
        -o) [ $# -ge 2 ] || usage; picture=$2; shift 2 ;;
        --codepage) [ $# -ge 2 ] || usage; page=$2; shift 2 ;;
        --text) [ $# -ge 2 ] || usage; text=$2; shift 2 ;;
        --libraries) [ $# -ge 2 ] || usage; libraries=$2; shift 2 ;;
        -h | --help) sed -n '2,40s/^# \{0,1\}//p' "$0"; exit 0 ;;
        -*) usage ;;
        *) [ -z "$font" ] || usage; font=$1; shift ;;
    esac
done
[ -n "$font" ] || usage
[ -e "$font" ] || fail "$font: no such file or folder"

# A folder is a sketch unless it is a library (a font glyphsheet reads).
sketch=""
if [ -d "$font" ] && [ ! -f "$font/library.properties" ]; then
    sketch=${font%/}
    [ -z "$page$text" ] || fail "--codepage and --text are for a FONT; a sketch draws its own text"
elif [ -n "$libraries" ]; then
    fail "--libraries is for a SKETCH_FOLDER; a FONT goes into the demo"
fi

root=$(cd "$(dirname "$0")/.." && pwd)

# Which demo takes it: a C table (its preprocessor lines or its
# declaration) the C demo, anything else demo.asm.
if [ -n "$sketch" ]; then
    kind=sketch
elif [ -d "$font" ] ||
    grep -Eq '^[[:space:]]*(#[[:space:]]*(include|define|ifndef)|(static[[:space:]]+|extern[[:space:]]+)*const[[:space:]])' "$font"; then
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
if [ -z "$glyphsheet" ] && [ "$kind" != sketch ]; then
    cmake --build "$build" --target glyphsheet -j2 >/dev/null 2>&1 || fail "cannot build glyphsheet in $build"
    glyphsheet="$build/tools/glyphsheet/glyphsheet"
fi
[ "$kind" = sketch ] || [ -x "$glyphsheet" ] || fail "no glyphsheet program at $glyphsheet"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

simulation() {
    if [ -z "$simulator" ]; then
        cmake --build "$build" --target simulate_display -j2 >/dev/null 2>&1 ||
            fail "cannot build the simulation: it needs simavr (Debian packages simavr libsimavr-dev)"
        simulator="$build/tests/device/simulate_display"
    fi
    [ -x "$simulator" ] || fail "no simulation program at $simulator"
}

if [ "$kind" = sketch ]; then
    name=$(basename "$sketch")
    ino="$sketch/$name.ino"
    if [ ! -f "$ino" ]; then
        # Another name than the folder's, if it is the one sketch there.
        set -- "$sketch"/*.ino
        [ $# -eq 1 ] && [ -f "$1" ] || fail "$sketch: no sketch in it (a sketch folder holds NAME.ino)"
        ino=$1
    fi
    if [ -z "$libraries" ]; then
        # A sketchbook without libraries/ gives none; a folder named must be there.
        libraries="$(dirname "$sketch")/libraries"
        [ -d "$libraries" ] || { libraries="$work/libraries"; mkdir "$libraries"; }
    fi
    [ -d "$libraries" ] || fail "$libraries: no such libraries folder"
    need arduino-builder arduino-ctags avr-gcc
    hardware=/usr/share/arduino/hardware
    builder=/usr/share/arduino-builder
    [ -d "$hardware/arduino/avr/cores/arduino" ] ||
        fail "needs Debian's Arduino core (package arduino-core-avr; scripts/install-deps.sh arduino)"
    mkdir "$work/build"
    # Debian's core uses DECIMAL_DIG in WString.cpp without the header that
    # declares it, so the compiler's own value is passed in.
    if ! arduino-builder -compile -hardware "$hardware" -hardware "$builder" -tools "$builder" \
        -libraries "$(cd "$libraries" && pwd)" -fqbn arduino:avr:uno -build-path "$work/build" \
        -prefs 'compiler.cpp.extra_flags=-DDECIMAL_DIG=__DECIMAL_DIG__' "$ino" >"$work/build.log" 2>&1; then
        grep -m 8 -i -E 'error|not found|no such' "$work/build.log" >&2 || tail -n 8 "$work/build.log" >&2
        fail "$ino: the sketch did not build (arduino-builder's first error lines above)"
    fi
    simulation
    "$simulator" --uno "$work/build/$(basename "$ino").hex" "$picture" >/dev/null || exit 1
    echo "simulate-display: the display is in $picture"
    exit 0
fi

# The font in the demo's own form (a table of some codes, or a library, as
# the whole table with the other codes blank); glyphsheet says why it
# refuses one.
if [ "$kind" = avra ]; then
    "$glyphsheet" export "$font" -o "$work/Chars.inc" || fail "$font: glyphsheet cannot read it as a font"
else
    "$glyphsheet" export "$font" -o "$work/font6x8.h" --name font6x8 --bits lsb-top ||
        fail "$font: glyphsheet cannot read it as a font"
fi
# The codes with a glyph: those with ink on the sheet, and the space.
need od awk
"$glyphsheet" import "$font" -o "$work/sheet.raw" 2>/dev/null || fail "$font: glyphsheet cannot read it as a font"
inked=" $(od -An -v -tu1 -w96 "$work/sheet.raw" | awk '
    { for (i = 1; i <= NF; ++i) if ($i < 128) ink[int((NR - 1) / 8) * 16 + int((i - 1) / 6)] = 1 }
    END { ink[32] = 1; for (code = 0; code < 256; ++code) if (code in ink) printf "%02x ", code }') "

simulation

# The screen as lines of "PAGE COLUMN HEX...": the demo's own text (its
# Latin-1 codes), or TEXT, in the page's codes.
need iconv
if [ -z "$text" ]; then
    lines=$(printf '0 0 Chars.inc on SSD1306!\n2 0 Caf\303\251 21.5\302\260C \302\2612 \302\265A\n4 9 Gr\303\274\303\237e, Se\303\261or!\n7 0 0123456789+-*/=<>[]{}')
else
    count=$(printf '%s\n' "$text" | sed 's/\\n/\n/g' | wc -l)
    [ "$count" -le 8 ] || fail "--text has $count lines; the display has 8"
    # A line a page, one under the other, so that a frame closes.
    lines=$(printf '%s\n' "$text" | sed 's/\\n/\n/g' | awk '{ print NR - 1, 0, $0 }')
fi
encoding=$(printf '%s' "${page:-iso8859-1}" | tr '[:lower:]' '[:upper:]')
screen=$(printf '%s\n' "$lines" | while read -r row column words; do
    printf '%s' "$words" | iconv -f UTF-8 -t "$encoding" >"$work/line" 2>/dev/null || exit 1
    hex=$(od -An -tx1 -v "$work/line" | tr -s ' \n' '  ')
    printf '%s %s %s\n' "$row" "$column" "$hex"
done) || fail "--text: not every character has a code in ${page:-iso8859-1} (iconv)"
printf '%s\n' "$screen" | awk '{ if (NF - 2 > 21) exit 1 }' || fail "--text: a line longer than the display's 21 characters"
# The codes of the screen the font has no glyph for: named for TEXT, left
# out of the demo's own text.
missing=$(printf '%s\n' "$screen" | awk -v inked="$inked" '
    { for (i = 3; i <= NF; ++i) if (!index(inked, " " $i " ") && !seen[$i]++) printf "0x%s ", toupper($i) }')
if [ -n "$text" ]; then
    [ -z "$missing" ] || warn "--text: the font has no glyph for ${missing% }; those codes show blank"
elif [ -n "$missing" ]; then
    echo "simulate-display: the demo's text leaves out ${missing% }, which the font has no glyph for" >&2
    screen=$(printf '%s\n' "$screen" | awk -v inked="$inked" '
        { line = $1 " " $2; for (i = 3; i <= NF; ++i) if (index(inked, " " $i " ")) line = line " " $i; print line }')
elif [ -z "$page" ]; then
    screen=""  # the demo as it is
fi

if [ "$kind" = avra ]; then
    need avra
    cp "$root/examples/avr/demo.asm" "$work/"
    if [ -n "$screen" ]; then
        # Two bytes a .db line, as avra pads an odd one with a zero; each
        # screen line starts on a word, as DrawLines reads them.
        printf '%s\n' "$screen" | awk '
            { for (i = 1; i <= NF; ++i) byte[n++] = (i <= 2 ? $i : "0x" $i); byte[n++] = 0; if (n % 2) byte[n++] = 0 }
            END {
                byte[n++] = "EndOfText"; byte[n++] = "EndOfText"
                for (i = 0; i < n; i += 2) print "        .db     " byte[i] (i + 1 < n ? ", " byte[i + 1] : "")
            }' >"$work/screen.inc"
        awk -v table="$work/screen.inc" '
            /^Screen:/ { print; while ((getline line < table) > 0) print line; skip = 1; next }
            skip && /EndOfText, EndOfText/ { skip = 0; next }
            !skip' "$root/examples/avr/demo.asm" >"$work/demo.asm"
    fi
    (cd "$work" && avra -m demo.map demo.asm >avra.log 2>&1) || { cat "$work/avra.log" >&2; fail "avra failed"; }
    # The map gives the idle loop's word address; the simulation counts bytes.
    idle=$(awk '$1 == "Idle" && $2 == "L" { print $3 }' "$work/demo.map")
    [ -n "$idle" ] || fail "no label Idle in avra's map file"
    stop=$(printf '0x%X' $((0x$idle * 2)))
else
    need make avr-gcc avr-objcopy avr-nm
    cp "$root/examples/avr/c/demo.c" "$root/examples/avr/c/Makefile" "$work/"
    if [ -n "$screen" ]; then
        printf '%s\n' "$screen" | awk '
            { line = sprintf("\\x%02X\\x%02X", $1, $2); for (i = 3; i <= NF; ++i) line = line "\\x" $i
              print "    \"" line "\\x00\"" }' >"$work/screen.c"
        awk -v table="$work/screen.c" '
            /^static const char screen\[\] PROGMEM =/ { print; while ((getline line < table) > 0) print line; skip = 1; next }
            skip && /"\\xFF";/ { print "    \"\\xFF\";"; skip = 0; next }
            !skip' "$root/examples/avr/c/demo.c" >"$work/demo.c"
    fi
    make -C "$work" >"$work/make.log" 2>&1 || { cat "$work/make.log" >&2; fail "the C demo did not build"; }
    idle=$(avr-nm "$work/demo.elf" | awk '$3 == "demo_idle" { print $1 }')
    [ -n "$idle" ] || fail "no demo_idle in the C demo"
    stop=0x$idle
fi

# simavr tells of its set-up on standard output; failures go to standard error.
"$simulator" "$work/demo.hex" "$stop" "$picture" >/dev/null
echo "simulate-display: the display is in $picture"
