#!/usr/bin/env bash
# The installer under Wine, installing for the current user only: into
# %LOCALAPPDATA%\Programs, with the user's own Start-menu entry and an entry
# under HKCU, and nothing under HKLM or in Program Files, from the install
# over an older version for this user, which keeps its kind and the
# velmorad.dat beside the program, and where an older setup and one run
# while the program runs change nothing, through the program started as its
# shortcut starts it, to the uninstall, which leaves that file alone. Each
# kind's uninstaller removes its own installation and nothing of the other.
# Last, the setup as one without administrator rights starts it: Wine gives
# every program those rights, so a setup made to take itself to lack them
# (fixtures/windows-setup-without-admin.nsi) shows what the setup decides
# from the account it runs with: it installs for that user, interactive or
# silent, and refuses to install for all users or over an installation for
# all users, and to uninstall that, changing nothing.
# Runs in the Wine session of scripts/windows-test.sh (WINEPREFIX, VELMORAD_WINE).
#   tests/windows/setup_for_me.sh SETUP STAGE ICON
#   SETUP: the installer; STAGE: the unzipped program it holds; ICON: its icon
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/windows-env.sh
source "$here/../../scripts/windows-env.sh"
# shellcheck source=tests/driver/xvfb_driver.sh
source "$here/../driver/xvfb_driver.sh"
# shellcheck source=tests/windows/setup_common.sh
source "$here/setup_common.sh"
readonly exit_needs_admin=5

# What the computer holds for all its users: HKLM\Software, where programs
# keep their settings and entries, whole; of the rest of HKLM, where Wine
# keeps the state of the displays it opens, what names the program; and
# every file and folder in Program Files with its size and time.
machine_state() {
    exported() {
        wine_tool reg export "$1" "$(wine_tool winepath -w "$work/exported.reg")" /y >/dev/null ||
            fail "reg export $1 failed"
        iconv -f UTF-16 -t UTF-8 "$work/exported.reg" | tr -d '\r'
    }
    exported 'HKLM\Software'
    exported HKLM | grep -i -e velmorad -e "$product" || true
    find "$(unix_path 'C:\Program Files')" -printf '%P %s %T@\n' | LC_ALL=C sort
}
machine_before() { machine_state >"$work/machine-before.txt"; }
machine_unchanged() {
    machine_state >"$work/machine-after.txt"
    cmp -s "$work/machine-before.txt" "$work/machine-after.txt" ||
        fail "$1 wrote for all users: $(diff "$work/machine-before.txt" "$work/machine-after.txt" | head -n 8)"
}
# only_for_me WHAT: after WHAT, one entry for the current user and none for all.
only_for_me() {
    [ "$(entries HKCU)" = 1 ] || fail "$(entries HKCU) entries for the current user after $1, expected 1"
    [ "$(entries HKLM)" = 0 ] || fail "$1 made an entry for all users"
}

no_installations
machine_before
use_kind user

echo "setup: for me, over an older version for me"
older_setup "$velmorad_root/scripts/windows-setup.nsi"
install_silently "$old_setup" /CurrentUser
[ "$(value DisplayVersion)" = 0.9.0 ] || fail "the older setup installed version '$(value DisplayVersion)' for me"
[ -f "$program_files/retired.txt" ] || fail "the older setup did not install its files for me"
beside_program
# /S alone keeps the kind installed, though the rights would do for all users.
install_silently "$setup"
upgraded
only_for_me "the silent upgrade"
# The older setup over it, and this one while the program runs, end
# changing nothing, as they do for all users.
remember
refused 3 "the older setup /S over the installation for me" silently "$old_setup" /S
unchanged "the older setup /S over the installation for me"
display_begin
start_installed_program
refused 4 "the setup /S while the program installed for me runs" silently "$setup" /S
unchanged "the setup /S while the program installed for me runs"
stop_installed_program
# Interactive, the first page offers the kind installed.
interactive "$setup"
answer "$product Setup" Return Return Return # Next: for me only, I Agree, Install
finish "the interactive setup over an installation for me"
display_end
only_for_me "the interactive upgrade"
machine_unchanged "the installation for me"

entry_and_files_as_packaged
run_from_shortcut
# The program's run under Wine writes Wine's own settings for the display.
machine_before
uninstall_silently
machine_unchanged "the uninstall for me"

echo "setup: each kind's uninstaller removes its own installation only"
for kind in user all; do
    other=all
    [ "$kind" = all ] && other=user
    # /S alone, with nothing installed, installs for all users when the
    # setup has the rights.
    install_silently "$setup"
    [ "$(entries HKLM)" = 1 ] || fail "the setup /S with the rights and nothing installed did not install for all users"
    install_silently "$setup" /CurrentUser
    use_kind "$other"
    remember
    use_kind "$kind"
    uninstall_silently
    use_kind "$other"
    unchanged "the uninstaller of the installation for $kind"
    uninstall_silently
done

echo "setup: without administrator rights"
without_admin=$work/without-admin/velmorad-$version-windows-x86_64-setup.exe
mkdir -p "$(dirname "$without_admin")"
velmorad_windows_setup "$stage" "$version" "$icon" "$without_admin" \
    "$here/fixtures/windows-setup-without-admin.nsi" >/dev/null
machine_before
use_kind user
install_silently "$without_admin"
only_for_me "the silent setup without the rights"
uninstall_silently
machine_unchanged "the setup without the rights"

install_silently "$setup" /AllUsers
use_kind all
remember
machine_before
refused $exit_needs_admin "the setup without the rights /S /AllUsers" silently "$without_admin" /S /AllUsers
refused $exit_needs_admin "the setup without the rights /S over an installation for all users" \
    silently "$without_admin" /S
unchanged "the refused setup without the rights"
[ "$(entries HKCU)" = 0 ] || fail "a refused setup without the rights installed for me"
# Interactive, it offers what it can: for me only, beside the installation
# for all users, which it leaves as it is.
display_begin
interactive "$without_admin"
answer "$product Setup" Return Return Return # Next: for me only, I Agree, Install
finish "the interactive setup without the rights"
display_end
unchanged "the interactive setup without the rights"
machine_unchanged "the interactive setup without the rights"
use_kind user
[ "$(value DisplayVersion)" = "$version" ] || fail "the interactive setup without the rights installed nothing for me"
# Its uninstaller, put in the place of that for all users, refuses to
# remove the installation for all users.
my_uninstaller=$program_files/uninstall.exe
use_kind all
cp "$program_files/uninstall.exe" "$work/uninstall-for-all.exe"
cp "$my_uninstaller" "$program_files/uninstall.exe"
remember
refused $exit_needs_admin "the uninstaller without the rights, of the installation for all users" \
    uninstall_in_place /S
unchanged "the uninstaller without the rights, of the installation for all users"
cp "$work/uninstall-for-all.exe" "$program_files/uninstall.exe"
remember
use_kind user
uninstall_silently
use_kind all
unchanged "the uninstaller for me without the rights"
uninstall_silently
echo "PASS: the setup installs for the current user alone, and for them without administrator rights" >&2
