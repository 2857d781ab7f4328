#!/usr/bin/env bash
# Makes OUTDIR/analizator-windows.zip (default build-windows/): the command line cross-built
# for Windows and checked under Wine (scripts/check-windows-build.sh), the page
# (scripts/build-web.sh) and CZYTAJ.txt, how to use both on Windows. Then runs the zip's own
# program under Wine. Not part of the test suite: it installs a cross compiler and Wine.
# Prints the zip's path last.
# Usage: package-windows.sh [OUTDIR]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build-windows}
if ! command -v zip >/dev/null || ! command -v unzip >/dev/null; then
    sudo=()
    [[ $(id -u) -eq 0 ]] || sudo=(sudo)
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends zip unzip
fi
scripts/check-windows-build.sh
scripts/build-web.sh build-web >/dev/null
mkdir -p "$out"
zip=$(realpath "$out")/analizator-windows.zip
staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
mkdir "$staging/in" "$staging/out"
cp build-windows/cli/analizator-cli.exe build-web/analizator.html "$staging/in/"
# Notepad before Windows 10 reads a text without a byte order mark in the ANSI code page and
# runs lines without CR together.
{ printf '\xEF\xBB\xBF'; sed 's/$/\r/' package/windows/CZYTAJ.txt; } >"$staging/in/CZYTAJ.txt"
# The files' times and order fixed, so that the same tree gives the same zip.
touch -d "@$(git log -1 --format=%ct 2>/dev/null || date +%s)" "$staging/in/"*
rm -f "$zip"
(cd "$staging/in" && zip -X -q "$zip" CZYTAJ.txt analizator-cli.exe analizator.html)
# What a user unpacks: the checked program, unchanged, and it runs.
unzip -q "$zip" -d "$staging/out"
cmp build-windows/cli/analizator-cli.exe "$staging/out/analizator-cli.exe"
cmp build-web/analizator.html "$staging/out/analizator.html"
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
export WINEDEBUG=-all WINEPREFIX=$staging/prefix
server=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
trap '"$server" -k 2>/dev/null || true; rm -rf "$staging"' EXIT
"$wine" "$staging/out/analizator-cli.exe" --help >/dev/null 2>&1 || true
if [[ $("$wine" "$staging/out/analizator-cli.exe" 'ab+c' 2>&1 | tr -d '\r') == \
      "$(build/cli/analizator-cli 'ab+c' 2>&1)" ]]; then
    echo "the zip's analizator-cli.exe 'ab+c' under Wine: the native build's eight rows"
else
    echo "THE ZIP'S analizator-cli.exe 'ab+c' DIFFERS FROM THE NATIVE BUILD'S" >&2
    exit 1
fi
unzip -l "$zip" | sed '1,3d;$d' | sed '$d'
echo "$zip"
