# shellcheck shell=bash disable=SC2034 # the constants serve the sourcing tests
# Sourced by the tests that drive the real program: a private X server, the
# program on it, its windows, clicks at positions given in twips, and the
# help viewer replaced by a recorder. Nothing here touches the machine's own
# display, printers or desktop settings.
#
# A test sources this file, calls session_begin NAME, and from then on has
#   $work      a fresh directory that session_cleanup removes at exit
#   $run_dir   the program's working directory (its value file lands here)
# and calls the functions below. VELMORAD_KEEP_TEST_DIR=1 keeps $work.

# lpstat's answers and the program's messages are matched; keep them in English.
export LC_ALL=C

readonly twips_per_pixel=15
readonly window_timeout=10 # seconds for a window to appear or to go
readonly exit_timeout=10   # seconds for the program to end after its last click
readonly viewer_timeout=5  # seconds for the help viewer to be started

# The screens' client areas in pixels, and the boxes (left, top, width,
# height in twips) of the controls the tests press.
readonly opening_title="Brenwick Crosstalk Calculator" opening_width=605
readonly chooser_title=Brenwick chooser_width=603 chooser_height=442
readonly calculator_title=Brenwick calculator_width=600 calculator_height=438
readonly agree_box="1680 5040 1695 495" disagree_box="5160 5040 1815 495"
readonly chooser_microstrip_box="3720 2280 735 495" chooser_quit_box="360 6000 1215 495"
readonly calculate_box="5280 5280 1695 495" print_box="7200 5280 1695 495"
readonly new_configuration_box="5280 5880 1695 495" quit_box="7200 5880 1695 495"

xvfb_pid=
app_pid=
cups_dir=
app_hidden=()

fail() {
    echo "FAIL: $*" >&2
    if [ -s "$work/app.err" ]; then
        echo "--- the program's standard error:" >&2
        tail -n 20 "$work/app.err" >&2
    fi
    exit 1
}

note() {
    echo "$*" >&2
}

session_cleanup() {
    if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then
        kill "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    if [ -n "$cups_dir" ]; then
        "$session_root/scripts/private-cups.sh" stop "$cups_dir" || true
    fi
    if [ "${VELMORAD_KEEP_TEST_DIR:-0}" = 1 ]; then
        note "kept $work"
    else
        rm -rf "$work"
    fi
}

# session_begin NAME: the work directory, a home of its own (so that no
# user's settings, print options or desktop files take part) and the cleanup.
session_begin() {
    session_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
    # /tmp, not TMPDIR: the print server's socket path must stay short, and
    # cupsd's user must be able to reach it.
    work=$(mktemp -d "/tmp/velmorad-$1.XXXXXX")
    chmod 0755 "$work"
    trap session_cleanup EXIT
    run_dir=$work/run
    mkdir -p "$run_dir" "$work/home" "$work/xdg-runtime" "$work/bin"
    chmod 0700 "$work/xdg-runtime"
    export HOME=$work/home XDG_RUNTIME_DIR=$work/xdg-runtime
    export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share
    unset WAYLAND_DISPLAY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_FONT_DPI QT_STYLE_OVERRIDE
    export QT_QPA_PLATFORM=xcb
}

# Tests that start a print server need root: exit with CTest's skip code.
require_root() {
    if [ "$(id -u)" -ne 0 ]; then
        echo "SKIP: $1 needs root" >&2
        exit 77
    fi
}

# start_print_server default|nodefault: a private print server, its client
# settings exported. With nodefault it has no destination, so no default
# printer either.
start_print_server() {
    cups_dir=$work/cups
    eval "$("$session_root/scripts/private-cups.sh" start "$cups_dir")"
    if [ "$1" = nodefault ]; then
        "$session_root/scripts/private-cups.sh" nodefault "$cups_dir"
    fi
}

# A private X server on a display number it picks itself.
start_x() {
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    local waited=0
    until [ -n "$(head -n1 "$work/display")" ]; do
        kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(tail -n 3 "$work/xvfb.log")"
        [ "$waited" -lt $((window_timeout * 20)) ] || fail "Xvfb gave no display within ${window_timeout}s"
        sleep 0.05
        waited=$((waited + 1))
    done
    DISPLAY=:$(head -n1 "$work/display")
    export DISPLAY
}

