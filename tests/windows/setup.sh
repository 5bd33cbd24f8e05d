#!/usr/bin/env bash
# The installer under Wine, as a Windows user meets it: a silent install over
# an older version installed by a setup of release 1.0.0's kind, which keeps
# the user's velmorad.dat beside the program; an older setup over the newer
# version, answered No and run silently, which changes nothing; the setup
# and the uninstaller, interactive and silent, while the installed program
# runs, which change nothing until it has ended; the uninstall entry, the
# Start-menu shortcut with its comment, the README and licences installed
# with the program; the installed program started as the shortcut starts it
# and run end to end with its file in the user's profile folder, and a
# silent uninstall that takes away all it installed and none of the user's
# files.
# Runs in the Wine session of scripts/windows-test.sh (WINEPREFIX, VELMORAD_WINE).
#   tests/windows/setup.sh SETUP STAGE ICON
#   SETUP: the installer; STAGE: the unzipped program it holds; ICON: its icon
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/windows-env.sh
source "$here/../../scripts/windows-env.sh"
# For wait_until; this script starts no X server of its own.
# shellcheck source=tests/driver/xvfb_driver.sh
source "$here/../driver/xvfb_driver.sh"
setup=$(realpath "$1")
stage=$(realpath "$2")
icon=$(realpath "$3")
version=$(basename "$setup" | sed -n 's/^velmorad-\(.*\)-windows-x86_64-setup\.exe$/\1/p')
[ -n "$version" ] || {
    echo "usage: $(basename "$0") velmorad-VERSION-windows-x86_64-setup.exe STAGE ICON" >&2
    exit 2
}

readonly product="Brenwick Crosstalk Calculator"
readonly key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\velmorad'
readonly install_dir="C:\\Program Files\\$product"
readonly shortcut="C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\$product.lnk"
readonly uninstall_timeout=60 # seconds for a silent uninstall to finish

