#!/usr/bin/env bash
# Runs a Windows program under Wine for the tests: WINEPREFIX, WINEPATH and
# the rest come from the caller (scripts/windows-env.sh). Windows programs end
# their lines with CR LF; the CRs are dropped so that CTest and GoogleTest read
# the output as on Linux. The program's exit status is kept.
# The output goes to a file, shown once the program has ended: a program that
# makes a window may start Wine's desktop process, which keeps the standard
# output it was started with open after the program has ended, and a reader
# of a pipe would wait for that process instead.
set -uo pipefail
output=$(mktemp) || exit 1
trap 'rm -f "$output"' EXIT
"${VELMORAD_WINE:-$(dirname "$0")/wine.sh}" "$@" >"$output" 2>&1
status=$?
tr -d '\r' <"$output"
exit "$status"
