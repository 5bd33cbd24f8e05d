# shellcheck shell=bash
# A session on a Wayland compositor of the test's own, with no X server, for
# scripts that drive the real program over AT-SPI: the home, XDG folders and
# cleanup of tests/driver/xvfb_driver.sh (whose fail, note, wait_until,
# start_program and expect_exit come with it), a private session bus with
# its accessibility bus, and a headless weston.
#   compositor_session_begin NAME   the session and its bus, no display yet
#   start_weston                    a headless weston; exports WAYLAND_DISPLAY
#   $compositor_pid                 the compositor, ended at exit; a script that
#                                   starts a compositor of its own sets it
#   run_as_nobody SCRIPT ARG...     (root) the session again as the user nobody,
#                                   for compositors that refuse to run as root
# shellcheck source=tests/driver/xvfb_driver.sh
source "$(dirname "${BASH_SOURCE[0]}")/xvfb_driver.sh"
# shellcheck source=tests/driver/session_bus.sh
source "$(dirname "${BASH_SOURCE[0]}")/session_bus.sh"

readonly compositor_timeout=30 # seconds for a compositor to open its socket
compositor_pid=

compositor_session_begin() {
    session_home "$1"
    # Nothing of the caller's desktop: no display, theme or scale.
    unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP
    start_session_bus
}

weston_ready() { [ -S "$XDG_RUNTIME_DIR/velmorad-test" ]; }

start_weston() {
    weston --backend=headless-backend.so --socket=velmorad-test --idle-time=0 \
        >"$work/weston.log" 2>&1 &
    compositor_pid=$!
    wait_until "$compositor_timeout" weston_ready ||
        fail "weston did not start: $(tail -n 3 "$work/weston.log")"
    export WAYLAND_DISPLAY=velmorad-test
}

# run_as_nobody SCRIPT ARG...: SCRIPT runs again as nobody in this session's
# work directory (given to it), and this script ends with its status. It runs
# from a copy of its folder and the driver's in the work directory, as nobody
# may not enter the folders of the checkout (root's home, say).
run_as_nobody() {
    local folder copy=$work/tests status=0
    folder=$(dirname "$(realpath "$1")")
    mkdir -p "$copy"
    cp -r "$folder" "$driver_dir" "$copy/"
    chown -R nobody:nogroup "$work"
    VELMORAD_SESSION_WORK=$work setpriv --reuid=nobody --regid=nogroup --clear-groups \
        bash "$copy/$(basename "$folder")/$(basename "$1")" "${@:2}" || status=$?
    exit "$status"
}
