#!/bin/sh
# Makes the BDF fonts that glyphsheet's placement tests read
# (tools/glyphsheet/tests/fonts/) from the PCF fonts of Debian's xfonts-base
# and xfonts-75dpi, converted with pcf2bdf. Unicode fonts keep only their
# characters below U+2700, which every code page glyphsheet knows stays within.
#   make-test-fonts.sh [FOLDER]    (default: tools/glyphsheet/tests/fonts)
set -eu
out="${1:-$(dirname "$0")/../tools/glyphsheet/tests/fonts}"
misc=/usr/share/fonts/X11/misc
dpi75=/usr/share/fonts/X11/75dpi
for tool in pcf2bdf gzip; do
    command -v "$tool" >/dev/null || { echo "make-test-fonts: needs $tool (Debian package pcf2bdf)" >&2; exit 1; }
done

convert() { # PCF.gz, BDF name
    [ -f "$1" ] || { echo "make-test-fonts: no $1 (Debian packages xfonts-base, xfonts-75dpi)" >&2; exit 1; }
    tmp="$out/.$2.tmp"
    gzip -dc "$1" >"$tmp.pcf"
    pcf2bdf -o "$tmp.bdf" "$tmp.pcf"
    # Drop the glyphs from U+2700 up and count the rest again.
    awk '
        /^STARTCHAR/ { held = $0 "\n"; inchar = 1; next }
        inchar && /^ENCODING/ { keep = ($2 < 9984); }
        inchar { held = held $0 "\n"; if ($0 ~ /^ENDCHAR/) { if (keep) { body = body held; n++ } inchar = 0 } next }
        /^CHARS / { next }
        /^ENDFONT/ { tail = $0 "\n"; next }
        { head = head $0 "\n" }
        END { printf "%sCHARS %d\n%s%s", head, n, body, tail }
    ' "$tmp.bdf" >"$out/$2"
    rm -f "$tmp.pcf" "$tmp.bdf"
}

mkdir -p "$out"
convert "$dpi75/helvR08.pcf.gz" helvR08.bdf
convert "$dpi75/courR08.pcf.gz" courR08.bdf
convert "$dpi75/timR08.pcf.gz" timR08.bdf
convert "$misc/6x13.pcf.gz" 6x13.bdf
convert "$misc/5x7.pcf.gz" 5x7.bdf
convert "$misc/5x8.pcf.gz" 5x8.bdf
