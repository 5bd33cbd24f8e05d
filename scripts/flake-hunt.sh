#!/usr/bin/env bash
# The flake hunt: ./test.sh with every test of its three trees (build/test,
# build/sanitize, build/windows/test with the Windows packages' tests) run
# again and again in a random order (scripts/repeat-ctest.sh), while as many
# busy processes as this run has processors take their share of them. Run it
# under taskset to keep it to some of the machine's processors.
#   VELMORAD_REPEAT_UNITS    runs of each unit and GUI test (default 20)
#   VELMORAD_REPEAT_SCRIPTS  runs of each script test and fuzz target (default 5)
#   VELMORAD_BUSY            busy processes (default: nproc)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
velmorad_ensure_packages stress-ng

busy=${VELMORAD_BUSY:-$(nproc)}
busy_pid=
# shellcheck disable=SC2317 # run at exit
end_busy() { [ -z "$busy_pid" ] || kill -- "-$busy_pid" 2>/dev/null || true; }
trap end_busy EXIT
if [ "$busy" -gt 0 ]; then
    # In a process group of its own, ended with this script (which it then
    # reports as an early end).
    setsid stress-ng --cpu "$busy" --quiet >/dev/null 2>&1 &
    busy_pid=$!
fi
echo "== the flake hunt: $busy busy processes beside, on $(nproc) processors"
VELMORAD_CTEST=$PWD/scripts/repeat-ctest.sh ./test.sh
