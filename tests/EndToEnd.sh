#!/usr/bin/env bash
# Drives the real window program under Xvfb with a window manager, as a person would: types
# into the window as soon as it shows (no click first: the program must have put the focus in
# the expression field), presses Enter, moves to the list with the keyboard, selects all,
# copies and reads the clipboard; opens the window of forms from the list's menu, copies its
# lines and closes it with Esc; then starts a long run and closes the window with Alt+F4,
# and checks that the program has ended. Every step waits for the state it needs (the window
# manager, the window, its focus, the clipboard's text, the run using the processor), never
# for a fixed time, and no step clicks at a position.
# Usage: EndToEnd.sh PATH-TO-ANALIZATOR
set -euo pipefail
program=$1
if [[ -z ${DISPLAY_READY:-} ]]; then
    export DISPLAY_READY=1
    exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

# Runs the command until it succeeds, for at most the given seconds; fails after that.
wait_until() {
    local deadline=$(($(date +%s%N) + $1 * 1000000000))
    shift
    until "$@"; do
        (($(date +%s%N) < deadline)) || return 1
        sleep 0.05
    done
}
manager_runs() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
window_is_active() { [[ $(xdotool getactivewindow 2>/dev/null || true) == "$window" ]]; }
clipboard_holds() { [[ $(timeout 5 xclip -o -selection clipboard 2>/dev/null || true) == "$1" ]]; }
# Processor time the program has used, in clock ticks (user and system).
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
cpu_grew_past() { (($(cpu_ticks) >= $1)); }
program_ended() { ! kill -0 "$pid" 2>/dev/null; }

openbox >/dev/null 2>&1 &
manager=$!
# As on a desktop, the window manager runs before the program starts.
wait_until 10 manager_runs || { echo "the window manager did not start"; exit 1; }
"$program" &
pid=$!
trap 'kill $pid $manager 2>/dev/null || true' EXIT
window=$(timeout 20 xdotool search --sync --onlyvisible --name "Analizator wyrażeń logicznych" | head -1)
# A person starts typing once the window is there and active.
wait_until 10 window_is_active || { echo "the window never became active"; exit 1; }
xdotool type --delay 20 'ab+c'
xdotool key Return
# Shift+Tab from the expression field goes round to the list, the last in the tab order.
xdotool key shift+Tab ctrl+a ctrl+c
expected=$'000 || 0\n100 || 0\n010 || 0\n110 || 1\n001 || 1\n101 || 1\n011 || 1\n111 || 1'
if ! wait_until 10 clipboard_holds "$expected"; then
    echo "typed at once, then copied; the clipboard held:"
    timeout 5 xclip -o -selection clipboard 2>/dev/null || true
    exit 1
fi
echo "end-to-end: typed at once, the eight rows of ab+c reached the clipboard"

# The list's menu from the keyboard, its last entry: the window of forms, whose lines are
# copied as the list's.
# The menu opens at the key, so the keys after it are the menu's, however soon they come.
xdotool key Menu Up Return
forms=$(timeout 20 xdotool search --sync --onlyvisible --name "Postaci kanoniczne i siatka Karnaugha" | head -1 || true)
if [[ -z $forms ]]; then
    echo "the list's menu opened no window of forms"
    exit 1
fi
forms_active() { [[ $(xdotool getactivewindow 2>/dev/null || true) == "$forms" ]]; }
wait_until 10 forms_active || { echo "the window of forms never became active"; exit 1; }
clipboard_ends_with() { [[ $(timeout 5 xclip -o -selection clipboard 2>/dev/null || true) == *"$1" ]]; }
xdotool key ctrl+a ctrl+c
if ! wait_until 10 clipboard_ends_with $'\nMinimalna postać koniunkcyjna (2 sumy, 4 literały): (a+c)(b+c)'; then
    echo "the window of forms gave to the clipboard:"
    timeout 5 xclip -o -selection clipboard 2>/dev/null || true
    exit 1
fi
xdotool key Escape
forms_closed() { ! xdotool search --onlyvisible --name "Postaci kanoniczne" >/dev/null 2>&1; }
wait_until 10 forms_closed || { echo "Esc left the window of forms open"; exit 1; }
echo "end-to-end: the window of forms showed the minimal form of ab+c and Esc closed it"
wait_until 10 window_is_active || { echo "the window did not become active again"; exit 1; }

# 2^26 rows take far longer than this test (the empty group keeps the table from being
# compiled, so every row is rewritten as text): close the window while they are being made.
# Tab from the list goes round to the expression field.
xdotool key Tab ctrl+a
xdotool type --delay 5 'abcdefghijklmnopqrstuvwxyz()'
before=$(cpu_ticks)
xdotool key Return
# The run is under way once it has taken half a second of processor time.
if ! wait_until 20 cpu_grew_past $((before + $(getconf CLK_TCK) / 2)); then
    program_ended && echo "the program ended before the window was closed" ||
        echo "the run did not start"
    exit 1
fi
xdotool key alt+F4
start=$(date +%s%N)
if ! wait_until 10 program_ended; then
    echo "the program still runs 10 s after its window was closed during a run"
    exit 1
fi
echo "end-to-end: closed during a run, the program ended after $((($(date +%s%N) - start) / 1000000)) ms"
