#!/usr/bin/env bash
# The real program on a Wayland desktop's own compositor, closed through
# it: KDE's kwin_wayland (on a virtual framebuffer) or sway (headless, as an
# unprivileged user, which sway insists on). The program is driven over
# AT-SPI (tests/desktop/steps.py), as no pointer or keyboard can be sent to
# either; the compositor closes the calculator screen with an entry typed,
# as its close button does (a KWin script's closeWindow(), swaymsg kill),
# and the program stores the row, saves and ends with status 0. On kwin, the
# notice stays above the calculator screen when the calculator is focused.
#   tests/desktop/compositor_close.sh kwin|sway VELMORAD
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# fail, note and wait_until; no X server is started.
# shellcheck source=tests/driver/xvfb_driver.sh
source "$here/../driver/xvfb_driver.sh"
compositor=$1
velmorad=$(realpath "$2")
session_name=$compositor
readonly start_timeout=20 step_timeout=20

case $compositor in
    kwin) binary=kwin_wayland ;;
    sway) binary=sway ;;
    *)
        echo "usage: $(basename "$0") kwin|sway VELMORAD" >&2
        exit 2
        ;;
esac
if ! command -v "$binary" >/dev/null; then
    echo "SKIP: $binary is not installed" >&2
    exit 77
fi

if [ -z "${VELMORAD_COMPOSITOR_WORK:-}" ]; then
    work=$(mktemp -d "/tmp/velmorad-$compositor.XXXXXX")
    # shellcheck disable=SC2064 # $work is fixed now
    trap "[ \"\${VELMORAD_KEEP_TEST_DIR:-0}\" = 1 ] && echo 'kept $work' >&2 || rm -rf '$work'" EXIT
    mkdir -p "$work/home" "$work/runtime" "$work/run"
    chmod 0700 "$work/runtime"
    chmod 0755 "$work"
    as_user=()
    if [ "$compositor" = sway ] && [ "$(id -u)" -eq 0 ]; then
        # sway refuses to run as root; the whole session runs as nobody.
        chown -R nobody:nogroup "$work"
        as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    fi
    status=0
    VELMORAD_COMPOSITOR_WORK=$work "${as_user[@]}" bash "$0" "$@" || status=$?
    exit "$status"
fi

work=$VELMORAD_COMPOSITOR_WORK
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/home/.config
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP QT_SCALE_FACTOR
# shellcheck source=tests/desktop/session_bus.sh
source "$here/session_bus.sh"
compositor_pid='' program_pid=''
cleanup() {
    local pid
    for pid in "$program_pid" "$compositor_pid" "$bus_pid"; do
        [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
}
trap cleanup EXIT
skip_unless_started() { # skip_unless_started LOG: the compositor ended, or failed
    if ! kill -0 "$compositor_pid" 2>/dev/null; then
        echo "SKIP: $binary cannot start here: $(grep -v '^ ' "$1" | tail -n 3)" >&2
        exit 77
    fi
    fail "$binary did not open its socket within ${start_timeout}s"
}
socket=velmorad-$compositor
socket_ready() { [ -S "$XDG_RUNTIME_DIR/$socket" ]; }

start_session_bus

if [ "$compositor" = kwin ]; then
    kwin=$(command -v kwin_wayland)
    # Debian gives kwin_wayland a file capability, which a container may not
    # grant; a copy has none.
    if ! "$kwin" --version >/dev/null 2>&1; then
        cp "$kwin" "$work/kwin_wayland"
        kwin=$work/kwin_wayland
    fi
    # Its scripts' print() lands in its log.
    QT_LOGGING_RULES='kwin_scripting.debug=true' "$kwin" --virtual --socket "$socket" \
        --width 1280 --height 1024 >"$work/compositor.log" 2>&1 &
    compositor_pid=$!
    wait_until "$start_timeout" socket_ready || skip_unless_started "$work/compositor.log"
else
    printf 'output HEADLESS-1 resolution 1280x1024\n' >"$work/sway.conf"
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman WAYLAND_DISPLAY='' \
        sway --config "$work/sway.conf" >"$work/compositor.log" 2>&1 &
    compositor_pid=$!
    sway_ready() { compgen -G "$XDG_RUNTIME_DIR/wayland-*.lock" >/dev/null && compgen -G "$XDG_RUNTIME_DIR/sway-ipc.*.sock" >/dev/null; }
    wait_until "$start_timeout" sway_ready || skip_unless_started "$work/compositor.log"
    socket=$(basename "$(compgen -G "$XDG_RUNTIME_DIR/wayland-*.lock" | head -n1)" .lock)
    SWAYSOCK=$(compgen -G "$XDG_RUNTIME_DIR/sway-ipc.*.sock" | head -n1)
    export SWAYSOCK
fi
note "$binary runs on $socket"

export WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
(cd "$work/run" && WAYLAND_DEBUG=client exec "$velmorad") >"$work/program.out" 2>"$work/program.err" &
program_pid=$!
steps() { /usr/bin/python3 "$here/steps.py" "$step_timeout" "$@" >&2 || fail "the steps $* failed"; }

# kwin_script NAME JS: runs JS in kwin; its print()s land in the log as "js: ...".
kwin_script() {
    local name=$1 file=$work/$1.js
    printf '%s\nprint("done %s");\n' "$2" "$name" >"$file"
    dbus-send --session --print-reply --dest=org.kde.KWin /Scripting \
        org.kde.kwin.Scripting.loadScript "string:$file" "string:$name" >/dev/null
    dbus-send --session --print-reply --dest=org.kde.KWin /Scripting org.kde.kwin.Scripting.start >/dev/null
    script_done() { grep -qx "js: done $name" "$work/compositor.log"; }
    wait_until "$step_timeout" script_done || fail "kwin did not run the script $name"
    dbus-send --session --print-reply --dest=org.kde.KWin /Scripting \
        org.kde.kwin.Scripting.unloadScript "string:$name" >/dev/null
}
# The program's windows in kwin, by caption: the calculator screen is the
# one titled Brenwick, the notice the one whose title shows nothing.
readonly kwin_windows='var mine = workspace.clientList().filter(function (c) {
    return c.pid == '"$program_pid"'; });
