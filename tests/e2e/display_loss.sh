#!/usr/bin/env bash
# The X server killed (SIGKILL) under the running program, as a logout
# without a session manager or a crashed server ends it: the run ends as
# closing the visible screen would, with status 1 and no window left. On the
# microstrip screen the typed entries reach the value file; on the chooser
# the file is written back as it was read.
#   tests/e2e/display_loss.sh BINARY
set -euo pipefail

# shellcheck source=tests/driver/xvfb_driver.sh
source "$(dirname "$0")/../driver/xvfb_driver.sh"
binary=$(program_argument "${1:-}")

session_begin display-loss
value_file=$run_dir/velmorad.dat

kill_display() {
    kill -KILL "$xvfb_pid"
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
}

echo "display-loss: the X server killed on the microstrip screen"
value_rows "$work/before.dat" 8 '' '' '' 2 2 4.5 12 '' '' 0 -1
cp "$work/before.dat" "$value_file"
start_program "$binary"
open_chooser
open_microstrip
entered Text1 33
kill_display
expect_exit 1
value_rows "$work/expected.dat" 33 0 0 0 2 2 4.5 12 0 0 0 -1
cmp -s "$value_file" "$work/expected.dat" ||
    fail "velmorad.dat is not as expected: $(od -c "$value_file" | head -n 4)"
[ "$(ls -A "$run_dir")" = velmorad.dat ] || fail "the folder holds more: $(ls -A "$run_dir")"

echo "display-loss: the X server killed on the chooser"
start_x 24
value_rows "$work/loose.dat" ' 8 ' '' '' '' 2.50
cp "$work/loose.dat" "$value_file"
start_program "$binary"
open_chooser
kill_display
expect_exit 1
value_rows "$work/rewritten.dat" 8 '' '' '' 2.5
cmp -s "$value_file" "$work/rewritten.dat" ||
    fail "velmorad.dat is not written back: $(od -c "$value_file" | head -n 4)"

echo "display-loss: passed"
