#!/usr/bin/env bash
# Makes in OUTDIR (default build-release/) everything a user can download: the Debian package
# (scripts/package.sh, checked by lintian), the page as one file (scripts/build-web.sh), the
# zip for Windows (scripts/package-windows.sh, checked under Wine) and SHA256SUMS of them.
# Not part of the test suite: it installs what the three need, a cross compiler and Wine
# among them. Prints the folder's files and its path last.
# Usage: release.sh [OUTDIR]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build-release}
mkdir -p "$out"
out=$(realpath "$out")
# Only what this script puts there, so that an older release's files do not linger beside
# the new ones; nothing else in OUTDIR is touched.
rm -f "$out"/analizator_*.deb "$out/analizator.html" "$out/analizator-windows.zip" \
    "$out/SHA256SUMS"
# It removes the packages it made before: the one left is this one.
scripts/package.sh >&2
deb=$(ls build-package/analizator_*.deb)
cp "$deb" build-web/analizator.html "$out/"
scripts/package-windows.sh "$out" >&2
# The offline site (index.html, manifest, service worker) goes here as one more file of the
# folder, listed in SHA256SUMS with the others.
files=("$(basename "$deb")" analizator.html analizator-windows.zip)
(cd "$out" && sha256sum "${files[@]}" >SHA256SUMS && sha256sum --quiet -c SHA256SUMS)
(cd "$out" && ls -l "${files[@]}" SHA256SUMS | awk '{ print $5 "\t" $NF }')
echo "$out"
