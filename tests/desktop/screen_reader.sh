#!/usr/bin/env bash
# One run of the real program with a private session bus and accessibility
# bus, driven to its end by a screen reader's calls alone
# (tests/desktop/reader.py), which presses buttons and types through AT-SPI
# just as it does for a blind user; on Wayland (a headless weston of its
# own, which has no pointer to click with) or on X11 (a private Xvfb). The
# program is started without a platform named, so it picks the session's;
# on X11 the session also names a Wayland compositor that does not answer.
# On Wayland its log then shows every screen's window, the notice's empty
# title (not the program's name), and the notice's parent: the calculator
# screen's window.
#   tests/desktop/screen_reader.sh wayland|x11 VELMORAD
set -euo pipefail
session=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/driver/compositor_session.sh
source "$here/../driver/compositor_session.sh"
velmorad=$(realpath "$2")
# A bound for a loaded 2-core machine; a run that passes never waits it out.
readonly reader_timeout=30

compositor_session_begin "screen-reader-$session"
if [ "$session" = wayland ]; then
    start_weston
else
    start_x 24
    # A Wayland session whose compositor cannot be reached: the program
    # falls back to X11 instead of ending before any window.
    export WAYLAND_DISPLAY=no-such-compositor XDG_SESSION_TYPE=wayland
fi

# The accessibility registry, up before the program looks for it.
/usr/bin/python3 -c 'import pyatspi; pyatspi.Registry.getDesktop(0)'
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

WAYLAND_DEBUG=client start_program "$velmorad"

/usr/bin/python3 "$here/reader.py" "$reader_timeout" || fail "the screen reader's run failed"

expect_exit 0
[ "$(head -n1 "$run_dir/velmorad.dat" | tr -d '\r')" = 8 ] || fail "Quit did not write the entry H = 8"
[ "$(wc -l <"$run_dir/velmorad.dat")" = 36 ] || fail "velmorad.dat is not 36 lines"
echo "$session: the run ended through Quit with velmorad.dat written" >&2
if [ "$session" != wayland ]; then
    echo "PASS: a screen reader hears and drives the program on X11" >&2
    exit 0
fi

# Every screen's window, by title; e1's is empty (a zero-width space).
log=$work/program.err
titles=$(grep -o 'xdg_toplevel@[0-9]*\.set_title("[^"]*")' "$log") || fail "no window titles in the Wayland log"
while read -r title; do echo "wayland: $title" >&2; done <<<"$titles"
grep -q 'set_title("Brenwick Crosstalk Calculator")' <<<"$titles" || fail "c_open never appeared"
[ "$(grep -c 'set_title("Brenwick")' <<<"$titles")" -ge 2 ] || fail "config and micro did not both appear"
grep -q 'set_title("velmorad")' <<<"$titles" && fail "a window is titled with the program's name"
zero_width_space=$(printf '\xe2\x80\x8b')
notice=$(grep -F "set_title(\"$zero_width_space\")" <<<"$titles" | head -n1 | grep -o 'xdg_toplevel@[0-9]*') ||
    fail "the notice's window has no empty title"
# The calculator screen is the last window titled Brenwick before the notice.
micro=$(sed -n "1,/^$notice\./p" <<<"$titles" | grep 'set_title("Brenwick")' | tail -n1 | grep -o 'xdg_toplevel@[0-9]*')
parent=$(grep -o "$notice\.set_parent([^)]*)" "$log" | tail -n1 | grep -o '(.*)' | tr -d '()')
echo "wayland: the notice $notice has the parent ${parent:-none}; micro is $micro" >&2
[ "$parent" = "$micro" ] || fail "the notice's parent is not the calculator screen's window"
echo "PASS: the program runs on Wayland and a screen reader hears and drives it" >&2
