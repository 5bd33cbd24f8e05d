#!/usr/bin/env bash
# Measures the program's start-up, memory and quit against the floor: a bare
# Qt Widgets window of the opening screen's size and place with one line of
# text.
#
#   bench/startup.sh [--bus private|none|unreachable] [--cpus LIST] [--against PROGRAM]
#                    [--print] [PAIRS]   (default: private bus, all processors, 21 pairs)
#
#   --cpus LIST        every run pinned to these processors (taskset -c LIST)
#   --against PROGRAM  in the floor's place, another build of the program (the
#                      tree before a change), run as the program is
#   --print            the program's runs go on to the microstrip screen and
#                      press Print Form, with no printer set up (CUPS_SERVER
#                      names a socket nobody serves), and are ended by SIGTERM
#                      once the notice e3 is drawn; "first Print Form" is the
#                      time from the press to that drawing (loading what
#                      prints included). Needs --against: the floor prints
#                      nothing.
#
# Installs what is missing, configures and builds the Release tree with the
# benchmark (build/bench, or $VELMORAD_BENCH_BUILD), starts a private Xvfb and,
# as a desktop session has one, a private session bus, and after one warm-up
# pair runs the program and the floor in turn, PAIRS times each. Qt's
# accessibility bridge connects to the session bus in both programs; --bus
# none gives them no bus (libdbus then tries to launch one, as on a headless
# machine), --bus unreachable an address that refuses at once (no bus work).
# Every run is timed from outside by velmorad_mapwait:
#   - first window mapped: fork/exec until the MapNotify of its first window;
#   - first window drawn:  until the first drawing into that window (Damage);
#   - peak memory (VmHWM) of the process at each of these two moments;
#   - quit: the program is clicked to the chooser ("Agree") and then "Quit";
#     the floor is clicked once; from the last click until waitpid returns.
#     The program's run must leave a 72-byte velmorad.dat (36 empty cells),
#     written and synced before it exits.
# Prints, as a Markdown table, min, median and max of each figure for both,
# and the median of the ratios program/floor taken pair by pair. Each run's
# raw line is kept in <build>/startup-runs.txt.
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."

usage() {
    echo "usage: bench/startup.sh [--bus private|none|unreachable] [--cpus LIST]" \
        "[--against PROGRAM] [--print] [PAIRS]" >&2
    exit 2
}
bus=private
cpus=
against=
print=0
while [ $# -gt 0 ]; do
    case "$1" in
        --bus | --cpus | --against)
            [ $# -ge 2 ] || usage
            case "$1" in
                --bus) bus=$2 ;;
                --cpus) cpus=$2 ;;
                --against) against=$(realpath "$2") ;;
            esac
            shift 2
            ;;
        --print)
            print=1
            shift
            ;;
        -*) usage ;;
        *) break ;;
    esac
done
case "$bus" in
    private | none | unreachable) ;;
    *) usage ;;
esac
if [ "$print" = 1 ] && [ -z "$against" ]; then
    echo "--print needs --against: the floor prints nothing" >&2
    exit 2
fi
pairs=${1:-21}
if ! [[ "$pairs" =~ ^[1-9][0-9]*$ ]]; then
    echo "PAIRS is a whole number of at least 1" >&2
    exit 2
fi

source scripts/packages.sh
bench_packages=(xvfb dbus-daemon libx11-dev libxtst-dev libxdamage-dev)
velmorad_ensure_packages "${velmorad_build_packages[@]}" "${bench_packages[@]}"

work=$(mktemp -d)
xvfb_pid=
bus_pid=
cleanup() {
    local status=$?
    if [ "$status" -ne 0 ] && [ -s "$work/stderr.log" ]; then
        tail -n 20 "$work/stderr.log" >&2
    fi
    local pid
    for pid in $bus_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

build=${VELMORAD_BENCH_BUILD:-build/bench}
if ! { cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORAD_TESTS=OFF \
    -DVELMORAD_BENCH=ON && cmake --build "$build" --parallel; } >"$work/build.log" 2>&1; then
    tail -n 40 "$work/build.log" >&2
    exit 1
fi
build=$(cd "$build" && pwd)
mapwait=$build/bench/velmorad_mapwait
program=${VELMORAD_BENCH_PROGRAM:-$build/bin/velmorad}
floor=$build/bin/velmorad_floor
geometry_tool=$build/bin/velmorad_screen_geometry

# A private display; Xvfb writes the number it chose to the pipe.
mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/displayfd" \
    >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 20 display_number <"$work/displayfd" || {
    cat "$work/xvfb.log" >&2
    exit 1
}
mkdir -m 700 "$work/runtime"
mkdir "$work/cwd"
# The same small environment for both, and nothing from the caller's session.
run_env=(env -i PATH="$PATH" HOME="$work" LANG=C.UTF-8 DISPLAY=":$display_number"
    XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb CUPS_SERVER="$work/no-cups.sock")
pin=()
if [ -n "$cpus" ]; then
    pin=(taskset -c "$cpus")
