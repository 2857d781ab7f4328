#!/usr/bin/env bash
# Installs what is missing, builds, and starts the window. Without a display it says how to
# go on and ends with status 0: the build is there, only the window cannot be shown.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
    cat <<'TEXT'

The build is complete: build/ui/analizator (the window) and build/cli/analizator-cli.
There is no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set):
- On a desktop, run scripts/start.sh from a terminal inside the desktop session.
- Over ssh, connect with `ssh -X` so that the window opens on your screen.
- Without any screen, use the command line: build/cli/analizator-cli 'ab+c'
TEXT
    exit 0
fi
exec build/ui/analizator
