#!/usr/bin/env bash
# Drives the real window program under Xvfb with a window manager, as a person would: types
# into the window as soon as it shows (no click first: the program must have put the focus in
# the expression field), presses Enter, moves to the list with the keyboard, selects all,
# copies and reads the clipboard; opens the window of forms from the list's menu, copies its
# lines and closes it with Esc; then starts a long run and closes the window with Alt+F4,
# and checks that the program has ended. Every step waits for the state it needs (the window
# manager, the window, its focus, the clipboard's text, the run using the processor), never
# for a fixed time, and no step clicks at a position. On the way it types characters that
# Windows-1250 cannot hold, fills the expression field to its limit and types on, and tries to
# save while a table is being made, and reads from the list what the window said of each.
# The program runs in the locale given (CTest gives it the POSIX locale of a fresh system,
# then the caller's); it is found by its Polish title.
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
# Every window that has a name, with its names as the X server holds them, for a failure to
# show what there was instead.
list_windows() {
    local id
    for id in $(xdotool search --name '.' 2>/dev/null); do
        echo "  window $id: $(xprop -id "$id" WM_NAME _NET_WM_NAME 2>/dev/null | tr '\n' ' ')" \
            "$(xwininfo -id "$id" 2>/dev/null | grep -o 'Map State: .*')"
    done
}
# Waits for a visible window named `$1`; says what it looked for and what it saw if none comes.
find_window() {
    local found
    found=$(timeout 20 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
    if [[ -z $found ]]; then
        echo "no visible window named \"$1\" within 20 s (LANG=${LANG-unset}," \
            "LC_ALL=${LC_ALL-unset}); the windows there:" >&2
        list_windows >&2
        program_ended && echo "the program had ended" >&2
        return 1
    fi
    echo "$found"
}
# Copies the whole list (the focus in it) and tells whether the clipboard then holds `$1`.
list_holds() {
    xdotool key ctrl+a ctrl+c
    clipboard_holds "$1"
}

openbox >/dev/null 2>&1 &
manager=$!
# As on a desktop, the window manager runs before the program starts.
wait_until 10 manager_runs || { echo "the window manager did not start"; exit 1; }
"$program" &
pid=$!
trap 'kill $pid $manager ${clipboard_owner-} 2>/dev/null || true' EXIT
clipboard_owner=
echo "end-to-end: the program runs with LANG=${LANG-unset}, LC_ALL=${LC_ALL-unset}"
title="Analizator wyrażeń logicznych"
window=$(find_window "$title")
# Both names the window system holds, as a UTF-8 reader (xprop in a UTF-8 locale) reads them.
names=$(LC_ALL=C.UTF-8 xprop -notype -id "$window" WM_NAME _NET_WM_NAME)
if [[ $names != "WM_NAME = \"$title\""$'\n'"_NET_WM_NAME = \"$title\"" ]]; then
    echo "the window's names are not its title:"
    echo "$names"
    exit 1
fi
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
forms=$(find_window "Postaci kanoniczne i siatka Karnaugha") ||
    { echo "the list's menu opened no window of forms"; exit 1; }
forms_active() { [[ $(xdotool getactivewindow 2>/dev/null || true) == "$forms" ]]; }
wait_until 10 forms_active || { echo "the window of forms never became active"; exit 1; }
clipboard_ends_with() { [[ $(timeout 5 xclip -o -selection clipboard 2>/dev/null || true) == *"$1" ]]; }
xdotool key ctrl+a ctrl+c
# The last minimal form, with its proof under it.
if ! wait_until 10 clipboard_ends_with $'\nMinimalna postać koniunkcyjna (2 sumy, 4 literały): (a+c)(b+c)\nDowód minimalności postaci koniunkcyjnej: Żadne dwa z wierszy 1, 2 nie mieszczą się w jednym implicencie prostym, więc potrzeba co najmniej 2 sum; żaden z nich nie leży w implicencie krótszym od obejmującej go sumy tej postaci, więc potrzeba co najmniej 4 literałów.'; then
    echo "the window of forms gave to the clipboard:"
    timeout 5 xclip -o -selection clipboard 2>/dev/null || true
    exit 1
fi
xdotool key Escape
forms_closed() { ! xdotool search --onlyvisible --name "Postaci kanoniczne" >/dev/null 2>&1; }
wait_until 10 forms_closed || { echo "Esc left the window of forms open"; exit 1; }
echo "end-to-end: the window of forms showed the minimal form of ab+c and Esc closed it"
wait_until 10 window_is_active || { echo "the window did not become active again"; exit 1; }

# Characters that Windows-1250 cannot hold are left out of a paste, and so is what follows
# its line break; one line says what. (Pasted, not typed: xdotool types such a character by
# mapping a spare key to it for a moment, and the program may read the keyboard's map only
# after it is undone, so that the key brings no character at all.) Tab from the list goes
# round to the expression field, selecting its text.
printf '中a😀\nb+c' | xclip -i -selection clipboard &
clipboard_owner=$!
wait_until 10 clipboard_holds $'中a😀\nb+c' || { echo "xclip did not take the clipboard"; exit 1; }
xdotool key Tab ctrl+v shift+Tab
dropped="Pominięto 2 znaki, których nie ma w Windows-1250 (U+4E2D, U+1F600), i 3 znaki po końcu wiersza."
if ! wait_until 10 list_holds "$expected"$'\n'"$dropped"; then
    echo "pasted 中a😀, a line break and b+c; the list then held:"
    timeout 5 xclip -o -selection clipboard 2>/dev/null || true
    exit 1
fi
echo "end-to-end: the characters left out were named in one line"

# A full field takes no more typing, and says so once for the keys typed on.
head -c 4194304 /dev/zero | tr '\0' 1 | xclip -i -selection clipboard &
clipboard_owner="$clipboard_owner $!"
clipboard_is_long() { (($(timeout 5 xclip -o -selection clipboard 2>/dev/null | wc -c) == 4194304)); }
wait_until 10 clipboard_is_long || { echo "xclip did not take the clipboard"; exit 1; }
xdotool key Tab ctrl+v
xdotool type --delay 20 'xxxxx'
xdotool key shift+Tab
full="Pole jest pełne: mieści najwyżej 4194304 znaki; dalszych znaków nie dopisano."
if ! wait_until 20 list_holds "$expected"$'\n'"$dropped"$'\n'"$full"; then
    echo "pasted 4194304 characters, typed five more; the list then held:"
    timeout 5 xclip -o -selection clipboard 2>/dev/null | cut -c 1-200 || true
    exit 1
fi
echo "end-to-end: a full field said so once"

# 2^26 rows take far longer than this test (the empty group keeps the table from being
# compiled, so every row is rewritten as text). Saving while they are being made is refused;
# the line that says so comes after the table's end, which Esc brings.
start_long_run() {
    local before
    xdotool key Tab ctrl+a
    xdotool type --delay 5 'abcdefghijklmnopqrstuvwxyz()'
    before=$(cpu_ticks)
    xdotool key Return
    # The run is under way once it has taken half a second of processor time.
    if ! wait_until 20 cpu_grew_past $((before + $(getconf CLK_TCK) / 2)); then
        program_ended && echo "the program ended during a run" || echo "the run did not start"
        exit 1
    fi
}
start_long_run
# The list's menu from the keyboard: "Zapisz jako…" is third from its end. Keys typed while
# the menu is open are the menu's, even those the program reads after it has closed: the
# next ones wait for it to go. Esc, until the window takes it as its own again (for a moment
# after a menu it does not); End then selects the list's last line alone, which Ctrl+C
# copies.
windows_shown() { (($(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l) == $1)); }
# Which of the menu's entries are enabled depends on the current line: first the list's rows
# must have come, its first row current and selected (End, then Home: a key that leaves the
# current line where it is selects nothing), which Ctrl+C then copies.
first_row_selected() {
    xdotool key End Home ctrl+c
    clipboard_holds "00000000000000000000000000 || 0"
}
xdotool key shift+Tab
wait_until 20 first_row_selected || { echo "no row came into the list"; exit 1; }
xdotool key Menu
wait_until 10 windows_shown 2 || { echo "the list's menu did not open"; exit 1; }
xdotool key Up Up Up Return
wait_until 10 windows_shown 1 || { echo "the list's menu did not close"; exit 1; }
refused="Zapis niemożliwy: tabela jest jeszcze tworzona."
stopped_with_refusal_last() {
    xdotool key Escape End ctrl+c
    clipboard_holds "$refused"
}
if ! wait_until 10 stopped_with_refusal_last; then
    echo "saving during a run, then Esc; the list's last line was:"
    timeout 5 xclip -o -selection clipboard 2>/dev/null || true
    exit 1
fi
echo "end-to-end: the refused save's line came after the stopped table"

# Closed during a run, the program ends.
start_long_run
xdotool key alt+F4
start=$(date +%s%N)
if ! wait_until 10 program_ended; then
    echo "the program still runs 10 s after its window was closed during a run"
    exit 1
fi
echo "end-to-end: closed during a run, the program ended after $((($(date +%s%N) - start) / 1000000)) ms"