# The help viewer is replaced by a recorder first on PATH: each launch
# appends a block "launch N", the launch's working directory, then one line
# per argument.
record_help_viewer() {
    viewer_log=$work/help-viewer.log
    : >"$viewer_log"
    cat >"$work/bin/xdg-open" <<EOF
#!/bin/sh
{ printf 'launch %d\n' "\$#"; pwd; printf '%s\n' "\$@"; } >>'$viewer_log'
EOF
    chmod +x "$work/bin/xdg-open"
    export PATH=$work/bin:$PATH
}

# hide_from_program DIR...: the program runs in a mount namespace of its own
# in which each DIR is an empty directory, so that it cannot use anything
# left there (needs root; without it the program sees them).
hide_from_program() {
    if [ "$(id -u)" -eq 0 ] && unshare -m true 2>/dev/null; then
        app_hidden=("$@")
    else
        note "note: not root, so the build and source trees stay visible to the program"
    fi
}

# start_program BIN: runs it in $run_dir, outputs in $work/app.out and
# $work/app.err, without LD_LIBRARY_PATH.
start_program() {
    local bin=$1
    (
        cd "$run_dir" || exit 125
        unset LD_LIBRARY_PATH
        if [ ${#app_hidden[@]} -gt 0 ]; then
            # shellcheck disable=SC2016 # expanded by the inner shell
            exec unshare -m sh -c 'for d in "$@"; do mount -t tmpfs none "$d" || exit 125; done
                                   exec "$0"' "$bin" "${app_hidden[@]}"
        fi
        exec "$bin"
    ) >"$work/app.out" 2>"$work/app.err" &
    app_pid=$!
}

# expect_exit STATUS: the program ends, with that status, within the timeout.
expect_exit() {
    local waited=0 status=0
    while kill -0 "$app_pid" 2>/dev/null; do
        [ "$waited" -lt $((exit_timeout * 20)) ] || fail "the program did not end within ${exit_timeout}s"
        sleep 0.05
        waited=$((waited + 1))
    done
    wait "$app_pid" || status=$?
    local pid=$app_pid
    app_pid=
    [ "$status" -eq "$1" ] || fail "the program (pid $pid) ended with status $status, expected $1"
}

# wait_window TITLE WIDTH: waits for the visible window of that title and client
# width in pixels (the chooser and the calculator screens share a title) and
# prints its id.
wait_window() {
    local title=$1 width=$2 waited=0 id
    while :; do
        for id in $(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null); do
            if [ "$(window_size "$id" WIDTH)" = "$width" ]; then
                echo "$id"
                return 0
            fi
        done
        kill -0 "$app_pid" 2>/dev/null || fail "the program ended while waiting for \"$title\" ($width px wide)"
        [ "$waited" -lt $((window_timeout * 20)) ] ||
            fail "no window \"$title\" $width px wide within ${window_timeout}s"
        sleep 0.05
        waited=$((waited + 1))
    done
}

# window_size ID WIDTH|HEIGHT
window_size() {
    xdotool getwindowgeometry --shell "$1" | sed -n "s/^$2=//p"
}

# gone ID: the window is hidden within the timeout.
gone() {
    local waited=0
    while xdotool search --onlyvisible --name '.' 2>/dev/null | grep -qx "$1"; do
        [ "$waited" -lt $((window_timeout * 20)) ] || fail "window $1 still shown after ${window_timeout}s"
        sleep 0.05
        waited=$((waited + 1))
    done
}

# menu_height ID CLIENT_HEIGHT: the window's height beyond its client area.
menu_height() {
    echo $(($(window_size "$1" HEIGHT) - $2))
}

# click ID MENU_HEIGHT LEFT TOP WIDTH HEIGHT: a click in the middle of a box
# given in twips from the top-left corner of the client area.
click() {
    local x=$((($3 + $5 / 2) / twips_per_pixel)) y=$((($4 + $6 / 2) / twips_per_pixel + $2))
    xdotool mousemove --window "$1" "$x" "$y" click 1
}

# type_into ID MENU_HEIGHT LEFT TOP WIDTH HEIGHT TEXT: clicks a field, types.
type_into() {
    click "$@"
    xdotool type --delay 5 "$7"
}

# click_help ID MENU_HEIGHT: clicks the menu bar's Help title. Its blank
# neighbours have no ink, so the dark pixels of the bar are its caption.
click_help() {
    local shot=$work/menu-bar.png box
    import -window "$1" -crop "$(window_size "$1" WIDTH)x$2+0+0" +repage "$shot"
    box=$(convert "$shot" -threshold 50% -bordercolor white -border 1 -format '%@' info:)
    [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "no caption found in the menu bar ($box)"
    local w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
    if [ "$w" -eq 0 ] || [ "$w" -ge 60 ]; then
        fail "the menu bar's ink is $box, not one short caption"
    fi
    xdotool mousemove --window "$1" $((x - 1 + w / 2)) $((y - 1 + h / 2)) click 1
}

# expect_help_launches N DOCUMENT: the recorder has N launches, each with one
# argument naming, from the viewer's working directory, DOCUMENT itself: the
# help document, with everything it refers to beside it.
expect_help_launches() {
    local count=$1 document=$2 waited=0
    until [ "$(grep -c '^launch ' "$viewer_log")" -ge "$count" ]; do
        [ "$waited" -lt $((viewer_timeout * 20)) ] ||
            fail "the help viewer was started $(grep -c '^launch ' "$viewer_log") times, expected $count"
        sleep 0.05
        waited=$((waited + 1))
    done
    [ "$(grep -c '^launch ' "$viewer_log")" -eq "$count" ] ||
        fail "the help viewer was started $(grep -c '^launch ' "$viewer_log") times, expected $count"
    local argc cwd argument path
    while read -r _ argc && read -r cwd && read -r argument; do
        [ "$argc" = 1 ] || fail "the help viewer got $argc arguments, expected one"
        path=$(cd "$cwd" && realpath -e -- "$argument" 2>/dev/null) ||
            fail "the help viewer was handed \"$argument\", which does not exist (from $cwd)"
        [ -f "$path" ] || fail "the help viewer was handed \"$argument\", not a file"
        [ "$path" -ef "$document" ] || fail "the help viewer was handed $path, expected $document"
    done <"$viewer_log"
    grep -qF '<title>Brenwick Crosstalk Calculator — Help</title>' "$document" ||
        fail "$document does not carry the help title"
    local ref
    while read -r ref; do
        [ -f "$(dirname "$document")/$ref" ] || fail "the help document refers to $ref, missing beside it"
    done < <(grep -oE '(href|src)="[^"#:]+"' "$document" | sed -E 's/^[a-z]+="(.*)"$/\1/' | sort -u)
}

# open_chooser: from the opening screen of a started program, "Agree"; sets
# $chooser and $chooser_menu.
open_chooser() {
    local opening
    opening=$(wait_window "$opening_title" "$opening_width")
    # shellcheck disable=SC2086 # a box is four numbers
    click "$opening" 0 $agree_box
    chooser=$(wait_window "$chooser_title" "$chooser_width")
    chooser_menu=$(menu_height "$chooser" "$chooser_height")
}

# open_microstrip: from the chooser, the microstrip screen; sets $calculator
# and $calculator_menu.
open_microstrip() {
    # shellcheck disable=SC2086
    click "$chooser" "$chooser_menu" $chooser_microstrip_box
    calculator=$(wait_window "$calculator_title" "$calculator_width")
    calculator_menu=$(menu_height "$calculator" "$calculator_height")
}

# check_help VELMORAD DOCUMENT: "Help" on the chooser, twice, and on the
# microstrip screen hands the viewer DOCUMENT each time; then "Quit".
check_help() {
    record_help_viewer
    start_program "$1"
    open_chooser
    click_help "$chooser" "$chooser_menu"
    expect_help_launches 1 "$2"
    click_help "$chooser" "$chooser_menu"
    expect_help_launches 2 "$2"
    open_microstrip
    click_help "$calculator" "$calculator_menu"
    expect_help_launches 3 "$2"
    # shellcheck disable=SC2086 # a box is four numbers
    click "$calculator" "$calculator_menu" $quit_box
    expect_exit 0
}
