#!/usr/bin/env bash
# Installs what is missing and writes the page as one self-contained file,
# OUTDIR/analizator.html (default build-web/): the analysis compiled to WebAssembly by
# Debian's Emscripten, its binding, the page and its workers, with nothing fetched later.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build-web}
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
