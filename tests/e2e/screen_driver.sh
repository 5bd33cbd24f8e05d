# shellcheck shell=bash
# Drives the program's screens under a private X server, from outside, as a
# user would: by window title and place, mouse clicks at the middle of a
# control's box and keystrokes. Sourced by the end-to-end test and the
# screenshot script; needs Xvfb, xdotool and xclip. Nothing here waits
# without a bound.
#
#   start_private_x DIR       starts Xvfb with its files in DIR, exports DISPLAY
#   stop_private_x            stops it, and the program if it still runs
#   start_program BINARY DIR  starts the program with DIR as working directory
#   wait_for_screen NAME      waits until the screen is on display (c_open,
#                             config, micro, embed, strip, e1) and makes it the
#                             one the next three work on: WINDOW is its id
#   click CONTROL | enter CONTROL TEXT | expect_field CONTROL TEXT
#   wait_for_program_end      waits for the program to exit with status 0

readonly driver_x_timeout=10      # seconds for the X server to come up
readonly driver_screen_timeout=10 # seconds for a screen to appear
readonly driver_read_timeout=5    # seconds for a field's text to reach the clipboard
readonly driver_end_timeout=10    # seconds for the program to exit
readonly driver_twips_per_pixel=15
readonly driver_nothing_copied='(nothing copied)'

driver_x_pid=
driver_dir=
PROGRAM_PID=
SCREEN=
WINDOW=
WINDOW_MENU=0 # height in pixels of WINDOW's menu bar, above its client area

# The box of each control the scripts use: left, top, width, height in twips
# from the top-left corner of the screen's client area. The three calculator
# screens share one layout.
declare -A driver_boxes=(
    [c_open.Command1]="1680 5040 1695 495" # Agree
    [c_open.Command2]="5160 5040 1815 495" # Disagree
    [config.Command1]="3720 2280 735 495"  # microstrip
    [config.Command2]="3720 3840 735 495"  # embedded microstrip
    [config.Command3]="3720 5160 735 495"  # stripline
    [config.Command4]="360 6000 1215 495"  # Quit
    [calculator.Text1]="1680 1800 855 285"
    [calculator.Text2]="1680 2160 855 285"
    [calculator.Text3]="1680 2520 855 285"
    [calculator.Text4]="1680 2880 855 285"
    [calculator.Text5]="1680 3240 855 285"
    [calculator.Text6]="1680 3600 855 285"
    [calculator.Text7]="1680 3960 855 285"
    [calculator.Text8]="1680 4320 855 285"
    [calculator.Text9]="2760 5760 855 285"
    [calculator.Text10]="2760 6120 855 285"
    [calculator.Text11]="7080 3810 855 285"
    [calculator.Text12]="7080 4200 855 285"
    [calculator.Option1]="960 5400 855 255"    # Yes, inside its frame at 840, 5280
    [calculator.Option2]="2280 5400 855 255"   # No
    [calculator.Command1]="5280 5880 1695 495" # New Configuration
    [calculator.Command2]="7200 5880 1695 495" # Quit
    [calculator.Command3]="7200 5280 1695 495" # Print Form
    [calculator.Command4]="5280 5280 1695 495" # Calculate
    [e1.Command1]="3000 2280 975 735"          # OK
)

# Callers define fail MESSAGE (report and exit non-zero); this is the fallback.
if ! declare -F fail >/dev/null; then
    fail() {
        echo "FAIL: $*" >&2
        exit 1
    }
fi

# Every X client call is bounded: a server that stops answering fails the run.
xdo() { timeout 5 xdotool "$@"; }

start_private_x() {
    local dir=$1 waited=0
    driver_dir=$dir
    # Xvfb writes the number of the free display it took to the descriptor.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" \
        >"$dir/xvfb.log" 2>&1 &
    driver_x_pid=$!
    until [ -s "$dir/display" ]; do
        kill -0 "$driver_x_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$dir/xvfb.log")"
        [ "$waited" -lt $((driver_x_timeout * 10)) ] || fail "Xvfb gave no display number"
        sleep 0.1
        waited=$((waited + 1))
    done
    DISPLAY=:$(tr -d '\n' <"$dir/display")
    export DISPLAY
    # Qt's runtime folder, private to this run.
    export XDG_RUNTIME_DIR=$dir/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
}

stop_private_x() {
    if [ -n "$PROGRAM_PID" ]; then
        kill "$PROGRAM_PID" 2>/dev/null || true
        PROGRAM_PID=
    fi
    if [ -n "$driver_x_pid" ]; then
        kill "$driver_x_pid" 2>/dev/null || true
        wait "$driver_x_pid" 2>/dev/null || true
        driver_x_pid=
    fi
}

# The real window system, whatever platform the caller's environment names.
start_program() {
    local binary=$1 dir=$2
    (cd "$dir" && QT_QPA_PLATFORM=xcb exec "$binary") >>"$driver_dir/program.log" 2>&1 &
    PROGRAM_PID=$!
}

