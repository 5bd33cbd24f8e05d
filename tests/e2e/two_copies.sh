#!/usr/bin/env bash
# Two copies of the real program in one folder under a private X server:
# copy A opens the microstrip screen; copy B starts, saves an embedded
# microstrip row and ends; then A quits on its microstrip screen. The file
# keeps both rows: A's row 1 and B's row 2. Then, round after round, both
# copies, one on each screen, get a SIGTERM at the same instant, as a logout
# sends it: each time the file keeps both rows.
#   tests/e2e/two_copies.sh BINARY
set -euo pipefail

# shellcheck source=tests/driver/xvfb_driver.sh
source "$(dirname "$0")/../driver/xvfb_driver.sh"
binary=$(program_argument "${1:-}")

session_begin two-copies

echo "two-copies: A on the microstrip screen"
start_program "$binary"
copy_a=$program_pid
open_chooser
open_microstrip
window_a=$window
enter Text1 33

echo "two-copies: B saves row 2 and ends"
start_program "$binary"
open_chooser # A's screens are hidden or elsewhere: the opening screen is B's
click Command2 # embedded microstrip
wait_for_screen embed
enter Text1 44
click Command2 # Quit
expect_exit 0

echo "two-copies: A quits"
program_pid=$copy_a
wait_for_screen micro
[ "$window" = "$window_a" ] || fail "the microstrip screen is not copy A's"
click Command2 # Quit
expect_exit 0

expected=$work/expected.dat
value_rows "$expected" 33 0 0 0 0 0 0 0 0 0 0 0 44 0 0 0 0 0 0 0 0 0 0 0
cmp -s "$run_dir/velmorad.dat" "$expected" ||
    fail "velmorad.dat does not hold both rows: $(od -c "$run_dir/velmorad.dat" | head -n 8)"
# Both on screen, then one SIGTERM to each at the same instant: their closing
# steps take turns, so the one that saves second reads the other's row.
for round in 1 2 3 4 5; do
    h=$((10 + round))
    h1=$((20 + round))
    echo "two-copies: round $round, A on micro with H = $h, B on embed with H1 = $h1, one SIGTERM each"
    start_program "$binary"
    copy_a=$program_pid
    open_chooser
    open_microstrip
    entered Text1 "$h"
    start_program "$binary"
    copy_b=$program_pid
    open_chooser
    click Command2 # embedded microstrip
    wait_for_screen embed
    entered Text1 "$h1"
    kill -TERM "$copy_a" "$copy_b"
    expect_exit 0
    program_pid=$copy_a
    expect_exit 0
    value_rows "$expected" "$h" 0 0 0 0 0 0 0 0 0 0 0 "$h1" 0 0 0 0 0 0 0 0 0 0 0
    cmp -s "$run_dir/velmorad.dat" "$expected" ||
        fail "round $round: velmorad.dat does not hold both rows: $(od -c "$run_dir/velmorad.dat" | head -n 8)"
done
[ "$(ls -A "$run_dir")" = velmorad.dat ] || fail "the folder holds more: $(ls -A "$run_dir")"
echo "two-copies: passed"
