#!/usr/bin/env bash
# "Print Form" while the print server has no default destination: nothing is
# printed, no file is written in its place, one line on standard error says
# why, and the program goes on answering.
#   print_no_default.sh VELMORAD
set -euo pipefail
source "$(dirname "$0")/session.sh"
velmorad=$(realpath "$1")

readonly message_timeout=5 # seconds for the message to appear

require_root "printing through a private cupsd"
session_begin print-no-default
start_print_server nodefault
start_x
start_program "$velmorad"
open_chooser
open_microstrip
w=$calculator m=$calculator_menu

# shellcheck disable=SC2086 # a box is four numbers
click "$w" "$m" $print_box
waited=0
until grep -q 'no default printer' "$work/app.err"; do
    [ "$waited" -lt $((message_timeout * 20)) ] || fail "no message about the missing default printer"
    sleep 0.05
    waited=$((waited + 1))
done

# shellcheck disable=SC2086
click "$w" "$m" $new_configuration_box
chooser=$(wait_window "$chooser_title" "$chooser_width")
gone "$w"
# shellcheck disable=SC2086
click "$chooser" "$chooser_menu" $chooser_quit_box
expect_exit 0

lines=$(grep -c 'no default printer' "$work/app.err")
[ "$lines" = 1 ] || fail "$lines lines about the missing default printer, expected 1"
[ -z "$(lpstat -W all -o)" ] || fail "a job reached the server: $(lpstat -W all -o)"
printed=$(find "$work" -name '*.pdf' -o -name '*.ps')
[ -z "$printed" ] || fail "a file was printed instead: $printed"
echo "PASS: without a default printer nothing is printed, and the program goes on" >&2
