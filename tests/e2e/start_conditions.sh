#!/usr/bin/env bash
# The real program started the ways launchers and shells may start it, under
# a private X server:
# - standard error closed (and standard input and output with it): a message
#   for standard error (help without a viewer) must not land in the display
#   connection, which would take descriptor 2; the program goes on answering
#   and saves;
# - under a file-size limit (ulimit -f, SIGXFSZ at its default action), in a
#   folder whose name holds a newline, ESC and BEL: Quit tells the failed
#   save in e2 instead of the program being killed, and standard error gets
#   one line with the file's full path, its control bytes escaped;
# - without a display (DISPLAY unset, or naming no server), or on an 8-bit
#   display of 256 colours: one line on standard error naming the display
#   (and its depth), status 1, the value file untouched;
# - with Qt's own options on the command line, naming another platform, a
#   display that does not exist, another style and right-to-left: all are
#   ignored, and the screens appear on the display as ever.
#   tests/e2e/start_conditions.sh BINARY
set -euo pipefail

# shellcheck source=tests/driver/xvfb_driver.sh
source "$(dirname "$0")/../driver/xvfb_driver.sh"
binary=$(program_argument "${1:-}")

session_begin start-conditions
value_file=$run_dir/velmorad.dat

# launcher NAME LINE...: a script that runs the program after the lines.
launcher() {
    local name=$1
    shift
    {
        echo '#!/bin/bash'
        printf '%s\n' "$@"
        printf 'exec %q\n' "$binary"
    } >"$work/$name"
    chmod +x "$work/$name"
}

for closed in '2' '0 1 2'; do
    echo "start-conditions: descriptors $closed closed"
    redirections=()
    for fd in $closed; do
        redirections+=("exec $fd>&-")
    done
    launcher closed "${redirections[@]}"
    rm -f "$value_file"
    # No help viewer on PATH: "Help" writes its line on standard error.
    PATH=/nonexistent start_program "$work/closed"
    open_chooser
    for fd in $closed; do
        target=$(readlink "/proc/$program_pid/fd/$fd") || fail "descriptor $fd is not open"
        [ "$target" = /dev/null ] || fail "descriptor $fd is $target, not /dev/null"
    done
    click_help
    wait_for_screen e3 # no help can be shown
    click Command1     # OK
    wait_for_screen config
    click Command1 # microstrip: the program still answers
    wait_for_screen micro
    enter Text1 33
    click Command2 # Quit
    expect_exit 0
    [ "$(head -n 1 "$value_file")" = $'33\r' ] || fail "line 1 of velmorad.dat is not 33"
done

echo "start-conditions: a file-size limit, SIGXFSZ at its default, a folder of control bytes"
run_dir=$work/$'odd\nname \e[31m\a'
value_file=$run_dir/velmorad.dat
mkdir "$run_dir"
value_rows "$work/before.dat" 8
cp "$work/before.dat" "$value_file"
: >"$work/program.err"
# Standard error through a pipe, which knows no size limit, to a cat started
# before the limit.
launcher limited "trap - XFSZ" 'exec 2> >(cat >&2)' 'ulimit -f 0'
start_program "$work/limited"
open_chooser
open_microstrip
enter Text1 9
click Command2 # Quit
wait_for_screen e2
told() { grep -q "^velmorad: the entries were not saved: .*velmorad\\.dat.*: File too large$" "$work/program.err"; }
wait_until 5 told || fail "no line on standard error naming the file and the reason"
click Command2 # End Without Saving
expect_exit 1
escaped="$work/odd\\nname \\x1b[31m\\x07/velmorad.dat"
[ "$(grep -c '^velmorad: ' "$work/program.err")" = 1 ] || fail "not one line of the program's"
grep -qF " $escaped" "$work/program.err" || fail "the line does not name $escaped"
! grep -q $'\e' "$work/program.err" || fail "a raw ESC reached standard error"
cmp -s "$value_file" "$work/before.dat" || fail "velmorad.dat changed: $(od -c "$value_file" | head -n 3)"

for display in unset :31999; do
    echo "start-conditions: DISPLAY $display"
    : >"$work/program.err"
    (
        unset WAYLAND_DISPLAY QT_QPA_PLATFORM
        # shellcheck disable=SC2030 # this run's alone
        if [ "$display" = unset ]; then unset DISPLAY; else DISPLAY=$display; fi
        start_program "$binary"
        expect_exit 1
    ) || fail "the program without a display did not end with status 1"
    lines=$(wc -l <"$work/program.err")
    [ "$lines" -eq 1 ] || fail "$lines lines on standard error, expected 1"
    if [ "$display" = unset ]; then
        wanted='DISPLAY is not set'
    else
        wanted="the X11 display \"$display\""
    fi
    grep -q "^velmorad: no display could be opened.*$wanted" "$work/program.err" ||
        fail "standard error does not name $wanted"
    cmp -s "$value_file" "$work/before.dat" || fail "velmorad.dat changed without a display"
    [ "$(ls -A "$run_dir")" = velmorad.dat ] || fail "the folder holds more: $(ls -A "$run_dir")"
done

echo "start-conditions: Qt's options on the command line"
{
    echo '#!/bin/bash'
    printf 'exec %q -platform offscreen -display :31999 -style Windows -reverse\n' "$binary"
} >"$work/options"
chmod +x "$work/options"
: >"$work/program.err"
start_program "$work/options"
open_chooser # on this display, its buttons where they always are
click Command4 # Quit
expect_exit 0
[ ! -s "$work/program.err" ] || fail "the options brought messages: $(head -n 3 "$work/program.err")"

echo "start-conditions: an 8-bit display"
kill "$xvfb_pid"
wait "$xvfb_pid" || true
start_x 8
# shellcheck disable=SC2031 # start_x has just set it in this shell
eight_bits=$DISPLAY
: >"$work/program.err"
start_program "$binary"
expect_exit 1
lines=$(wc -l <"$work/program.err")
[ "$lines" -eq 1 ] || fail "$lines lines on standard error, expected 1: $(head -n 3 "$work/program.err")"
grep -qF "velmorad: the X11 display \"$eight_bits\" (from DISPLAY) has 8 bits of colour a pixel" \
    "$work/program.err" || fail "standard error does not name the display and its depth"
cmp -s "$value_file" "$work/before.dat" || fail "velmorad.dat changed on an 8-bit display"
[ "$(ls -A "$run_dir")" = velmorad.dat ] || fail "the folder holds more: $(ls -A "$run_dir")"

echo "start-conditions: passed"
