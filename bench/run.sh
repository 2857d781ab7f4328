#!/usr/bin/env bash
# Prints the performance figures, each beside a baseline measured in the same run:
#   1. the evaluator on one core (Google Benchmark, against the literal rules);
#   2. analizator-cli, whole process, the 24-variable table to /dev/null on 2 cores (the
#      first two that the affinity mask allows)
#      (against the same on 1 core, and the literal rules' rate from step 1);
#   3. the window with the 24-variable table, on 2 cores (against the same on 1 core), copying
#      it, and stopping costly runs by Esc, a new run and closing;
#   4. bench/latency.sh: the real window driven from outside, and the command line's memory;
#   5. the forms of a column on one core (against making the same table alone), and
#      analizator-cli --forms on the 20-variable expression (time and peak memory).
# Needs the build (scripts/build.sh), GNU time (package "time") and, for the window under a
# real X server, xvfb-run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
source bench/cores.sh
cores=${#usable_cores[@]}
two=$two_cores
one=$one_core
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
expression24='(a+b)(c^d)+~(e>f)=(g+h*i)^(j>k)+l(m+n)~o+(p^q)r>s+t^(uv>w)x'

echo "== machine: $cores cores; $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo
echo "== 1. evaluator, one core"
$one "$build/bench/evaluator_bench" --benchmark_color=false | tee "$work/evaluator_bench.txt"
literal=$(sed -n 's/^ *literal rules: *\([0-9]*\) rows\/s.*/\1/p' "$work/evaluator_bench.txt")

echo
echo "== 2. analizator-cli, 2^24 rows to /dev/null"
measure() { # label, command...
    local label=$1
    shift
    /usr/bin/time -f "%e %M" -o "$work/cli_time.txt" "$@" "$expression24" >/dev/null
    read -r seconds kilobytes <"$work/cli_time.txt"
    printf '  %-34s %6.2f s wall, peak %5.1f MB\n' "$label" "$seconds" "$(echo "$kilobytes / 1024" | bc -l)"
}
measure "2 cores (target <= 1.5 s, < 64 MB)" $two "$build/cli/analizator-cli"
measure "1 core (baseline)" $one "$build/cli/analizator-cli"
if [[ -n $literal ]]; then
    printf '  %-34s %6.1f s (2^24 rows at %s rows/s, extrapolated)\n' "literal rules, one core (baseline)" \
        "$(echo "16777216 / $literal" | bc -l)" "$literal"
fi
echo "-- formats, 2 cores, against text in the same run (target: csv <= 1.5 x text)"
for format in text csv tsv markdown latex json; do
    measure "--format $format" $two "$build/cli/analizator-cli" --format "$format"
done
echo "-- to a real file with --output (written beside it, flushed, renamed), 2 cores"
target=$work/files
mkdir "$target"
/usr/bin/time -f "%e %M" -o "$work/cli_time.txt" $two "$build/cli/analizator-cli" -o "$target/table.txt" "$expression24"
read -r seconds kilobytes <"$work/cli_time.txt"
printf '  %-34s %6.2f s wall, peak %5.1f MB, %s bytes\n' "text into a file" "$seconds" \
    "$(echo "$kilobytes / 1024" | bc -l)" "$(stat -c %s "$target/table.txt")"
/usr/bin/time -f "%e" -o "$work/cli_time.txt" cp "$target/table.txt" "$target/copy.txt"
printf '  %-34s %6.2f s wall\n' "cp of the same file (baseline)" "$(cat "$work/cli_time.txt")"

echo
echo "== 3. window, 2^24 rows (targets: <= 3 s, growth <= 1.5x text, key <= 100 ms)"
echo "-- 2 cores, offscreen"
QT_QPA_PLATFORM=offscreen $two "$build/bench/window_bench" 2>/dev/null
echo "-- 1 core, offscreen (baseline)"
QT_QPA_PLATFORM=offscreen $one "$build/bench/window_bench" 2>/dev/null
if command -v xvfb-run >/dev/null; then
    echo "-- 2 cores, X server (Xvfb)"
    XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$work} xvfb-run -a $two "$build/bench/window_bench" 2>/dev/null
fi

echo
echo "== 4. the real window under a window manager, driven from outside (worst answer to the"
echo "==    window manager's ping, target 100 ms), and the command line's peak memory"
if command -v Xvfb >/dev/null && command -v openbox >/dev/null && /usr/bin/python3 -c 'import Xlib' 2>/dev/null; then
    BUILD_DIR=$build bench/latency.sh
else
    echo "  skipped: needs xvfb, openbox, xdotool, xclip and python3-xlib"
fi

echo
echo "== 5. forms, one core (baseline: the same table made alone)"
$one "$build/bench/forms_bench" --benchmark_color=false 2>/dev/null
expression20='(a+b)(c^d)+~(e>f)=(g+h*i)^(j>k)+l(m+n)~o+(p^q)r>s+t'
/usr/bin/time -f "%e %M" -o /tmp/cli_time.txt $one "$build/cli/analizator-cli" --forms "$expression20" >/dev/null
read -r seconds kilobytes </tmp/cli_time.txt
printf '  %-34s %6.2f s wall, peak %5.1f MB\n' "--forms, 20 variables, 1 core" "$seconds" \
    "$(echo "$kilobytes / 1024" | bc -l)"
echo "   the shared form of several outputs (baseline: each output's own minimal form, one by one)"
$one "$build/bench/shared_bench" --benchmark_color=false 2>/dev/null
