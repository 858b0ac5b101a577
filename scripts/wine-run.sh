#!/bin/sh
# Runs a Windows program under Wine with a prefix of its own inside the build
# tree (WINEPREFIX may override it), quietly and without installer dialogs.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
case "$1" in
    *.exe) exe_dir=$(cd "$(dirname "$1")" && pwd) ;;
    *) exe_dir=$here/build ;;
esac
if [ -z "${WINEPREFIX:-}" ]; then
    # One prefix per build directory; the 64-bit loader needs a 64-bit prefix.
    dir=$exe_dir
    while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
    [ "$dir" = / ] && dir=$exe_dir
    export WINEPREFIX="$dir/wineprefix"
fi
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
# The machine field of a PE file's header: 14c for i386, 8664 for x86-64.
pe_machine() {
    offset=$(od -An -tu4 -j60 -N4 "$1" 2>/dev/null | tr -d ' ')
    [ -n "$offset" ] || return 0
    od -An -tx2 -j$((offset + 4)) -N2 "$1" | tr -d ' '
}
loader=wine
if [ -n "${CHARS_WINE_LOADER:-}" ]; then
    loader=$CHARS_WINE_LOADER
elif [ "$(pe_machine "$1")" = 8664 ]; then
    loader=/usr/lib/wine/wine64
else
    export WINEARCH=win32
fi
exec "$loader" "$@"
