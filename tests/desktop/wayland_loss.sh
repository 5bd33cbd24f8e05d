#!/usr/bin/env bash
# The Wayland compositor killed (SIGKILL) under the running program, as a
# crashed or ended desktop session ends it: the run ends as closing the
# visible screen would, with status 1. A headless weston of its own has no
# pointer, so the program is driven to its microstrip screen through AT-SPI
# (tests/desktop/steps.py), as a screen reader drives it, on a private
# session bus; the entry typed into H reaches the value file.
#   tests/desktop/wayland_loss.sh VELMORAD
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# fail, note, wait_until and exit_timeout; no X server is started.
# shellcheck source=tests/driver/xvfb_driver.sh
source "$here/../driver/xvfb_driver.sh"
velmorad=$(realpath "$1")
session_name=wayland-loss
readonly start_timeout=20 step_timeout=20

work=$(mktemp -d /tmp/velmorad-wayland-loss.XXXXXX)
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$work/run"
chmod 0700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP QT_SCALE_FACTOR
# shellcheck source=tests/desktop/session_bus.sh
source "$here/session_bus.sh"
weston_pid='' program_pid=''
cleanup() {
    local pid
    for pid in "$program_pid" "$weston_pid" "$bus_pid"; do
        [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    if [ "${VELMORAD_KEEP_TEST_DIR:-0}" = 1 ]; then
        echo "kept $work" >&2
    else
        rm -rf "$work"
    fi
}
trap cleanup EXIT

start_session_bus
weston --backend=headless-backend.so --socket=velmorad-test --idle-time=0 >"$work/weston.log" 2>&1 &
weston_pid=$!
socket_ready() { [ -S "$XDG_RUNTIME_DIR/velmorad-test" ]; }
wait_until "$start_timeout" socket_ready || fail "weston did not start: $(tail -n 3 "$work/weston.log")"
export WAYLAND_DISPLAY=velmorad-test QT_QPA_PLATFORM=wayland QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

(cd "$work/run" && exec "$velmorad") >"$work/program.out" 2>"$work/program.err" &
program_pid=$!
/usr/bin/python3 "$here/steps.py" "$step_timeout" press:Agree press:Microstrip type:H=33 \
    >&2 || fail "the program could not be driven to its microstrip screen"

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
