# shellcheck shell=bash
# A private session bus for a desktop test, with the accessibility bus it
# starts; both end when the test kills $bus_pid. Needs $work, and HOME and
# XDG_RUNTIME_DIR set for the test first: the services the bus starts keep
# their sockets there.
#   start_session_bus    exports DBUS_SESSION_BUS_ADDRESS, sets $bus_pid
# shellcheck disable=SC2034 # bus_pid is the sourcing script's to end
bus_pid=

start_session_bus() {
    : "${work:?}"
    dbus-daemon --session --fork --nosyslog --print-address=3 --print-pid=4 \
        3>"$work/bus.address" 4>"$work/bus.pid" 2>"$work/bus.log" || {
        echo "FAIL: no session bus: $(tail -n 3 "$work/bus.log")" >&2
        exit 1
    }
    bus_pid=$(cat "$work/bus.pid")
    DBUS_SESSION_BUS_ADDRESS=$(cat "$work/bus.address")
    export DBUS_SESSION_BUS_ADDRESS
    # Up before the program and any screen reader look for it.
    timeout 10 dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress >/dev/null || {
        echo "FAIL: the accessibility bus did not start" >&2
        exit 1
    }
}
