#!/bin/sh
# The browser page's tests: builds the page (scripts/build-web.sh), then drives
# it in Debian's chromium, headless, with puppeteer-core from npm (the version
# pinned in web/tests/package-lock.json; it downloads no browser), against the
# native build's chars2inc and glyphsheet, which must be built first
# (cmake --preset native && cmake --build --preset native). Screenshots of the
# editor and the display are left in build/web/artefacts/. Exits 77 when a
# tool it needs is missing and could not be installed.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
native=${NATIVE_BUILD:-$root/build/native}
for program in "$native/chars2inc" "$native/tools/glyphsheet/glyphsheet"; do
    [ -x "$program" ] || { echo "test-web: $program is missing: build the native preset first" >&2; exit 77; }
done
for tool in emcc chromium node npm; do
    command -v "$tool" >/dev/null 2>&1 || { scripts/install-deps.sh web || true; break; }
done
for tool in emcc chromium node npm; do
    command -v "$tool" >/dev/null 2>&1 || { echo "test-web: $tool is missing (scripts/install-deps.sh web installs it as root)" >&2; exit 77; }
done
scripts/build-web.sh

# The test's node modules live in the build tree, never in the sources.
modules="$root/build/web/node"
mkdir -p "$modules"
if ! cmp -s web/tests/package-lock.json "$modules/package-lock.json" || [ ! -d "$modules/node_modules/puppeteer-core" ]; then
    cp web/tests/package.json web/tests/package-lock.json "$modules/"
    (cd "$modules" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
rm -rf build/web/artefacts
PROJECT_ROOT="$root" NATIVE_BUILD="$native" GLYPHSHEET_PAGE="$root/build/web/index.html" \
    WEB_ARTEFACTS="$root/build/web/artefacts" CHROMIUM="$(command -v chromium)" \
    NODE_PATH="$modules/node_modules" node --test web/tests/
