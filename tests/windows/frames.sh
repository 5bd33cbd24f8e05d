#!/usr/bin/env bash
# The Windows program's frames under Wine, as on Linux: the screens keep
# their size (the window system is told a fixed size, so that no window
# manager offers to maximise them), a screen's frame offers minimising and a
# notice's does not, as a dialog's does not, and the missing-data notice's
# title shows nothing, not the program's name.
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

# minimisable yes|no: whether the current screen's frame offers minimising,
# as Wine tells a window manager (the MWM function bit of WS_MINIMIZEBOX).
minimisable() {
    local hints functions
    hints=$(timeout 5 xprop -id "$window" -notype _MOTIF_WM_HINTS)
    functions=$(sed -n 's/^_MOTIF_WM_HINTS = \(0x[0-9a-f]*\), \(0x[0-9a-f]*\),.*/\2/p' <<<"$hints")
    [ -n "$functions" ] || fail "$current_screen has no frame hints: $hints"
    local offered=no
    [ $((functions & 0x8)) -eq 0 ] || offered=yes
    [ "$offered" = "$1" ] || fail "$current_screen offers minimising: $offered, expected $1 ($hints)"
}

session_begin frames
start_program "$binary"
wait_for_screen c_open
fixed_size
open_chooser
fixed_size
open_microstrip
fixed_size
minimisable yes
click Command4 # Calculate, with nothing entered
wait_for_screen e1
fixed_size
minimisable no
# A zero-width space (UTF-8) is the title that shows nothing.
title=$(xdo getwindowname "$window")
[ -z "${title//$'\xe2\x80\x8b'/}" ] || fail "the missing-data notice is titled \"$title\""
click Command1 # OK
gone "$window"
wait_for_screen micro
click Command2 # Quit
expect_exit 0
echo "PASS: the screens keep their size, only they can be minimised, and the notice's title is empty" >&2
