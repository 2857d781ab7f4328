#!/usr/bin/env bash
# The formats of a compiled table beside its text, and the window's save of a table kept as
# bits, each beside the build before (BASELINE_REF, default 0cb75fe, built here from its
# sources into a temporary directory unless BASELINE_BUILD names a build of it), in the same
# run, two cores. Whole processes, A and B run in turn; medians of RUNS pairs (default 5) and
# the median of the pairs' ratios:
#   1. analizator-cli --format F, 2^24 rows of the benchmark to /dev/null: time, bytes and
#      time per byte against text of the same build (targets: csv and tsv 1.5, markdown,
#      latex and json 2), this build and the build before;
#   2. texts that do not compile, as text and csv, against the build before (no slower);
#   3. the window, 2^24 rows of the benchmark saved as CSV: file complete and the worst key
#      press during the save, into the temporary directory (TMPDIR, on the disk: flushed
#      there before it is renamed) and into memory (/dev/shm, where that is a tmpfs), this
#      build and the build before (targets 0.5 s, 50 ms), WINDOW_RUNS times (default 1).
# Needs the build (scripts/build.sh), git, bc and, for 3, the window's benchmark.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
runs=${RUNS:-5}
baseline_ref=${BASELINE_REF:-0cb75fe}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=bench/cores.sh
source bench/cores.sh
two=$two_cores

baseline=${BASELINE_BUILD:-}
if [[ -z $baseline ]]; then
    echo "== building the baseline ($baseline_ref) in a temporary directory"
    mkdir "$work/baseline-source"
    git archive "$baseline_ref" | tar -x -C "$work/baseline-source"
    baseline=$work/baseline-build
    cmake -S "$work/baseline-source" -B "$baseline" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DANALIZATOR_TESTS=OFF >/dev/null
    cmake --build "$baseline" -j "${JOBS:-6}" --target analizator-cli window_bench >/dev/null
fi
new="$build/cli/analizator-cli"
old="$baseline/cli/analizator-cli"
expression='(a+b)(c^d)+~(e>f)=(g+h*i)^(j>k)+l(m+n)~o+(p^q)r>s+t^(uv>w)x'

seconds() { # command line, run through bash, output to /dev/null unless it says otherwise
    local start end
    start=$(date +%s.%N)
    bash -c "$1" >/dev/null
    end=$(date +%s.%N)
    echo "$end - $start" | bc -l
}
median() { sort -g | sed -n "$(((runs + 1) / 2))p"; }
# Runs A and B in turn; sets a, b (their medians) and r (the median of the ratios A/B).
paired() {
    local as=() bs=() rs=() ta tb
    for ((i = 0; i < runs; ++i)); do
        ta=$(seconds "$1")
        tb=$(seconds "$2")
        as+=("$ta")
        bs+=("$tb")
        rs+=("$(echo "$ta / $tb" | bc -l)")
    done
    a=$(printf '%s\n' "${as[@]}" | median)
    b=$(printf '%s\n' "${bs[@]}" | median)
    r=$(printf '%s\n' "${rs[@]}" | median)
}

echo "== machine: ${#usable_cores[@]} cores usable; two: ${two#taskset -c }; $runs pairs a figure"
echo
echo "== 1. --format, 2^24 rows of the benchmark to /dev/null, two cores, time per byte against"
echo "==    text in the same build, paired run by run (targets: csv, tsv 1.5; markdown, latex, json 2)"
declare -A bytes
for format in text csv tsv markdown latex json; do
    cmp <("$new" --format "$format" "$expression") <("$old" --format "$format" "$expression") ||
        { echo "the two builds' $format differs"; exit 1; }
    bytes[$format]=$("$new" --format "$format" "$expression" | wc -c)
done
for which in "this build:$new" "before:$old"; do
    label=${which%%:*}
    program=${which#*:}
    for format in csv tsv markdown latex json; do
        paired "$two $program --format $format '$expression'" "$two $program '$expression'"
        per=$(echo "$r * ${bytes[text]} / ${bytes[$format]}" | bc -l)
        printf '  %-10s %-9s %6.3f s, %10d bytes; text %6.3f s, %9d bytes: %.2f x per byte\n' \
            "$label" "$format" "$a" "${bytes[$format]}" "$b" "${bytes[text]}" "$per"
    done
done
for format in csv tsv markdown latex json; do
    paired "$two $new --format $format '$expression'" "$two $old --format $format '$expression'"
    printf '  %-9s this build %6.3f s, before %6.3f s: %.3f x the time\n' "$format" "$a" "$b" "$r"
done

echo
echo "== 2. texts that do not compile, two cores, against the build before (target: no slower)"
for text in "$expression " "~~$expression" "$expression;a?" "$expression;a b+c"; do
    for format in text csv; do
        paired "$two $new --format $format '$text'" "$two $old --format $format '$text'"
        printf '  %-32s %-5s this build %6.3f s, before %6.3f s: %.3f x\n' "${text:0:30}.." "$format" \
            "$a" "$b" "$r"
    done
done

echo
echo "== 3. the window, 2^24 rows of the benchmark saved as CSV, offscreen, two cores"
echo "==    (targets: file complete 0.5 s, no key press over 50 ms)"
if [[ ! -x $build/bench/window_bench ]]; then
    echo "  skipped: no window benchmark in $build"
    exit 0
fi
places=("disk:${TMPDIR:-/tmp}")
[[ $(stat -f -c %T /dev/shm 2>/dev/null) == tmpfs ]] && places+=("memory:/dev/shm")
for place in "${places[@]}"; do
    for ((i = 0; i < ${WINDOW_RUNS:-1}; ++i)); do
        for which in "this build:$build" "before:$baseline"; do
            label=${which%%:*}
            dir=${which#*:}
            TMPDIR=${place#*:} QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$work} \
                $two "$dir/bench/window_bench" "$expression" 2>/dev/null |
                sed -n '/^24 variables/,/save as csv/p' | grep -E 'during the save|save as csv' |
                sed 's/ (target <= 100 ms)//' | sed "s/^/  ${place%%:*}, $label: /"
        done
    done
done
