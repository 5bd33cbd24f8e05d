#!/usr/bin/env bash
# "Print Form" while the print server is not running: its socket refuses
# (the server ended and left it behind) or is not there at all. The notice e3
# and the line on standard error tell that the print server is not running,
# naming the socket and the system's reason, not that no printer is set up;
# nothing is printed and the program goes on answering.
#   print_server_stopped.sh VELMORAD
set -euo pipefail
# shellcheck source=tests/driver/xvfb_driver.sh
source "$(dirname "$0")/../driver/xvfb_driver.sh"
velmorad=$(realpath "$1")

session_begin print-server-stopped

# A socket whose server has ended: bound, then closed, its file left behind.
refusing=$work/stopped.sock
python3 -c '
import socket, sys
server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
server.bind(sys.argv[1])
server.close()
' "$refusing"
[ -S "$refusing" ] || fail "no socket left behind at $refusing"

for case in "$refusing:Connection refused" "$work/none.sock:No such file or directory"; do
    socket=${case%%:*}
    reason=${case#*:}
    echo "print-server-stopped: $socket, $reason"
    : >"$work/program.err"
    CUPS_SERVER=$socket start_program "$velmorad"
    open_chooser
    open_microstrip
    enter Text1 8
    click Command3 # Print Form
    told_in_e3 "the print server is not running ($socket: $reason); the screen was not printed" micro
    expect_field Text1 8
    ! grep -q 'no default printer' "$work/program.err" || fail "standard error says no printer is set up"
    click Command2 # Quit
    expect_exit 0
done
echo "PASS: a stopped print server is told as not running" >&2
