#!/usr/bin/env bash
# Builds the Debian package of the window, the command line and the page and checks it: appstreamcli on
# the metainfo, lintian on the .deb (an error or a warning fails). Prints the package's path
# last; install it, as root or with sudo, with: apt install ./build-package/analizator_*.deb
# Usage: package.sh            configure and build build-package/ with Debian's build flags
#        package.sh BUILD_DIR  package a build that is already made (the test suite's)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build test web
# The page (scripts/build-web.sh) goes into the package as well.
scripts/build-web.sh build-web >/dev/null
page=$(realpath build-web/analizator.html)
if (($# == 0)); then
    build=build-package
    # Debian's hardening flags, as a package that Debian builds gets them; CMake reads no
    # CPPFLAGS, so they go with the compiler's flags.
    export DEB_BUILD_MAINT_OPTIONS=hardening=+all
    CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
    LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
    export CXXFLAGS LDFLAGS
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DANALIZATOR_TESTS=OFF \
        -DANALIZATOR_BENCHMARKS=OFF "-DANALIZATOR_WEB_PAGE=$page"
    cmake --build "$build" -j "${JOBS:-$(nproc 2>/dev/null || echo 2)}"
else
    build=$1
    cmake "-DANALIZATOR_WEB_PAGE=$page" "$build" >/dev/null
fi
rm -f "$build"/analizator_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
package=$(ls "$build"/analizator_*.deb)
# Its report opens success with a check mark, which the POSIX locale shows as "?": that one
# line is said in words, anything more is shown as it came.
if ! report=$(appstreamcli validate --no-net ui/org.example.analizator.metainfo.xml 2>&1); then
    echo "$report" >&2
    exit 1
fi
if [[ $(wc -l <<<"$report") -eq 1 && $report == *"Validation was successful." ]]; then
    echo "appstreamcli: the metainfo is valid"
else
    echo "$report"
fi
# As root (a fresh machine, CI) lintian warns that it runs so, which is no fault of the package.
as_root=()
[[ $(id -u) -ne 0 ]] || as_root=(--allow-root)
lintian --fail-on error,warning "${as_root[@]}" "$package"
echo "$package"
