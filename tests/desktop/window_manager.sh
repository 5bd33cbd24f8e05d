#!/usr/bin/env bash
# The real program under a real window manager (openbox) on a private X
# server: the notice is transient for the calculator screen that raised it
# and stays above it when the calculator is clicked; no window offers to be
# maximised or resized; closing through the frame (the manager's close) puts the notice away and, on the calculator, quits through the
# closing step, which writes the value file.
#   tests/desktop/window_manager.sh VELMORAD
set -euo pipefail
# shellcheck source=tests/driver/xvfb_driver.sh
source "$(dirname "$0")/../driver/xvfb_driver.sh"
velmorad=$(realpath "$1")

session_begin window-manager
start_window_manager

stacked_above() { # stacked_above A B: A is above B in the manager's stacking
    local order
    order=$(xprop -root _NET_CLIENT_LIST_STACKING | grep -o '0x[0-9a-f]*' | while read -r w; do printf '%d\n' "$w"; done)
    [ "$(grep -nx "$1" <<<"$order" | cut -d: -f1)" -gt "$(grep -nx "$2" <<<"$order" | cut -d: -f1)" ]
}
no_maximise() { # the manager offers neither maximising nor resizing
    local actions
    actions=$(xprop -id "$1" _NET_WM_ALLOWED_ACTIONS)
    ! grep -q '_NET_WM_ACTION_MAXIMIZE\|_NET_WM_ACTION_RESIZE' <<<"$actions" ||
        fail "window $1 may be maximised or resized: $actions"
}

start_program "$velmorad"
wait_titled c_open
no_maximise "$window"
click Command1 # Agree
wait_titled config
click Command1 # microstrip
wait_titled micro
micro=$window
no_maximise "$micro"
click Command4 # Calculate with nothing entered: the notice
notice=
notice_shown() { notice=$(transient_of "$micro") && [ -n "$notice" ]; }
wait_until "$window_timeout" notice_shown || fail "no window is transient for the calculator screen"
no_maximise "$notice"
echo "the notice $notice is transient for micro $micro" >&2

click Text1 # a click on the calculator screen
# Nothing marks that the click changed nothing (the program ignores a click on
# a screen the notice blocks), so the stacking is watched for a while.
buried() { ! stacked_above "$notice" "$micro"; }
! wait_until 2 buried || fail "a click on the calculator buried the notice"
echo "the notice stays above the calculator after a click on it" >&2

# close_by_frame ID: the manager's own close, as its close button or Alt+F4
# asks for it (_NET_CLOSE_WINDOW, answered with WM_DELETE_WINDOW). A key sent
# to the manager is lost now and then while it moves the focus under load.
close_by_frame() {
    wmctrl -i -c "$(printf '0x%x' "$1")"
}

close_by_frame "$notice"
gone "$notice"
window_hidden "$micro" && fail "closing the notice hid the calculator"
echo "the manager's close put the notice away" >&2

enter Text1 8
close_by_frame "$micro"
expect_exit 0
[ "$(head -n1 "$run_dir/velmorad.dat" | tr -d '\r')" = 8 ] || fail "closing the calculator did not store and save its row"
[ "$(wc -l <"$run_dir/velmorad.dat")" = 36 ] || fail "velmorad.dat is not 36 lines"
echo "PASS: the manager's close on the calculator quit through the closing step" >&2