fi
if [ "$bus" = unreachable ]; then
    run_env+=(DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus")
elif [ "$bus" = private ]; then
    mkfifo "$work/busfd"
    dbus-daemon --session --nofork --print-address=3 3>"$work/busfd" \
        >"$work/bus.log" 2>&1 &
    bus_pid=$!
    read -r -t 20 bus_address <"$work/busfd" || {
        cat "$work/bus.log" >&2
        exit 1
    }
    run_env+=(DBUS_SESSION_BUS_ADDRESS="$bus_address")
fi

# The screens' geometry as the program builds it, in pixels: the centres of
# "Agree" on the opening screen and of "Quit" on the chooser, each with its
# client area's height (below any menu bar); the floor takes the opening
# screen's client area, and is clicked in its middle.
"${run_env[@]}" QT_QPA_PLATFORM=offscreen "$geometry_tool" \
    >"$work/geometry" 2>"$work/stderr.log"
box() { sed -n "s/^$1 //p" "$work/geometry"; }
centre() { # centre CONTROL SCREEN: X,Y,H for velmorad_mapwait's --click
    local left top width height client_height
    read -r left top width height <<<"$(box "$1")"
    read -r _ _ _ client_height <<<"$(box "$2")"
    echo "$((left + width / 2)),$((top + height / 2)),$client_height"
}
agree=$(centre c_open.Command1 c_open)
quit=$(centre config.Command4 config)
to_micro=$(centre config.Command1 config)
print_form=$(centre micro.Command3 micro)
read -r -a opening_area <<<"$(box c_open)"
floor_click=$((opening_area[2] / 2)),$((opening_area[3] / 2)),${opening_area[3]}

# run_program PROGRAM: one run of a build of the program, its line.
run_program() {
    rm -f "$work/cwd/velmorad.dat"
    local line clicks=(--click "$agree" --click "$quit") wanted=72
    if [ "$print" = 1 ]; then
        # SIGTERM on the microstrip screen stores its empty row: twelve 0s.
        clicks=(--term --click "$agree" --click "$to_micro" --click "$print_form")
        wanted=84
    fi
    line=$(cd "$work/cwd" && "${pin[@]}" "${run_env[@]}" "$mapwait" "${clicks[@]}" \
        -- "$1" 2>>"$work/stderr.log")
    local size
    size=$(stat -c %s "$work/cwd/velmorad.dat" 2>/dev/null || echo missing)
    if [ "$size" != "$wanted" ]; then
        echo "velmorad.dat after the run: $size bytes, expected $wanted" >&2
        exit 1
    fi
    echo "$line"
}

run_floor() {
    if [ -n "$against" ]; then
        run_program "$against"
        return
    fi
    (cd "$work/cwd" && "${pin[@]}" "${run_env[@]}" "$mapwait" --click "$floor_click" -- "$floor" \
        "${opening_area[@]}" 2>>"$work/stderr.log")
}

runs=$build/startup-runs.txt
: >"$runs"
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
run_program "$program" >/dev/null
run_floor >/dev/null
for ((i = 1; i <= pairs; ++i)); do
    line=$(run_program "$program")
    echo "program $line" >>"$runs"
    line=$(run_floor)
    echo "floor $line" >>"$runs"
done
for kind in program floor; do
    if grep "^$kind " "$runs" | grep -qv ' exit=0$'; then
        echo "a $kind run did not exit with 0:" >&2
        grep "^$kind " "$runs" | grep -v ' exit=0$' >&2
        exit 1
    fi
done

# The values of one figure, one a line, in run order.
values() { grep "^$1 " "$runs" | sed -E "s/.* $2=([0-9.]+).*/\1/"; }
# min median max of numbers on stdin, divided by $1.
summary() {
    sort -g | awk -v scale="$1" '{ v[NR] = $1 / scale }
        END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
              printf "%.1f %.1f %.1f", v[1], m, v[NR] }'
}
pair_ratio() {
    paste <(values program "$1") <(values floor "$1") | awk '{ print $1 / $2 }' |
        sort -g | awk '{ v[NR] = $1 }
        END { printf "%.3f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

cpu=$(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //')
qt=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || echo unknown)
echo "machine: $(nproc) processors, $cpu; Qt $qt; Debian $(cat /etc/debian_version)"
other=floor
[ -z "$against" ] || other="against ($against)"
echo "runs: $pairs pairs (program $program, $other in turn) after one warm-up pair;" \
    "session bus: $bus; processors: ${cpus:-all $(nproc)}"
echo "load average (1, 5, 15 min): $load_before before, $(cut -d' ' -f1-3 /proc/loadavg) after"
echo
[ -z "$against" ] || other=against
echo "| figure | velmorad min | median | max | $other min | median | max | ratio, median of pairs |"
echo "| --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: |"
row() {
    local program_figures floor_figures
    read -r -a program_figures <<<"$(values program "$2" | summary "$3")"
    read -r -a floor_figures <<<"$(values floor "$2" | summary "$3")"
    echo "| $1 | ${program_figures[0]} | ${program_figures[1]} | ${program_figures[2]} |" \
        "${floor_figures[0]} | ${floor_figures[1]} | ${floor_figures[2]} | $(pair_ratio "$2") |"
}
row "first window mapped, ms" map_ms 1
row "first window drawn, ms" paint_ms 1
row "peak memory at map, MiB" hwm_map_kib 1024
row "peak memory at drawing, MiB" hwm_paint_kib 1024
if [ "$print" = 1 ]; then
    row "first Print Form to e3 drawn, ms" click3_ms 1
else
    row "quit to exit, ms" quit_ms 1
fi
