#!/usr/bin/env bash
# Builds and runs the whole test suite twice: an optimised build (then packaged and checked
# as a Debian package), then one with AddressSanitizer and UndefinedBehaviorSanitizer, where
# any report fails the run; between them the page, built by scripts/build-web.sh and tested
# in the system's Chromium against that build's command line.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build test web
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

# The tests and benchmarks on, also where scripts/build.sh configured build/ without them.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DANALIZATOR_TESTS=ON \
    -DANALIZATOR_BENCHMARKS=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
# The Debian package of that build with the page (scripts/build-web.sh), through lintian and
# appstreamcli: a few seconds.
scripts/package.sh build
# The same page as a site for a static host, tested offline (the build is done: a moment).
scripts/build-web.sh build-web --site build-web/site >/dev/null
scripts/test-web.sh build-web/analizator.html build/cli/analizator-cli build-web/site

# The benchmarks are the optimised build's to run: under the sanitizers they would only
# lengthen the build.
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DANALIZATOR_SANITIZE=ON \
    -DANALIZATOR_BENCHMARKS=OFF
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
