#!/usr/bin/env bash
# The installer under Wine, as a Windows user with administrator rights
# meets it, installing for all users: a silent install over an older version
# installed by the setups of releases 1.0.0 and 1.1.0 (for all users, the only
# kind they knew), which stays for all users and keeps the user's velmorad.dat
# beside the program; an older setup over the newer version, answered No and
# run silently, which changes nothing; the setup and the uninstaller,
# interactive and silent, while the installed program runs, which change
# nothing until it has ended; the uninstall entry, the Start-menu shortcut
# with its comment, the README and licences installed with the program; the
# installed program started as the shortcut starts it and run end to end with
# its file in the user's profile folder, and a silent uninstall that takes
# away all it installed and none of the user's files. (setup_for_me.sh tests
# the installation for the current user.)
# Runs in the Wine session of scripts/windows-test.sh (WINEPREFIX, VELMORAD_WINE).
#   tests/windows/setup.sh SETUP STAGE ICON
#   SETUP: the installer; STAGE: the unzipped program it holds; ICON: its icon
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/windows-env.sh
source "$here/../../scripts/windows-env.sh"
# For wait_until and start_x, the private display of the windows answered.
# shellcheck source=tests/driver/xvfb_driver.sh
source "$here/../driver/xvfb_driver.sh"
# shellcheck source=tests/windows/setup_common.sh
source "$here/setup_common.sh"

# An installation made by the setups of releases 1.0.0 and 1.1.0, which
# installed for all users only, with a value file beside the program, as one
# who started it there with the rights to write keeps it: this setup run
# silently upgrades it in place, for all users still.
for release in 1.0.0 1.1.0; do
    no_installations
    use_kind all
    older_setup "$here/fixtures/windows-setup-$release.nsi"
    install_silently "$old_setup"
    [ "$(value DisplayVersion)" = 0.9.0 ] || fail "the setup of $release installed version '$(value DisplayVersion)'"
    [ -f "$program_files/retired.txt" ] || fail "the setup of $release did not install its files"
    beside_program
    install_silently "$setup"
    upgraded
    [ "$(entries HKLM)" = 1 ] || fail "$(entries HKLM) uninstall entries name $product after the upgrade, expected 1"
    [ "$(entries HKCU)" = 0 ] || fail "the upgrade of $release's installation made an entry for the current user"
done

echo "setup: an older setup over this version"
older_setup "$velmorad_root/scripts/windows-setup.nsi"
display_begin
remember
refused 3 "the older setup /S" silently "$old_setup" /S
unchanged "the older setup /S"
interactive "$old_setup"
answer "$product Setup" Return    # Next: for all users, as installed
question "$product Setup" Return  # the question's default: No
expect_interactive_status 3 "the older setup answered No"
unchanged "the older setup answered No"

echo "setup: the setup and the uninstaller while the installed program runs"
start_installed_program
refused 4 "the setup /S" silently "$setup" /S
unchanged "the setup /S"
refused 4 "the uninstaller /S" uninstall_in_place /S
unchanged "the uninstaller /S"
# The uninstaller goes on in a copy of itself, whose windows are watched.
interactive "$program_files/uninstall.exe"
answer "$product Uninstall" Return   # Uninstall
question "$product Uninstall" Escape # Cancel, in the question to close the program
wait_until 120 window_gone "$product Uninstall" || fail "the uninstaller did not end after Cancel"
unchanged "the uninstaller cancelled"
# The interactive setup waits: Retry once the program has ended installs.
interactive "$setup"
answer "$product Setup" Return Return Return # Next, I Agree, Install into the folder it offers
question "$product Setup" Escape             # Cancel
expect_interactive_status 4 "the setup cancelled while the program runs"
unchanged "the setup cancelled"
interactive "$setup"
answer "$product Setup" Return Return Return # Next, I Agree, Install
# The question is up: the program ends, then Retry.
question "$product Setup"
stop_installed_program
answer "$product Setup" Return # Retry
finish "the setup retried after the program ended"
[ "$(value DisplayVersion)" = "$version" ] || fail "the retried setup left version '$(value DisplayVersion)'"
[ "$(entries HKCU)" = 0 ] || fail "the interactive setup over an installation for all users made one for the current user"
display_end

entry_and_files_as_packaged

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

run_from_shortcut
uninstall_silently
echo "PASS: the setup installs, upgrades, runs and uninstalls as Windows users expect" >&2
