# Sourced by the benchmark scripts: the cores this process may run on, from its affinity mask
# (a container or a caller's taskset may leave out core 0), as `usable_cores`, and the
# commands that pin a measurement to the first one (`one_core`) or the first two
# (`two_cores`; empty where only one core is usable, so the measurement runs unpinned).
usable_cores=()
IFS=, read -ra core_ranges <<<"$(taskset -pc $$ | sed 's/.*: *//')"
for core_range in "${core_ranges[@]}"; do
    for ((core = ${core_range%-*}; core <= ${core_range#*-}; core++)); do
        usable_cores+=("$core")
    done
done
one_core="taskset -c ${usable_cores[0]}"
two_cores=""
if ((${#usable_cores[@]} >= 2)); then
    two_cores="taskset -c ${usable_cores[0]},${usable_cores[1]}"
fi
