#!/usr/bin/env bash
# The real program heard through the real screen reader, Orca, driven with
# the keyboard alone as a blind user drives it: from the opening screen
# through the microstrip screen's Calculate and its menu bar to Quit. What Orca says is read
# from its debug output ("SPEECH OUTPUT" lines), with speech sent to a file
# through ALSA. Checked: the warning is read out with the opening screen,
# each entry field's description gives its quantity and unit, the tolerance
# rows are announced when they appear, the result fields are heard on the
# first Tab into them, and the result is announced while the focus stays on
# Calculate, and the Help title is heard when F10 selects the menu bar.
# Runs on a private X server under openbox, with a private
# session bus and accessibility bus.
#   tests/desktop/orca.sh VELMORAD
set -euo pipefail
# shellcheck source=tests/driver/xvfb_driver.sh
source "$(dirname "$0")/../driver/xvfb_driver.sh"
# shellcheck source=tests/driver/session_bus.sh
source "$(dirname "$0")/../driver/session_bus.sh"
velmorad=$(realpath "$1")
readonly speech_timeout=20 # seconds for Orca to say what a key leads to

for tool in orca speech-dispatcher script; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed" >&2
        exit 77
    fi
done

session_begin orca
wm_pid='' orca_pid=''
end_desktop() {
    local pid
    for pid in "$orca_pid" "$wm_pid"; do
        [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
    done
    # The session bus last: the accessibility bus and the speech server it
    # started end with it.
    [ -z "$bus_pid" ] || kill "$bus_pid" 2>/dev/null || true
    session_end
}
trap end_desktop EXIT

# Speech goes to a file, not a sound card: the speech server's own audio
# output is ALSA (its Pulse output hangs Orca), and ALSA's default device
# is a file.
cat >"$HOME/.asoundrc" <<ASOUND
pcm.!default { type file slave.pcm "null" file "$work/speech.raw" format "raw" }
ASOUND
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher"
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<SPEECHD
AudioOutputMethod "alsa"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
SPEECHD

start_session_bus

start_window_manager

# Orca looks for other Orcas of the user by name, refuses to start beside
# one and with --replace kills them: it runs in a process namespace of its
# own, where it finds only itself, so that neither the user's screen reader
# nor a test running beside this one is touched. The namespace, and the
# speech server Orca starts in it, ends with Orca.
isolated=(unshare --pid --fork --mount-proc --kill-child)
[ "$(id -u)" -eq 0 ] || isolated=(unshare --user --map-current-user --pid --fork --mount-proc --kill-child)
if ! "${isolated[@]}" true 2>/dev/null; then
    echo "SKIP: no process namespace of its own for Orca here (${isolated[*]})" >&2
    exit 77
fi
# Orca writes its debug output to a file in blocks; written to a terminal it
# comes line by line, so script gives it one and copies it to orca.log.
orca_log=$work/orca.log
: >"$orca_log"
script --quiet --flush --command "exec ${isolated[*]} orca --debug-file /dev/tty" "$orca_log" \
    </dev/null >/dev/null 2>&1 &
orca_pid=$!

# What Orca has said, one utterance a line, and how many lines were
# considered before the current step.
spoken() {
    tr -d '\r' <"$orca_log" | sed -n "s/^.* - SPEECH OUTPUT: '\(.*\)' *{.*}$/\1/p"
}
said_before=0
speech_since() { spoken | tail -n +$((said_before + 1)); }
mark() { said_before=$(spoken | wc -l); }
says() { speech_since | grep -qF -- "$1"; }
# heard TEXT...: Orca says each TEXT (part of an utterance) after the last mark.
heard() {
    local text
    for text in "$@"; do
        wait_until "$speech_timeout" says "$text" ||
            fail "Orca did not say \"$text\"; it said: $(speech_since | tr '\n' '|')"
    done
    note "heard: $(speech_since | grep -vxF -e 'tab ' -e 'space ' | tr '\n' '|')"
}
orca_up() { spoken | grep -qF 'Screen reader on.'; }
if ! wait_until "$speech_timeout" orca_up; then
    kill -0 "$orca_pid" 2>/dev/null || {
        echo "SKIP: Orca cannot start here: $(tr -d '\r' <"$orca_log" | tail -n 3)" >&2
        exit 77
    }
    fail "Orca did not start speaking within ${speech_timeout}s"
fi

# key KEY: one key press, with the mark set just before it.
key() {
    mark
    xdo key --clearmodifiers "$1"
}
# type_text TEXT: typed into the focused field.
type_text() { xdo type --delay 30 "$1"; }

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
mark
start_program "$velmorad"
heard 'Brenwick Crosstalk Calculator dialog WARNING. The results obtained with this program are only approximate' \
    'Disagree push button.'
key Tab
heard 'Agree push button.'
key space
heard 'Microstrip push button.'
key space
heard 'H text.' 'H: height of both traces above the plane, in mils.'
type_text 8
key Tab
heard 'Signal Rise Time text.' 'Signal Rise Time, in ns.'
type_text 2
key Tab
heard 'Parallel Length text.' 'Parallel Length, in inches.'
type_text 2
key Tab
heard 'Er text.' 'Er: relative dielectric constant.'
type_text 4.5
key Tab
heard 'D text.' 'D: horizontal centre-to-centre distance between the traces, in mils.'
type_text 12
key Tab
heard 'Yes.'
key space
heard 'Zo Tolerance and R Termination Tolerance fields added'
key Tab
heard 'Zo Tolerance (%) text.' 'Zo Tolerance: tolerance of the characteristic impedance, in percent.'
type_text 10
key Tab
heard 'R Termination Tolerance (%) text.' 'R Termination Tolerance: tolerance of the termination resistors, in percent.'
type_text 5
# The result fields, never focused before on this screen.
key Tab
heard 'Cross Talk Coefficient text.'
key Tab
heard 'Cross Talk Coefficient in dB text.'
key Tab
heard 'Calculate push button.'
key space
# The worked example's result, as the two fields show it.
heard 'Cross Talk Coefficient .00655, -43.67 dB'
# The menu bar from the keyboard: F10 selects its Help title, Escape leaves
# it with the focus back on Calculate.
key F10
heard 'Help'
key Escape
heard 'Calculate push button.'
# The focus stayed on Calculate: the next Tab is New Configuration.
key Tab
heard 'New Configuration push button.'
key Tab
heard 'Quit push button.'
key space
expect_exit 0
[ "$(head -n1 "$run_dir/velmorad.dat" | tr -d '\r')" = 8 ] || fail "Quit did not write the entry H = 8"
echo "PASS: Orca reads the warning, the fields' meanings and units, the tolerance rows and the result" >&2
