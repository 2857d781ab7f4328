#!/usr/bin/env bash
# Drives the real window program as a person would, on its own virtual X server with a window
# manager, and prints how promptly the window answers while it works: the worst answer to the
# window manager's ping (target 100 ms) in each scenario, beside that scenario's own figure.
# Ends with the command line's peak memory on all cores and on one.
# Needs the build (BUILD_DIR, default build; SCENARIOS="2 6" runs only those; XPING the ping
# tool where it is not beside the repository; SAVE_DIR where
# scenario 11 saves, default a temporary directory) and the packages
# xvfb openbox xdotool xclip time python3-xlib.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
xping=${XPING:-$here/xping.py}
cd "$here/.."
build=${BUILD_DIR:-build}
window_program=$build/ui/analizator
cli_program=$build/cli/analizator-cli
title="Analizator wyrażeń logicznych"
expression20='(a+b)(c^d)+~(e>f)=(g+h*i)^(j>k)+l(m+n)~o+(p^q)r>s+t'
expression24="$expression20^(uv>w)x"
forms_title="Postaci kanoniczne i siatka Karnaugha"
ping_interval=20
scenarios=" ${SCENARIOS:-1 2 3 4 5 6 7 8 9 10 11 12 13} "
want() { [[ $scenarios == *" $1 "* ]]; }

missing=()
for tool in Xvfb:xvfb openbox:openbox xdotool:xdotool xclip:xclip taskset:util-linux; do
    command -v "${tool%%:*}" >/dev/null || missing+=("${tool#*:}")
