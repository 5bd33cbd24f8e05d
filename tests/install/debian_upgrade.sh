#!/usr/bin/env bash
# The Debian package installed over the release before it, as dpkg upgrades
# it, in a private root: the user's velmorad.dat in their home folder is kept
# byte for byte, every file of the older package is replaced by the new one's,
# and a file that only the older one had is gone. The older package is this
# one with the older version (the release before this one in CHANGELOG.md,
# for a first release a version just below it), a changed program and a file
# of its own. dpkg installs as root: without it the test is skipped.
#   debian_upgrade.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(realpath "$1")
source_dir=$(realpath "$2")

fail() {
    echo "debian_upgrade: FAIL: $*" >&2
    exit 1
}
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: dpkg installs only as root" >&2
    exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"${CPACK:-cpack}" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    fail "cpack failed: $(tail -n 10 "$work/cpack.log")"
new=$(find "$work/out" -maxdepth 1 -name '*.deb' -print -quit)
[ -n "$new" ] || fail "cpack made no package"
package=$(dpkg-deb -f "$new" Package)
version=$(dpkg-deb -f "$new" Version)

# The newest release heading of CHANGELOG.md below this version.
older=$(sed -n 's/^## \([^ ]*\) - .*/\1/p' "$source_dir/CHANGELOG.md" |
    while read -r release; do
        if dpkg --compare-versions "$release" lt "$version"; then
            echo "$release"
            break
        fi
    done)
older=${older:-$version~before}

tree=$work/older
dpkg-deb -R "$new" "$tree"
sed -i "s/^Version: .*/Version: $older/" "$tree/DEBIAN/control"
printf '%s' "$older" >>"$tree/usr/bin/velmorad"
echo retired >"$tree/usr/share/$package/retired.txt"
(cd "$tree" && find usr -type f -exec md5sum {} + | LC_ALL=C sort -k2) >"$tree/DEBIAN/md5sums"
dpkg-deb --root-owner-group -b "$tree" "$work/older.deb" >/dev/null

root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/home/ana"
: >"$root/var/lib/dpkg/status"
# The libraries the program needs are the machine's, outside this root.
dpkg_install() {
    echo "debian_upgrade: installing $(dpkg-deb -f "$1" Package) $(dpkg-deb -f "$1" Version)" >&2
    dpkg --root="$root" --force-depends -i "$1" >>"$work/dpkg.log" 2>&1 ||
        fail "dpkg -i $(basename "$1") failed: $(tail -n 10 "$work/dpkg.log")"
}
installed_version() { dpkg-query --admindir="$root/var/lib/dpkg" -W -f '${Version}' "$package"; }

dpkg_install "$work/older.deb"
[ "$(installed_version)" = "$older" ] || fail "the older package installed as $(installed_version)"
[ -f "$root/usr/share/$package/retired.txt" ] || fail "the older package did not install its files"
# A file of CR LF lines, as the program writes it, and one with no line end.
data=$root/home/ana/velmorad.dat
printf '8\r\n4.5\r\n\r\n-1\r\n0' >"$data"
cp -p "$data" "$work/kept.dat"

dpkg_install "$new"
[ "$(installed_version)" = "$version" ] || fail "the upgrade left version $(installed_version)"
cmp -s "$data" "$work/kept.dat" || fail "the upgrade changed the user's velmorad.dat"
[ "$(ls -A "$root/home/ana")" = velmorad.dat ] || fail "the upgrade wrote into the home folder: $(ls -A "$root/home/ana")"
[ ! -e "$root/usr/share/$package/retired.txt" ] || fail "the upgrade left the older package's retired.txt"
dpkg-deb -x "$new" "$work/expected"
while read -r file; do
    cmp -s "$work/expected/$file" "$root/$file" || fail "$file is not the new package's"
done < <(cd "$work/expected" && find . -type f | sed 's|^\./||')
echo "PASS: $package $version installs over $older and keeps the user's velmorad.dat" >&2
