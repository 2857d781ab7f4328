#!/usr/bin/env bash
# The minimiser on held-out random columns of 8, 10, 12, 16 and 20 variables, one core, this
# build against the build before (BASELINE_REF, by default the commit before the minimiser
# was split by concern and its covers' last pass was added, built here into a temporary
# directory unless BASELINE_BUILD names a build of its analysis library and BASELINE_SOURCE
# its tree), the two taking turns part by part: per size and form, the mean and worst
# time, how many are proven, and the products (sums) and literals of all columns together;
# from 12 variables up also both builds' products against a plain greedy cover of the same
# columns (tests/PlainGreedy.h; no espresso-style minimiser is installed to compare with);
# then the same for forms plainly minimal (pairs-, pos-, mux-: a sum of pairs, a product of
# sums, a 16-way multiplexer), which should be proven at any size; and 300 8-variable columns
# of densities 0.2 to 0.8, a third with don't-cares (spread-). Needs the build
# (scripts/build.sh), git and g++.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
baseline_ref=${BASELINE_REF:-ec52ac3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=bench/cores.sh
source bench/cores.sh

# shellcheck source=bench/baseline.sh
source bench/baseline.sh
baseline=${BASELINE_BUILD:-}
source_dir=
if [[ -z $baseline ]]; then
    build_baseline "$baseline_ref" "$work/baseline" -DANALIZATOR_WINDOW=OFF \
        -DANALIZATOR_BENCHMARKS=OFF -- analysis
    source_dir=$baseline_source
fi
source_dir=${BASELINE_SOURCE:-$source_dir}
# An older core may predate its namespace: the names that this tree's bench and
# the tests' headers it includes qualify are then declared there from the global ones.
{
    echo 'namespace Analizator {}'
    if ! grep -q 'namespace Analizator' "$source_dir/analysis/Minimal.h"; then
        echo '#include "Minimal.h"'
        echo 'namespace Analizator {'
        grep -oh 'Analizator::[A-Za-z_]*' bench/MinimalBench.cpp tests/*.h | sort -u |
            sed 's/^Analizator::/using ::/; s/$/;/'
        echo '}'
    fi
} >"$work/namespace.h"
g++ -O2 -std=c++20 -I"$source_dir" -I"$source_dir/analysis" -include "$work/namespace.h" \
    -Itests -o "$work/minimal-before" bench/MinimalBench.cpp \
    "$baseline/analysis/libanalysis.a"

echo "== machine: one core (${usable_cores[0]}) of $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
# The two builds take turns part by part, so that a change of the machine's load falls on
# both alike.
: >"$work/new.txt"
: >"$work/old.txt"
for part in 8 10 12 16 20 spread plain; do
    $one_core "$build/bench/minimal_bench" "$part" >>"$work/new.txt"
    $one_core "$work/minimal-before" "$part" >>"$work/old.txt"
done
echo "   (target: every column of up to 10 variables proven, within 1 s, and within 50 ms up to 8;"
echo "   slow: how many took longer than 50 ms up to 8 variables, than 1 s above)"
printf '%-4s %-14s | %-54s | %-54s\n' vars form "this build: mean / worst ms, slow, proven, size" \
    "before: mean / worst ms, slow, proven, size"
awk '
    function over(vars, ms) { return ms > (vars <= 8 ? 50 : 1000) ? 1 : 0 }
    FNR == NR { key = $1 " " $3; nt[key] += $4; nover[key] += over($1, $4); if ($4 > nw[key]) nw[key] = $4; nc[key]++;
                np[key] += $7; nterms[key] += $5; nlit[key] += $6; order[++count] = key; next }
    { key = $1 " " $3; ot[key] += $4; oover[key] += over($1, $4); if ($4 > ow[key]) ow[key] = $4;
      op[key] += $7; oterms[key] += $5; olit[key] += $6 }
    END {
        for (i = 1; i <= count; ++i) {
            key = order[i]; if (seen[key]++) continue
            split(key, part, " ")
            printf "%-4s %-14s | %7.1f / %7.1f, %3d slow, %3d/%-3d, %6d terms %8d lit | %7.1f / %7.1f, %3d slow, %3d/%-3d, %6d terms %8d lit\n",
                part[1], part[2], nt[key] / nc[key], nw[key], nover[key], np[key], nc[key], nterms[key], nlit[key],
                ot[key] / nc[key], ow[key], oover[key], op[key], nc[key], oterms[key], olit[key]
        }
    }' "$work/new.txt" "$work/old.txt"
echo
echo "   (products from 12 variables up: this build, the build before, and a plain greedy cover)"
printf '%-4s %-8s | %12s | %12s | %12s\n' vars form "this build" before greedy
awk '
    FNR == NR { if ($8 == "-") next; key = $1 " " $3; np[key] += $5; ng[key] += $8; order[++count] = key; next }
    $8 != "-" { op[$1 " " $3] += $5 }
    END {
        for (i = 1; i <= count; ++i) {
            key = order[i]; if (seen[key]++) continue
            split(key, part, " ")
            printf "%-4s %-8s | %12d | %12d | %12d (%+.1f %% against greedy, before %+.1f %%)\n", part[1], part[2],
                np[key], op[key], ng[key], 100 * (np[key] / ng[key] - 1), 100 * (op[key] / ng[key] - 1)
        }
    }' "$work/new.txt" "$work/old.txt"
