# shellcheck shell=bash
# shellcheck disable=SC2317 # the conditions are called through wait_until
# What the tests of the installer share: Wine's tools, the two kinds of
# installation and where each puts its files and entries, a private display
# for the windows answered with keys, and the installed program started as
# its Start-menu entry starts it. Sourced after scripts/windows-env.sh and
# tests/driver/xvfb_driver.sh (for wait_until), in the Wine session of
# scripts/windows-test.sh (WINEPREFIX, VELMORAD_WINE).

# The script's arguments: SETUP, the installer; STAGE, the unzipped program
# it holds; ICON, its icon.
setup=$(realpath "$1")
stage=$(realpath "$2")
icon=$(realpath "$3")
version=$(basename "$setup" | sed -n 's/^velmorad-\(.*\)-windows-x86_64-setup\.exe$/\1/p')
[ -n "$version" ] || {
    echo "usage: $(basename "$0") velmorad-VERSION-windows-x86_64-setup.exe STAGE ICON" >&2
    exit 2
}
work=$(mktemp -d)
tests_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

readonly product="Brenwick Crosstalk Calculator"
readonly uninstall_list='Software\Microsoft\Windows\CurrentVersion\Uninstall'
readonly uninstall_timeout=60 # seconds for a silent uninstall to finish

xvfb_pid=
# shellcheck disable=SC2317 # run at exit
end_setup_test() {
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap end_setup_test EXIT
# A command that ends the script under set -e says which, as fail() would:
# a failed read of a value otherwise ends the test without a word.
failed_command() {
    local status=$?
    echo "$(basename "$0" .sh): FAIL: line $1: $2 ended with status $status" >&2
}
set -E
trap 'failed_command "$LINENO" "$BASH_COMMAND"' ERR

fail() {
    echo "$(basename "$0" .sh): FAIL: $*" >&2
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
expanded() { wine_tool cmd /c echo "$1"; }

# use_kind all|user: the installation of that kind is the one that $key (its
# uninstall entry), $install_dir, $shortcut and their Linux paths
# ($program_files, $shortcut_file) name.
use_kind() {
    case $1 in
    all)
        key="HKLM\\$uninstall_list\\velmorad"
        install_dir="C:\\Program Files\\$product"
        shortcut="C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\$product.lnk"
        ;;
    user)
        key="HKCU\\$uninstall_list\\velmorad"
        install_dir="$(expanded '%LOCALAPPDATA%')\\Programs\\$product"
        shortcut="$(expanded '%APPDATA%')\\Microsoft\\Windows\\Start Menu\\Programs\\$product.lnk"
        ;;
    esac
    program_files=$(unix_path "$install_dir")
    shortcut_file=$(unix_path "$shortcut")
}

# value NAME: the uninstall entry's value, as reg prints it (DWORDs as 0x...).
value() {
    wine_tool reg query "$key" /v "$1" | sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}
entry_present() { wine_tool reg query "$key" >/dev/null; }
# entries ROOT: the entries of ROOT's uninstall list that carry the product's name.
entries() {
    wine_tool reg query "$1\\$uninstall_list" /s |
        grep -c "^ *DisplayName *REG_SZ *$product\$" || true
}

# A prefix that holds an installation of either kind from an earlier run
# starts without it.
no_installations() {
    local kind
    for kind in all user; do
        use_kind "$kind"
        entry_present || continue
        (unset DISPLAY && timeout 120 "$VELMORAD_WINE" "$(unix_path "$install_dir\\uninstall.exe")" \
            /S _?="$install_dir") </dev/null >/dev/null 2>&1 || true
        wine_tool reg delete "$key" /f >/dev/null || true
        rm -rf "$program_files" "$shortcut_file"
    done
}

