#!/usr/bin/env bash
# Installs what building and running need (the set `build` of packages.txt) where it is
# missing, and builds the window and the command line into build/, without the tests and the
# benchmarks (scripts/test.sh builds those).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DANALIZATOR_TESTS=OFF \
    -DANALIZATOR_BENCHMARKS=OFF
cmake --build build -j "$(nproc 2>/dev/null || echo 2)"
