#!/usr/bin/env bash
# Compiled tables beside their baselines, measured in the same run (median of RUNS runs,
# default 3, wall seconds):
#   1. analizator-cli, the 24-variable table to /dev/null on one core and on two: this build,
#      the build before compiled tables (BASELINE_REF, built here into a temporary
#      directory unless BASELINE_BUILD names a build of it), and a plain one-thread writer of
#      the same bytes (bench/PlainWriter.cpp; its output is checked to be the same);
#   2. every shape that compiles, 24 variables, time per byte written against the benchmark
#      expression's, on two cores;
#   3. to a real file: shell redirection and --output, against cat of the same bytes;
#   4. texts that did not compile before compiled tables: this build against the baseline build;
#   5. the window, 2^24 rows of the compiled benchmark table (offscreen, two cores): time
#      until the last row and memory growth, against the baseline build.
# Needs the build (scripts/build.sh), git, g++, bc and python3.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
runs=${RUNS:-3}
baseline_ref=${BASELINE_REF:-86ffdab}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=bench/cores.sh
source bench/cores.sh
one=$one_core
two=$two_cores

# shellcheck source=bench/baseline.sh
source bench/baseline.sh
baseline=${BASELINE_BUILD:-}
if [[ -z $baseline ]]; then
    build_baseline "$baseline_ref" "$work/baseline" -- analizator-cli window_bench
fi
g++ -O2 -std=c++20 -o "$work/plain-writer" bench/PlainWriter.cpp

# Median wall seconds of a command line, run through bash, output to /dev/null unless the
# line says otherwise.
median() {
    local times=()
    for ((i = 0; i < runs; ++i)); do
        local start end
        start=$(date +%s.%N)
        bash -c "$1" >/dev/null
        end=$(date +%s.%N)
        times+=("$(echo "$end - $start" | bc -l)")
    done
    printf '%s\n' "${times[@]}" | sort -g | sed -n "$(((runs + 1) / 2))p"
}
ratio() { printf '%.2f' "$(echo "$1 / $2" | bc -l)"; }

new="$build/cli/analizator-cli"
old="$baseline/cli/analizator-cli"
expression='(a+b)(c^d)+~(e>f)=(g+h*i)^(j>k)+l(m+n)~o+(p^q)r>s+t^(uv>w)x'
cmp <("$work/plain-writer") <("$new" "$expression") || { echo "the plain writer's bytes differ"; exit 1; }

echo "== machine: ${#usable_cores[@]} cores usable; one core: ${usable_cores[0]}, two: ${two#taskset -c }"
echo
echo "== 1. the 24-variable table to /dev/null (targets: one core 3.5x, two cores 2x faster)"
for cores in one two; do
    pin=${!cores}
    t_new=$(median "$pin $new '$expression'")
    t_old=$(median "$pin $old '$expression'")
    t_plain=$(median "$pin $work/plain-writer")
    printf '  %-4s core(s): this build %6.3f s, before %6.3f s (%sx faster), plain writer %6.3f s (%sx)\n' \
        "$cores" "$t_new" "$t_old" "$(ratio "$t_old" "$t_new")" "$t_plain" "$(ratio "$t_plain" "$t_new")"
done

echo
echo "== 2. shapes that compile, 24 variables, two cores: time per byte against the benchmark's (target <= 1.3)"
letters=abcdefghijklmnopqrstuvwx
join() { sed "s/./&$1/g; s/.\$//" <<<"$letters"; }
piece() { # six letters, from the given one on
    local s=${letters:$1:6}
    echo "(${s:0:1}+${s:1:1})${s:2:1}^~${s:3:1}>${s:4:1}=${s:5:1}"
}
nested=$(python3 -c "
s='a'
for c in 'bcdefghijklmnopqrstuvwx': s='(' + s + ('+' if c in 'bdfhjlnprtv' else '') + c + ')'
print(s)")
declare -A shapes=(
    ["flat OR"]=$(join +)
    ["AND by juxtaposition"]=$letters
    ["AND *"]=$(join '*')
    ["XOR"]=$(join '^')
    ["implication chain"]=$(join '>')
    ["equivalence chain"]=$(join =)
    ["negation run"]=$(sed 's/./~&/g' <<<"$letters")
    ["nested groups"]=$nested
    ["4 x benchmark with ;"]="$expression;$expression;$expression;$expression"
    ["4 six-variable pieces with ;"]="$(piece 0);$(piece 6);$(piece 12);$(piece 18)"
)
bytes_of() { "$new" "$1" | wc -c; }
t_bench=$(median "$two $new '$expression'")
b_bench=$(bytes_of "$expression")
printf '  %-30s %6.3f s, %9d bytes\n' "benchmark expression" "$t_bench" "$b_bench"
for name in "flat OR" "AND by juxtaposition" "AND *" "XOR" "implication chain" "equivalence chain" \
    "negation run" "nested groups" "4 x benchmark with ;" "4 six-variable pieces with ;"; do
    text=${shapes[$name]}
    t=$(median "$two $new '$text'")
    b=$(bytes_of "$text")
    per=$(echo "($t / $b) / ($t_bench / $b_bench)" | bc -l)
    printf '  %-30s %6.3f s, %9d bytes: %.2f x per byte (before: %6.3f s)\n' "$name" "$t" "$b" "$per" \
        "$(median "$two $old '$text'")"
done

echo
echo "== 3. to a real file, 24 variables, one core (target <= 1.3 x a plain writer of the same bytes)"
"$new" "$expression" >"$work/table.txt"
t_redirect=$(median "$one $new '$expression' >$work/out.txt; rm $work/out.txt")
t_output=$(median "$one $new -o $work/out.txt '$expression'; rm $work/out.txt")
t_cat=$(median "$one cat $work/table.txt >$work/out.txt; rm $work/out.txt")
t_catsync=$(median "$one cat $work/table.txt >$work/out.txt; sync $work/out.txt; rm $work/out.txt")
printf '  > file     %6.3f s, cat > file %6.3f s: %sx\n' "$t_redirect" "$t_cat" "$(ratio "$t_redirect" "$t_cat")"
printf '  -o file    %6.3f s (flushed to the disk, renamed), cat > file and sync %6.3f s: %sx\n' \
    "$t_output" "$t_catsync" "$(ratio "$t_output" "$t_catsync")"

echo
echo "== 4. texts that did not compile then, two cores, against the build before (target: no slower)"
for text in "~~$expression" "$expression " "(a+b)(c d)+~(e>f)=g;h^(i>j)+k(l+m)~n+(o^p)q>r+s^(tu>v)w?x"; do
    t=$(median "$two $new '$text'")
    t_old=$(median "$two $old '$text'")
    printf '  %-40s this build %6.3f s, before %6.3f s: %sx\n' "${text:0:40}" "$t" "$t_old" "$(ratio "$t" "$t_old")"
done

echo
echo "== 5. the window, 2^24 rows of the benchmark table, offscreen, two cores (targets: 0.5 s, growth < 64 MB)"
for which in "this build:$build" "before:$baseline"; do
    label=${which%%:*}
    dir=${which#*:}
    QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$work} $two "$dir/bench/window_bench" "$expression" 2>/dev/null |
        sed -n '/^24 variables/,/scroll to the last row/p' | grep -E 'run until|memory growth|scroll|during the run' |
        sed "s/^/  $label: /"
done
