#!/usr/bin/env bash
# "Print Form" while the default queue rejects jobs (cupsreject): nothing is
# printed, one line on standard error names the printer and the server's
# reason, the notice e3 tells the user, and the program goes on answering.
#   print_rejected.sh VELMORAD
set -euo pipefail
# shellcheck source=tests/driver/xvfb_driver.sh
source "$(dirname "$0")/../driver/xvfb_driver.sh"
velmorad=$(realpath "$1")

require_root "printing through a private cupsd"
session_begin print-rejected
start_print_server default
cupsreject velmorad-pdf
start_program "$velmorad"
open_chooser
open_microstrip
enter Text1 8

click Command3 # Print Form
told_in_e3 'the printer velmorad-pdf refused the job: .*; the screen was not printed' micro
expect_field Text1 8
click Command2 # Quit
expect_exit 0

[ "$(grep -c 'refused the job' "$work/program.err")" = 1 ] || fail "not one line about the refused job"
[ -z "$(lpstat -W all -o)" ] || fail "a job reached the queue: $(lpstat -W all -o)"
[ -z "$(find "$work" -name '*.pdf')" ] || fail "a page was printed: $(find "$work" -name '*.pdf')"
echo "PASS: a queue that rejects jobs is told, and the program goes on" >&2
