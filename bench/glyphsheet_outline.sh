#!/bin/sh
# glyphsheet import of an outline font beside Debian's otf2bdf on the same
# font and size (DejaVu Sans Mono at --size 8: otf2bdf -p takes pixels per
# em, so it is given the pixels per em glyphsheet's summary says). The two
# run interleaved, ROUNDS rounds of RUNS runs each, the order alternating
# from round to round; the figure is glyphsheet's user+system CPU over
# otf2bdf's, summed over every round. Not a test: run by hand.
#   bench/glyphsheet_outline.sh [GLYPHSHEET]   default build/native/tools/glyphsheet/glyphsheet
# Needs the Debian packages otf2bdf and fonts-dejavu-core, and /usr/bin/time.
set -eu
glyphsheet="${1:-build/native/tools/glyphsheet/glyphsheet}"
font="${FONT:-/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf}"
size="${SIZE:-8}"
rounds="${ROUNDS:-10}"
runs="${RUNS:-20}"
work="${WORK:-build/bench-outline}"
mkdir -p "$work"
command -v otf2bdf >/dev/null 2>&1 || { echo "glyphsheet_outline: otf2bdf is missing (Debian package otf2bdf)" >&2; exit 1; }
[ -f "$font" ] || { echo "glyphsheet_outline: $font is missing" >&2; exit 1; }

# The pixels per em glyphsheet draws this --size at, from its summary.
summary=$("$glyphsheet" import "$font" --size "$size" -o "$work/Chars.raw" 2>&1 || true)
ppem=$(printf '%s\n' "$summary" | sed -n 's/.*drawn at \([0-9.]*\) pixels per em.*/\1/p' | head -n 1)
[ -n "$ppem" ] || { echo "glyphsheet_outline: no pixels per em in glyphsheet's summary: $summary" >&2; exit 1; }
ppem_whole=$(printf '%.0f' "$ppem")
echo "font: $font; glyphsheet --size $size draws $ppem pixels per em, otf2bdf -p $ppem_whole;" \
     "load: $(cut -d' ' -f1-3 /proc/loadavg)"

# User+system seconds of RUNS runs of a command.
cpu() {
    /usr/bin/time -f "%U %S" -o "$work/time.txt" sh -c '
        n=$1; shift; i=0
        while [ "$i" -lt "$n" ]; do "$@" >/dev/null 2>&1; i=$((i + 1)); done' sh "$runs" "$@"
    awk '{ printf "%.2f\n", $1 + $2 }' "$work/time.txt"
}


total_g=0 total_o=0 round=0
while [ "$round" -lt "$rounds" ]; do
    if [ $((round % 2)) -eq 0 ]; then
        g=$(cpu "$glyphsheet" import "$font" --size "$size" -o "$work/Chars.raw")
        o=$(cpu otf2bdf -p "$ppem_whole" -r 72 -o "$work/font.bdf" "$font")
    else
        o=$(cpu otf2bdf -p "$ppem_whole" -r 72 -o "$work/font.bdf" "$font")
        g=$(cpu "$glyphsheet" import "$font" --size "$size" -o "$work/Chars.raw")
    fi
    echo "round $round: glyphsheet $g s, otf2bdf $o s for $runs runs each"
    total_g=$(echo "$total_g + $g" | bc)
    total_o=$(echo "$total_o + $o" | bc)
    round=$((round + 1))
done
echo "glyphsheet import / otf2bdf CPU: $(echo "scale=3; $total_g / $total_o" | bc)" \
     "($total_g s / $total_o s over $rounds rounds of $runs runs)"
