#!/usr/bin/env bash
# The formats of a compiled table beside its text, and the window's save of a table kept as
# bits, each beside the build before (BASELINE_REF, default 0cb75fe, built here from its
# sources into a temporary directory unless BASELINE_BUILD names a build of it), in the same
# run, two cores. Whole processes, A and B run in turn; medians of RUNS pairs (default 5) and
# the median of the pairs' ratios:
#   1. analizator-cli --format F, 2^24 rows of the benchmark to /dev/null: time, bytes and
#      time per byte against text of the same build (targets: csv and tsv 1.5, markdown,
#      latex and json 2), this build and the build before;
#   2. the benchmark with a trailing space, with ';a?', with spaces around every '+' outside
#      the groups, with ';a b+c' (texts cut into pieces) and with a leading '~~' (a piece
#      whose rows are of two widths): time per byte against the compiled benchmark's text
#      (target 1.5), and as text and csv against the build before (no slower);
#   3. the window, 2^24 rows of the benchmark saved as CSV: file complete and the worst key
#      press during the save, into the temporary directory (TMPDIR, on the disk: flushed
#      there before it is renamed) and into memory (/dev/shm, where that is a tmpfs), this
#      build and the build before (targets 0.5 s, 50 ms), WINDOW_RUNS times (default 1);
#      beside them, what writing as many bytes of zeros there with dd (flushed) takes.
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

# shellcheck source=bench/baseline.sh
source bench/baseline.sh
baseline=${BASELINE_BUILD:-}
if [[ -z $baseline ]]; then
    build_baseline "$baseline_ref" "$work/baseline" -- analizator-cli window_bench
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
echo "== 2. texts cut into pieces, and one that is not, two cores: time per byte against the"
echo "==    compiled benchmark's text in this build (target 1.5), and against the build before"
echo "==    (target: no slower)"
# Spaces around every '+' outside the groups.
spaced=$(echo "$expression" | awk '{ d = 0; out = ""; for (i = 1; i <= length($0); ++i) {
    c = substr($0, i, 1); if (c == "(") ++d; if (c == ")") --d;
    out = out ((c == "+" && d == 0) ? " + " : c) } print out }')
labels=("a trailing space" "';a?' after it" "spaces around '+'" "';a b+c' after it" "a leading '~~'")
texts=("$expression " "$expression;a?" "$spaced" "$expression;a b+c" "~~$expression")
for k in "${!texts[@]}"; do
    text=${texts[$k]}
    cmp <("$new" "$text") <("$old" "$text") || { echo "the two builds differ on '$text'"; exit 1; }
    size=$("$new" "$text" | wc -c)
    paired "$two $new '$text'" "$two $new '$expression'"
    per=$(echo "$r * ${bytes[text]} / $size" | bc -l)
    printf '  %-20s %6.3f s, %10d bytes; compiled %6.3f s: %.2f x per byte\n' "${labels[$k]}" \
        "$a" "$size" "$b" "$per"
    for format in text csv; do
        paired "$two $new --format $format '$text'" "$two $old --format $format '$text'"
        printf '  %-20s %-5s this build %6.3f s, before %6.3f s: %.3f x\n' "" "$format" \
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
    zeros=$(seconds "dd if=/dev/zero of='${place#*:}/formats-zeros' bs=1M \
        count=$((bytes[csv] / 1048576)) conv=fsync 2>/dev/null")
    rm -f "${place#*:}/formats-zeros"
    printf '  %s, dd of as many zeros, flushed: %.2f s\n' "${place%%:*}" "$zeros"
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
