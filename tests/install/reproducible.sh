#!/usr/bin/env bash
# Two builds of one source give the same packages, byte for byte. The second
# build is made from a copy of the source in another folder, later, under
# another umask and time zone; the copy has no git history, so it is handed
# the date the first build found as SOURCE_DATE_EPOCH.
#   tests/install/reproducible.sh debian
#       the release tree, build/release, as ./run.sh builds it (Ninja), and its
#       .deb, against the same built from the copy with Unix Makefiles
#   tests/install/reproducible.sh windows RECORDER [BUILD]
#       what scripts/windows-package.sh RECORDER [BUILD] has written into
#       build/windows (the zip, the installer where one is made), against what
#       the copy's script writes into its own build/windows, building the
#       program there without the tests; BUILD defaults to build/windows/release
#   VELMORAD_JOBS   parallel build jobs (default: all cores)
set -euo pipefail
cd "$(dirname "$0")/../.."
kind=${1:-}
jobs=${VELMORAD_JOBS:-$(nproc)}

again=$(mktemp -d /tmp/velmorad-rebuilt.XXXXXX)
cleanup() { rm -rf "$again"; }
trap cleanup EXIT
fail() {
    echo "reproducible: FAIL: $*" >&2
    trap - EXIT
    echo "reproducible: the second build is kept in $again" >&2
    exit 1
}

# The date a configured tree's outputs carry (cmake/VelmoradSourceDate.cmake).
source_date() { sed -n 's/^VELMORAD_SOURCE_DATE_EPOCH:INTERNAL=//p' "$1/CMakeCache.txt"; }

# copy_source: the source without its build folders and git, in $copy.
copy=$again/a-copy-of-the-source
copy_source() {
    mkdir -p "$copy"
    tar -c --exclude=./build --exclude=./.git . | tar -x -C "$copy"
}

# rebuilt COMMAND...: runs COMMAND as the second build, in another setting.
rebuilt() {
    (umask 0027 && TZ=XYZ-14 SOURCE_DATE_EPOCH=$epoch "$@")
}

# pack BUILD OUT: the build's .deb, into OUT. CPack 3.25 gives the members
# of the .deb's ar archive the modes of the files it writes them from, which
# follow the umask: it packs under Debian's usual one, as dpkg-buildpackage does.
pack() {
    (umask 0022 && cpack -G DEB --config "$1/CPackConfig.cmake" -B "$2" >/dev/null)
}

# same FIRST SECOND NAME...: each named file below FIRST is the one below SECOND.
same() {
    local first=$1 second=$2 name
    shift 2
    for name in "$@"; do
        [ -f "$second/$name" ] || fail "the second build made no $name"
        cmp "$first/$name" "$second/$name" >&2 || explain "$first/$name" "$second/$name"
        echo "reproducible: $name is the same, $(stat -c %s "$first/$name") bytes" >&2
    done
}

# explain A B: how two packages differ, member by member, then the failure.
explain() {
    local a=$1 b=$2
    case $a in
        *.deb)
            diff <(dpkg-deb --contents "$a") <(dpkg-deb --contents "$b") >&2 || true
            dpkg-deb --raw-extract "$a" "$again/a" && dpkg-deb --raw-extract "$b" "$again/b"
            ;;
        *.zip)
            diff <(TZ=UTC zipinfo -l "$a") <(TZ=UTC zipinfo -l "$b") >&2 || true
            unzip -q "$a" -d "$again/a" && unzip -q "$b" -d "$again/b"
            ;;
    esac
    diff -rq "$again/a" "$again/b" >&2 || true
    fail "$(basename "$a") differs between the two builds"
}

case $kind in
    debian)
        echo "== the release tree and its Debian package"
        cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORAD_TESTS=OFF >/dev/null
        cmake --build build/release --parallel "$jobs" >/dev/null
        pack build/release "$again/first"
        epoch=$(source_date build/release)
        echo "== the same again, from a copy of the source, with Unix Makefiles"
        copy_source
        rebuilt cmake -S "$copy" -B "$again/elsewhere/release" -G "Unix Makefiles" \
            -DCMAKE_BUILD_TYPE=Release -DVELMORAD_TESTS=OFF >/dev/null
        rebuilt cmake --build "$again/elsewhere/release" --parallel "$jobs" >/dev/null
        rebuilt pack "$again/elsewhere/release" "$again/second"
        mapfile -t shipped < <(find "$again/first" -maxdepth 1 -name '*.deb' -printf '%P\n')
        same "$again/first" "$again/second" "${shipped[@]}"
        ;;
    windows)
        recorder=$(realpath "${2:?usage: reproducible.sh windows RECORDER}")
        epoch=$(source_date "${3:-build/windows/release}")
        mapfile -t shipped < <(find build/windows -maxdepth 1 -type f -name 'velmorad-*' -printf '%P\n' | sort)
        [ ${#shipped[@]} -gt 0 ] || fail "scripts/windows-package.sh has written no package into build/windows"
        echo "== the Windows packages again, from a copy of the source"
        copy_source
        rebuilt env VELMORAD_JOBS="$jobs" "$copy/scripts/windows-package.sh" "$recorder" >/dev/null
        same build/windows "$copy/build/windows" "${shipped[@]}"
        ;;
    *)
        sed -n '6,15p' "$0" >&2
        exit 2
        ;;
esac
