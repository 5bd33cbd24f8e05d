# shellcheck shell=bash
# Drives the real program from outside, as a user would, on a private X
# server: its screens found by title and place, clicks at the middle of a
# control's box, keystrokes, fields read back through the clipboard, and the
# help viewer replaced by a recorder. Nothing here touches the machine's own
# display, printers or desktop settings, and nothing waits without a bound.
# Needs Xvfb, xdotool, xclip and ImageMagick.
#
# A script sources this file and calls session_begin NAME, which starts the X
# server; from then on it has
#   $work      a fresh directory, removed at exit (VELMORAD_KEEP_TEST_DIR=1 keeps it)
#   $run_dir   the program's working directory (its value file lands here)
# and these, each described where it is defined:
#   program_argument PATH, start_program BINARY, expect_exit STATUS, hide_from_program DIR...
#   wait_for_screen NAME, gone ID, click CONTROL, enter CONTROL TEXT,
#   expect_field CONTROL TEXT, told_in_e3 LINE SCREEN, open_chooser, open_microstrip, enter_example
#   record_help_viewer, click_help, expect_help_launches N DOCUMENT, check_help BINARY DOCUMENT
#   require_root WHAT, start_print_server default|nodefault
#   start_window_manager, wait_titled NAME, transient_of ID
#   wait_until SECONDS COMMAND..., fail MESSAGE, note MESSAGE, value_rows FILE CELL...

# lpstat's answers and the program's messages are matched; keep them in English.
export LC_ALL=C

# The bounds hold on a loaded 2-core machine, where a start of the program
# alone may take seconds; a run that passes never waits for them in full.
readonly x_timeout=30      # seconds for the X server to give its display number
readonly window_timeout=30 # seconds for a screen to appear, a window to go or get the focus
readonly read_timeout=10   # seconds for a field's text to reach the clipboard
readonly exit_timeout=30   # seconds for the program to end after its last click
readonly viewer_timeout=10 # seconds for the help viewer to be started
readonly nothing_copied='(nothing copied)'

# The screens' geometry as the program builds it, in pixels:
# geometry[SCREEN] is the client area on the display, geometry[SCREEN.CONTROL]
# a control's box in that area, each "left top width height". Filled by
# session_begin from velmorad_screen_geometry, which the tests build and
# VELMORAD_SCREEN_GEOMETRY names.
declare -A geometry=()

# The worked example as typed on the microstrip screen, in order: FIELD=TEXT
# enters TEXT into FIELD, a bare name is clicked. H 8, tr 2, L 2, Er 4.5,
# D 12, then "Yes" (Option1), which shows the tolerance fields: Zo 10 %, R 5 %.
readonly -a example=(Text1=8 Text5=2 Text6=2 Text7=4.5 Text8=12 Option1 Text9=10 Text10=5)

# This file's folder, which holds the print server's script too.
driver_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
readonly driver_dir
session_name=
work=
xvfb_pid=
program_pid=
program_hidden=()
cups_dir=
viewer_log=
wm_pid=
# The current screen, set by wait_for_screen: its name, its window, the
# height in pixels of its menu bar above the client area, and that area's size.
current_screen=
window=
window_menu=0
client_width=
client_height=

fail() {
    echo "${session_name:+$session_name: }FAIL: $*" >&2
    if [ -n "$xvfb_pid" ] && timeout 10 import -window root "$work/failure.png" 2>/dev/null; then
        echo "--- the screen then: $work/failure.png (VELMORAD_KEEP_TEST_DIR=1 keeps it); its windows:" >&2
        local id
        for id in $(xdo search --onlyvisible --name '' 2>/dev/null); do
            echo "    $id \"$(xdo getwindowname "$id")\" at $(window_geometry "$id")" >&2
        done
    fi
    if [ -s "$work/program.err" ]; then
        echo "--- the program's standard error:" >&2
        # Without the lines of a Wayland protocol trace (WAYLAND_DEBUG).
        grep -v '^\[ *[0-9.]*\]' "$work/program.err" | tail -n 20 | sed 's/^/    /' >&2
    fi
    exit 1
}

