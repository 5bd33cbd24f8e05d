#!/usr/bin/env bash
# The end of the Windows program under Wine beside a bare Qt window's: from
# an XTest click on "Disagree" on the opening screen (which writes nothing)
# or on "Quit" on the chooser, to the end of the process, and for the floor
# (bench/floor.cpp built for Windows) from a click in its window to its end.
# Each program is unpacked with the Qt DLLs it ships and run in a Wine prefix
# of the script's own, under a private Xvfb, in turn, ROUNDS times each.
#   bench/wine_quit.sh ZIP FLOOR_EXE [ROUNDS]
#   ZIP: the Windows program's zip (scripts/windows-package.sh)
#   FLOOR_EXE: velmorad_floor.exe of a Windows build with -DVELMORAD_BENCH=ON
# Prints one line a run (program, what was clicked, milliseconds to the
# window's unmapping and to the process's end) and the medians.
set -euo pipefail
zip=$(realpath "$1")
floor=$(realpath "$2")
rounds=${3:-11}
cd "$(dirname "$0")/.."
# shellcheck source=scripts/windows-env.sh
source scripts/windows-env.sh
# shellcheck source=tests/driver/xvfb_driver.sh
source tests/driver/xvfb_driver.sh

session_home wine-quit
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
load_geometry
start_x 24
unzip -q "$zip" -d "$work/unpacked"
program_dir=$(dirname "$(ls "$work"/unpacked/*/velmorad.exe)")
cp "$floor" "$program_dir/"
trap 'velmorad_wine_end; session_end' EXIT
# Wine's print system asks CUPS for printers; a socket nothing serves
# answers at once that there is none.
export CUPS_SERVER=/nonexistent/velmorad-no-cups.sock
# Each program runs with the DLLs it ships: Wine's path names no Qt.
velmorad_qt=/nonexistent
velmorad_wine_begin "$work/wine"
export WINEPATH=

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# end_time WINDOW: milliseconds from the click to the window's unmapping,
# and to the end of the program started last (its Wine process, by its id).
end_time() {
    local start gone=
    start=$(now_ms)
    xdo click 1
    while kill -0 "$program_pid" 2>/dev/null && [ "$(ps -o stat= -p "$program_pid")" != Z ]; do
        if [ -z "$gone" ] && ! xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable'; then
            gone=$(($(now_ms) - start))
        fi
        sleep 0.005
    done
    echo "${gone:--} $(($(now_ms) - start))"
    wait "$program_pid" || true
}

# pointer_at SCREEN CONTROL: the pointer on the control's middle.
pointer_at() {
    local left top width height cx cy
    read -r cx cy _ _ < <(screen_client "$1")
    read -r left top width height <<<"${geometry[$1.$2]}"
    xdo mousemove $((cx + left + width / 2)) $((cy + top + height / 2))
}

# quiet: the window has been drawn and the program has had its moment.
quiet() { sleep 0.3; }

read -r left top width height < <(screen_client c_open)
: >"$work/runs"
for round in $(seq "$rounds"); do
    (cd "$run_dir" && exec "$velmorad_wine" "$program_dir/velmorad.exe") >/dev/null 2>&1 &
    program_pid=$!
    wait_for_screen c_open
    quiet
    pointer_at c_open Command2
    echo "program disagree $(end_time "$window")" | tee -a "$work/runs"

    (cd "$run_dir" && exec "$velmorad_wine" "$program_dir/velmorad.exe") >/dev/null 2>&1 &
    program_pid=$!
    wait_for_screen c_open
    quiet
    pointer_at c_open Command1
    xdo click 1
    wait_for_screen config
    quiet
    pointer_at config Command4
    echo "program quit $(end_time "$window")" | tee -a "$work/runs"

    (cd "$run_dir" && exec "$velmorad_wine" "$program_dir/velmorad_floor.exe" \
        "$left" "$top" "$width" "$height") >/dev/null 2>&1 &
    program_pid=$!
    wait_until "$window_timeout" titled "Velmorad floor" >/dev/null || fail "the floor's window did not appear"
    floor_window=$(titled "Velmorad floor")
    quiet
    xdo mousemove $((left + width / 2)) $((top + height / 2))
    echo "floor click $(end_time "$floor_window")" | tee -a "$work/runs"
    note "round $round of $rounds"
done
# median COLUMN KIND: the median, least and greatest of a column of the runs.
median() {
    grep "^$2 " "$work/runs" | awk -v c="$1" '{print $c}' | grep -v '^-$' | sort -n |
        awk '{v[NR] = $1} END {printf "median %d ms (min %d, max %d, %d runs)", v[int((NR + 1) / 2)], v[1], v[NR], NR}'
}
for kind in "program disagree" "program quit" "floor click"; do
    echo "$kind: window gone $(median 3 "$kind"); process ended $(median 4 "$kind")"
done