# A process that has exited stays a zombie until it is waited for.
program_running() {
    local state
    state=$(ps -o stat= -p "$PROGRAM_PID" 2>/dev/null) || return 1
    [[ "$state" != Z* ]]
}

wait_for_program_end() {
    local waited=0 status=0
    while program_running; do
        [ "$waited" -lt $((driver_end_timeout * 10)) ] ||
            fail "the program is still running ${driver_end_timeout} s after its end"
        sleep 0.1
        waited=$((waited + 1))
    done
    wait "$PROGRAM_PID" || status=$?
    PROGRAM_PID=
    [ "$status" -eq 0 ] || fail "the program exited with status $status"
}

# Title (a pattern), and client area (left top width height in twips) of
# each screen. The notice's title is empty, which window systems may show in
# their own ways; its place tells it apart.
screen_title() {
    case $1 in
        c_open) echo '^Brenwick Crosstalk Calculator$' ;;
        config | micro | embed | strip) echo '^Brenwick$' ;;
        e1) echo '' ;;
        *) fail "no screen $1" ;;
    esac
}
screen_client() {
    case $1 in
        c_open) echo 105 390 9075 5625 ;;
        config) echo 60 660 9045 6630 ;;
        micro) echo 30 720 9000 6570 ;;
        embed) echo -30 705 9000 6570 ;;
        strip) echo -15 705 9000 6570 ;;
        e1) echo 1020 1425 7305 3270 ;;
    esac
}

pixels() { echo $(($1 / driver_twips_per_pixel)); }

# The screen is the visible window of its title whose client area lies where
# screen_client puts it; a menu bar adds to the window's top. Without a
# window manager a window is exactly where the program put it, undecorated.
find_screen() {
    local name=$1 title left top width height id
    title=$(screen_title "$name")
    read -r left top width height < <(screen_client "$name")
    for id in $(xdo search --onlyvisible --name "$title" 2>/dev/null); do
        local wx wy wwidth wheight
        read -r wx wy wwidth wheight < <(xdo getwindowgeometry --shell "$id" |
            awk -F= '{v[$1] = $2} END {print v["X"], v["Y"], v["WIDTH"], v["HEIGHT"]}')
        if [ "$wx" = "$(pixels "$left")" ] && [ "$wwidth" = "$(pixels "$width")" ] &&
            [ "$((wy + wheight))" = "$(($(pixels "$top") + $(pixels "$height")))" ]; then
            SCREEN=$name
            WINDOW=$id
            WINDOW_MENU=$((wheight - $(pixels "$height")))
            return 0
        fi
    done
    return 1
}

wait_for_screen() {
    local name=$1 waited=0
    until find_screen "$name"; do
        program_running || fail "the program ended while waiting for $name"
        [ "$waited" -lt $((driver_screen_timeout * 10)) ] ||
            fail "$name did not appear within ${driver_screen_timeout} s"
        sleep 0.1
        waited=$((waited + 1))
    done
}

# The control's box on the current screen.
box() {
    local layout=$SCREEN
    case $SCREEN in micro | embed | strip) layout=calculator ;; esac
    [ -n "${driver_boxes[$layout.$1]:-}" ] || fail "no control $1 on $SCREEN"
    echo "${driver_boxes[$layout.$1]}"
}

# A click at the middle of the control.
click() {
    local where left top width height
    where=$(box "$1")
    read -r left top width height <<<"$where"
    local cx=$(((2 * left + width) / (2 * driver_twips_per_pixel)))
    local cy=$(((2 * top + height) / (2 * driver_twips_per_pixel) + WINDOW_MENU))
    xdo mousemove --window "$WINDOW" "$cx" "$cy" click 1
}

# Replaces a field's text; the click gives the field the keyboard focus.
enter() {
    click "$1"
    xdo key --clearmodifiers ctrl+a
    xdo type --delay 10 "$2"
}

# The field's whole text, copied to the clipboard and read back from it.
# The clipboard first gets a text of its own, so that what an earlier field
# left there cannot pass; the copy arrives a moment after the keys, so the
# reading is repeated until it shows the expected text or the time is up.
# (A hidden field takes no click: the copy is then of the field focused
# before.) xclip serves its text until the program takes the clipboard over.
expect_field() {
    local field=$1 expected=$2 got='' waited=0
    printf '%s' "$driver_nothing_copied" | timeout 5 xclip -selection clipboard -i >/dev/null 2>&1
    click "$field"
    xdo key --clearmodifiers ctrl+a ctrl+c
    while :; do
        got=$(timeout 2 xclip -o -selection clipboard 2>/dev/null) || got=
        [ "$got" = "$expected" ] && return 0
        [ "$waited" -lt $((driver_read_timeout * 10)) ] || break
        sleep 0.1
        waited=$((waited + 1))
    done
    fail "$field on $SCREEN reads \"$got\", expected \"$expected\""
}
