#!/usr/bin/env bash
# cmake --install into a fresh prefix: the program, its help document, the
# desktop entry, the icon, the AppStream entry, the manual page, the
# copyright and the changelog land in their freedesktop and Debian places,
# the entries name what was installed, and the installed program, with the
# build and source trees hidden from it, hands the viewer its own copy of
# the help.
#   install_tree.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
# shellcheck source=tests/install/installed.sh
source "$(dirname "$0")/installed.sh"
install_test_begin install-tree "$@"
prefix=$work/usr
"${CMAKE:-cmake}" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    fail "cmake --install failed: $(tail -n 5 "$work/install.log")"
check_installed_files "$prefix" "$build" "$source_dir"

check_help "$prefix/bin/velmorad" "$prefix/share/velmorad/help/velmorad.html"
echo "PASS: the installed tree is complete and finds its own help" >&2
