#!/bin/sh
# Builds FreeType as a static library for a target whose system has none of
# Debian's: win32 (mingw-w64 i686), win64 (mingw-w64 x86-64) or web
# (emscripten). The source is Debian's own package (apt-get source freetype),
# fetched once into build/freetype-source/; the source entry is the archive
# this machine's apt already uses, read from apt's configuration. The library
# goes to build/freetype-TARGET-VERSION/ (lib/libfreetype.a and
# include/freetype2), and is built again only for another source version.
# Only the modules glyphsheet draws with are in it, and no outside library
# (zlib, libpng, bzip2, brotli, harfbuzz).
#   build-freetype.sh TARGET
set -eu
target=${1:-}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
say() { echo "build-freetype: $*" >&2; }

case "$target" in
    win32) cc=i686-w64-mingw32-gcc-posix ar=i686-w64-mingw32-ar ;;
    win64) cc=x86_64-w64-mingw32-gcc-posix ar=x86_64-w64-mingw32-ar ;;
    web) cc=emcc ar=emar ;;
    *) say "usage: build-freetype.sh win32|win64|web"; exit 2 ;;
esac
command -v "$cc" >/dev/null 2>&1 || { say "$cc is missing (scripts/install-deps.sh $target)"; exit 1; }

# The source entries, one per archive entry apt reads packages from: a
# deb822 .sources stanza gets Types: deb-src, a sources.list line deb-src.
enable_sources() {
    list=/etc/apt/sources.list.d/chars-freetype-src.sources
    [ -f "$list" ] && return 0
    if [ "$(id -u)" != 0 ]; then
        say "no source entry for freetype in apt, and not root to add one"
        exit 1
    fi
    tmp=$(mktemp)
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        # Stanzas are blank-line separated; comments are dropped.
        awk 'BEGIN { RS = ""; FS = "\n" }
             { types = ""; body = ""
               for (i = 1; i <= NF; i++) {
                   if ($i ~ /^#/) continue
                   if ($i ~ /^Types:/) types = $i; else body = body $i "\n"
               }
               if (types ~ /[[:space:]]deb([[:space:]]|$)/ && body !~ /Enabled:[[:space:]]*no/)
                   printf "Types: deb-src\n%s\n", body }' "$f" >>"$tmp"
    done
    if [ -f /etc/apt/sources.list ]; then
        # One-line entries: "deb [options] URI suite components".
        awk '$1 == "deb" { $1 = "deb-src"; print }' /etc/apt/sources.list >"$tmp.list"
        if [ -s "$tmp.list" ]; then
            mv "$tmp.list" /etc/apt/sources.list.d/chars-freetype-src.list
        else
            rm -f "$tmp.list"
        fi
    fi
    if [ -s "$tmp" ]; then
        mv "$tmp" "$list"
        chmod 644 "$list"
    else
        rm -f "$tmp"
        : >"$list"
    fi
    say "enabled the source entries of apt's own archives"
    apt-get update -qq </dev/null >/dev/null
}

src=build/freetype-source
version=$(cat "$src/version" 2>/dev/null || true)
if [ -z "$version" ] || [ ! -d "$src/tree/src/base" ]; then
    if ! apt-cache showsrc freetype 2>/dev/null | grep -q '^Version:'; then
        enable_sources
    fi
    command -v dpkg-source >/dev/null 2>&1 || { say "dpkg-source is missing (dpkg-dev)"; exit 1; }
    rm -rf "$src"
    mkdir -p "$src"
    # The version of Debian's own libfreetype6, where the archive still has it.
    want=$(dpkg-query -W -f='${source:Version}' libfreetype6 2>/dev/null || true)
    spec=freetype
    if [ -n "$want" ] && apt-cache showsrc freetype 2>/dev/null | grep -qx "Version: $want"; then
        spec="freetype=$want"
    fi
    (cd "$src" && apt-get source -qq "$spec" </dev/null >/dev/null)
    tree=$(find "$src" -mindepth 1 -maxdepth 1 -type d -name 'freetype-*' | head -n 1)
    [ -n "$tree" ] && [ -d "$tree/src/base" ] || { say "apt-get source freetype gave no FreeType tree"; exit 1; }
    mv "$tree" "$src/tree"
    version=$(dpkg-parsechangelog -l "$src/tree/debian/changelog" -S Version)
    echo "$version" >"$src/version"
    rm -f "$src"/*.tar.* "$src"/*.dsc
fi

out=build/freetype-$target-$version
if [ -f "$out/lib/libfreetype.a" ]; then
    say "FreeType $version for $target is built already ($out)"
    exit 0
fi
rm -rf "$out"
mkdir -p "$out/obj" "$out/lib" "$out/include/freetype2" "$out/config"

# The modules glyphsheet draws with: TrueType and CFF outlines with their
# hinters and the auto-hinter, sfnt tables and bitmap strikes, the mono and
# grey renderers. FreeType is told of no others.
cat >"$out/config/chars_ftmodule.h" <<'EOF'
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Driver_ClassRec, cff_driver_class )
FT_USE_MODULE( FT_Module_Class, psaux_module_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, pshinter_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_raster1_renderer_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
EOF

t=$src/tree
# FreeType's options as they are, less zlib and LZW (WOFF and compressed
# PCF, which glyphsheet reads without FreeType or not at all).
mkdir -p "$out/config/freetype/config"
sed -e 's|^#define FT_CONFIG_OPTION_USE_ZLIB|/* no zlib: #define FT_CONFIG_OPTION_USE_ZLIB */|' \
    -e 's|^#define FT_CONFIG_OPTION_USE_LZW|/* no LZW: #define FT_CONFIG_OPTION_USE_LZW */|' \
    "$t/include/freetype/config/ftoption.h" >"$out/config/freetype/config/ftoption.h"
sources="src/base/ftsystem.c src/base/ftinit.c src/base/ftdebug.c src/base/ftbase.c src/base/ftbitmap.c
 src/base/ftmm.c src/base/ftbbox.c src/base/ftglyph.c
 src/autofit/autofit.c src/truetype/truetype.c src/cff/cff.c src/psaux/psaux.c src/psnames/psnames.c
 src/pshinter/pshinter.c src/sfnt/sfnt.c src/raster/raster.c src/smooth/smooth.c"
say "building FreeType $version for $target"
objects=""
for s in $sources; do
    o=$out/obj/$(basename "$s" .c).o
    "$cc" -O2 -DFT2_BUILD_LIBRARY '-DFT_CONFIG_MODULES_H=<chars_ftmodule.h>' -I"$out/config" -I"$t/include" \
        -c "$t/$s" -o "$o"
    objects="$objects $o"
done
# shellcheck disable=SC2086
"$ar" rcs "$out/lib/libfreetype.a" $objects
cp -R "$t/include/." "$out/include/freetype2/"
cp "$out/config/freetype/config/ftoption.h" "$out/include/freetype2/freetype/config/ftoption.h"
rm -rf "$out/obj"
say "built $out"
