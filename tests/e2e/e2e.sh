#!/usr/bin/env bash
# Two runs of the real program under a private X server, in one empty folder.
# Run 1: agree, pick microstrip, enter the driver's worked example (H 8,
# D 12, Er 4.5, L 2, tr 2 with terminations at 10 % and 5 %), calculate,
# read both results off the screen, quit; the value file then holds row 1
# and nothing else. Run 2: the microstrip screen comes up with those entries
# and "Yes" (its tolerance fields shown); quit leaves the file byte for byte
# as run 1 wrote it.
#   tests/e2e/e2e.sh BINARY [FOLDER]
# FOLDER: where the program keeps its file when BINARY starts it in a folder
# of its own choosing (as a shortcut's "Start in" does) rather than in the
# empty folder it is started from; a file left there is removed first.
set -euo pipefail

# shellcheck source=tests/driver/xvfb_driver.sh
source "$(dirname "$0")/../driver/xvfb_driver.sh"
binary=$(program_argument "${1:-}")

session_begin e2e
folder=${2:-$run_dir}
rm -f "$folder/velmorad.dat"
started=$(date +%s%N)

# 36 lines ended by CR LF: row 1 as stored by "Quit" (the hidden fields 2 to
# 4 store 0, "Yes" -1, "No" 0), rows 2 and 3 empty.
expected=$work/expected.dat
{
    printf '%s\r\n' 8 0 0 0 2 2 4.5 12 10 5 -1 0
    printf '\r\n%.0s' {1..24}
} >"$expected"

check_file() {
    local file=$folder/velmorad.dat wanted=$1
    [ -f "$file" ] || fail "no velmorad.dat after Quit"
    if ! cmp -s "$file" "$wanted"; then
        echo "e2e: velmorad.dat:" >&2
        od -c "$file" | head -n 12 >&2
        echo "e2e: expected:" >&2
        od -c "$wanted" | head -n 12 >&2
        fail "velmorad.dat is not as expected (above)"
    fi
    # A save that leaves its temporary file behind has not finished cleanly.
    local held
    if [ "$folder" = "$run_dir" ]; then
        held=$(ls -A "$run_dir")
    else
        # A folder of the user's: only the program's names count there, and
        # the folder it was started from stays empty.
        held=$(find "$folder" -maxdepth 1 -name 'velmorad*' -printf '%f\n' && ls -A "$run_dir")
    fi
    [ "$held" = velmorad.dat ] || fail "the folders hold more: $held"
}

start_on_microstrip() {
    start_program "$binary"
    open_chooser
    open_microstrip
}

quit_microstrip() {
    click Command2 # Quit
    expect_exit 0
}

echo "e2e: run 1, first start in an empty folder"
start_on_microstrip
enter_example
click Command4 # Calculate
expect_field Text11 .00655
expect_field Text12 -43.67
quit_microstrip
check_file "$expected"
cp "$folder/velmorad.dat" "$work/after-run-1.dat"

echo "e2e: run 2, the same folder"
start_on_microstrip
expect_field Text1 8
expect_field Text5 2
expect_field Text6 2
expect_field Text7 4.5
expect_field Text8 12
expect_field Text9 10 # only clickable while "Yes" is selected
expect_field Text10 5
quit_microstrip
check_file "$work/after-run-1.dat"

elapsed=$((($(date +%s%N) - started) / 100000000))
echo "e2e: passed in $((elapsed / 10)).$((elapsed % 10)) s"
