#!/usr/bin/env bash
# Deep groups: analizator-cli on texts nested as pasted, each shape at 64 KB, 256 KB and 1 MB
# (4 MB for this build alone), one core, this build against the build before the linked
# evaluation (BASELINE_REF, default ec52ac3, built here from its sources into a temporary
# directory unless BASELINE_BUILD names a build of it), in the same run. Each text is read
# from the standard input; its table (four rows: two variables) goes to /dev/null after its
# output is checked to be the baseline's. Prints the median wall time of RUNS runs (default 3)
# and the time per byte in ns; a baseline run that passes BASELINE_SECONDS (default 60) is
# stopped and shown as over it (it grows with the square of the length). A flat text of the
# same lengths is the check that texts without deep groups did not get slower.
# Targets: every shape within 1 s a row at 1 MB, within 4 s a row at 4 MB.
# Needs git, bc, python3 and the build (scripts/build.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
runs=${RUNS:-3}
limit=${BASELINE_SECONDS:-60}
baseline_ref=${BASELINE_REF:-ec52ac3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=bench/cores.sh
source bench/cores.sh
one=$one_core

# shellcheck source=bench/baseline.sh
source bench/baseline.sh
baseline=${BASELINE_BUILD:-}
if [[ -z $baseline ]]; then
    build_baseline "$baseline_ref" "$work/baseline" -DANALIZATOR_WINDOW=OFF \
        -DANALIZATOR_BENCHMARKS=OFF -- analizator-cli
fi
new="$build/cli/analizator-cli"
old="$baseline/cli/analizator-cli"

# Writes the shape (opening, middle, closing) at about the given bytes to a file.
make_text() {
    python3 - "$@" <<'EOF'
import sys
opening, middle, closing, size, path = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5]
k = (size - len(middle)) // (len(opening) + len(closing))
open(path, 'w').write(opening * k + middle + closing * k + '\n')
EOF
}

# Wall seconds of one run of a program on a text, or "" when it passes `limit` seconds.
seconds() {
    local start end
    start=$(date +%s.%N)
    if ! timeout "$2" $one "$1" - <"$3" >/dev/null; then
        echo ""
        return
    fi
    end=$(date +%s.%N)
    echo "$end - $start" | bc -l
}
median() { sort -g | sed -n "$(((runs + 1) / 2))p"; }
# Median of `runs` runs, or "" when the first passes the limit.
timed() {
    local times=() t
    for ((i = 0; i < runs; ++i)); do
        t=$(seconds "$1" "$2" "$3")
        [[ -z $t ]] && { echo ""; return; }
        times+=("$t")
    done
    printf '%s\n' "${times[@]}" | median
}
show() { # seconds, bytes
    if [[ -z $1 ]]; then
        printf '%22s' "over $limit s"
    else
        printf '%8.3f s %7.1f ns/B' "$1" "$(echo "$1 * 1000000000 / $2" | bc -l)"
    fi
}

names=("( a+ ... b ... )" "( ~ ( ~ ... a b ) )" "(a ( ... b ))" "( a* ... b ... )" "flat a+a+...+b")
openings=("( a+ " "( ~ " "(a (" "( a* " "a+")
middles=("b" "a b" "b" "b" "b")
closings=(" )" " )" "))" " )" "")

echo "== machine: ${#usable_cores[@]} cores usable; one core: ${usable_cores[0]}; $runs runs a figure"
echo "== analizator-cli - < text > /dev/null, four rows, one core (targets: 1 s a row at 1 MB,"
echo "==    4 s a row at 4 MB); time and time per byte of text, this build and the build before"
for i in "${!names[@]}"; do
    echo "  ${names[$i]}"
    for size in 65536 262144 1048576 4194304; do
        text=$work/text
        make_text "${openings[$i]}" "${middles[$i]}" "${closings[$i]}" "$size" "$text"
        bytes=$(($(wc -c <"$text") - 1))
        t_new=$(timed "$new" 600 "$text")
        line=$(printf '    %7d KB  this build %s' $((bytes / 1024)) "$(show "$t_new" "$bytes")")
        if ((size <= 1048576)); then
            t_old=$(timed "$old" "$limit" "$text")
            if [[ -n $t_old ]]; then
                cmp <("$new" - <"$text") <("$old" - <"$text") ||
                    { echo "the two builds' tables differ on ${names[$i]} at $size bytes"; exit 1; }
            fi
            line+=$(printf '   before %s' "$(show "$t_old" "$bytes")")
        fi
        echo "$line"
    done
done
