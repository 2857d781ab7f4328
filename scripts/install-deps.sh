#!/usr/bin/env bash
# Installs those of the Debian packages in packages.txt (what building, running and testing
# need) that are missing.
set -euo pipefail
read -r -a packages <<<"$(tr '\n' ' ' <"$(dirname "$0")/packages.txt")"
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