work=$(mktemp -d)
xvfb_pid=
# shellcheck disable=SC2317 # run at exit
end_setup_test() {
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap end_setup_test EXIT

fail() {
    echo "setup: FAIL: $*" >&2
    if [ -n "$xvfb_pid" ] && timeout 10 import -window root "$work/failure.png" 2>/dev/null; then
        # A name of its own: runs of other trees fail beside this one.
        local kept
        kept=$(mktemp --suffix=.png "${TMPDIR:-/tmp}/velmorad-setup-failure.XXXXXX") &&
            cp "$work/failure.png" "$kept" && echo "--- the screen then: $kept" >&2
    fi
    exit 1
}

# Wine's programs that open no window run without a display, except while
# this script's own display is up: they then share its desktop, as a
# display-less desktop would take the windows of the runs with a display.
no_window() {
    if [ -n "$xvfb_pid" ]; then
        "$@"
    else
        (unset DISPLAY && "$@")
    fi
}
# Wine's own programs: reg, cmd, winepath.
wine_tool() { no_window timeout 60 "$VELMORAD_WINE" "$@" </dev/null 2>/dev/null | tr -d '\r'; }
unix_path() { wine_tool winepath -u "$1"; }

# value NAME: the uninstall entry's value, as reg prints it (DWORDs as 0x...).
value() {
    wine_tool reg query "$key" /v "$1" | sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}
entry_present() { wine_tool reg query "$key" >/dev/null; }
# The uninstall list's entries that carry the product's name.
entries() {
    wine_tool reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s |
        grep -c "^ *DisplayName *REG_SZ *$product\$" || true
}

install_silently() {
    echo "setup: installing $(basename "$1") silently"
    (unset DISPLAY && timeout 300 "$VELMORAD_WINE" "$1" /S) </dev/null >/dev/null 2>&1 ||
        fail "$(basename "$1") /S ended with status $?"
}

# refused STATUS WHAT COMMAND...: COMMAND ends with STATUS, as a setup or
# uninstaller that changes nothing does.
refused() {
    local expected=$1 what=$2 status=0
    shift 2
    "$@" </dev/null >/dev/null 2>&1 || status=$?
    [ "$status" = "$expected" ] || fail "$what ended with status $status, expected $expected"
}
silently() { no_window timeout 300 "$VELMORAD_WINE" "$@"; }
# The uninstaller run in place (_?=, as a command line in a batch file: Wine
# would quote the folder's blanks), which waits for its end and gives its status.
uninstall_in_place() {
    printf '"%s\\uninstall.exe" %s _?=%s\r\nexit /b %%ERRORLEVEL%%\r\n' \
        "$install_dir" "$*" "$install_dir" >"$work/uninstall.bat"
    no_window timeout 300 "$VELMORAD_WINE" cmd /c "$(wine_tool winepath -w "$work/uninstall.bat")"
}

# The installation as it stands: every installed file's checksum, the
# uninstall entry and the shortcut; unchanged() compares with it.
snapshot() {
    (cd "$program_files" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum)
    wine_tool reg query "$key"
    md5sum <"$shortcut_file"
}
remember() { snapshot >"$work/before.txt"; }
unchanged() {
    snapshot >"$work/after.txt"
    cmp -s "$work/before.txt" "$work/after.txt" ||
        fail "$1 changed the installation: $(diff "$work/before.txt" "$work/after.txt" | head -n 8)"
}

# A private X server of this script's own, for the setup's and uninstaller's
# windows, answered with keys, and the installed program; without the
# desktop Wine made for the display-less runs before, which would take their
# windows, and, once it ends, without the one made for it.
display_begin() {
    velmorad_wine_restart
    start_x
}
display_end() {
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
    unset DISPLAY
    velmorad_wine_restart
}
# answer TITLE KEY...: once a window of that title is up, the keys.
answer() {
    local title=$1
    shift
    up() { xdo search --onlyvisible --name "$title" >/dev/null 2>&1; }
    wait_until 60 up || fail "no window \"$title\" came up"
    # Of several, the question: the smallest.
    local id width height smallest='' least=
    for id in $(xdo search --onlyvisible --name "$title"); do
        read -r _ _ width height < <(window_geometry "$id")
        if [ -z "$least" ] || [ $((width * height)) -lt "$least" ]; then
            smallest=$id least=$((width * height))
        fi
    done
    xdo windowfocus --sync "$smallest" 2>/dev/null || true
    [ $# -eq 0 ] || xdo key --delay 300 "$@"
}
window_up() { xdo search --onlyvisible --name "$1" >/dev/null 2>&1; }
window_gone() { ! window_up "$1"; }
# interactive COMMAND...: started on the display; $interactive_pid is its own.
interactive_pid=
interactive() {
    "$VELMORAD_WINE" "$@" </dev/null >/dev/null 2>&1 &
    interactive_pid=$!
}
# expect_interactive_status STATUS WHAT: the interactive run ends with STATUS.
interactive_ended() { ! kill -0 "$interactive_pid" 2>/dev/null; }
expect_interactive_status() {
    wait_until 120 interactive_ended || fail "$2 did not end"
    local status=0
    wait "$interactive_pid" || status=$?
    [ "$status" = "$1" ] || fail "$2 ended with status $status, expected $1"
}

program_files=$(unix_path "$install_dir")
shortcut_file=$(unix_path "$shortcut")
profile=$(unix_path "$(wine_tool cmd /c echo %USERPROFILE%)")
[ -d "$profile" ] || fail "no profile folder ($profile)"

# A prefix that holds an installation from an earlier run starts without it.
if entry_present; then
    uninstaller=$(unix_path "$install_dir\\uninstall.exe")
    (unset DISPLAY && timeout 120 "$VELMORAD_WINE" "$uninstaller" /S _?="$install_dir") \
        </dev/null >/dev/null 2>&1 || true
    wine_tool reg delete "$key" /f >/dev/null || true
    rm -rf "$program_files" "$shortcut_file"
fi

# An older version whose files include one that this version no longer has,
# installed as release 1.0.0's setup installs, with a value file beside the
# program, as one who started it there with the rights to write keeps it.
old_stage=$work/old
cp -r "$stage" "$old_stage"
echo retired >"$old_stage/retired.txt"
velmorad_windows_setup "$old_stage" 0.9.0 "$icon" "$work/velmorad-0.9.0-windows-x86_64-setup.exe" \
    "$here/fixtures/windows-setup-1.0.0.nsi" >/dev/null
install_silently "$work/velmorad-0.9.0-windows-x86_64-setup.exe"
[ "$(value DisplayVersion)" = 0.9.0 ] || fail "the older setup installed version '$(value DisplayVersion)'"
[ -f "$program_files/retired.txt" ] || fail "the older setup did not install its files"
printf '8\r\n' >"$program_files/velmorad.dat"

install_silently "$setup"
[ "$(entries)" = 1 ] || fail "$(entries) uninstall entries name $product after the upgrade, expected 1"
[ ! -e "$program_files/retired.txt" ] || fail "the upgrade left the older version's retired.txt"
[ "$(cat "$program_files/velmorad.dat")" = $'8\r' ] || fail "the upgrade did not keep the velmorad.dat beside the program"
rm "$program_files/velmorad.dat"

echo "setup: an older setup over this version"
velmorad_windows_setup "$old_stage" 0.9.0 "$icon" "$work/older-setup.exe" >/dev/null
display_begin
remember
refused 3 "the older setup /S" silently "$work/older-setup.exe" /S
unchanged "the older setup /S"
interactive "$work/older-setup.exe"
answer "$product Setup" Return # the question's default: No
expect_interactive_status 3 "the older setup answered No"
unchanged "the older setup answered No"

echo "setup: the setup and the uninstaller while the installed program runs"
(cd "$work" && WINEPATH='' exec "$VELMORAD_WINE" "$program_files/velmorad.exe") </dev/null >/dev/null 2>&1 &
program_pid=$!
wait_until 60 window_up "^$product\$" || fail "the installed program did not show its opening screen"
refused 4 "the setup /S" silently "$setup" /S
unchanged "the setup /S"
refused 4 "the uninstaller /S" uninstall_in_place /S
unchanged "the uninstaller /S"
# The uninstaller goes on in a copy of itself, whose windows are watched.
interactive "$program_files/uninstall.exe"
answer "$product Uninstall" Return # Uninstall
answer "$product Uninstall" Escape # Cancel, in the question to close the program
wait_until 120 window_gone "$product Uninstall" || fail "the uninstaller did not end after Cancel"
unchanged "the uninstaller cancelled"
# The interactive setup waits: Retry once the program has ended installs.
interactive "$setup"
answer "$product Setup" Return # I Agree
answer "$product Setup" Return # Install, into the folder it offers
answer "$product Setup" Escape # Cancel
expect_interactive_status 4 "the setup cancelled while the program runs"
unchanged "the setup cancelled"
interactive "$setup"
answer "$product Setup" Return Return # I Agree, Install
# The question is up: the program ends, then Retry.
answer "$product Setup" # the question is up
kill "$program_pid"
wait "$program_pid" || true
answer "$product Setup" Return # Retry
# Finish, once the files are in: until then Return has no button to press.
finished() {
    window_up "$product Setup" && answer "$product Setup" Return
    sleep 1
    interactive_ended
}
wait_until 120 finished || fail "the retried setup did not finish"
expect_interactive_status 0 "the setup retried after the program ended"
[ "$(value DisplayVersion)" = "$version" ] || fail "the retried setup left version '$(value DisplayVersion)'"
display_end

echo "setup: the uninstall entry"
expected_values=(
    "DisplayName=$product"
    "DisplayVersion=$version"
    "Publisher=Brenwick"
    "DisplayIcon=$install_dir\\velmorad.exe,0"
    "InstallLocation=$install_dir"
    "UninstallString=\"$install_dir\\uninstall.exe\""
    "QuietUninstallString=\"$install_dir\\uninstall.exe\" /S"
    "NoModify=0x1"
    "NoRepair=0x1"
)
for pair in "${expected_values[@]}"; do
    name=${pair%%=*}
    [ "$(value "$name")" = "${pair#*=}" ] || fail "$name is '$(value "$name")', expected '${pair#*=}'"
done
# The size of the installed files, in KiB, as the list shows it.
installed_kib=$(($(find "$stage" -type f -printf '%s\n' | awk '{ n += $1 } END { print n }') / 1024))
estimated=$(($(value EstimatedSize)))
if [ "$estimated" -lt "$installed_kib" ] || [ "$estimated" -gt $((installed_kib + 1)) ]; then
    fail "EstimatedSize is $estimated KiB, the files take $installed_kib KiB"
fi

echo "setup: the installed files"
while read -r file; do
    cmp -s "$stage/$file" "$program_files/$file" || fail "$file is not installed as packaged"
done < <(cd "$stage" && find . -type f | sed 's|^\./||')
[ -f "$program_files/uninstall.exe" ] || fail "no uninstall.exe"
extra=$(cd "$program_files" && find . -type f ! -name uninstall.exe | sed 's|^\./||' | sort |
    comm -23 - <(cd "$stage" && find . -type f | sed 's|^\./||' | sort))
[ -z "$extra" ] || fail "installed beyond the package: $extra"

echo "setup: the README and licences"
for file in README.txt LICENSE.txt THIRD-PARTY-NOTICES.txt; do
    [ -s "$stage/$file" ] || fail "the package holds no $file"
    ! grep -q $'[^\r]$' "$stage/$file" || fail "$file has lines without CR LF"
done
# Every DLL the folder carries is named with its licence.
while read -r dll; do
    grep -qF "$dll" "$stage/THIRD-PARTY-NOTICES.txt" || fail "THIRD-PARTY-NOTICES.txt does not name $dll"
done < <(cd "$stage" && find . -name '*.dll' -printf '%f\n')
for licence in "GNU LESSER GENERAL PUBLIC LICENSE" "GNU GENERAL PUBLIC LICENSE" \
    "GCC RUNTIME LIBRARY EXCEPTION" "deb.debian.org/debian/pool/main/q/qt6-base"; do
    grep -qF "$licence" "$stage/THIRD-PARTY-NOTICES.txt" || fail "THIRD-PARTY-NOTICES.txt lacks \"$licence\""
done
grep -qF velmorad.dat "$stage/README.txt" || fail "the README does not say where the entries are kept"

echo "setup: the Start-menu shortcut"
[ -f "$shortcut_file" ] || fail "no shortcut $shortcut"
declare -A link=()
while IFS='=' read -r name text; do
    link[$name]=$text
done < <(python3 "$here/shortcut_fields.py" "$shortcut_file")
[ "${link[target]:-}" = "$install_dir\\velmorad.exe" ] || fail "the shortcut's target is '${link[target]:-}'"
# Unexpanded, so that each user's own profile folder is the one used.
[ "${link[working_dir]:-}" = '%USERPROFILE%' ] || fail "the shortcut starts in '${link[working_dir]:-}'"
# Its comment, the tooltip: the program's one-line description.
[ "${link[name]:-}" = "$(velmorad_description)" ] || fail "the shortcut's comment is '${link[name]:-}'"

echo "setup: the installed program, started as the shortcut starts it"
# Its target in its "Start in" folder, expanded by Windows for this user.
# (Wine's own start of a shortcut does not wait for the program, whose end
# and status the run needs.)
start_in=$(unix_path "$(wine_tool cmd /c echo "${link[working_dir]}")")
[ "$start_in" -ef "$profile" ] || fail "the shortcut starts in $start_in, not in $profile"
{
    echo '#!/bin/sh'
    printf 'cd %q && WINEPATH= exec %q %q\n' "$start_in" "$VELMORAD_WINE" "${link[target]}"
} >"$work/velmorad"
chmod +x "$work/velmorad"
# The setups above ran without a display: the run starts without the desktop
# Wine made for them.
velmorad_wine_restart
timeout 300 bash "$here/../e2e/e2e.sh" "$work/velmorad" "$profile"
[ -f "$profile/velmorad.dat" ] || fail "no velmorad.dat in the profile folder after the runs"
cp "$profile/velmorad.dat" "$work/kept.dat"
# A file kept beside the program, by one who started it there with the
# rights to write, is the user's too.
echo beside >"$program_files/velmorad.dat"

echo "setup: uninstalling silently"
uninstall=$(value QuietUninstallString)
# QuietUninstallString is a command line: the quoted program, then /S.
uninstaller=${uninstall#\"}
uninstaller=$(unix_path "${uninstaller%%\"*}")
(unset DISPLAY && timeout 120 "$VELMORAD_WINE" "$uninstaller" /S) </dev/null >/dev/null 2>&1 ||
    fail "the uninstaller ended with status $?"
# The uninstaller runs on from a copy of itself, which ends when all is done.
uninstalled() { ! entry_present && [ ! -e "$program_files/uninstall.exe" ]; }
wait_until "$uninstall_timeout" uninstalled || fail "the uninstall did not finish in ${uninstall_timeout}s"
[ ! -e "$shortcut_file" ] || fail "the shortcut is still there"
left=$(cd "$program_files" && find . -mindepth 1 | sed 's|^\./||')
[ "$left" = velmorad.dat ] || fail "the uninstaller left in the program's folder: $left"
cmp -s "$profile/velmorad.dat" "$work/kept.dat" || fail "the uninstaller changed the user's velmorad.dat"
rm -rf "$program_files"
echo "PASS: the setup installs, upgrades, runs and uninstalls as Windows users expect" >&2
