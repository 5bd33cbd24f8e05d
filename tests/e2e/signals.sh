#!/usr/bin/env bash
# SIGTERM, SIGHUP and SIGINT sent to the real program under a private X
# server end the run as closing the visible window would: a calculator
# screen's typed entries reach the value file (two signals back to back
# included), the chooser saves, the opening screen writes nothing, and a save
# that fails on a signal ends with status 1 and its line, with no window
# waiting for a user; Quit clicks queued while the program was stopped save
# once.
#   tests/e2e/signals.sh BINARY
set -euo pipefail

# shellcheck source=tests/driver/xvfb_driver.sh
source "$(dirname "$0")/../driver/xvfb_driver.sh"
binary=$(program_argument "${1:-}")

session_begin signals
value_file=$run_dir/velmorad.dat

expect_file() {
    cmp -s "$value_file" "$1" || fail "velmorad.dat is not as expected: $(od -c "$value_file" | head -n 4)"
    [ "$(ls -A "$run_dir")" = velmorad.dat ] || fail "the folder holds more: $(ls -A "$run_dir")"
}

echo "signals: SIGINT on the opening screen writes nothing"
start_program "$binary"
wait_for_screen c_open
kill -INT "$program_pid"
expect_exit 0
[ -z "$(ls -A "$run_dir")" ] || fail "the folder holds $(ls -A "$run_dir")"

echo "signals: SIGHUP on the chooser saves"
start_program "$binary"
open_chooser
kill -HUP "$program_pid"
expect_exit 0
value_rows "$work/empty.dat"
expect_file "$work/empty.dat"

echo "signals: two SIGTERMs on the microstrip screen keep what was typed"
start_program "$binary"
open_chooser
open_microstrip
enter_example
last=${example[-1]} # the example's keys are read before the signals
expect_field "${last%%=*}" "${last#*=}"
kill -TERM "$program_pid"
kill -TERM "$program_pid"
expect_exit 0
value_rows "$work/example.dat" 8 0 0 0 2 2 4.5 12 10 5 -1 0
expect_file "$work/example.dat"

echo "signals: Quit clicked three times while stopped saves once"
start_program "$binary"
open_chooser
open_microstrip
enter Text1 7
ready=$work/watching
python3 "$(dirname "$0")/../driver/replacements.py" "$run_dir" velmorad.dat "$ready" >"$work/replacements" &
watcher=$!
wait_until "$read_timeout" test -e "$ready" || fail "the watch on the folder did not start"
kill -STOP "$program_pid"
click Command2 # Quit
click Command2
click Command2
kill -CONT "$program_pid"
expect_exit 0
kill -TERM "$watcher"
wait "$watcher" || fail "the watch on the folder failed"
[ "$(cat "$work/replacements")" = 1 ] ||
    fail "velmorad.dat was put in place $(cat "$work/replacements") times, not once"
# micro opened with the example saved before, and 7 typed over its H.
value_rows "$work/typed.dat" 7 0 0 0 2 2 4.5 12 10 5 -1 0
expect_file "$work/typed.dat"

echo "signals: a save that fails on SIGTERM ends with status 1"
# A file-size limit of 0 makes every write to a file fail with EFBIG; SIGXFSZ
# is ignored, as a shell's ulimit leaves it for a program that checks its
# writes. Standard error goes through a pipe, which knows no such limit, to a
# cat started before the limit.
cat >"$work/limited" <<LIMITED
#!/bin/bash
trap '' XFSZ
exec 2> >(cat >&2)
ulimit -f 0
exec '$binary'
LIMITED
chmod +x "$work/limited"
start_program "$work/limited"
open_chooser
open_microstrip
enter Text1 9
kill -TERM "$program_pid"
expect_exit 1
told() { grep -q "^velmorad: the entries were not saved: .*velmorad\\.dat.*: File too large$" "$work/program.err"; }
wait_until "$read_timeout" told || fail "no line on standard error naming the file and the reason"
expect_file "$work/typed.dat"

echo "signals: passed"