done
[[ -x /usr/bin/time ]] || missing+=(time)
/usr/bin/python3 -c 'import Xlib' 2>/dev/null || missing+=(python3-xlib)
if ((${#missing[@]} > 0)); then
    echo "missing: ${missing[*]} (apt-get install ${missing[*]})" >&2
    exit 1
fi
for file in "$window_program" "$cli_program" "$xping"; do
    [[ -e $file ]] || { echo "missing: $file (build first, or set BUILD_DIR)" >&2; exit 1; }
done

work=$(mktemp -d)
server=""
manager=""
cleanup() {
    [[ -n $manager ]] && kill "$manager" 2>/dev/null
    [[ -n $server ]] && kill "$server" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# -displayfd lets the server take a free display itself: no race with other servers.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
server=$!
for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    sleep 0.1
done
[[ -s $work/display ]] || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=:$(head -1 "$work/display")
unset XAUTHORITY
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
openbox >"$work/openbox.log" 2>&1 &
manager=$!
# A desktop has its window manager running before any program starts.
wm_ready() {
    /usr/bin/python3 - <<'EOF' 2>/dev/null
from Xlib import display
d = display.Display()
r = d.screen().root.get_full_property(d.intern_atom('_NET_SUPPORTING_WM_CHECK'), 0)
raise SystemExit(0 if r and r.value else 1)
EOF
}
for _ in $(seq 100); do
    wm_ready && break
    sleep 0.1
done
wm_ready || { echo "openbox did not start" >&2; exit 1; }

# A pipe that is never written: read -t on it sleeps without starting a process.
exec {sleeper}<> <(:)
nap() { read -r -t "$1" -u "$sleeper" _; }
now_us() { NOW=${EPOCHREALTIME/./}; }

# utime + stime of the whole process, in clock ticks.
cpu_read() {
    local -a fields
    read -r -a fields 2>/dev/null <"/proc/$1/stat" || return 1
    [[ ${fields[2]} != Z ]] || return 1
    CPU=$((fields[13] + fields[14]))
}
ticks=$(getconf CLK_TCK)

# Polls the process's CPU time every 5 ms until it has not grown for QUIET polls in a row or
# LIMIT seconds pass. Sets LAST_GROWTH (us, the poll that last saw it grow, or the start),
# GREW (1 if it grew at all), QUIET_AT (us), POLL_US (mean poll interval), QUIET_OK (1 if it
# went quiet).
cpu_quiet() {
    local pid=$1 quiet=$2 limit_us=$(($3 * 1000000)) start same=0 polls=0 previous
    now_us
    start=$NOW
    LAST_GROWTH=$start QUIET_OK=0 GREW=0
    cpu_read "$pid" || { QUIET_AT=$start POLL_US=0 QUIET_OK=1; return; }
    previous=$CPU
    while :; do
        nap 0.005
        now_us
        polls=$((polls + 1))
        if ! cpu_read "$pid"; then
            QUIET_OK=1
            break
        fi
        if ((CPU > previous)); then
            previous=$CPU
            LAST_GROWTH=$NOW GREW=1
            same=0
        elif ((++same >= quiet)); then
            QUIET_OK=1
            break
        fi
        ((NOW - start < limit_us)) || break
    done
    QUIET_AT=$NOW
    POLL_US=$(((NOW - start) / polls))
}

busy() { # whether the process uses CPU over 200 ms
    local before
    cpu_read "$1" || return 1
    before=$CPU
    nap 0.2
    cpu_read "$1" && ((CPU > before))
}

alive() { # running, not a zombie
    local -a fields
    read -r -a fields 2>/dev/null <"/proc/$1/stat" && [[ ${fields[2]} != Z ]]
}
wait_exit() { # pid, limit seconds; sets NOW at the moment it was seen gone
    local until_us
    now_us
    until_us=$((NOW + $2 * 1000000))
    while alive "$1"; do
        nap 0.005
        now_us
        ((NOW < until_us)) || return 1
    done
}
kb() { sed -n "s/^$2:[[:space:]]*\([0-9]*\) kB/\1/p" "/proc/$1/status" 2>/dev/null; }
mb() { awk -v k="${1:-0}" 'BEGIN { printf "%.1f MB", k / 1024 }'; }
ms() { echo $((($1 + 500) / 1000)); }

# The window manager's ping, in the background, while an action goes on.
ping_start() { # window, then whether to give the pinger a moment to connect first
    /usr/bin/python3 "$xping" "$1" "$ping_interval" 900 >"$work/ping" 2>"$work/ping.err" &
    PING_PID=$!
    [[ ${2:-wait} == wait ]] && nap 1
}
ping_stop() { # sets PW (worst ms), PA (answered), PS (sent)
    kill -TERM "$PING_PID" 2>/dev/null
    wait_exit "$PING_PID" 10 || kill -9 "$PING_PID" 2>/dev/null
    wait "$PING_PID" 2>/dev/null
    PING_PID=""
    read -r PW PA PS <"$work/ping" || { PW=? PA=? PS=?; }
}

# Per-scenario state, so a scenario that fails still prints what it had.
phase_text=""
worst_all=0 answered_all=0 sent_all=0
phase() { # label: takes PW/PA/PS into the scenario's line
    phase_text+="${phase_text:+; }$1 worst $PW ms"
    [[ $PW =~ ^[0-9]+$ ]] && ((PW > worst_all)) && worst_all=$PW
    [[ $PA =~ ^[0-9]+$ ]] && answered_all=$((answered_all + PA))
    [[ $PS =~ ^[0-9]+$ ]] && sent_all=$((sent_all + PS))
}
figures=""
figure() { figures+="${figures:+; }$*"; }
report() { # scenario name
    local worst=$worst_all
    ((sent_all == 0)) && worst=-
    printf '%-28s worst %5s ms (target 100)  answered %11s  %s\n' "$1" "$worst" \
        "$answered_all/$sent_all" "$figures${phase_text:+ [$phase_text]}"
}

# A hung server must not hang the run.
xdo() { timeout 20 xdotool "$@"; }

PID="" W="" PING_PID="" CLIP_PID=""
start_program() {
    "$window_program" >"$work/program.log" 2>&1 &
    PID=$!
    W=$(timeout 60 xdotool search --sync --onlyvisible --name "$title" 2>/dev/null | head -1)
    [[ -n $W ]]
}
stop_scenario() {
    [[ -n $PING_PID ]] && kill "$PING_PID" 2>/dev/null
    [[ -n $CLIP_PID ]] && kill "$CLIP_PID" 2>/dev/null
    if [[ -n $PID ]] && alive "$PID"; then
        kill "$PID" 2>/dev/null
        wait_exit "$PID" 10 || kill -9 "$PID" 2>/dev/null
    fi
    wait 2>/dev/null
}
fail() { # reason: the scenario's line with what it had, then out
    figure "FAILED: $*"
    if command -v import >/dev/null && [[ -n $W ]]; then
        mkdir -p "$build/latency"
        import -window "$W" "$build/latency/$scenario_file.png" 2>/dev/null &&
            figure "window in $build/latency/$scenario_file.png"
    fi
    report "$scenario_name"
    exit 1
}
begin() { # name
    scenario_name=$1
    scenario_file=$(tr -c 'a-zA-Z0-9\n' '-' <<<"$1")
    trap stop_scenario EXIT
    start_program || fail "no window within 60 s"
}

# The list's client area starts at 8, 96.
click_list() { xdo mousemove --window "$W" 108 126 click 1; }
clipboard() { timeout "${1:-60}" xclip -o -selection clipboard 2>/dev/null; }
# Copies the whole list as a person would, again after a while until the clipboard holds
# EXPECTED or TRIES are used up (a loaded machine may be slow to show the rows). Sets got and
# try.
copy_list_until() { # expected tries
    got="" try=0
    for try in $(seq "$2"); do
        nap 0.3
        click_list
        xdo key ctrl+a ctrl+c
        nap 0.2
        got=$(clipboard 10)
        [[ $got == "$1" ]] && break
        nap "$try"
    done
}

# Offers FILE on the clipboard, as another program would, and pastes it over the field.
paste_file() {
    xclip -quiet -selection clipboard -i "$1" >/dev/null 2>&1 &
    CLIP_PID=$!
    for _ in $(seq 50); do
        timeout 2 xclip -o -selection clipboard -t TARGETS >/dev/null 2>&1 && break
        nap 0.2
    done
    now_us
    PASTE_US=$NOW
    xdo key ctrl+a ctrl+v
}
# Waits for the program to go idle after a paste; then the field is read back through the
# clipboard. Sets PASTED (bytes read back).
check_field() { # expected bytes
    cpu_quiet "$PID" 100 120
    xdo key ctrl+a ctrl+c
    # The program taking the clipboard ends the xclip that offered the paste.
    [[ -n $CLIP_PID ]] && wait_exit "$CLIP_PID" 10
    CLIP_PID=""
    PASTED=$(clipboard | wc -c)
    [[ $PASTED == "$1" ]]
}
# Waits until the process has been idle for a while; sets RUN_MS from START_US to the last
# CPU growth.
wait_idle() { # limit seconds
    cpu_quiet "$PID" 100 "$1"
    RUN_MS=$(ms $((LAST_GROWTH - START_US)))
    ((QUIET_OK))
}

# Pastes the 17-variable expression, starts its run with the pinger watching, and fails
# unless the run is under way a second later.
start_costly_run() {
    paste_file "$work/e17"
    check_field "$(wc -c <"$work/e17")" || fail "the field holds $PASTED of $(wc -c <"$work/e17") characters"
    ping_start "$W"
    xdo key Return
    nap 1
    busy "$PID" || fail "no run going 1 s after Enter"
}

# Expressions over the first N letters of about SIZE bytes: groups with every operator,
# letters rotated from one repetition to the next; parentheses balanced and no operator doubled.
make_expression() { # n size file
    awk -v n="$1" -v size="$2" 'BEGIN {
        letters = substr("abcdefghijklmnopqrstuvwxyz", 1, n)
        joins[1] = "^"; joins[2] = "+"; joins[3] = "="; joins[4] = ""
        out = ""
        for (k = 0; length(out) < size; k++) {
            unit = ""
            for (i = 0; i < n; i += 2) {
                x = substr(letters, (i + k) % n + 1, 1); y = substr(letters, (i + 1 + k) % n + 1, 1)
                p = (i / 2 + k) % 5
                piece = p == 0 ? "(" x "+" y ")" : p == 1 ? x "~" y : p == 2 ? "(" x ">" y ")" \
                      : p == 3 ? "~(" x "^" y ")" : x "*" y
                unit = unit (i ? joins[(i / 2 + k) % 4 + 1] : "") piece
            }
            out = out (k ? "+" : "") unit
        }
        printf "%s", out
    }' >"$3"
    if (($(tr -cd '(' <"$3" | wc -c) != $(tr -cd ')' <"$3" | wc -c))) ||
        grep -qF -e '**' -e '++' -e '^^' -e '==' "$3"; then
        echo "generated expression $3 would not pass the input check" >&2
        return 1
    fi
}
make_expression 14 30000 "$work/e14" || exit 1
make_expression 17 30000 "$work/e17" || exit 1
# A '~~' after the first operand keeps the table from being compiled (a leading one no longer
# does: it is a choice, nor does an empty group), and the piece has too many variables to be
# tabulated: its 2^17 rows of 30 KB are rewritten as text, a run of seconds. (With 20
# variables the window refuses it: the rows of a text that does not compile are judged at its
# length.)
{ printf 'a+~~'; cat "$work/e17"; } >"$work/e17.text" && mv "$work/e17.text" "$work/e17"
# 1,000,000 characters without variables, ending on an operand, parentheses balanced.
awk 'BEGIN { u = "(1+0)*~0^"; for (i = int(999999 / length(u)); i > 0; i--) printf "%s", u
             printf "1" }' >"$work/e1m"
rows_abc=$'000 || 0\n100 || 0\n010 || 0\n110 || 1\n001 || 1\n101 || 1\n011 || 1\n111 || 1'

source bench/cores.sh
cores=${#usable_cores[@]}
echo "== cores: $cores; $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "== build: $build; commit $(git rev-parse --short HEAD 2>/dev/null)$(git diff --quiet HEAD 2>/dev/null || echo ', work tree changed')"
echo "== display $DISPLAY (Xvfb 1280x800, openbox); ping every $ping_interval ms"
echo

# 1. Typed at once, no click: the focus must already be in the expression field.
want 1 && (
    begin "1 type at once"
    ping_start "$W" nowait
    xdo type --delay 20 'ab+c'
    xdo key Return
    copy_list_until "$rows_abc" 5
    ping_stop
    phase "typing"
    if [[ $got == "$rows_abc" ]]; then
        figure "8 rows of ab+c arrived: yes (copy try $try)"
    else
        active=no
        [[ $(xdo getactivewindow 2>/dev/null) == "$W" ]] && active=yes
        figure "8 rows of ab+c arrived: NO, the clipboard held: $(printf '%s' "$got" | head -c 80 | tr '\n' '|') (window active now: $active)"
    fi
    report "$scenario_name"

    # Baselines for later lines: the idle window's answers, and closing it with nothing to stop.
    ping_start "$W"
    nap 3
    ping_stop
    worst_all=0 answered_all=0 sent_all=0 phase_text="" figures=""
    phase "idle 3 s"
    now_us
    START_US=$NOW
    xdo key alt+F4
    if wait_exit "$PID" 20; then
        figure "closing the idle window: process exited after $(ms $((NOW - START_US))) ms"
    else
        figure "closing the idle window: still running after 20 s"
    fi
    report "  idle window (baseline)"
)

# 2. 1 MB pasted into the field, then run.
want 2 && (
    begin "2 paste 1 MB"
    ping_start "$W"
    # The blinking cursor keeps the window from going quite idle, so the cost of each step is
    # the CPU time it took, not the time until the last tick.
    cpu_read "$PID"
    before=$CPU
    paste_file "$work/e1m"
    cpu_quiet "$PID" 100 120
    cpu_read "$PID"
    paste_cpu=$(((CPU - before) * 1000 / ticks))
    ok=1
    check_field 1000000 || ok=0
    ping_stop
    phase "paste"
    figure "paste took $paste_cpu ms of CPU"
    figure "field holds $PASTED of 1000000 characters"
    ((ok)) || fail "the field does not hold the whole paste"
    ping_start "$W"
    cpu_read "$PID"
    before=$CPU
    xdo key Return
    cpu_quiet "$PID" 100 120
    cpu_read "$PID"
    nap 0.5
    ping_stop
    phase "run"
    figure "run took $(((CPU - before) * 1000 / ticks)) ms of CPU"
    click_list
    xdo key ctrl+a ctrl+c
    nap 0.3
    figure "list holds: $(clipboard 10 | head -c 60 | tr '\n' '|')"
    report "$scenario_name"
)

# 3. 2^14 rows of a 30 KB expression, to the end of the run.
want 3 && (
    begin "3 14 variables, 30 KB"
    paste_file "$work/e14"
    check_field "$(wc -c <"$work/e14")" || fail "the field holds $PASTED of $(wc -c <"$work/e14") characters"
    cpu_read "$PID"
    cpu_before=$CPU
    ping_start "$W"
    now_us
    START_US=$NOW
    xdo key Return
    wait_idle 300 || figure "still busy after 300 s"
    cpu_read "$PID"
    cpu_used=$((CPU - cpu_before))
    ping_stop
    phase "run"
    figure "run took $RUN_MS ms wall, $(awk -v t="$cpu_used" -v h="$ticks" 'BEGIN { printf "%.2f", t / h }') s CPU"
    click_list
    xdo key ctrl+a ctrl+c
    wait_idle 120
    clipboard 120 >"$work/rows14"
    "$cli_program" - <"$work/e14" | head -c -1 >"$work/cli14"
    same=no
    cmp -s "$work/rows14" "$work/cli14" && same=yes
    figure "$(($(wc -l <"$work/rows14") + 1)) rows, same as analizator-cli: $same"
    report "$scenario_name"
)

# 4. Esc during a 2^17-row run: how soon the work stops.
want 4 && (
    begin "4 Esc on 17 variables, 30 KB"
    start_costly_run
    now_us
    escape_at=$NOW
    xdo key Escape
    now_us
    sent_in=$(ms $((NOW - escape_at)))
    cpu_quiet "$PID" 3 30
    nap 0.5
    ping_stop
    phase "run and Esc"
    polled="CPU polled every $(awk -v u="$POLL_US" 'BEGIN { printf "%.1f", u / 1000 }') ms"
    if ((QUIET_OK && GREW)); then
        figure "cancel $(ms $((LAST_GROWTH - escape_at))) ms (target 50), counted from starting xdotool, which took $sent_in ms to send Esc and end; $polled"
    elif ((QUIET_OK)); then
        figure "cancel <= $sent_in ms (target 50): no CPU used after xdotool, which sent Esc, ended; $polled"
    else
        figure "cancel: CPU still in use 30 s after Esc"
    fi
    click_list
    xdo key ctrl+a ctrl+c
    cpu_quiet "$PID" 100 120
    last=$(clipboard 120 | tail -n 1)
    figure "last line: $last"
    report "$scenario_name"
)

# 5. A new run started while a 2^17-row run goes on.
want 5 && (
    begin "5 new run during a run"
    start_costly_run
    xdo key ctrl+a
    xdo type --delay 20 'ab+c'
    now_us
    START_US=$NOW
    xdo key Return
    cpu_quiet "$PID" 3 30
    stopped=$(ms $((LAST_GROWTH - START_US)))
    ((GREW)) || stopped="<= $stopped"
    nap 0.5
    ping_stop
    phase "run, then new run"
    ((QUIET_OK)) && figure "old run's work stopped $stopped ms after starting the Enter key" ||
        figure "CPU still in use 30 s after the new Enter"
    copy_list_until "$rows_abc" 3
    [[ $got == "$rows_abc" ]] && figure "list then holds the 8 rows of ab+c: yes" ||
        figure "list then holds the 8 rows of ab+c: NO ($(printf '%s' "$got" | wc -l) newlines)"
    report "$scenario_name"
)

# Pastes EXPRESSION (default the 24-variable benchmark) into the expression field and runs it
# to its end.
run_expression() { # [expression]
    local expression=${1:-$expression24}
    printf '%s' "$expression" >"$work/pasted"
    paste_file "$work/pasted"
    check_field ${#expression} || fail "the field holds $PASTED of ${#expression} characters"
    now_us
    START_US=$NOW
    xdo key Return
    wait_idle 300 || fail "run still busy after 300 s"
}

# 6. Copying all 2^24 rows, and another program reading them.
want 6 && (
    begin "6 copy 2^24 rows"
    run_expression
    figure "run took $RUN_MS ms"
    rss_before=$(kb "$PID" VmRSS)
    hwm_before=$(kb "$PID" VmHWM)
    ping_start "$W"
    click_list
    xdo key ctrl+a
    now_us
    START_US=$NOW
    xdo key ctrl+c
    wait_idle 300 || figure "copy still busy after 300 s"
    ping_stop
    phase "copy"
    rss_after=$(kb "$PID" VmRSS)
    hwm_after=$(kb "$PID" VmHWM)
    figure "copy took $RUN_MS ms"
    figure "VmRSS $(mb "$rss_before") before (baseline), $(mb "$rss_after") after: +$(mb $((rss_after - rss_before))); VmHWM $(mb "$hwm_before") before, $(mb "$hwm_after") after"
    ping_start "$W"
    now_us
    START_US=$NOW
    bytes=$(clipboard 300 | wc -c)
    now_us
    ping_stop
    phase "xclip reading"
    expected=$((16777216 * 30 - 1))
    verdict=NO
    ((bytes == expected)) && verdict=yes
    figure "xclip read $bytes bytes of $expected ($verdict) in $(ms $((NOW - START_US))) ms"
    figure "VmHWM after reading $(mb "$(kb "$PID" VmHWM)")"
    report "$scenario_name"
)

# 7. Alt+F4 during a 2^17-row run.
want 7 && (
    begin "7 close during a run"
    start_costly_run
    now_us
    START_US=$NOW
    xdo key alt+F4
    gone="" exited=""
    while :; do
        now_us
        if [[ -z $gone ]] && ! xdo getwindowname "$W" >/dev/null 2>&1; then
            gone=$(ms $((NOW - START_US)))
            # A window that is gone answers no ping: stop counting here.
            ping_stop
        fi
        if ! alive "$PID"; then
            exited=$(ms $((NOW - START_US)))
            break
        fi
        ((NOW - START_US < 20000000)) || break
        nap 0.01
    done
    [[ -n $PING_PID ]] && ping_stop
    phase "run and close"
    [[ -n $exited ]] && figure "process exited after $exited ms (target 1000)" ||
        figure "process still running 20 s after Alt+F4"
    [[ -n $gone ]] && figure "window gone after $gone ms" || figure "window still there"
    report "$scenario_name"
)

# Resizes window W to each WxH in turn, as another program or a person dragging its edge would,
# each with the pinger watching until the window is idle again.
resize_through() { # label sizes...
    local label=$1 size geometry
    shift
    for size in "$@"; do
        ping_start "$W"
        now_us
        START_US=$NOW
        xdo windowsize "$W" "${size%x*}" "${size#*x}"
        wait_idle 60 || figure "still busy 60 s after the resize to $size"
        ping_stop
        phase "$label to $size"
        geometry=$(xdo getwindowgeometry "$W" | sed -n 's/.*Geometry: *//p')
        figure "$label to $size: window $geometry, idle after $RUN_MS ms"
    done
}

# 9. The main window resized far beyond the screen and back.
want 9 && (
    begin "9 resize to huge sizes"
    resize_through "main" 7680x4320 32000x32000 536x358
    figure "VmHWM $(mb "$(kb "$PID" VmHWM)")"
    report "$scenario_name"
)

# 10. The forms window of the 20-variable expression (50 MB of lines): all of them copied, then
# the window resized far beyond the screen and back.
want 10 && (
    begin "10 forms window, 50 MB"
    main=$W
    run_expression "$expression20"
    # The list's menu; its last entry opens the forms window.
    xdo mousemove --window "$W" 108 126 click 3
    nap 0.5
    xdo key Up Return
    W=$(timeout 60 xdotool search --sync --onlyvisible --name "$forms_title" 2>/dev/null | head -1)
    [[ -n $W ]] || fail "no forms window within 60 s"
    now_us
    START_US=$NOW
    wait_idle 120 || fail "forms still being made after 120 s"
    figure "forms made in $RUN_MS ms"
    ping_start "$W"
    xdo mousemove --window "$W" 100 40 click 1
    xdo key ctrl+a
    now_us
    START_US=$NOW
    xdo key ctrl+c
    wait_idle 60 || figure "copy still busy after 60 s"
    ping_stop
    phase "copy"
    figure "copy idle after $RUN_MS ms"
    ping_start "$W"
    clipboard 120 >"$work/forms-copied"
    ping_stop
    phase "xclip reading"
    bytes=$(wc -c <"$work/forms-copied")
    # The window's labels of the minimal forms also give their sizes ("; 340 iloczynów, 2345
    # literałów" in their parentheses); the command line's text has none. The copy has no
    # '\n' after its last line.
    "$cli_program" --forms "$expression20" | head -c -1 >"$work/forms-expected"
    verdict=NO
    sed -E -e 's/^((Minimalna|Uproszczona) postać [^:]*); [0-9]+ [^,)]+, [0-9]+ [^)]+\):/\1):/' \
        -e 's/^((Minimalna|Uproszczona) postać [^ (:]+) \([0-9]+ [^,)]+, [0-9]+ [^)]+\):/\1:/' \
        "$work/forms-copied" | cmp -s - "$work/forms-expected" && verdict=yes
    figure "xclip read $bytes bytes, the command line's forms with the labels' sizes ($verdict)"
    resize_through "forms" 7680x4320 620x600
    W=$main
    report "$scenario_name"
)

# Opens "Zapisz jako…" from the list's menu into `dialog`; a loaded machine may be slow to
# show the menu, so again after a while.
open_save_dialog() {
    dialog=""
    for _ in 1 2 3; do
        click_list
        xdo click 3
        nap 0.5
        # Kopiuj, Kopiuj wszystko, Zapisz jako…
        xdo key Down Down Down Return
        dialog=$(timeout 10 xdotool search --sync --onlyvisible --name "Zapisz tabelę" 2>/dev/null | head -1)
        [[ -n $dialog ]] && break
        xdo key Escape
    done
    [[ -n $dialog ]] || fail "no file dialog"
}

# 11. Saving all 2^24 rows as CSV: the list's menu, the file dialog, the file written while the
#     window answers.
want 11 && (
    begin "11 save 2^24 rows as CSV"
    run_expression
    # SAVE_DIR (a directory of its own, made and removed here) may put the file in memory.
    saved=$(mktemp -d "${SAVE_DIR:-$work}/saved.XXXXXX")
    target=$saved/tabela.csv
    open_save_dialog
    nap 0.5
    xdo type --delay 5 "$target"
    ping_start "$W"
    now_us
    START_US=$NOW
    xdo key Return
    expected=855638125
    until [[ -e $target ]] && (($(stat -c %s "$target") == expected)); do
        nap 0.005
        now_us
        ((NOW - START_US < 120000000)) || break
    done
    now_us
    saved_ms=$(ms $((NOW - START_US)))
    ping_stop
    phase "save"
    size=$(stat -c %s "$target" 2>/dev/null || echo 0)
    figure "file complete after $saved_ms ms (target 500), $size of $expected bytes in ${SAVE_DIR:-$work}"
    rm -rf "$saved"
    report "$scenario_name"
)

# 12. The forms window of 65,536 one-letter parts: its lines and its chooser of 65,536
#     expressions, with the pinger on the main window from the menu's key on.
want 12 && (
    begin "12 forms of 65,536 parts"
    main=$W
    run_expression "$(awk 'BEGIN { for (i = 1; i < 65536; i++) printf "a;"; printf "a" }')"
    xdo mousemove --window "$W" 108 126 click 3
    nap 0.5
    ping_start "$W"
    now_us
    START_US=$NOW
    xdo key Up Return
    W=$(timeout 60 xdotool search --sync --onlyvisible --name "$forms_title" 2>/dev/null | head -1)
    [[ -n $W ]] || fail "no forms window within 60 s"
    wait_idle 120 || fail "forms still being made after 120 s"
    ping_stop
    phase "forms"
    figure "idle after $RUN_MS ms"
    W=$main
    report "$scenario_name"
)

# 13. The file dialog opened in /proc (the program started there), whose /proc/kmsg blocks a
#     reader for good; then Esc closes it.
want 13 && (
    begin_in() { # directory name
        scenario_name=$2
        scenario_file=$(tr -c 'a-zA-Z0-9\n' '-' <<<"$2")
        trap stop_scenario EXIT
        local here=$PWD
        cd "$1" && start_program
        local started=$?
        cd "$here"
        ((started == 0)) || fail "no window within 60 s"
    }
    window_program=$(realpath "$window_program")
    begin_in /proc "13 save dialog in /proc"
    run_expression ab+c
    ping_start "$W"
    open_save_dialog
    nap 3
    ping_stop
    phase "dialog open 3 s"
    ping_start "$W" nowait
    xdo key Escape
    gone=no
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "Zapisz tabelę" >/dev/null 2>&1 || { gone=yes; break; }
        nap 0.05
    done
    nap 1
    ping_stop
    phase "Esc"
    figure "dialog closed by Esc: $gone"
    report "$scenario_name"
)

# 8. The command line on rows of about 10 KB, stopped by a closed pipe after 500 MB.
want 8 && (
    scenario_name="8 command line"
    expression=$(printf '%s' {a..z} {A..Z})$(printf '%10000s' '')
    measure() { # label, prefix command...
        local label=$1 seconds kilobytes
        shift
        /usr/bin/time -f "%e %M" -o "$work/time" "$@" "$cli_program" "$expression" 2>/dev/null |
            head -c 500000000 >/dev/null
        # A command ended by a signal gets a line of its own before the figures.
        read -r seconds kilobytes < <(tail -n 1 "$work/time" 2>/dev/null) ||
            { echo "$label: no figure"; return; }
        awk -v l="$label" -v s="$seconds" -v k="$kilobytes" 'BEGIN {
            rate = s > 0 ? 500 / s : 0
            printf "%s: peak %.1f MB, %.2f s for 500 MB (%.0f MB/s)", l, k / 1024, s, rate }'
    }
    all=$(measure "all $cores cores (target peak < 64 MB)")
    one=$(measure "1 core (baseline)" $one_core)
    printf '%-28s %s; %s\n' "$scenario_name" "$all" "$one"
)
