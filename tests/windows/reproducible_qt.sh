#!/usr/bin/env bash
# Qt for Windows built a second time, into another folder, against the cached
# one: the same files, of the same modes, with the same bytes, and so the same
# zip and setup of the program. Run by hand: it builds Qt once more (about 5
# minutes on 6 cores).
#   tests/windows/reproducible_qt.sh [DIR]
#   DIR: where the second Qt is built (default: a new folder in /tmp, removed
#   at the end unless VELMORAD_KEEP_TEST_DIR=1)
#   VELMORAD_JOBS   parallel build jobs (default: all cores)
# The only files allowed to differ are the few text files that name the
# folder Qt is installed in, or was built in beside it, or the way from it to
# the host's Qt tools (pkg-config's, qmake's and CMake's notes for building
# further Qt modules); they must be the same once those are replaced. No
# binary may hold the folder's name.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/packages.sh
velmorad_ensure_packages "${velmorad_build_packages[@]}" "${velmorad_windows_packages[@]}"

fail() {
    echo "reproducible_qt: FAIL: $*" >&2
    exit 1
}

second_cache=${1:-}
if [ -z "$second_cache" ]; then
    second_cache=$(mktemp -d /tmp/velmorad-qt-again.XXXXXX)
    [ "${VELMORAD_KEEP_TEST_DIR:-0}" = 1 ] || trap 'rm -rf "$second_cache"' EXIT
fi
second_cache=$(realpath "$second_cache")

first=$(scripts/windows-qt.sh | tail -n 1)
second=$(XDG_CACHE_HOME=$second_cache scripts/windows-qt.sh | tail -n 1)
[ "$first" != "$second" ] || fail "the second build went to the cached folder $first"
echo "== comparing $first with $second"

listing() { (cd "$1" && find . \( -type f -printf 'f %m %p\n' \) -o \( -type l -printf 'l %l %p\n' \) | LC_ALL=C sort -k3); }
diff <(listing "$first") <(listing "$second") >/dev/null ||
    fail "the two Qts hold different files, links or modes: $(diff <(listing "$first") <(listing "$second") | head -n 10)"

# A file's text with the folder's own name replaced, and the way from its
# bin folder up to the root (qmake's target_qt.conf finds the host's tools so).
neutral() {
    local up
    up=$(realpath -m --relative-to="$2/bin" /)
    sed -e "s|$2|@PREFIX@|g" -e "s|=${up//./[.]}/|=@ROOT@/|g" "$1"
}
identical=0
naming=()
while read -r file; do
    if cmp -s "$first/$file" "$second/$file"; then
        identical=$((identical + 1))
    elif grep -qI . "$first/$file" && cmp -s <(neutral "$first/$file" "$first") <(neutral "$second/$file" "$second"); then
        naming+=("$file")
    else
        fail "$file differs: $(cmp "$first/$file" "$second/$file" | head -n 1)"
    fi
done < <(cd "$first" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
# Binaries, here the DLLs, libraries and plugins above all, never hold it.
if holding=$(grep -rlaF -- "$first" "$first" | xargs -r grep -LI . | grep .); then
    fail "binaries that hold the folder's name: $holding"
fi
echo "== $identical files the same byte for byte; ${#naming[@]} text files the same but for the folder's name:"
printf '    %s\n' "${naming[@]}"

echo "== the program's zip and setup, packed with each Qt"
VELMORAD_JOBS=${VELMORAD_JOBS:-$(nproc)} scripts/windows-package.sh >/dev/null
# Packed again from a copy of the source, with the second Qt.
XDG_CACHE_HOME=$second_cache tests/install/reproducible.sh windows build/windows/host/tools/velmorad_record_picture
echo "PASS: two builds of Qt for Windows give the same files, zip and setup" >&2
