#!/usr/bin/env bash
# Makes docs/screenshot.png from the real program: starts it on a virtual screen with a
# window manager (so that the frame shows), types ab+c, presses Enter, captures the window.
# Needs the build (scripts/build.sh) plus imagemagick and openbox.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -z ${SCREENSHOT_DISPLAY_READY:-} ]]; then
    for tool in import openbox xvfb-run xdotool; do
        command -v "$tool" >/dev/null || { echo "missing: $tool (apt-get install imagemagick openbox xvfb xdotool)" >&2; exit 1; }
    done
    export SCREENSHOT_DISPLAY_READY=1
    exec xvfb-run -a -s "-screen 0 1024x600x24" "$0" "$@"
fi
openbox >/dev/null 2>&1 &
for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
done
build/ui/analizator &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
window=$(timeout 20 xdotool search --sync --onlyvisible --name "Analizator wyrażeń logicznych" | head -1)
# The window starts with the focus in the expression field.
for _ in $(seq 200); do
    [[ $(xdotool getactivewindow 2>/dev/null || true) == "$window" ]] && break
    sleep 0.05
done
xdotool type --delay 20 'ab+c'
xdotool key Return
xdotool mousemove 0 0
sleep 0.5
mkdir -p docs
# The frame was asked for at 192,107, 544 x 385.
import -window root -crop 544x385+192+107 +repage docs/screenshot.png
echo "docs/screenshot.png written"
