#!/usr/bin/env bash
# Installs what is missing, builds, and starts the window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
    cat >&2 <<'TEXT'
There is no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set).
- On a desktop, run this from a terminal inside the desktop session.
- Over ssh, connect with `ssh -X` so that the window opens on your screen.
- Without any screen, use the command line instead: build/cli/analizator-cli 'ab+c'
  or run the window on a virtual screen: xvfb-run build/ui/analizator
TEXT
    exit 1
fi
exec build/ui/analizator
