#!/usr/bin/env bash
# Drives the real window program under Xvfb with a window manager, as a person would: types
# into the window as soon as it shows (no click first: the program must have put the focus in
# the expression field), presses Enter, clicks into the list, selects all, copies and reads
# the clipboard; opens the window of forms from the list's menu, copies its lines and closes
# it with Esc; then starts a long run and closes the window with Alt+F4, and checks that
# the program has ended.
# Usage: EndToEnd.sh PATH-TO-ANALIZATOR
set -euo pipefail
program=$1
if [[ -z ${DISPLAY_READY:-} ]]; then
    export DISPLAY_READY=1
    exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
openbox >/dev/null 2>&1 &
manager=$!
# As on a desktop, the window manager runs before the program starts.
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
"$program" &
pid=$!
trap 'kill $pid $manager 2>/dev/null || true' EXIT
window=$(timeout 20 xdotool search --sync --onlyvisible --name "Analizator wyrażeń logicznych" | head -1)
# A person starts typing once the window is there and active.
for _ in $(seq 100); do
    [[ $(xdotool getactivewindow 2>/dev/null || true) == "$window" ]] && break
    sleep 0.1
done
xdotool type --delay 20 'ab+c'
xdotool key Return
# A loaded machine may be slow to show the rows or to hand over the clipboard: copy again.
expected=$'000 || 0\n100 || 0\n010 || 0\n110 || 1\n001 || 1\n101 || 1\n011 || 1\n111 || 1'
got=""
for attempt in 1 2 3 4 5; do
    sleep 0.3
    # The list starts at y 96 of the client area.
    xdotool mousemove --window "$window" 100 120 click 1
    xdotool key ctrl+a ctrl+c
    sleep 0.2
    got=$(timeout 5 xclip -o -selection clipboard 2>/dev/null || true)
    [[ $got == "$expected" ]] && break
    sleep $attempt
done
if [[ $got != "$expected" ]]; then
    echo "typed at once, then copied; the clipboard held:"
    printf '%s\n' "$got"
    exit 1
fi
echo "end-to-end: typed at once, the eight rows of ab+c reached the clipboard (try $attempt)"

# The list's menu, its last entry: the window of forms, whose lines are copied as the list's.
xdotool mousemove --window "$window" 100 120 click 3
sleep 0.5
xdotool key Up Return
forms=$(timeout 20 xdotool search --sync --onlyvisible --name "Postaci kanoniczne i siatka Karnaugha" | head -1 || true)
if [[ -z $forms ]]; then
    echo "the list's menu opened no window of forms"
    exit 1
fi
got=""
for attempt in 1 2 3 4 5; do
    sleep 0.3
    xdotool key ctrl+a ctrl+c
    sleep 0.2
    got=$(timeout 5 xclip -o -selection clipboard 2>/dev/null || true)
    [[ $got == *$'\nMinimalna postać alternatywna: ab+c' ]] && break
    sleep $attempt
done
if [[ $got != *$'\nMinimalna postać alternatywna: ab+c' ]]; then
    echo "the window of forms gave to the clipboard:"
    printf '%s\n' "$got"
    exit 1
fi
xdotool key Escape
for _ in $(seq 100); do
    xdotool search --onlyvisible --name "Postaci kanoniczne" >/dev/null 2>&1 || break
    sleep 0.1
done
if xdotool search --onlyvisible --name "Postaci kanoniczne" >/dev/null 2>&1; then
    echo "Esc left the window of forms open"
    exit 1
fi
echo "end-to-end: the window of forms showed the minimal form of ab+c and Esc closed it"
xdotool windowactivate --sync "$window"

# 2^26 rows take far longer than this test: close the window while they are being made.
xdotool mousemove --window "$window" 200 22 click 1
xdotool key ctrl+a
xdotool type --delay 5 'abcdefghijklmnopqrstuvwxyz'
xdotool key Return
sleep 1
if ! kill -0 $pid 2>/dev/null; then
    echo "the program ended before the window was closed"
    exit 1
fi
xdotool key alt+F4
start=$(date +%s%N)
for _ in $(seq 200); do
    kill -0 $pid 2>/dev/null || break
    sleep 0.05
done
if kill -0 $pid 2>/dev/null; then
    echo "the program still runs 10 s after its window was closed during a run"
    exit 1
fi
echo "end-to-end: closed during a run, the program ended after $((($(date +%s%N) - start) / 1000000)) ms"
