#!/usr/bin/env bash
# The real program with standard error a pipe whose reader has already ended,
# as a launcher leaves it that pipes the output and goes away
# (velmorad 2>&1 | head -0), under a private X server. Every line the program
# or Qt writes there fails, which must neither end the program nor change
# what it does:
# - without XDG_RUNTIME_DIR (Qt warns of it at once): the screens appear and
#   a Quit saves;
# - a Quit that finds velmorad.dat unreadable shows e2, whose line for
#   standard error goes nowhere, and Replace It keeps the run's entries.
#   tests/e2e/closed_output.sh BINARY
set -euo pipefail

# shellcheck source=tests/driver/xvfb_driver.sh
source "$(dirname "$0")/../driver/xvfb_driver.sh"
binary=$(program_argument "${1:-}")

session_begin closed-output
value_file=$run_dir/velmorad.dat

# The launcher hands the program a standard error whose reader it has waited
# for: no one will ever read it again.
{
    echo '#!/bin/bash'
    echo 'exec 2> >(exec true)'
    # shellcheck disable=SC2016 # the launcher's own $!
    echo 'wait $!'
    printf 'exec %q\n' "$binary"
} >"$work/launcher"
chmod +x "$work/launcher"

# reader_gone: the program's standard error is a pipe with no reader left.
reader_gone() {
    local target
    target=$(readlink "/proc/$program_pid/fd/2") || fail "standard error is not open"
    [[ "$target" == pipe:* ]] || fail "standard error is $target, not a pipe"
}

echo "closed-output: XDG_RUNTIME_DIR unset"
rm -f "$value_file"
(
    unset XDG_RUNTIME_DIR
    start_program "$work/launcher"
    open_chooser
    reader_gone
    open_microstrip
    enter Text1 33
    click Command2 # Quit
    expect_exit 0
) || fail "the program without XDG_RUNTIME_DIR did not run to its end"
[ "$(head -n 1 "$value_file")" = $'33\r' ] || fail "line 1 of velmorad.dat is not 33"

echo "closed-output: a Quit that finds velmorad.dat unreadable"
value_rows "$value_file" 8
start_program "$work/launcher"
open_chooser
reader_gone
open_microstrip
expect_field Text1 8
enter Text1 9
# Another program has written what is no value file since the start.
printf 'not a value\r\n%.0s' $(seq 36) >"$value_file"
cp "$value_file" "$work/garbled.dat"
click Command2 # Quit
wait_for_screen e2
cmp -s "$value_file" "$work/garbled.dat" || fail "velmorad.dat changed before the choice"
click Command1 # Replace It
expect_exit 0
[ "$(head -n 1 "$value_file")" = $'9\r' ] || fail "line 1 of velmorad.dat is not this run's 9"

echo "closed-output: passed"
