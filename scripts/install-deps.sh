#!/usr/bin/env bash
# Installs those Debian packages of the given sets in packages.txt that are missing: `build`
# (building and running the window and the command line), `test` (what the tests, the
# benchmarks and the package check add), `web` (building the page); without a set, those of
# every set.
# Usage: install-deps.sh [SET...]
set -euo pipefail
list=$(dirname "$0")/packages.txt
sets=("$@")
if ((${#sets[@]} == 0)); then
    mapfile -t sets < <(sed -n 's/^\[\(.*\)\]$/\1/p' "$list")
fi
packages=()
for set in "${sets[@]}"; do
    grep -qx "\[$set\]" "$list" || { echo "$0: no set \"$set\" in $list" >&2; exit 2; }
    # The lines between the set's heading and the next one, comments left out.
    read -r -a words <<<"$(sed -n "/^\[$set\]\$/,/^\[/{/^[[#]/d;p}" "$list" | tr '\n' ' ')"
    packages+=("${words[@]}")
done
# The page's tests install their driver with npm. A machine whose Node.js comes from elsewhere
# has its own npm, and Debian's would replace that Node.js: only where there is none.
if [[ " ${sets[*]} " == *" test "* ]] && ! command -v npm >/dev/null; then
    packages+=(npm)
fi
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$package")
done
if ((${#missing[@]} > 0)); then
    sudo=()
    [[ $(id -u) -eq 0 ]] || sudo=(sudo)
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
