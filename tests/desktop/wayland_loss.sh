#!/usr/bin/env bash
# The Wayland compositor killed (SIGKILL) under the running program, as a
# crashed or ended desktop session ends it: the run ends as closing the
# visible screen would, with status 1. A headless weston of its own has no
# pointer, so the program is driven to its microstrip screen through AT-SPI,
# as a screen reader drives it, on a private session bus; the entry typed
# into H reaches the value file.
#   tests/desktop/wayland_loss.sh VELMORAD
set -euo pipefail
export LC_ALL=C
velmorad=$(realpath "$1")
readonly start_timeout=10 exit_timeout=10

if [ -z "${VELMORAD_PRIVATE_BUS:-}" ]; then
    work=$(mktemp -d /tmp/velmorad-wayland-loss.XXXXXX)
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
weston_pid='' program_pid=''
cleanup() {
    [ -z "$program_pid" ] || kill "$program_pid" 2>/dev/null || true
    [ -z "$weston_pid" ] || kill "$weston_pid" 2>/dev/null || true
    wait 2>/dev/null || true
}
trap cleanup EXIT
fail() {
    echo "wayland-loss: FAIL: $*" >&2
    tail -n 5 "$work/program.err" 2>/dev/null >&2 || true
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

unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP QT_SCALE_FACTOR
weston --backend=headless-backend.so --socket=velmorad-test --idle-time=0 >"$work/weston.log" 2>&1 &
weston_pid=$!
socket_ready() { [ -S "$XDG_RUNTIME_DIR/velmorad-test" ]; }
wait_until "$start_timeout" socket_ready || fail "weston did not start: $(tail -n 3 "$work/weston.log")"
export WAYLAND_DISPLAY=velmorad-test QT_QPA_PLATFORM=wayland

dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null
/usr/bin/python3 -c 'import pyatspi; pyatspi.Registry.getDesktop(0)'
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

(cd "$work/run" && exec "$velmorad") >"$work/program.out" 2>"$work/program.err" &
program_pid=$!

/usr/bin/python3 - "$start_timeout" <<'READER' || fail "the program could not be driven to its microstrip screen"
import sys
import time

import pyatspi

TIMEOUT = float(sys.argv[1])


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def control(role, name):
    for program in pyatspi.Registry.getDesktop(0):
        if program is None or program.name != "velmorad":
            continue
        for node in walk(program):
            if (node.getRoleName() == role and node.name == name
                    and node.getState().contains(pyatspi.STATE_SHOWING)):
                return node
    return None


def wait_for(role, name):
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        try:
            found = control(role, name)
        except Exception:  # a window going away mid-walk
            found = None
        if found is not None:
            return found
        time.sleep(0.1)
    sys.exit("no %s %r within %gs" % (role, name, TIMEOUT))


wait_for("push button", "Agree").queryAction().doAction(0)
wait_for("push button", "Microstrip").queryAction().doAction(0)
wait_for("push button", "Calculate")
wait_for("text", "H").queryEditableText().setTextContents("33")
READER

kill -KILL "$weston_pid"
wait "$weston_pid" 2>/dev/null || true
weston_pid=
ended() { ! kill -0 "$program_pid" 2>/dev/null; }
wait_until "$exit_timeout" ended || fail "the program did not end after the compositor"
status=0
wait "$program_pid" || status=$?
program_pid=
[ "$status" = 1 ] || fail "the program ended with status $status, expected 1"
[ "$(head -n1 "$work/run/velmorad.dat" | tr -d '\r')" = 33 ] || fail "the entry H = 33 was not saved"
[ "$(wc -l <"$work/run/velmorad.dat")" = 36 ] || fail "velmorad.dat is not 36 lines"
echo "PASS: the compositor's end saves the visible calculator screen's entries" >&2
