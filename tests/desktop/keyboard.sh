#!/usr/bin/env bash
# The real program driven with the keyboard alone under a window manager
# (openbox), each key sent to the window that has the focus: Return on
# "Agree", the keypad's Enter on the chooser's button; on the chooser and the
# calculator screen a lone Alt and F10 select the menu bar with its Help
# title drawn highlighted, Left and Right move along the titles, Return or
# Space opens the help and Escape leaves; Return and Escape in an entry field
# press nothing; Return and the keypad's Enter press Calculate, Escape puts
# the missing-data notice and the failed print's notice away; Return on
# "Quit". A second run, whose save fails, keeps the notice of entries not
# saved up on Escape, and Return presses its buttons.
#   tests/desktop/keyboard.sh VELMORAD
set -euo pipefail
# shellcheck source=tests/driver/xvfb_driver.sh
source "$(dirname "$0")/../driver/xvfb_driver.sh"
velmorad=$(realpath "$1")
# No print server answers: Print Form fails, and says so in its notice.
export CUPS_SERVER=/nonexistent/velmorad-no-cups.sock

session_begin keyboard
start_window_manager
record_help_viewer

# The colour the style fills a highlighted title with (the pinned palette's).
readonly highlight='#308cc6'
# The columns of the current screen's menu bar in the highlight's colour, as
# "LEFT RIGHT", or nothing.
highlight_columns() {
    local shot=$work/menu-highlight.png box
    timeout 10 import -window "$window" -crop "${client_width}x$window_menu+0+0" +repage "$shot" ||
        return 1
    box=$(convert "$shot" -alpha off -fill white +opaque "$highlight" \
        -bordercolor white -border 1 -format '%@' info: 2>/dev/null)
    [[ $box =~ ^([0-9]+)x[0-9]+\+([0-9]+)\+[0-9]+$ ]] && [ "${BASH_REMATCH[1]}" -gt 1 ] || return 0
    echo "$((BASH_REMATCH[2] - 1)) $((BASH_REMATCH[2] + BASH_REMATCH[1] - 2))"
}
# The columns of the Help caption's ink, measured while nothing is highlighted.
help_left="" help_right=""
measure_help() {
    wait_until "$window_timeout" menu_caption || fail "no Help caption in the menu bar: \"$menu_ink\""
    [[ $menu_ink =~ ^([0-9]+)x[0-9]+\+([0-9]+)\+[0-9]+$ ]]
    help_left=$((BASH_REMATCH[2] - 1)) help_right=$((BASH_REMATCH[2] + BASH_REMATCH[1] - 2))
}
# highlight_is help|other|none: where the highlight lies: around the Help
# caption, on another title (left of it), or nowhere.
highlight_at() {
    local columns left right
    columns=$(highlight_columns) || return 1
    case $1 in
        none) [ -z "$columns" ] ;;
        help) read -r left right <<<"$columns" && [ "$left" -le "$help_left" ] && [ "$right" -ge "$help_right" ] ;;
        other) read -r left right <<<"$columns" && [ "$right" -lt "$help_left" ] ;;
    esac
}
highlight_is() {
    wait_until "$window_timeout" highlight_at "$1" ||
        fail "on $current_screen the highlight is not $1 but at \"$(highlight_columns)\" (Help at $help_left-$help_right)"
}
# nothing_happens WHAT COMMAND...: COMMAND stays false for a while. Nothing
# marks that a key changed nothing, so the screen is watched.
nothing_happens() {
    local what=$1
    shift
    ! wait_until 2 "$@" || fail "$what"
}
notice_shown() { notice=$(transient_of "$window") && [ -n "$notice" ]; }
notice=
# expect_notice NAME: the notice NAME, transient for the current screen, is
# shown; it becomes the current screen, the screen it stands over $over.
over=
expect_notice() {
    over=$window
    wait_until "$window_timeout" notice_shown || fail "no $1 above $current_screen"
    take_screen "$1" "$notice"
}
# back_to_screen NAME: the notice went away; the screen under it is current again.
back_to_screen() {
    gone "$notice"
    take_screen "$1" "$over"
}
# menu_bar_keys KEY: KEY selects the menu bar on Help, Left and Right move,
# Return opens the help; KEY again and Space open it again; KEY, Escape leaves.
menu_bar_keys() {
    local key=$1 before
    before=$(launches)
    keys "$key"
    highlight_is help
    keys Left
    highlight_is other
    keys Right
    highlight_is help
    keys Return
    expect_help_launches $((before + 1)) "$help_document"
    highlight_is none
    keys "$key"
    highlight_is help
    keys space
    expect_help_launches $((before + 2)) "$help_document"
    keys "$key"
    highlight_is help
    keys Escape
    highlight_is none
    [ "$(launches)" = $((before + 2)) ] || fail "Escape in the menu bar opened the help"
}
help_document=$(dirname "$velmorad")/../share/velmorad/help/velmorad.html

start_program "$velmorad"
wait_titled c_open
keys Tab Return # from Disagree to Agree, pressed
wait_titled config
measure_help
highlight_is none
menu_bar_keys alt
menu_bar_keys F10
keys KP_Enter # the microstrip button, focused first
wait_titled micro
measure_help
menu_bar_keys F10

# H has the focus: Return and Escape in it press nothing.
keys Return Escape
nothing_happens "a key in an entry field raised a notice" notice_shown
window_hidden "$window" && fail "Escape in an entry field hid the calculator screen"
program_running || fail "Escape in an entry field ended the program"
# Back from H, round the keyboard order, past Print Form, Quit and New
# Configuration to Calculate.
keys shift+Tab shift+Tab shift+Tab shift+Tab Return
expect_notice e1
keys Escape
back_to_screen micro
keys KP_Enter
expect_notice e1
keys Return # OK
back_to_screen micro
# From Calculate past New Configuration and Quit to Print Form.
keys Tab Tab Tab Return
expect_notice e3
keys Escape
back_to_screen micro
keys shift+Tab Return # Quit
expect_exit 0
[ "$(wc -l <"$run_dir/velmorad.dat")" = 36 ] || fail "Quit pressed with Return did not save"
note "the keyboard reaches the menu bar, every button and the notices, and no key in a field presses one"

# A file-size limit makes the save fail; standard error goes through a pipe,
# which knows no limit, to a cat started before it.
cat >"$work/limited" <<EOF
#!/usr/bin/env bash
exec 2> >(cat >&2)
ulimit -f 0
exec "$velmorad"
EOF
chmod +x "$work/limited"
rm "$run_dir/velmorad.dat"
start_program "$work/limited"
wait_titled c_open
keys Tab KP_Enter
wait_titled config
keys Return
wait_titled micro
keys shift+Tab shift+Tab Return # back from H past Print Form to Quit
saves() { grep -c '^velmorad: the entries were not saved' "$work/program.err" || true; }
told_once() { [ "$(saves)" = 1 ]; }
wait_until "$window_timeout" told_once || fail "Return on Quit did not try to save"
gone "$window"
wait_titled e2
keys Escape
nothing_happens "Escape put away the notice of entries not saved" window_hidden "$window"
program_running || fail "Escape on the notice of entries not saved ended the program"
keys Return # Try Again, focused first
told_twice() { [ "$(saves)" = 2 ]; }
wait_until "$window_timeout" told_twice || fail "Return on Try Again did not save again"
keys Tab Return # End Without Saving
expect_exit 1
[ -z "$(ls -A "$run_dir")" ] || fail "End Without Saving left files: $(ls -A "$run_dir")"
echo "PASS: the keyboard alone drives every screen and notice, the menu bar included" >&2
