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
# shellcheck source=tests/driver/compositor_session.sh
source "$here/../driver/compositor_session.sh"
compositor=$1
velmorad=$(realpath "$2")
readonly step_timeout=20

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

if [ "$compositor" = sway ] && [ "$(id -u)" -eq 0 ]; then
    # sway refuses to run as root; the whole session runs as nobody, with a
    # copy of the program that nobody may run wherever the build is.
    session_home "$compositor"
    cp "$velmorad" "$work/velmorad"
    run_as_nobody "$0" "$compositor" "$work/velmorad"
fi
compositor_session_begin "$compositor"
skip_unless_started() { # skip_unless_started LOG: the compositor ended, or failed
    if ! kill -0 "$compositor_pid" 2>/dev/null; then
        echo "SKIP: $binary cannot start here: $(grep -v '^ ' "$1" | tail -n 3)" >&2
        exit 77
    fi
    fail "$binary did not open its socket within ${compositor_timeout}s"
}
socket=velmorad-$compositor
socket_ready() { [ -S "$XDG_RUNTIME_DIR/$socket" ]; }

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
    wait_until "$compositor_timeout" socket_ready || skip_unless_started "$work/compositor.log"
else
    printf 'output HEADLESS-1 resolution 1280x1024\n' >"$work/sway.conf"
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman WAYLAND_DISPLAY='' \
        sway --config "$work/sway.conf" >"$work/compositor.log" 2>&1 &
    compositor_pid=$!
    sway_ready() { compgen -G "$XDG_RUNTIME_DIR/wayland-*.lock" >/dev/null && compgen -G "$XDG_RUNTIME_DIR/sway-ipc.*.sock" >/dev/null; }
    wait_until "$compositor_timeout" sway_ready || skip_unless_started "$work/compositor.log"
    socket=$(basename "$(compgen -G "$XDG_RUNTIME_DIR/wayland-*.lock" | head -n1)" .lock)
    SWAYSOCK=$(compgen -G "$XDG_RUNTIME_DIR/sway-ipc.*.sock" | head -n1)
    export SWAYSOCK
fi
note "$binary runs on $socket"

export WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
WAYLAND_DEBUG=client start_program "$velmorad"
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

if [ "$compositor" = kwin ]; then
    kwin_script close "$kwin_windows
calculator.closeWindow();"
else
    swaymsg '[title="^Brenwick$"] kill' >>"$work/swaymsg.log" || fail "swaymsg could not close the calculator screen"
fi
expect_exit 0
grep -q 'xdg_toplevel@[0-9]*\.close()' "$work/program.err" || fail "the program never received xdg_toplevel.close"
[ "$(head -n1 "$run_dir/velmorad.dat" | tr -d '\r')" = 8 ] || fail "the close did not store and save the entry H = 8"
[ "$(wc -l <"$run_dir/velmorad.dat")" = 36 ] || fail "velmorad.dat is not 36 lines"
echo "PASS: $binary's close of the calculator screen quit through the closing step" >&2
