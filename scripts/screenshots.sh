#!/usr/bin/env bash
# Takes the screenshots of the documentation under a private X server: the
# configuration chooser, and the microstrip screen with H 8, D 12, Er 4.5,
# L 2, tr 2, terminated at 10 % and 5 %, after "Calculate". Each image is
# cropped to its window. Builds nothing; the program runs in an empty
# temporary folder, so no value file of the user's is read or written.
#   scripts/screenshots.sh [BINARY [DIR]]
#     BINARY  default build/release/bin/velmorad (run.sh builds it)
#     DIR     default docs/screenshots; gets chooser.png and microstrip.png
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
binary=${1:-$root/build/release/bin/velmorad}
out=${2:-$root/docs/screenshots}
[ -x "$binary" ] || {
    echo "screenshots: no program at $binary (build it with run.sh, or name it)" >&2
    exit 2
}
binary=$(realpath "$binary")
# shellcheck source=tests/e2e/screen_driver.sh
source "$root/tests/e2e/screen_driver.sh"

fail() {
    echo "screenshots: FAIL: $*" >&2
    exit 1
}

work=$(mktemp -d /tmp/velmorad-shots.XXXXXX)
cleanup() {
    stop_private_x
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/folder" "$out"

# The window as it is on display, with the pointer off it so that no button
# shows the hover look. The pause lets the screen finish painting.
shoot() {
    xdo mousemove 1270 1010
    sleep 0.5
    import -window "$WINDOW" "$out/$1"
    echo "screenshots: $out/$1"
}

start_private_x "$work"
start_program "$binary" "$work/folder"
wait_for_screen c_open
click Command1 # Agree
wait_for_screen config
shoot chooser.png

click Command1 # microstrip
wait_for_screen micro
enter Text1 8
enter Text5 2
enter Text6 2
enter Text7 4.5
enter Text8 12
click Option1 # Yes
enter Text9 10
enter Text10 5
click Command4 # Calculate
expect_field Text12 -43.67
click Command4 # again, so that no field shows a selection
shoot microstrip.png

click Command2 # Quit
wait_for_program_end
