#!/usr/bin/env bash
# Drives the real window program under Xvfb as a person would: click into the expression
# field, type, press Enter, click into the list, select all, copy, and read the clipboard.
# Usage: EndToEnd.sh PATH-TO-ANALIZATOR
set -euo pipefail
program=$1
if [[ -z ${DISPLAY_READY:-} ]]; then
    export DISPLAY_READY=1
    exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
"$program" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
window=$(timeout 20 xdotool search --sync --onlyvisible --name "Analizator wyrażeń logicznych" | head -1)
sleep 0.5
# A person tries again when the first try comes too early: a loaded machine may be slow to
# take the typing, to show the rows or to hand over the clipboard.
expected=$'000 || 0\n100 || 0\n010 || 0\n110 || 1\n001 || 1\n101 || 1\n011 || 1\n111 || 1'
got=""
for attempt in 1 2 3 4 5; do
    # Edit1 spans x 72..529, y 12..34 of the client area; the list starts at y 96.
    xdotool mousemove --window "$window" 200 22 click 1
    xdotool key ctrl+a
    xdotool type --delay 20 'ab+c'
    xdotool key Return
    sleep 0.3
    xdotool mousemove --window "$window" 100 120 click 1
    xdotool key ctrl+a ctrl+c
    sleep 0.2
    got=$(timeout 5 xclip -o -selection clipboard 2>/dev/null || true)
    [[ $got == "$expected" ]] && break
    sleep $attempt
done
if [[ $got != "$expected" ]]; then
    echo "clipboard held:"
    printf '%s\n' "$got"
    exit 1
fi
echo "end-to-end: the eight rows of ab+c reached the clipboard (try $attempt)"
