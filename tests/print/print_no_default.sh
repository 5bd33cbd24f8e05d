#!/usr/bin/env bash
# "Print Form" while the print server has no default destination: nothing is
# printed, no file is written in its place, one line on standard error says
# why, the notice e3 tells the user, and the program goes on answering.
#   print_no_default.sh VELMORAD
set -euo pipefail
# shellcheck source=tests/driver/xvfb_driver.sh
source "$(dirname "$0")/../driver/xvfb_driver.sh"
velmorad=$(realpath "$1")

readonly message_timeout=15 # seconds for the message to appear

require_root "printing through a private cupsd"
session_begin print-no-default
start_print_server nodefault
start_program "$velmorad"
open_chooser
open_microstrip
calculator=$window

click Command3 # Print Form
wait_until "$message_timeout" grep -q 'no default printer' "$work/program.err" ||
    fail "no message about the missing default printer"
wait_for_screen e3
notice=$window
click Command1 # OK
gone "$notice"
wait_for_screen micro

click Command1 # New Configuration
wait_for_screen config
gone "$calculator"
click Command4 # Quit
expect_exit 0

lines=$(grep -c 'no default printer' "$work/program.err")
[ "$lines" = 1 ] || fail "$lines lines about the missing default printer, expected 1"
[ -z "$(lpstat -W all -o)" ] || fail "a job reached the server: $(lpstat -W all -o)"
printed=$(find "$work" -name '*.pdf' -o -name '*.ps')
[ -z "$printed" ] || fail "a file was printed instead: $printed"
echo "PASS: without a default printer nothing is printed, and the program goes on" >&2
