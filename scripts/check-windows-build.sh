#!/usr/bin/env bash
# Cross-builds analizator-cli for Windows with MinGW-w64 (build-windows/) and checks it: the
# DLLs it imports are the system's alone, and under Wine its output is the native build's,
# every format byte for byte, and Ctrl+C during -o leaves no temporary file. Not part of the
# test suite: it installs a cross compiler and Wine. Builds the native command line
# (scripts/build.sh) where there is none.
set -euo pipefail
cd "$(dirname "$0")/.."
[[ -x build/cli/analizator-cli ]] || scripts/build.sh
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
cmake --build build-windows -j "${JOBS:-$(nproc 2>/dev/null || echo 2)}"
exe=build-windows/cli/analizator-cli.exe
failed=0
# Linked statically: nothing to ship beside it but what every Windows has.
imports=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | sort)
for dll in $imports; do
    case ${dll,,} in
    kernel32.dll | msvcrt.dll | shell32.dll | user32.dll | advapi32.dll | ws2_32.dll) ;;
    *)
        echo "NOT A SYSTEM DLL: $dll"
        failed=1
        ;;
    esac
done
echo "imports:" $imports
export WINEDEBUG=-all
if [[ -z ${WINEPREFIX:-} ]]; then
    WINEPREFIX=$(mktemp -d)
    export WINEPREFIX
    # Wine's server keeps the prefix open a while after the last program.
    server=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
    trap '"$server" -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
fi
windows() { "$wine" "$exe" "$@" 2>&1 | tr -d '\r'; }
native() { build/cli/analizator-cli "$@" 2>&1; }
# The first start makes Wine's prefix and talks about it.
"$wine" "$exe" --help >/dev/null 2>&1 || true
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
    if [[ $("$wine" "$exe" --format $format 'ab+c;a^b;ą' 2>&1 | md5sum) == \
          $(build/cli/analizator-cli --format $format 'ab+c;a^b;ą' 2>&1 | md5sum) ]]; then
        echo "same bytes: --format $format"
    else
        echo "DIFFERENT BYTES: --format $format"
        failed=1
    fi
done
# -o: a name outside ASCII, an existing file replaced, nothing left after a faulty expression,
# and the native build's reasons for a missing folder and a folder.
scratch=$(mktemp -d)
echo old >"$scratch/zażółć.csv"
"$wine" "$exe" --format csv -o "$scratch/zażółć.csv" 'ab+c;ą' >/dev/null 2>&1 || true
"$wine" "$exe" -o "$scratch/zły.txt" '(a+b' >/dev/null 2>&1 || true
mkdir "$scratch/katalog"
if [[ $(ls -A "$scratch") == $'katalog\nzażółć.csv' &&
      $(build/cli/analizator-cli --format csv 'ab+c;ą' | cmp - "$scratch/zażółć.csv" && echo same) == same &&
      $(windows -o "$scratch/nie/ma.txt" a) == "$(native -o "$scratch/nie/ma.txt" a)" &&
      $(windows -o "$scratch/katalog" a) == "$(native -o "$scratch/katalog" a)" ]]; then
    echo "same: -o"
else
    echo "DIFFERENT: -o"
    failed=1
fi
rm -rf "$scratch"
# Wine turns SIGINT into the console's Ctrl+C event for the program. 2^26 rows (2 GB) take
# far longer to write than the wait for the temporary file; the interrupt ends the run, and
# nothing of it may stay.
scratch=$(mktemp -d)
"$wine" "$exe" -o "$scratch/tabela.txt" abcdefghijklmnopqrstuvwxyz &
run=$!
for _ in $(seq 200); do
    compgen -G "$scratch/tabela.txt.tmp*" >/dev/null && break
    sleep 0.05
done
if ! compgen -G "$scratch/tabela.txt.tmp*" >/dev/null; then
    echo "NO TEMPORARY FILE: -o"
    failed=1
fi
kill -INT $run
status=0
wait $run || status=$?
# The status of an interrupted console program, 0xC000013A, as Wine hands on its low byte.
leftover=$(ls -A "$scratch")
if [[ $status -eq $((0x3A)) && -z $leftover ]]; then
    echo "Ctrl+C during -o: ended, no file left"
else
    echo "CTRL+C DURING -o: status $status, left: ${leftover:-nothing}"
    failed=1
fi
rm -rf "$scratch"
exit $failed
