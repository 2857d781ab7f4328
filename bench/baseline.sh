# Sourced by the benches that measure this build against the build before. build_baseline REF
# DIR [CMAKE_ARGUMENT...] -- TARGET... builds commit REF of this repository from its sources
# (git archive: the work tree and its worktrees are left alone) into DIR/build, optimised,
# without the tests, with the further configure arguments, and only the targets named. Sets
# baseline to that build and baseline_source to the sources. What the build printed goes to
# DIR/build.log, shown when it fails.
build_baseline() {
    local ref=$1 dir=$2
    shift 2
    local configure=()
    while (($# > 0)) && [[ $1 != -- ]]; do
        configure+=("$1")
        shift
    done
    (($# > 0)) && shift
    echo "== building the baseline ($ref) in a temporary directory"
    baseline_source=$dir/source
    mkdir -p "$baseline_source"
    git archive "$ref" | tar -x -C "$baseline_source"
    if ! { cmake -S "$baseline_source" -B "$dir/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DANALIZATOR_TESTS=OFF "${configure[@]}" &&
        cmake --build "$dir/build" -j "${JOBS:-$(nproc)}" --target "$@"; } >"$dir/build.log" 2>&1; then
        cat "$dir/build.log" >&2
        return 1
    fi
    baseline=$dir/build
}
