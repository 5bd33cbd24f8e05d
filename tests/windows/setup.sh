#!/usr/bin/env bash
# The installer under Wine, as a Windows user meets it: a silent install over
# an older version, the uninstall entry and the Start-menu shortcut it
# leaves, the installed program started as the shortcut starts it and run
# end to end with its file in the user's profile folder, and a silent
# uninstall that takes away all it installed and none of the user's files.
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
trap 'rm -rf "$work"' EXIT

fail() {
    echo "setup: FAIL: $*" >&2
    exit 1
}

# Wine's own programs, without a display: reg, cmd, winepath.
wine_tool() { (unset DISPLAY && timeout 60 "$VELMORAD_WINE" "$@" </dev/null 2>/dev/null | tr -d '\r'); }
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

# An older version whose files include one that this version no longer has.
old_stage=$work/old
cp -r "$stage" "$old_stage"
echo retired >"$old_stage/retired.txt"
velmorad_windows_setup "$old_stage" 0.9.0 "$icon" "$work/velmorad-0.9.0-windows-x86_64-setup.exe" >/dev/null
install_silently "$work/velmorad-0.9.0-windows-x86_64-setup.exe"
[ "$(value DisplayVersion)" = 0.9.0 ] || fail "the older setup installed version '$(value DisplayVersion)'"
[ -f "$program_files/retired.txt" ] || fail "the older setup did not install its files"

install_silently "$setup"
[ "$(entries)" = 1 ] || fail "$(entries) uninstall entries name $product after the upgrade, expected 1"
[ ! -e "$program_files/retired.txt" ] || fail "the upgrade left the older version's retired.txt"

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

echo "setup: the Start-menu shortcut"
[ -f "$shortcut_file" ] || fail "no shortcut $shortcut"
declare -A link=()
while IFS='=' read -r name text; do
    link[$name]=$text
done < <(python3 "$here/shortcut_fields.py" "$shortcut_file")
[ "${link[target]:-}" = "$install_dir\\velmorad.exe" ] || fail "the shortcut's target is '${link[target]:-}'"
# Unexpanded, so that each user's own profile folder is the one used.
[ "${link[working_dir]:-}" = '%USERPROFILE%' ] || fail "the shortcut starts in '${link[working_dir]:-}'"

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