# install_silently SETUP [SWITCH...]: SETUP run with /S and the switches.
install_silently() {
    local program=$1 status=0
    shift
    echo "setup: installing $(basename "$program") silently${*:+ with $*}"
    (unset DISPLAY && timeout 300 "$VELMORAD_WINE" "$program" /S "$@") </dev/null >/dev/null 2>&1 ||
        status=$?
    [ "$status" = 0 ] || fail "$(basename "$program") /S $* ended with status $status"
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

# The uninstaller of the kind in use run in place (_?=, as a command line in
# a batch file: Wine would quote the folder's blanks), which waits for its end
# and gives its status.
uninstall_in_place() {
    printf '"%s\\uninstall.exe" %s _?=%s\r\nexit /b %%ERRORLEVEL%%\r\n' \
        "$install_dir" "$*" "$install_dir" >"$work/uninstall.bat"
    no_window timeout 300 "$VELMORAD_WINE" cmd /c "$(wine_tool winepath -w "$work/uninstall.bat")"
}

# older_setup SCRIPT: an older version, whose files include one that this
# version no longer has, made by SCRIPT as $old_setup.
older_setup() {
    old_stage=$work/old
    [ -d "$old_stage" ] || {
        cp -r "$stage" "$old_stage"
        echo retired >"$old_stage/retired.txt"
    }
    old_setup=$work/velmorad-0.9.0-windows-x86_64-setup.exe
    velmorad_windows_setup "$old_stage" 0.9.0 "$icon" "$old_setup" "$1" >/dev/null
}

# upgraded: the installation of the kind in use holds this version and none
# of the older one's retired file, and keeps the value file that one who
# started the program in its folder with the rights to write keeps beside it.
beside_program() { printf '8\r\n' >"$program_files/velmorad.dat"; }
upgraded() {
    [ "$(value DisplayVersion)" = "$version" ] || fail "the upgrade left version '$(value DisplayVersion)'"
    [ ! -e "$program_files/retired.txt" ] || fail "the upgrade left the older version's retired.txt"
    [ "$(cat "$program_files/velmorad.dat")" = $'8\r' ] ||
        fail "the upgrade did not keep the velmorad.dat beside the program"
    rm "$program_files/velmorad.dat"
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

# The uninstall entry of the kind in use as the list of installed programs
# shows it, and the installed files: the package's, as packed, and the
# uninstaller.
entry_and_files_as_packaged() {
    echo "setup: the uninstall entry"
    local pair name got installed_kib estimated extra file
    local expected_values=(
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
        # Told as it was read, once: a second read for the message has shown
        # the expected text where the first differed.
        got=$(value "$name")
        [ "$got" = "${pair#*=}" ] || fail "$name read as $(printf %q "$got"), expected '${pair#*=}'"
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
# question TITLE KEY...: once a question is up over the window of that
# title, the keys.
question() {
    two_up() { [ "$(xdo search --onlyvisible --name "$1" 2>/dev/null | wc -l)" -ge 2 ]; }
    wait_until 60 two_up "$1" || fail "no question came up over \"$1\""
    answer "$@"
}
window_up() { xdo search --onlyvisible --name "$1" >/dev/null 2>&1; }
window_gone() { ! window_up "$1"; }
# The installed program of the kind in use, running on the display until
# stopped.
start_installed_program() {
    (cd "$work" && WINEPATH='' exec "$VELMORAD_WINE" "$program_files/velmorad.exe") </dev/null >/dev/null 2>&1 &
    program_pid=$!
    wait_until 60 window_up "^$product\$" || fail "the installed program did not show its opening screen"
}
stop_installed_program() {
    kill "$program_pid"
    wait "$program_pid" || true
}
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
# finish WHAT: the interactive setup's Finish, once the files are in (until
# then Return has no button to press), and its success.
finish() {
    finished() {
        window_up "$product Setup" && answer "$product Setup" Return
        sleep 1
        interactive_ended
    }
    wait_until 120 finished || fail "$1 did not finish"
    expect_interactive_status 0 "$1"
}

# The Start-menu entry of the kind in use starts the installed program in the
# user's profile folder, which keeps its entries there over two runs end to
# end; a copy of that file is left in $work/kept.dat.
run_from_shortcut() {
    echo "setup: the installed program, started as the shortcut starts it"
    [ -f "$shortcut_file" ] || fail "no shortcut $shortcut"
    declare -A link=()
    while IFS='=' read -r name text; do
        link[$name]=$text
    done < <(python3 "$tests_dir/windows/shortcut_fields.py" "$shortcut_file")
    [ "${link[target]:-}" = "$install_dir\\velmorad.exe" ] || fail "the shortcut's target is '${link[target]:-}'"
    # Unexpanded, so that each user's own profile folder is the one used.
    [ "${link[working_dir]:-}" = '%USERPROFILE%' ] || fail "the shortcut starts in '${link[working_dir]:-}'"
    # Its comment, the tooltip: the program's one-line description.
    [ "${link[name]:-}" = "$(velmorad_description)" ] || fail "the shortcut's comment is '${link[name]:-}'"
    # Its target in its "Start in" folder, expanded by Windows for this user.
    # (Wine's own start of a shortcut does not wait for the program, whose end
    # and status the run needs.)
    local profile start_in
    profile=$(unix_path "$(expanded %USERPROFILE%)")
    [ -d "$profile" ] || fail "no profile folder ($profile)"
    start_in=$(unix_path "$(expanded "${link[working_dir]}")")
    [ "$start_in" -ef "$profile" ] || fail "the shortcut starts in $start_in, not in $profile"
    {
        echo '#!/bin/sh'
        printf 'cd %q && WINEPATH= exec %q %q\n' "$start_in" "$VELMORAD_WINE" "${link[target]}"
    } >"$work/velmorad"
    chmod +x "$work/velmorad"
    # The setups before ran without a display: the run starts without the
    # desktop Wine made for them.
    velmorad_wine_restart
    timeout 300 bash "$tests_dir/e2e/e2e.sh" "$work/velmorad" "$profile"
    [ -f "$profile/velmorad.dat" ] || fail "no velmorad.dat in the profile folder after the runs"
    cp "$profile/velmorad.dat" "$work/kept.dat"
}

# The silent uninstall of the kind in use, as its entry's
# QuietUninstallString runs it: it takes away all that was installed and
# leaves a velmorad.dat kept beside the program and the user's own file.
uninstall_silently() {
    echo "setup: uninstalling silently"
    echo beside >"$program_files/velmorad.dat"
    local uninstall uninstaller profile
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
    local left
    left=$(cd "$program_files" && find . -mindepth 1 | sed 's|^\./||')
    [ "$left" = velmorad.dat ] || fail "the uninstaller left in the program's folder: $left"
    profile=$(unix_path "$(expanded %USERPROFILE%)")
    if [ -f "$work/kept.dat" ]; then
        cmp -s "$profile/velmorad.dat" "$work/kept.dat" || fail "the uninstaller changed the user's velmorad.dat"
    fi
    rm -rf "$program_files"
}
