#!/usr/bin/env bash
# "Help" on a Windows without a viewer for HTML pages, under Wine: the
# program tells it in the notice e3 and on standard error, and goes on.
# The Wine prefix of scripts/windows-test.sh loses its viewer for the run
# and has it back at the end.
#   tests/windows/no_help_viewer.sh BINARY   BINARY: starts the Windows program
set -euo pipefail
# shellcheck source=scripts/windows-env.sh
source "$(dirname "$0")/../../scripts/windows-env.sh"
# shellcheck source=tests/driver/xvfb_driver.sh
source "$(dirname "$0")/../driver/xvfb_driver.sh"
binary=$(program_argument "${1:-}")

readonly message_timeout=5 # seconds for the message to appear

wine_reg() { (unset DISPLAY && timeout 60 "$VELMORAD_WINE" reg "$@" </dev/null >/dev/null 2>&1); }
restore_viewer() {
    wine_reg add 'HKCR\.html' /ve /t REG_SZ /d htmlfile /f ||
        note "the prefix's viewer for HTML pages could not be restored"
    session_end
}

session_begin no-help-viewer
trap restore_viewer EXIT
wine_reg delete 'HKCR\.html' /f || fail "the prefix's HTML viewer could not be taken away"
# The tests before ran without a display: the program starts without the
# desktop Wine made for them.
velmorad_wine_restart

start_program "$binary"
open_chooser
click_help
# Windows ends its lines with CR LF.
told() {
    tr -d '\r' <"$work/program.err" |
        grep -qx 'velmorad: the help viewer .* could not be started; no help is shown'
}
wait_until "$message_timeout" told || fail "no line about the missing help viewer"
wait_for_screen e3
notice=$window
click Command1 # OK
gone "$notice"
wait_for_screen config
click Command1 # microstrip: the program still answers
wait_for_screen micro
click Command2 # Quit
expect_exit 0
echo "PASS: without a viewer for HTML pages, Help is told and the program goes on" >&2
