#!/usr/bin/env bash
# The Windows program's frames under Wine, as on Linux: the screens keep
# their size (the window system is told a fixed size, so that no window
# manager offers to maximise them), and the missing-data notice's title
# shows nothing, not the program's name.
#   tests/windows/frames.sh BINARY   BINARY: starts the Windows program
set -euo pipefail
# shellcheck source=tests/driver/xvfb_driver.sh
source "$(dirname "$0")/../driver/xvfb_driver.sh"
binary=$(program_argument "${1:-}")

# fixed_size: the current screen's window asks for exactly the size it has.
fixed_size() {
    local hints minimum maximum
    hints=$(timeout 5 xprop -id "$window" WM_NORMAL_HINTS)
    minimum=$(sed -n 's/.*minimum size: \([0-9]*\) by \([0-9]*\)$/\1x\2/p' <<<"$hints")
    maximum=$(sed -n 's/.*maximum size: \([0-9]*\) by \([0-9]*\)$/\1x\2/p' <<<"$hints")
    local size="${client_width}x$((client_height + window_menu))"
    if [ "$minimum" != "$size" ] || [ "$maximum" != "$size" ]; then
        fail "$current_screen is ${size} but may be sized from ${minimum:-any} to ${maximum:-any}"
    fi
}

session_begin frames
start_program "$binary"
wait_for_screen c_open
fixed_size
open_chooser
fixed_size
open_microstrip
fixed_size
click Command4 # Calculate, with nothing entered
wait_for_screen e1
fixed_size
# A zero-width space (UTF-8) is the title that shows nothing.
title=$(xdo getwindowname "$window")
[ -z "${title//$'\xe2\x80\x8b'/}" ] || fail "the missing-data notice is titled \"$title\""
click Command1 # OK
gone "$window"
wait_for_screen micro
click Command2 # Quit
expect_exit 0
echo "PASS: the screens keep their size, and the notice's title is empty" >&2
