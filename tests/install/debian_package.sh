#!/usr/bin/env bash
# The Debian package built by CPack from the build tree: lintian finds no
# error and no warning in it, its changelog, AppStream entry and manual page
# carry the package's version and one release date, it declares a
# dependency on the package of every library the program links and of every
# Qt plugin it loads, it holds the installed tree, and unpacked into a
# private root the program, with the build and source trees hidden from it,
# starts, ends on "Disagree" without writing anything, and hands the viewer
# the help document inside that root.
#   debian_package.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
# shellcheck source=tests/install/installed.sh
source "$(dirname "$0")/installed.sh"
install_test_begin debian-package "$@"
"${CPACK:-cpack}" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    fail "cpack failed: $(tail -n 10 "$work/cpack.log")"
debs=("$work"/out/*.deb)
if [ ${#debs[@]} != 1 ] || [ ! -f "${debs[0]}" ]; then
    fail "cpack made no single package: ${debs[*]}"
fi
deb=${debs[0]}
# Debian's own checks; an override, where one is ever needed, says why.
# Its remark on running as root is no finding about the package.
lintian_output=$(lintian --fail-on error,warning "$deb" 2>&1) ||
    fail "lintian finds errors or warnings in $(basename "$deb"):"$'\n'"$lintian_output"
lintian_output=$(grep -v '^running with root privileges' <<<"$lintian_output" || true)
echo "lintian: ${lintian_output:-nothing to report}" >&2
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends" >&2
# The package names alone, without versions and alternatives' bars.
depends_names=" $(echo "$depends" | sed -E 's/\([^)]*\)//g; s/[,|]/ /g' | tr -s ' ') "

# owner FILE: the installed package that holds FILE (merged /usr or not).
owner() {
    local real
    real=$(realpath "$1")
    { dpkg -S "$real" || dpkg -S "${real#/usr}"; } 2>/dev/null | head -n1 | sed 's/[:,].*//'
}

# needs_depends WHAT FILE...: the package of each FILE is declared.
needs_depends() {
    local what=$1 file pkg
    shift
    for file in "$@"; do
        pkg=$(owner "$file")
        [ -n "$pkg" ] || fail "no installed package holds $file ($what)"
        [[ $depends_names == *" $pkg "* ]] || fail "Depends lacks $pkg, which holds $file ($what)"
    done
}

root=$work/root
dpkg -x "$deb" "$root"
check_installed_files "$root/usr" "$build" "$source_dir"

# "VERSION DATE" of the newest release as each document states it.
zcat "$root/usr/share/doc/velmorad/changelog.gz" >"$work/changelog"
version=$(dpkg-deb -f "$deb" Version)
release="$(dpkg-parsechangelog -l "$work/changelog" -S Version)"
release+=" $(date --utc --date "$(dpkg-parsechangelog -l "$work/changelog" -S Date)" +%F)"
[ "${release% *}" = "$version" ] || fail "the changelog's newest release is ${release% *}, not $version"
metainfo=$(sed -n 's/.*<release version="\([^"]*\)" date="\([^"]*\)".*/\1 \2/p' \
    "$root/usr/share/metainfo/$app_id.metainfo.xml" | head -n1)
[ "$metainfo" = "$release" ] || fail "the AppStream entry's newest release is \"$metainfo\", not $release"
manual=$(zcat "$root/usr/share/man/man1/velmorad.1.gz" |
    sed -n 's/^\.TH VELMORAD 1 "\([^"]*\)" "velmorad \([^"]*\)".*/\2 \1/p')
[ "$manual" = "$release" ] || fail "the manual page is of \"$manual\", not $release"
program=$root/usr/bin/velmorad

print_module=$root/usr/lib/velmorad/modules/velmorad_print.so

# Every library the program and its printing module name themselves (those
# libraries bring their own dependencies), as the dynamic loader finds it here.
for binary in "$program" "$print_module"; do
    resolved=$(env -u LD_LIBRARY_PATH ldd "$binary")
    linked=()
    for soname in $(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
        path=$(awk -v so="$soname" '$1 == so && $2 == "=>" { print $3 }' <<<"$resolved")
        [ -n "$path" ] || fail "the loader does not find $soname for $binary"
        linked+=("$path")
    done
    [ ${#linked[@]} -gt 0 ] || fail "$binary names no libraries"
    needs_depends "linked" "${linked[@]}"
done
[[ $depends_names == *" libqt6widgets6 "* ]] || fail "Depends lacks libqt6widgets6"
[[ $depends_names == *" libqt6printsupport6 "* ]] || fail "Depends lacks libqt6printsupport6"
# What prints is loaded at the first print only.
if readelf -d "$program" | grep -E '\(NEEDED\).*\[(libQt6PrintSupport|libcups)'; then
    fail "the program itself links what prints"
fi

start_program "$program"
wait_for_screen c_open
# Qt's plugins are loaded at run time, out of the linker's sight.
mapfile -t plugins < <(grep -o '/[^ ]*/qt6/plugins/[^ ]*\.so' "/proc/$program_pid/maps" | sort -u)
[ ${#plugins[@]} -gt 0 ] || fail "the program shows a window without any Qt plugin"
echo "Qt plugins loaded: ${plugins[*]##*/}" >&2
needs_depends "Qt plugin" "${plugins[@]}"
click Command2 # Disagree
expect_exit 0
[ -z "$(ls -A "$run_dir")" ] || fail "\"Disagree\" left files behind: $(ls -A "$run_dir")"

check_help "$program" "$root/usr/share/velmorad/help/velmorad.html"
echo "PASS: $(basename "$deb") installs a program that runs on its own" >&2
