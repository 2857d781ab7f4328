#!/usr/bin/env bash
# Makes docs/forms.png from the real program: on a virtual screen with a window manager it
# types a 4-variable expression, runs it, opens "Postaci kanoniczne i siatka Karnaugha" from
# the list's menu and captures that window with its frame. Needs the build (scripts/build.sh)
# plus imagemagick and openbox. With DISPLAY set and SCREENSHOT_DISPLAY_READY=1 it uses that
# display (and its window manager, if one runs).
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -z ${SCREENSHOT_DISPLAY_READY:-} ]]; then
    for tool in import openbox xvfb-run xdotool xprop xwininfo; do
        command -v "$tool" >/dev/null || { echo "missing: $tool (apt-get install imagemagick openbox xvfb xdotool x11-utils)" >&2; exit 1; }
    done
    export SCREENSHOT_DISPLAY_READY=1
    exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
pids=()
trap 'for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done' EXIT
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    openbox >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
fi
build/ui/analizator &
pids+=($!)
window=$(timeout 20 xdotool search --sync --onlyvisible --name "Analizator wyrażeń logicznych" | head -1)
sleep 1
xdotool windowactivate --sync "$window"
# The expression field has the focus from the start.
xdotool type --delay 20 '~a~b~c+bd+a~bc'
xdotool key Return
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window")"
# The list's menu, its last entry.
xdotool mousemove $((X + 100)) $((Y + 150)) click 3
sleep 0.5
xdotool key Up Return
forms=$(timeout 20 xdotool search --sync --onlyvisible --name "Postaci kanoniczne i siatka Karnaugha" | head -1)
sleep 1.5
xdotool mousemove 0 0
# The client area's place on the screen, as the X server has it.
info=$(xwininfo -id "$forms")
X=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
Y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
WIDTH=$(sed -n 's/.*Width: *//p' <<<"$info")
HEIGHT=$(sed -n 's/.*Height: *//p' <<<"$info")
# The frame around the window: left, right, top, bottom.
read -r left right top bottom < <(xprop -id "$forms" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
mkdir -p docs
import -window root -crop $((WIDTH + left + right))x$((HEIGHT + top + bottom))+$((X - left))+$((Y - top)) +repage docs/forms.png
echo "docs/forms.png written"
