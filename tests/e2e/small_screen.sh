#!/usr/bin/env bash
# The real program on a screen smaller than its windows at the desktop's
# scale, under a private X server: 1366x768 at a scale factor of 2 and
# 1280x720 at 1.5 (QT_SCALE_FACTOR), where the windows at their stated size
# would reach below the screen's edge. Every screen on the way (the opening
# screen, the chooser, the microstrip screen with the notice e1, and after
# Calculate) is shown whole: its window and every control inside the screen.
# The worked example gives the same results as on a screen of any size.
#   tests/e2e/small_screen.sh BINARY
set -euo pipefail

# shellcheck source=tests/driver/xvfb_driver.sh
source "$(dirname "$0")/../driver/xvfb_driver.sh"
binary=$(program_argument "${1:-}")

session_home small-screen
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

# The screens' geometry as the program lays it out on this display at this
# scale, in the display's pixels (Qt's geometry times the scale factor).
load_scaled_geometry() {
    local factor=$1 name left top width height
    QT_SCALE_FACTOR=$factor timeout 10 "$VELMORAD_SCREEN_GEOMETRY" >"$work/geometry" \
        2>"$work/geometry.err" || fail "the geometry tool failed: $(tail -n 3 "$work/geometry.err")"
    geometry=()
    while read -r name left top width height; do
        geometry[$name]=$(awk -v f="$factor" -v l="$left" -v t="$top" -v w="$width" -v h="$height" \
            'BEGIN { printf "%d %d %d %d", l * f + 0.5, t * f + 0.5, w * f + 0.5, h * f + 0.5 }')
    done <"$work/geometry"
}

# Qt rounds the scaled windows its own way: a pixel or two off.
geometry_slack=2

# shown_whole: the current screen's window, and every control of its client
# area, lie inside the display. A picture box may reach past the client area
# where its picture does not (the layout's own test checks what it draws).
shown_whole() {
    local wx wy wwidth wheight key left top width height
    read -r wx wy wwidth wheight < <(window_geometry "$window")
    if [ "$wx" -lt 0 ] || [ "$wy" -lt 0 ] || [ $((wx + wwidth)) -gt "$screen_width" ] ||
        [ $((wy + wheight)) -gt "$screen_height" ]; then
        fail "$current_screen at $wx $wy ${wwidth}x$wheight reaches past the ${screen_width}x$screen_height screen"
    fi
    for key in "${!geometry[@]}"; do
        [[ $key == "$current_screen".* && $key != *.Picture* ]] || continue
        read -r left top width height <<<"${geometry[$key]}"
        if [ "$left" -lt -1 ] || [ "$top" -lt -1 ] || [ $((left + width)) -gt $((client_width + 1)) ] ||
            [ $((top + height)) -gt $((client_height + 1)) ]; then
            fail "$key at $left $top ${width}x$height lies outside its ${client_width}x$client_height client area"
        fi
    done
}

for case in 1366x768:2 1280x720:1.5; do
    size=${case%%:*}
    factor=${case#*:}
    screen_width=${size%%x*}
    screen_height=${size#*x}
    echo "small-screen: $size at a scale factor of $factor"
    start_x 24 "$size"
    load_scaled_geometry "$factor"
    rm -f "$run_dir/velmorad.dat"
    QT_SCALE_FACTOR=$factor start_program "$binary"
    wait_for_screen c_open
    shown_whole
    import -window root "$work/c_open-$size.png" 2>/dev/null || true
    click Command1 # Agree
    wait_for_screen config
    shown_whole
    open_microstrip
    shown_whole
    click Command4 # Calculate with nothing entered
    wait_for_screen e1
    shown_whole
    click Command1 # OK
    wait_for_screen micro
    enter_example
    click Command4 # Calculate
    expect_field Text11 .00655
    expect_field Text12 -43.67
    shown_whole
    import -window root "$work/micro-$size.png" 2>/dev/null || true
    click Command2 # Quit
    expect_exit 0
    kill "$xvfb_pid"
    wait "$xvfb_pid" || true
done
echo "small-screen: passed"