note() {
    echo "$*" >&2
}

# wait_until SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds;
# returns 1 when it has not within SECONDS of the clock (however slowly each
# try runs).
wait_until() {
    local deadline
    deadline=$(($(date +%s%N) + $1 * 1000000000))
    shift
    until "$@"; do
        [ "$(date +%s%N)" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

# value_rows FILE CELL...: a value file of 36 CR LF lines, the given cells
# first, the rest empty.
value_rows() {
    local file=$1
    shift
    {
        [ $# -eq 0 ] || printf '%s\r\n' "$@"
        printf '\r\n%.0s' $(seq $((36 - $#)))
    } >"$file"
}

# Every X client call is bounded: a server that stops answering fails the run.
xdo() { timeout 5 xdotool "$@"; }

# program_argument PATH: the script's program, as an absolute path; without
# one the script ends with a usage error.
program_argument() {
    if [ ! -x "$1" ]; then
        echo "usage: $(basename "$0") BINARY (\"$1\" is not a program)" >&2
        exit 2
    fi
    realpath "$1"
}

# session_begin NAME: the session's home (session_home) and the X server.
session_begin() {
    session_home "$1"
    unset WAYLAND_DISPLAY
    # The real window system, whatever platform the caller's environment names.
    export QT_QPA_PLATFORM=xcb
    load_geometry
    start_x 24
}

# session_home NAME: the work directory, a home of its own (so that no
# user's settings, print options or desktop files take part) and the cleanup
# at exit. A session run again as another user (tests/driver/compositor_session.sh's
# run_as_nobody) takes over the work directory, which the first one removes.
session_home() {
    session_name=$1
    if [ -n "${VELMORAD_SESSION_WORK:-}" ]; then
        work=$VELMORAD_SESSION_WORK
    else
        # /tmp, not TMPDIR: the print server's socket path must stay short,
        # and cupsd's user must be able to reach it.
        work=$(mktemp -d "/tmp/velmorad-$1.XXXXXX")
        chmod 0755 "$work"
    fi
    trap session_end EXIT
    run_dir=$work/run
    mkdir -p "$run_dir" "$work/home" "$work/xdg-runtime" "$work/bin"
    chmod 0700 "$work/xdg-runtime"
    export HOME=$work/home XDG_RUNTIME_DIR=$work/xdg-runtime
    export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share
    unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_FONT_DPI QT_STYLE_OVERRIDE
}

# Reads the geometry on Qt's offscreen platform, at the 96 dpi the private X
# server gives the program too.
load_geometry() {
    local tool=${VELMORAD_SCREEN_GEOMETRY:-} name box
    [ -x "$tool" ] ||
        fail "VELMORAD_SCREEN_GEOMETRY (\"$tool\") is not velmorad_screen_geometry, which the tests build"
    QT_QPA_PLATFORM=offscreen timeout 10 "$tool" >"$work/geometry" 2>"$work/geometry.err" ||
        fail "$tool failed: $(tail -n 3 "$work/geometry.err")"
    while read -r name box; do
        geometry[$name]=$box
    done <"$work/geometry"
}

# Ends the session's processes, the program first and the session bus (with
# what it started) last, and removes the work directory.
session_end() {
    if [ -n "$program_pid" ]; then
        kill "$program_pid" 2>/dev/null || true
        wait "$program_pid" 2>/dev/null || true
    fi
    local pid
    for pid in "$wm_pid" "${compositor_pid:-}" "$xvfb_pid"; do
        [ -n "$pid" ] || continue
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    if [ -n "$cups_dir" ]; then
        "$driver_dir/private-cups.sh" stop "$cups_dir" || true
    fi
    [ -z "${bus_pid:-}" ] || kill "$bus_pid" 2>/dev/null || true
    if [ -n "${VELMORAD_SESSION_WORK:-}" ]; then
        return 0
    elif [ "${VELMORAD_KEEP_TEST_DIR:-0}" = 1 ]; then
        note "kept $work"
    else
        rm -rf "$work"
    fi
}

# A private X server. Its display number is drawn from a large range rather
# than left to Xvfb, which takes the lowest free one: a server that is just
# ending removes its socket's name after it has freed its number, so a new
# server given that number at that moment loses its socket. Xvfb writes the
# number to the descriptor once it listens, and ends at once when the number
# is taken, so another is drawn. -noreset: by default the server resets when
# its last client leaves (one program run ending before the next starts), and
# on a loaded machine a program connecting during that reset is refused.
# -r: no auto-repeat; a loaded machine may hold a key down between the press
# and the release the driver sends, long enough for the server to repeat it.
# start_x [DEPTH [SIZE]]: its screen has DEPTH bits a pixel, 24 unless given,
# and SIZE (WIDTHxHEIGHT) pixels, 1280x1024 unless given.
start_x() {
    local attempt depth=${1:-24} size=${2:-1280x1024}
    for attempt in 1 2 3 4 5; do
        local number=$((1000 + RANDOM % 30000))
        Xvfb ":$number" -displayfd 3 -screen 0 "${size}x$depth" -nolisten tcp -noreset -r \
            3>"$work/display" >"$work/xvfb.log" 2>&1 &
        xvfb_pid=$!
        wait_until "$x_timeout" x_settled || true
        if [ -n "$(head -n1 "$work/display")" ]; then
            DISPLAY=:$number
            export DISPLAY
            return 0
        fi
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        note "Xvfb did not start on :$number (attempt $attempt): $(tail -n 1 "$work/xvfb.log")"
    done
    fail "Xvfb gave no display"
}

# The server listens, or has given up on its number.
x_settled() {
    [ -n "$(head -n1 "$work/display")" ] || ! kill -0 "$xvfb_pid" 2>/dev/null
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
    eval "$("$driver_dir/private-cups.sh" start "$cups_dir")"
    if [ "$1" = nodefault ]; then
        "$driver_dir/private-cups.sh" nodefault "$cups_dir"
    fi
}

# hide_from_program DIR...: the program runs in a mount namespace of its own
# in which each DIR is an empty directory, so that it cannot use anything
# left there (needs root; without it the program sees them).
hide_from_program() {
    if [ "$(id -u)" -eq 0 ] && unshare -m true 2>/dev/null; then
        program_hidden=("$@")
    else
        note "note: not root, so $* stay visible to the program"
    fi
}

# start_program BINARY: runs it in $run_dir without LD_LIBRARY_PATH, its
# output added to $work/program.out and $work/program.err; $program_pid is
# the program's own process.
start_program() {
    local binary=$1
    (
        cd "$run_dir" || exit 125
        unset LD_LIBRARY_PATH
        if [ ${#program_hidden[@]} -gt 0 ]; then
            # shellcheck disable=SC2016 # expanded by the inner shell
            exec unshare -m sh -c 'for d in "$@"; do mount -t tmpfs none "$d" || exit 125; done
                                   exec "$0"' "$binary" "${program_hidden[@]}"
        fi
        exec "$binary"
    ) >>"$work/program.out" 2>>"$work/program.err" &
    program_pid=$!
}

# start_window_manager: openbox on the private server, up before the program
# starts, ended with the session. A window manager moves windows to make room
# for its frames, so under it screens are found by title (wait_titled) and a
# notice by the window it is transient for (transient_of).
start_window_manager() {
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    wait_until "$window_timeout" wm_running || fail "openbox did not start: $(tail -n 3 "$work/openbox.log")"
}
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

titled() { xdo search --onlyvisible --name "$1" 2>/dev/null | head -n1; }

# take_screen NAME ID: makes the window ID, which shows NAME, the current screen.
take_screen() {
    local name=$1 id=$2 width height
    read -r _ _ width height < <(window_geometry "$id")
    current_screen=$name window=$id
    client_width=$width
    read -r _ _ _ client_height < <(screen_client "$name")
    window_menu=$((height - client_height))
}

# wait_titled NAME: under a window manager, waits for the first visible
# window of the screen's title and makes it the current screen.
wait_titled() {
    local name=$1 id=
    # shellcheck disable=SC2317 # called through wait_until
    found() { id=$(titled "$(screen_title "$name")") && [ -n "$id" ]; }
    wait_until "$window_timeout" found || fail "$name did not appear under openbox"
    take_screen "$name" "$id"
}

# transient_of ID: the managed window that is transient for window ID.
transient_of() {
    local id
    for id in $(xprop -root _NET_CLIENT_LIST | grep -o '0x[0-9a-f]*'); do
        if xprop -id "$id" WM_TRANSIENT_FOR 2>/dev/null | grep -q "window id # $(printf '0x%x' "$1")\$"; then
            printf '%d\n' "$id"
            return 0
        fi
    done
    return 1
}

# A process that has exited stays a zombie until it is waited for.
program_running() {
    local state
    state=$(ps -o stat= -p "$program_pid" 2>/dev/null) || return 1
    [[ "$state" != Z* ]]
}

program_ended() { ! program_running; }

# expect_exit STATUS: the program ends, with that status, within the timeout.
expect_exit() {
    wait_until "$exit_timeout" program_ended || fail "the program did not end within ${exit_timeout}s"
    local status=0 pid=$program_pid
    wait "$program_pid" || status=$?
    program_pid=
    [ "$status" -eq "$1" ] || fail "the program (pid $pid) ended with status $status, expected $1"
}

# Title (a pattern), and client area (left top width height in pixels) of
# each screen. The notice's title is empty, which window systems may show in
# their own ways; its place tells it apart.
screen_title() {
    case $1 in
        c_open) echo '^Brenwick Crosstalk Calculator$' ;;
        config | micro | embed | strip | e2 | e3) echo '^Brenwick$' ;;
        e1) echo '' ;;
        *) fail "no screen $1" ;;
    esac
}
screen_client() {
    [ -n "${geometry[$1]:-}" ] || fail "no client area of $1 in the geometry"
    echo "${geometry[$1]}"
}

# window_geometry ID: the window's left, top, width and height in pixels.
window_geometry() {
    xdo getwindowgeometry --shell "$1" |
        awk -F= '{v[$1] = $2} END {print v["X"], v["Y"], v["WIDTH"], v["HEIGHT"]}'
}

# How many pixels a window may lie off the geometry's place: none, but where
# a script scales the geometry itself (Qt rounds a scaled window its own way).
geometry_slack=0
near() {
    local off=$(($1 - $2))
    [ "${off#-}" -le "$geometry_slack" ]
}

# find_screen NAME: the screen is the visible window of its title whose
# client area lies where screen_client puts it; a menu bar adds to the
# window's top. Without a window manager a window is exactly where the
# program put it, undecorated.
find_screen() {
    local name=$1 title left top width height id wx wy wwidth wheight
    title=$(screen_title "$name")
    read -r left top width height < <(screen_client "$name")
    for id in $(xdo search --onlyvisible --name "$title" 2>/dev/null); do
        read -r wx wy wwidth wheight < <(window_geometry "$id")
        if near "$wx" "$left" && near "$wwidth" "$width" && near "$((wy + wheight))" "$((top + height))"; then
            current_screen=$name
            window=$id
            window_menu=$((wheight - height))
            client_width=$width
            # shellcheck disable=SC2034 # for the scripts, which crop screenshots to it
            client_height=$height
            return 0
        fi
    done
    return 1
}

screen_shown() {
    find_screen "$1" && return 0
    program_running || fail "the program ended while waiting for $1"
    return 1
}

# wait_for_screen NAME: waits until the screen (c_open, config, micro, embed,
# strip, e1, e2, e3) is on display and makes it the current one.
wait_for_screen() {
    screen_title "$1" >/dev/null # a name that is no screen fails here, not after the wait
    wait_until "$window_timeout" screen_shown "$1" || fail "$1 did not appear within ${window_timeout}s"
}

window_hidden() {
    local shown
    shown=$(xdo search --onlyvisible --name '.' 2>/dev/null) || true
    ! grep -qx "$1" <<<"$shown"
}

# gone ID: the window is hidden within the timeout.
gone() {
    wait_until "$window_timeout" window_hidden "$1" || fail "window $1 still shown after ${window_timeout}s"
}

# box CONTROL: the control's box on the current screen, in pixels.
box() {
    [ -n "${geometry[$current_screen.$1]:-}" ] || fail "no control $1 on $current_screen"
    echo "${geometry[$current_screen.$1]}"
}

# click CONTROL: a click at the middle of the control.
click() {
    local where left top width height
    where=$(box "$1")
    read -r left top width height <<<"$where"
    local cx=$((left + width / 2))
    local cy=$((top + height / 2 + window_menu))
    xdo mousemove --window "$window" "$cx" "$cy" click 1
}

# The current screen has the input focus: the focus is on it, or the focus
# follows the pointer (PointerRoot, 1, where Wine leaves it without a window
# manager) and the pointer is on it.
window_focused() {
    local focus
    focus=$(xdo getwindowfocus -f) || return 1
    [ "$focus" = "$window" ] && return 0
    [ "$focus" = 1 ] && [ "$(xdo getmouselocation --shell | sed -n 's/^WINDOW=//p')" = "$window" ]
}

# keys KEY...: the keys, once the current screen has the input focus (keys
# sent before would go to whichever window had it).
keys() {
    wait_until "$window_timeout" window_focused ||
        fail "$current_screen (window $window) did not get the input focus within ${window_timeout}s:" \
            "the focus is on $(xdo getwindowfocus -f), the pointer $(xdo getmouselocation --shell | tr '\n' ' ')"
    xdo key "$@"
}

# enter FIELD TEXT: replaces the field's text; the click gives it the focus.
enter() {
    click "$1"
    keys ctrl+a
    xdo type --delay 10 "$2"
}

# entered FIELD TEXT: enter, then on once the program has read the keys (its
# copy of the field, which it makes after them, holds the text): for a step
# that reaches the program other than through its input, a signal or the
# display's end, and would otherwise come before keys still queued.
entered() {
    enter "$1" "$2"
    expect_field "$1" "$2"
}

clipboard() { timeout 5 xclip -o -selection clipboard 2>/dev/null || true; }

clipboard_holds() { [ "$(clipboard)" = "$1" ]; }

# A copy has arrived when the clipboard no longer holds the driver's own text,
# and it is whole when a second reading finds the same; $copied is that text.
copied=
copy_arrived() {
    copied=$(clipboard)
    [ "$copied" != "$nothing_copied" ] && [ "$(clipboard)" = "$copied" ]
}

# said_on_stderr LINE: the program's standard error has a line matching LINE.
said_on_stderr() { tr -d '\r' <"$work/program.err" | grep -q "^velmorad: $1\$"; }

# told_in_e3 LINE SCREEN: the notice e3 is shown, and standard error has a
# line matching the pattern LINE (grep's, from "velmorad: " to the end;
# Windows ends its lines with CR LF); its OK puts it away, and SCREEN is the
# current screen again.
told_in_e3() {
    wait_for_screen e3
    local notice=$window
    wait_until "$read_timeout" said_on_stderr "$1" || fail "no line on standard error like \"$1\""
    click Command1 # OK
    gone "$notice"
    wait_for_screen "$2"
}

# expect_field FIELD TEXT: the field's whole text, copied to the clipboard and
# read back from it. The clipboard first gets a text of its own, so that what
# an earlier field left there cannot pass; the copy arrives a moment after the
# keys, so the clipboard is read until it holds a copy, twice alike; on a
# loaded machine a copy is now and then lost, so it is asked for again
# (copying changes nothing). (A hidden field takes no click: the copy is then
# of the field focused before.) xclip serves its text until the program takes
# the clipboard over, which it may only once xclip holds it.
expect_field() {
    local field=$1 expected=$2 attempt
    printf '%s' "$nothing_copied" | timeout 5 xclip -selection clipboard -i >/dev/null 2>&1
    wait_until "$read_timeout" clipboard_holds "$nothing_copied" || fail "xclip did not take the clipboard"
    for attempt in 1 2 3; do
        click "$field"
        keys ctrl+a ctrl+c
        if wait_until "$read_timeout" copy_arrived; then
            [ "$copied" = "$expected" ] && return 0
            fail "$field on $current_screen reads \"$copied\", expected \"$expected\""
        fi
        note "copy $attempt of $field on $current_screen did not arrive: the clipboard reads \"$(clipboard)\""
    done
    fail "no copy of $field on $current_screen arrived, expected \"$expected\""
}

# open_chooser: "Agree" on the opening screen of the started program.
open_chooser() {
    wait_for_screen c_open
    click Command1 # Agree
    wait_for_screen config
}

# open_microstrip: the microstrip button on the chooser.
open_microstrip() {
    click Command1 # microstrip
    wait_for_screen micro
}

# enter_example: the worked example typed into the current calculator screen.
enter_example() {
    local step
    for step in "${example[@]}"; do
        case $step in
            *=*) enter "${step%%=*}" "${step#*=}" ;;
            *) click "$step" ;;
        esac
    done
}

# record_help_viewer: the help viewer is replaced by a recorder first on
# PATH: each launch appends a block "launch N", the launch's working
# directory, then one line per argument.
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

# The ink of the current screen's menu bar, as WIDTHxHEIGHT+LEFT+TOP (each
# one more for the border added), once it is one short caption: a window
# just shown may not have been drawn yet.
menu_ink=
menu_caption() {
    local shot=$work/menu-bar.png
    timeout 10 import -window "$window" -crop "${client_width}x$window_menu+0+0" +repage "$shot" || return 1
    menu_ink=$(convert "$shot" -threshold 50% -bordercolor white -border 1 -format '%@' info:)
    [[ $menu_ink =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] &&
        [ "${BASH_REMATCH[1]}" -gt 0 ] && [ "${BASH_REMATCH[1]}" -lt 60 ]
}

# click_help: clicks the Help title in the current screen's menu bar. Its
# blank neighbours have no ink, so the dark pixels of the bar are its caption.
click_help() {
    wait_until "$window_timeout" menu_caption ||
        fail "the menu bar's ink is \"$menu_ink\", not one short caption"
    [[ $menu_ink =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]]
    local w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
    xdo mousemove --window "$window" $((x - 1 + w / 2)) $((y - 1 + h / 2)) click 1
}

launches() { grep -c '^launch ' "$viewer_log" || true; }

launched_at_least() { [ "$(launches)" -ge "$1" ]; }

# expect_help_launches N DOCUMENT: the recorder has N launches, each with one
# argument naming, from the viewer's working directory, DOCUMENT itself: the
# help document, with everything it refers to beside it.
expect_help_launches() {
    local count=$1 document=$2
    # Launches still missing when the time is up fail the count below.
    wait_until "$viewer_timeout" launched_at_least "$count" || true
    [ "$(launches)" -eq "$count" ] || fail "the help viewer was started $(launches) times, expected $count"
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

# check_help BINARY DOCUMENT: "Help" on the chooser, twice, and on the
# microstrip screen hands the viewer DOCUMENT each time; then "Quit".
check_help() {
    record_help_viewer
    start_program "$1"
    open_chooser
    click_help
    expect_help_launches 1 "$2"
    click_help
    expect_help_launches 2 "$2"
    open_microstrip
    click_help
    expect_help_launches 3 "$2"
    click Command2 # Quit
    expect_exit 0
}
