#!/usr/bin/env bash
# Runs a Windows program under Wine for the tests: WINEPREFIX, WINEPATH and
# the rest come from the caller (scripts/windows-env.sh). Windows programs end
# their lines with CR LF; the CRs are dropped so that CTest and GoogleTest read
# the output as on Linux. The program's exit status is kept.
set -uo pipefail
"${VELMORAD_WINE:-/usr/lib/wine/wine64}" "$@" 2>&1 | tr -d '\r'
exit "${PIPESTATUS[0]}"
