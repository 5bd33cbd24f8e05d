#!/usr/bin/env bash
# "Print Form" while the print server accepts connections and never answers
# (CUPS_SERVER names a listening socket that reads nothing and says nothing):
# the screens go on answering while the page waits, the notice e3 tells that
# the server did not answer, with its line on standard error, and a SIGTERM
# while a page waits saves the entries and ends the run as it does otherwise.
#   print_server_silent.sh VELMORAD
set -euo pipefail
# shellcheck source=tests/driver/xvfb_driver.sh
source "$(dirname "$0")/../driver/xvfb_driver.sh"
velmorad=$(realpath "$1")

session_begin print-server-silent

# The silent server: it takes every connection and holds it open, unread.
socket=$work/silent.sock
python3 -c '
import socket, sys
server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
server.bind(sys.argv[1])
server.listen(16)
print("listening", flush=True)
held = []
while True:
    held.append(server.accept()[0])
' "$socket" >"$work/silent.out" 2>&1 &
silent_pid=$!
stop_silent() { kill "$silent_pid" 2>/dev/null || true; }
trap 'stop_silent; session_end' EXIT
listening() { grep -q listening "$work/silent.out"; }
wait_until 10 listening || fail "the silent server did not start"
export CUPS_SERVER=$socket

echo "print-server-silent: the screen answers while the page waits; e3 tells"
start_program "$velmorad"
open_chooser
open_microstrip
enter Text1 8
click Command3 # Print Form
# Read back through the clipboard: the screen answers while the print waits.
enter Text5 2
expect_field Text5 2
told_in_e3 'the print server did not answer within [0-9]* seconds; the screen was not printed' micro
expect_field Text1 8

echo "print-server-silent: SIGTERM while a page waits saves the entries"
click Command3 # Print Form, waiting again
kill -TERM "$program_pid"
expect_exit 0
value_rows "$work/expected.dat" 8 0 0 0 2 0 0 0 0 0 0 0
cmp -s "$run_dir/velmorad.dat" "$work/expected.dat" ||
    fail "velmorad.dat is not as expected: $(od -c "$run_dir/velmorad.dat" | head -n 4)"
echo "PASS: a print server that never answers holds no screen and loses nothing" >&2
