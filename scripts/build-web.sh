#!/usr/bin/env bash
# Installs what is missing and writes the page as one self-contained file,
# OUTDIR/analizator.html (default build-web/): the analysis compiled to WebAssembly by
# Debian's Emscripten, its binding, the page and its workers, with nothing fetched later.
# With --site SITEDIR, beside it the same page as a site for a static host, kept for use with
# no network: SITEDIR/index.html, its web app manifest, its icon and its service worker.
set -euo pipefail
cd "$(dirname "$0")/.."
out=build-web
site=
while (($#)); do
    case $1 in
        --site) [[ $# -ge 2 ]] || { echo "usage: $0 [OUTDIR] [--site SITEDIR]" >&2; exit 2; }
                site=$2; shift 2 ;;
        --site=*) site=${1#--site=}; shift ;;
        -*) echo "usage: $0 [OUTDIR] [--site SITEDIR]" >&2; exit 2 ;;
        *) out=$1; shift ;;
    esac
done
scripts/install-deps.sh web
# Emscripten's JavaScript optimiser needs acorn, which Debian keeps there.
export NODE_PATH=/usr/share/nodejs
mkdir -p "$out"
emcmake cmake -S . -B "$out/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release -DANALIZATOR_TESTS=OFF \
    -DANALIZATOR_BENCHMARKS=OFF -DANALIZATOR_WINDOW=OFF >"$out/configure.log" 2>&1 ||
    { cat "$out/configure.log"; exit 1; }
cmake --build "$out/cmake" -j "${JOBS:-$(nproc 2>/dev/null || echo 2)}"
python3 web/Assemble.py "$out/cmake/web/analizator-core.js" "$out/analizator.html"
echo "$out/analizator.html: $(stat -c %s "$out/analizator.html") bytes"
if [[ -n $site ]]; then
    python3 web/Site.py "$out/analizator.html" ui/analizator.svg "$site"
    echo "$site/: index.html, manifest.webmanifest, analizator.svg, sw.js"
fi
