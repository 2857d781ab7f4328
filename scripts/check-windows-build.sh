#!/usr/bin/env bash
# Cross-builds analizator-cli for Windows with MinGW-w64 and runs it under Wine, comparing
# its output with the native build's. Not part of the test suite: it installs a cross
# compiler and Wine. Needs the native build (scripts/build.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
# Wine as the PATH has it; Debian's wine64 package alone puts it beside its libraries only.
find_wine() {
    command -v wine64 || command -v wine ||
        { [[ -x /usr/lib/wine/wine64 ]] && echo /usr/lib/wine/wine64; } || true
}
wine=$(find_wine)
if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null || [[ -z $wine ]]; then
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends \
        g++-mingw-w64-x86-64-posix wine wine64
    wine=$(find_wine)
fi
cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DANALIZATOR_WINDOW=OFF -DANALIZATOR_TESTS=OFF \
    -DANALIZATOR_BENCHMARKS=OFF -DCMAKE_EXE_LINKER_FLAGS=-static
cmake --build build-windows
export WINEDEBUG=-all WINEPREFIX=${WINEPREFIX:-$(mktemp -d)}
windows() { "$wine" build-windows/cli/analizator-cli.exe "$@" 2>&1 | tr -d '\r'; }
native() { build/cli/analizator-cli "$@" 2>&1; }
# The first start makes Wine's prefix and talks about it.
"$wine" build-windows/cli/analizator-cli.exe --help >/dev/null 2>&1 || true
failed=0
for expression in 'ab+c' '(a+b' 'a**b' 'ą+a' 'a+ñ' '(a+b)(c^d)+~(e>f)=(g+h*i)^(j>k)+l(m+n)~o+(p^q)r>s+t'; do
    if [[ $(windows "$expression" | md5sum) == $(native "$expression" | md5sum) ]]; then
        echo "same: $expression"
    else
        echo "DIFFERENT: $expression"
        failed=1
    fi
done
# The formats' bytes exactly, their line ends included.
for format in csv tsv markdown latex json; do
    if [[ $("$wine" build-windows/cli/analizator-cli.exe --format $format 'ab+c;a^b;ą' 2>&1 | md5sum) == \
          $(build/cli/analizator-cli --format $format 'ab+c;a^b;ą' 2>&1 | md5sum) ]]; then
        echo "same bytes: --format $format"
    else
        echo "DIFFERENT BYTES: --format $format"
        failed=1
    fi
done
exit $failed
