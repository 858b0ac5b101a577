#!/bin/sh
# glyphsheet import of a large Unicode BDF font (GNU Unifont's plane 0 made
# into BDF here, about 9 MB and 57,000 glyphs) with --codepage cp437, beside
# Debian's bdftopcf on the same file: user+system CPU seconds per run (over
# ROUNDS runs) and peak resident memory of each. Not a test: run by hand.
#   bench/glyphsheet_fonts.sh [GLYPHSHEET]   default build/native/tools/glyphsheet/glyphsheet
# Needs the Debian packages unifont and xfonts-utils (bdftopcf), and /usr/bin/time.
set -eu
glyphsheet="${1:-build/native/tools/glyphsheet/glyphsheet}"
hex="${HEX:-/usr/share/unifont/unifont.hex}"
rounds="${ROUNDS:-20}"
work="${WORK:-build/bench-fonts}"
mkdir -p "$work"
bdf="$work/unifont.bdf"

# One BDF glyph per .hex line: 8 or 16 pixels wide, 16 high, 2 below the baseline.
if [ ! -s "$bdf" ]; then
    awk -F: '
    function number(hex,    i, n) {
        n = 0
        for (i = 1; i <= length(hex); i++) n = n * 16 + index("0123456789ABCDEF", toupper(substr(hex, i, 1))) - 1
        return n
    }
    { code[NR] = $1; bits[NR] = $2 }
    END {
        print "STARTFONT 2.1"
        print "FONT -gnu-unifont-medium-r-normal--16-160-75-75-c-80-iso10646-1"
        print "SIZE 16 75 75"
        print "FONTBOUNDINGBOX 16 16 0 -2"
        print "STARTPROPERTIES 4"
        print "FONT_ASCENT 14"
        print "FONT_DESCENT 2"
        print "CHARSET_REGISTRY \"ISO10646\""
        print "CHARSET_ENCODING \"1\""
        print "ENDPROPERTIES"
        print "CHARS " NR
        for (i = 1; i <= NR; i++) {
            width = length(bits[i]) == 32 ? 8 : 16
            digits = width / 4
            print "STARTCHAR uni" code[i]
            printf "ENCODING %d\n", number(code[i])
            printf "SWIDTH %d 0\nDWIDTH %d 0\n", width * 62.5, width
            printf "BBX %d 16 0 -2\nBITMAP\n", width
            for (row = 0; row < 16; row++) print substr(bits[i], row * digits + 1, digits)
            print "ENDCHAR"
        }
        print "ENDFONT"
    }' "$hex" > "$bdf"
fi
echo "font: $bdf, $(wc -c < "$bdf") bytes, $(grep -c '^STARTCHAR' "$bdf") glyphs; load: $(cut -d' ' -f1-3 /proc/loadavg)"

# User+system seconds per run, the total of ROUNDS runs divided by ROUNDS
# (one run takes about as long as the clock's 10 ms step), and the peak
# resident kilobytes of one run.
measure() {
    /usr/bin/time -f "%U %S" -o "$work/time.txt" sh -c '
        n=$1; shift; i=0
        while [ "$i" -lt "$n" ]; do "$@" >/dev/null 2>&1; i=$((i + 1)); done' sh "$rounds" "$@"
    read -r user system < "$work/time.txt"
    /usr/bin/time -f "%M" -o "$work/time.txt" "$@" >/dev/null 2>&1
    echo "$(echo "scale=4; ($user + $system) / $rounds" | bc) $(cat "$work/time.txt")"
}

set -- $(measure "$glyphsheet" import "$bdf" --codepage cp437 -o "$work/Chars.raw")
gs_cpu=$1; gs_kb=$2
set -- $(measure bdftopcf -o "$work/unifont.pcf" "$bdf")
pcf_cpu=$1; pcf_kb=$2
echo "glyphsheet import --codepage cp437: ${gs_cpu} s CPU, ${gs_kb} KB peak"
echo "bdftopcf:                           ${pcf_cpu} s CPU, ${pcf_kb} KB peak"
echo "ratio: CPU $(echo "scale=3; $gs_cpu / $pcf_cpu" | bc)x, memory $(echo "scale=2; $gs_kb / $pcf_kb" | bc)x"
