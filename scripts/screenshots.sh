#!/usr/bin/env bash
# Takes the screenshots of the documentation under a private X server: the
# configuration chooser, and the microstrip screen with H 8, D 12, Er 4.5,
# L 2, tr 2, terminated at 10 % and 5 %, after "Calculate". Each image is
# cropped to its window. Builds nothing; the program runs in an empty
# temporary folder, so no value file of the user's is read or written.
#   scripts/screenshots.sh [BINARY [DIR]]
#     BINARY  default build/release/bin/velmorad (run.sh builds it)
#     DIR     default docs/screenshots; gets chooser.png and microstrip.png
# The screens' geometry comes from velmorad_screen_geometry: the one named by
# VELMORAD_SCREEN_GEOMETRY, else the one beside BINARY, else the test
# build's (test.sh builds it).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
binary=${1:-$root/build/release/bin/velmorad}
out=${2:-$root/docs/screenshots}
[ -x "$binary" ] || {
    echo "screenshots: no program at $binary (build it with run.sh, or name it)" >&2
    exit 2
}
binary=$(realpath "$binary")
if [ -z "${VELMORAD_SCREEN_GEOMETRY:-}" ]; then
    VELMORAD_SCREEN_GEOMETRY=$(dirname "$binary")/velmorad_screen_geometry
    [ -x "$VELMORAD_SCREEN_GEOMETRY" ] || VELMORAD_SCREEN_GEOMETRY=$root/build/test/bin/velmorad_screen_geometry
    export VELMORAD_SCREEN_GEOMETRY
fi
# shellcheck source=tests/driver/xvfb_driver.sh
source "$root/tests/driver/xvfb_driver.sh"

session_begin shots
mkdir -p "$out"

# The window as it is on display, with the pointer off it so that no button
# shows the hover look. The pause lets the screen finish painting.
shoot() {
    xdo mousemove 1270 1010
    sleep 0.5
    import -window "$window" "$out/$1"
    echo "screenshots: $out/$1"
}

start_program "$binary"
open_chooser
shoot chooser.png

open_microstrip
enter_example
click Command4 # Calculate
expect_field Text12 -43.67
click Command4 # again, so that no field shows a selection
shoot microstrip.png

click Command2 # Quit
expect_exit 0
