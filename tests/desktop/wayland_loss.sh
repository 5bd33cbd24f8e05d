#!/usr/bin/env bash
# The Wayland compositor killed (SIGKILL) under the running program, as a
# crashed or ended desktop session ends it: the run ends as closing the
# visible screen would, with status 1. A headless weston of its own has no
# pointer, so the program is driven to its microstrip screen through AT-SPI
# (tests/desktop/steps.py), as a screen reader drives it, on a private
# session bus; the entry typed into H reaches the value file.
#   tests/desktop/wayland_loss.sh VELMORAD
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/driver/compositor_session.sh
source "$here/../driver/compositor_session.sh"
velmorad=$(realpath "$1")
readonly step_timeout=20

compositor_session_begin wayland-loss
start_weston
export QT_QPA_PLATFORM=wayland QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_program "$velmorad"
/usr/bin/python3 "$here/steps.py" "$step_timeout" press:Agree press:Microstrip type:H=33 \
    >&2 || fail "the program could not be driven to its microstrip screen"

kill -KILL "$compositor_pid"
wait "$compositor_pid" 2>/dev/null || true
compositor_pid=
expect_exit 1
[ "$(head -n1 "$run_dir/velmorad.dat" | tr -d '\r')" = 33 ] || fail "the entry H = 33 was not saved"
[ "$(wc -l <"$run_dir/velmorad.dat")" = 36 ] || fail "velmorad.dat is not 36 lines"
echo "PASS: the compositor's end saves the visible calculator screen's entries" >&2
