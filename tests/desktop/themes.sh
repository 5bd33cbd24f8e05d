#!/usr/bin/env bash
# The screens under desktop themes look exactly as without one: the opening
# screen, the chooser, the microstrip screen with a result and the notice are
# photographed under the default look, the dark GTK theme that GNOME-style
# desktops load by themselves, and qt6ct with a 12-point font and a dark
# palette, and each is compared with the default look pixel by pixel.
#   tests/desktop/themes.sh VELMORAD
set -euo pipefail
# shellcheck source=tests/driver/xvfb_driver.sh
source "$(dirname "$0")/../driver/xvfb_driver.sh"
velmorad=$(realpath "$1")

# A focused field's caret blinks; a few pixels may differ for it.
readonly max_differing=40

session_begin themes
shots=$work/shots
mkdir -p "$shots"

# use_theme NAME: the environment a desktop with that theme gives its programs.
use_theme() {
    unset XDG_CURRENT_DESKTOP GTK_THEME QT_QPA_PLATFORMTHEME
    case $1 in
        default) ;;
        gtk-dark) export XDG_CURRENT_DESKTOP=GNOME GTK_THEME=Adwaita:dark ;;
        qt6ct)
            export QT_QPA_PLATFORMTHEME=qt6ct
            mkdir -p "$XDG_CONFIG_HOME/qt6ct"
            cat >"$XDG_CONFIG_HOME/qt6ct/qt6ct.conf" <<CONF
[Appearance]
color_scheme_path=/usr/share/qt6ct/colors/darker.conf
custom_palette=true
style=Windows
[Fonts]
fixed="DejaVu Sans Mono,12,-1,5,50,0,0,0,0,0"
general="DejaVu Serif,12,-1,5,50,0,0,0,0,0"
CONF
            ;;
    esac
}

# A shot of the current screen's window that is the same as the one before,
# but for the caret: the window has been drawn since its last change (a
# control's hover look after the pointer has left it, say).
settled() {
    local differing
    mv "$shot" "$shot.before" 2>/dev/null || true
    timeout 10 import -window "$window" "$shot" && [ -f "$shot.before" ] || return 1
    differing=$(compare -metric AE "$shot.before" "$shot" null: 2>&1 || true)
    [[ $differing =~ ^[0-9]+$ ]] && [ "$differing" -le "$max_differing" ]
}

# shoot NAME: the current screen's window, the pointer off it.
shoot() {
    shot=$shots/$theme-$1.png
    rm -f "$shot" "$shot.before"
    xdo mousemove 1270 1010
    wait_until "$window_timeout" settled || fail "$1 under $theme did not settle within ${window_timeout}s"
    rm -f "$shot.before"
}

for theme in default gtk-dark qt6ct; do
    use_theme "$theme"
    # Every theme's run starts from the same state: no entries kept.
    rm -f "$run_dir/velmorad.dat"
    start_program "$velmorad"
    wait_for_screen c_open
    shoot c_open
    click Command1 # Agree
    wait_for_screen config
    shoot config
    click Command1 # microstrip
    wait_for_screen micro
    enter_example
    click Command4 # Calculate
    # H emptied by plain keys: under qt6ct on a loaded machine the program
    # has been seen to ignore keys with a modifier (Ctrl+A, Shift+Home) while
    # taking plain ones. The results stay on the screen shot below.
    click Text1
    keys End BackSpace
    click Command4 # Calculate, with H missing: the notice
    wait_for_screen e1
    shoot e1
    click Command1 # OK
    wait_for_screen micro
    shoot micro
    click Command2 # Quit
    expect_exit 0
done

failed=0
for screen in c_open config micro e1; do
    for theme in gtk-dark qt6ct; do
        differing=$(compare -metric AE "$shots/default-$screen.png" "$shots/$theme-$screen.png" null: 2>&1 || true)
        echo "$screen under $theme: $differing pixels differ from the default look" >&2
        if ! [[ $differing =~ ^[0-9]+$ ]] || [ "$differing" -gt "$max_differing" ]; then
            failed=1
        fi
    done
done
[ "$failed" -eq 0 ] || fail "a theme changed the look (VELMORAD_KEEP_TEST_DIR=1 keeps $shots)"
echo "PASS: every screen looks the same under every theme" >&2
