#!/usr/bin/env bash
# Two runs of the real program under a private X server, in one empty folder.
# Run 1: agree, pick microstrip, enter H 8, D 12, Er 4.5, L 2, tr 2 with
# terminations at 10 % and 5 %, calculate, read both results off the screen,
# quit; the value file then holds row 1 and nothing else. Run 2: the
# microstrip screen comes up with those entries and "Yes" (its tolerance
# fields shown); quit leaves the file byte for byte as run 1 wrote it.
#   tests/e2e/e2e.sh BINARY
set -euo pipefail

binary=${1:?usage: e2e.sh BINARY}
[ -x "$binary" ] || {
    echo "e2e: $binary is not a program" >&2
    exit 2
}
binary=$(realpath "$binary")
# shellcheck source=tests/e2e/screen_driver.sh
source "$(dirname "$0")/screen_driver.sh"

work=$(mktemp -d /tmp/velmorad-e2e.XXXXXX)
folder=$work/folder
mkdir "$folder"
started=$(date +%s%N)

fail() {
    echo "e2e: FAIL: $*" >&2
    if [ -s "$work/program.log" ]; then
        echo "e2e: the program's output:" >&2
        sed 's/^/    /' "$work/program.log" >&2
    fi
    exit 1
}

cleanup() {
    stop_private_x
    rm -rf "$work"
}
trap cleanup EXIT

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
    [ "$(ls -A "$folder")" = velmorad.dat ] || fail "the folder holds more: $(ls -A "$folder")"
}

open_microstrip() {
    start_program "$binary" "$folder"
    wait_for_screen c_open
    click Command1 # Agree
    wait_for_screen config
    click Command1 # microstrip
    wait_for_screen micro
}

quit_microstrip() {
    click Command2 # Quit
    wait_for_program_end
}

start_private_x "$work"

echo "e2e: run 1, first start in an empty folder"
open_microstrip
enter Text1 8   # H
enter Text5 2   # rise time
enter Text6 2   # parallel length
enter Text7 4.5 # Er
enter Text8 12  # D
click Option1   # Yes: the tolerance fields appear
enter Text9 10  # Zo tolerance
enter Text10 5  # R termination tolerance
click Command4  # Calculate
expect_field Text11 .00655
expect_field Text12 -43.67
quit_microstrip
check_file "$expected"
cp "$folder/velmorad.dat" "$work/after-run-1.dat"

echo "e2e: run 2, the same folder"
open_microstrip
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
