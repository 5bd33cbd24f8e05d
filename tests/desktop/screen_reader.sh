#!/usr/bin/env bash
# One run of the real program with a private session bus and accessibility
# bus, driven to its end by a screen reader's calls alone
# (tests/desktop/reader.py), which presses buttons and types through AT-SPI
# just as it does for a blind user; on Wayland (a headless weston of its
# own, which has no pointer to click with) or on X11 (a private Xvfb). The
# program is started without a platform named, so it picks the session's;
# on X11 the session also names a Wayland compositor that does not answer.
# On Wayland its log then shows every screen's window, the notice's empty
# title (not the program's name), and the notice's parent: the calculator
# screen's window.
#   tests/desktop/screen_reader.sh wayland|x11 VELMORAD
set -euo pipefail
export LC_ALL=C
session=$1
velmorad=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
# Bounds for a loaded 2-core machine; a run that passes never waits them out.
readonly start_timeout=30 reader_timeout=30 exit_timeout=30

if [ -z "${VELMORAD_PRIVATE_BUS:-}" ]; then
    # A session bus of its own, which ends with the script; the services it
    # starts (the accessibility bus) find their sockets under this home.
    work=$(mktemp -d /tmp/velmorad-reader.XXXXXX)
    export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/home/.config
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$work/run"
    chmod 0700 "$XDG_RUNTIME_DIR"
    # shellcheck disable=SC2064 # $work is fixed now
    trap "[ \"\${VELMORAD_KEEP_TEST_DIR:-0}\" = 1 ] && echo 'kept $work' >&2 || rm -rf '$work'" EXIT
    status=0
    VELMORAD_PRIVATE_BUS=$work timeout 90 dbus-run-session -- bash "$0" "$@" || status=$?
    exit "$status"
fi

work=$VELMORAD_PRIVATE_BUS
weston_pid='' xvfb_pid='' program_pid=''
cleanup() {
    [ -z "$program_pid" ] || kill "$program_pid" 2>/dev/null || true
    [ -z "$weston_pid" ] || kill "$weston_pid" 2>/dev/null || true
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
}
trap cleanup EXIT
fail() {
    echo "$session: FAIL: $*" >&2
    tail -n 5 "$work/program.err" 2>/dev/null | grep -v '^\[' >&2 || true
    exit 1
}
wait_until() {
    local tries=$(($1 * 10))
    shift
    until "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}

unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP QT_SCALE_FACTOR

if [ "$session" = wayland ]; then
    weston --backend=headless-backend.so --socket=velmorad-test --idle-time=0 \
        >"$work/weston.log" 2>&1 &
    weston_pid=$!
    socket_ready() { [ -S "$XDG_RUNTIME_DIR/velmorad-test" ]; }
    wait_until "$start_timeout" socket_ready || fail "weston did not start: $(tail -n 3 "$work/weston.log")"
    export WAYLAND_DISPLAY=velmorad-test
else
    # A number drawn at random, as the driver's start_x explains; Xvfb ends
    # at once when it is taken.
    x_settled() { [ -n "$(head -n1 "$work/display")" ] || ! kill -0 "$xvfb_pid" 2>/dev/null; }
    for _ in 1 2 3 4 5; do
        DISPLAY=:$((1000 + RANDOM % 30000))
        Xvfb "$DISPLAY" -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
            3>"$work/display" >"$work/xvfb.log" 2>&1 &
        xvfb_pid=$!
        wait_until "$start_timeout" x_settled || true
        [ -z "$(head -n1 "$work/display")" ] || break
    done
    [ -n "$(head -n1 "$work/display")" ] || fail "Xvfb gave no display"
    # A Wayland session whose compositor cannot be reached: the program
    # falls back to X11 instead of ending before any window.
    export DISPLAY WAYLAND_DISPLAY=no-such-compositor XDG_SESSION_TYPE=wayland
fi

# The accessibility bus and its registry, up before the program looks for them.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null
/usr/bin/python3 -c 'import pyatspi; pyatspi.Registry.getDesktop(0)'
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

(cd "$work/run" && WAYLAND_DEBUG=client exec "$velmorad") >"$work/program.out" 2>"$work/program.err" &
program_pid=$!

/usr/bin/python3 "$here/reader.py" "$reader_timeout" || fail "the screen reader's run failed"

ended() { ! kill -0 "$program_pid" 2>/dev/null; }
wait_until "$exit_timeout" ended || fail "the program did not end after Quit"
status=0
wait "$program_pid" || status=$?
program_pid=
[ "$status" = 0 ] || fail "the program ended with status $status"
[ "$(head -n1 "$work/run/velmorad.dat" | tr -d '\r')" = 8 ] || fail "Quit did not write the entry H = 8"
[ "$(wc -l <"$work/run/velmorad.dat")" = 36 ] || fail "velmorad.dat is not 36 lines"
echo "$session: the run ended through Quit with velmorad.dat written" >&2
if [ "$session" != wayland ]; then
    echo "PASS: a screen reader hears and drives the program on X11" >&2
    exit 0
fi

# Every screen's window, by title; e1's is empty (a zero-width space).
log=$work/program.err
titles=$(grep -o 'xdg_toplevel@[0-9]*\.set_title("[^"]*")' "$log") || fail "no window titles in the Wayland log"
while read -r title; do echo "wayland: $title" >&2; done <<<"$titles"
grep -q 'set_title("Brenwick Crosstalk Calculator")' <<<"$titles" || fail "c_open never appeared"
[ "$(grep -c 'set_title("Brenwick")' <<<"$titles")" -ge 2 ] || fail "config and micro did not both appear"
grep -q 'set_title("velmorad")' <<<"$titles" && fail "a window is titled with the program's name"
zero_width_space=$(printf '\xe2\x80\x8b')
notice=$(grep -F "set_title(\"$zero_width_space\")" <<<"$titles" | head -n1 | grep -o 'xdg_toplevel@[0-9]*') ||
    fail "the notice's window has no empty title"
# The calculator screen is the last window titled Brenwick before the notice.
micro=$(sed -n "1,/^$notice\./p" <<<"$titles" | grep 'set_title("Brenwick")' | tail -n1 | grep -o 'xdg_toplevel@[0-9]*')
parent=$(grep -o "$notice\.set_parent([^)]*)" "$log" | tail -n1 | grep -o '(.*)' | tr -d '()')
echo "wayland: the notice $notice has the parent ${parent:-none}; micro is $micro" >&2
[ "$parent" = "$micro" ] || fail "the notice's parent is not the calculator screen's window"
echo "PASS: the program runs on Wayland and a screen reader hears and drives it" >&2
