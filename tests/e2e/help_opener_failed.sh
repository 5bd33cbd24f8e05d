#!/usr/bin/env bash
# "Help" when the desktop's opener ends without showing the help, under a
# private X server: xdg-open's status says why (3: no program is set up for
# HTML pages, 4: the program it started failed, as a web browser that
# refuses to run as root does), and the notice e3 and the line on standard
# error follow that reason, not the step; the program goes on answering.
#   tests/e2e/help_opener_failed.sh BINARY
set -euo pipefail

# shellcheck source=tests/driver/xvfb_driver.sh
source "$(dirname "$0")/../driver/xvfb_driver.sh"
binary=$(program_argument "${1:-}")

session_begin help-opener-failed
mkdir -p "$work/bin"
export PATH=$work/bin:$PATH

for case in "3:found no program to show the help's HTML pages" "4:started a web browser that failed"; do
    status=${case%%:*}
    said=${case#*:}
    echo "help-opener-failed: xdg-open ends with status $status"
    printf '#!/bin/sh\nexit %d\n' "$status" >"$work/bin/xdg-open"
    chmod +x "$work/bin/xdg-open"
    : >"$work/program.err"
    start_program "$binary"
    open_chooser
    click_help
    told_in_e3 "xdg-open ended with status $status and $said; no help is shown" config
    click Command4 # Quit
    expect_exit 0
done
echo "help-opener-failed: passed"