var calculator = mine.filter(function (c) { return c.caption == "Brenwick"; })[0];
var notice = mine.filter(function (c) { return c.caption != "Brenwick"; })[0];'

steps press:Agree press:Microstrip
if [ "$compositor" = kwin ]; then
    steps press:Calculate alert
    kwin_script focus "$kwin_windows
workspace.activeClient = calculator;"
    kwin_script stacking "$kwin_windows
print(\"stacking notice \" + notice.stackingOrder + \" calculator \" + calculator.stackingOrder
      + \" active \" + (workspace.activeClient == calculator ? \"calculator\" : \"other\"));"
    read -r _ _ _ notice_at _ calculator_at _ active < <(grep '^js: stacking ' "$work/compositor.log" | tail -n1)
    note "after the calculator was focused: notice at $notice_at, calculator at $calculator_at, active: $active"
    if [ "$notice_at" -lt 0 ] || [ "$calculator_at" -lt 0 ]; then
        fail "kwin does not list both windows"
    fi
    [ "$notice_at" -gt "$calculator_at" ] || fail "the notice fell behind the calculator screen"
    steps press:OK
else
    steps press:Calculate alert
    swaymsg '[title="^Brenwick$"] focus' >>"$work/swaymsg.log" || fail "swaymsg could not focus the calculator screen"
    # sway keeps no window above its parent (set before the notice is first
    # shown): both fixed-size windows float, and the focused one is raised.
    # Recorded, not required.
    note "sway's floating windows, bottom to top: $(swaymsg -t get_tree | /usr/bin/python3 -c '
import json, sys
def floating(node):
    for child in node.get("floating_nodes", []):
        yield child
    for child in node.get("nodes", []):
        yield from floating(child)
print(" | ".join("%r%s" % (w["name"], " (focused)" if w["focused"] else "") for w in floating(json.load(sys.stdin))))')"
    steps press:OK
fi
steps type:H=8

ended() { ! kill -0 "$program_pid" 2>/dev/null; }
if [ "$compositor" = kwin ]; then
    kwin_script close "$kwin_windows
calculator.closeWindow();"
else
    swaymsg '[title="^Brenwick$"] kill' >>"$work/swaymsg.log" || fail "swaymsg could not close the calculator screen"
fi
wait_until "$exit_timeout" ended || fail "the program did not end after $binary closed the calculator screen"
status=0
wait "$program_pid" || status=$?
program_pid=
[ "$status" = 0 ] || fail "the program ended with status $status"
grep -q 'xdg_toplevel@[0-9]*\.close()' "$work/program.err" || fail "the program never received xdg_toplevel.close"
[ "$(head -n1 "$work/run/velmorad.dat" | tr -d '\r')" = 8 ] || fail "the close did not store and save the entry H = 8"
[ "$(wc -l <"$work/run/velmorad.dat")" = 36 ] || fail "velmorad.dat is not 36 lines"
echo "PASS: $binary's close of the calculator screen quit through the closing step" >&2
