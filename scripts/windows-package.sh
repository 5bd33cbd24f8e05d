#!/usr/bin/env bash
# Builds the program for 64-bit Windows and packs it as a folder to unzip and
# run: velmorad.exe (a GUI program, stripped) with its printing module, the
# Qt and MinGW DLLs they need, Qt's Windows platform and style plugins, the
# help document, a README, the program's licence and the licences of all else
# it holds; and
# the same files as an installer (scripts/windows-setup.nsi).
#   scripts/windows-package.sh [RECORDER [BUILD]]
#                                  writes build/windows/velmorad-VERSION-windows-x86_64.zip
#                                  and its installer, ...-windows-x86_64-setup.exe
#   RECORDER: a built velmorad_record_picture of this machine's; one is built
#   in build/windows/host without it.
#   BUILD: a cross build of type Release configured already (the tests' own,
#   which builds the same velmorad.exe), to pack from; without it the program
#   is built in build/windows/release, without the tests.
# The first run on a machine builds Qt for Windows (scripts/windows-qt.sh).
#   VELMORAD_JOBS   parallel build jobs (default: all cores)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
velmorad_ensure_packages "${velmorad_build_packages[@]}" "${velmorad_windows_packages[@]}"
source scripts/windows-env.sh

jobs=${VELMORAD_JOBS:-$(nproc)}
out=build/windows
velmorad_windows_qt

recorder=${1:-}
if [ -z "$recorder" ]; then
    echo "== the picture recorder, for this machine"
    cmake -S . -B "$out/host" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORAD_TESTS=OFF >/dev/null
    cmake --build "$out/host" --parallel "$jobs" --target velmorad_record_picture
    recorder=$out/host/tools/velmorad_record_picture
fi
recorder=$(realpath "$recorder")

echo "== velmorad.exe"
release=${2:-}
if [ -z "$release" ]; then
    release=$out/release
    velmorad_windows_configure "$release" "$recorder" \
        -DCMAKE_BUILD_TYPE=Release -DVELMORAD_TESTS=OFF >/dev/null
fi
cached() { sed -n "s/^$1:[A-Z]*=//p" "$release/CMakeCache.txt"; }
[ "$(cached CMAKE_BUILD_TYPE)" = Release ] || {
    echo "$release is not a Release build" >&2
    exit 2
}
# The date of every output (cmake/VelmoradSourceDate.cmake); the linker and
# strip write it as the programs' and the DLLs' time stamps.
SOURCE_DATE_EPOCH=$(cached VELMORAD_SOURCE_DATE_EPOCH)
export SOURCE_DATE_EPOCH
cmake --build "$release" --parallel "$jobs" --target velmorad
version=$(cached CMAKE_PROJECT_VERSION)
name=velmorad-$version-windows-x86_64
stage=$out/$name
rm -rf "$stage" "$out/$name.zip" "$out/$name-setup.exe"
mkdir -p "$stage/platforms" "$stage/styles"

cp "$release/bin/velmorad.exe" "$release/bin/velmorad_print.dll" "$stage/"
cp -r "$release/bin/help" "$stage/help"
velmorad_windows_texts "$stage" "$version"
cp "$velmorad_qt/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$velmorad_qt/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"

# Every DLL the program, its printing module and its plugins import, and
# theirs in turn, that is not Windows' own: found in Qt's or the MinGW
# runtime's folders.
mapfile -t dll_dirs < <(velmorad_windows_dll_dirs)
imports() { "$velmorad_mingw-objdump" -p "$1" | sed -n 's/^\s*DLL Name: //p'; }
pending=("$stage/velmorad.exe" "$stage/velmorad_print.dll" "$stage/platforms/qwindows.dll"
    "$stage/styles/qwindowsvistastyle.dll")
declare -A seen=()
while [ ${#pending[@]} -gt 0 ]; do
    binary=${pending[0]}
    pending=("${pending[@]:1}")
    while read -r dll; do
        key=${dll,,}
        [ -z "${seen[$key]:-}" ] || continue
        seen[$key]=1
        for dir in "${dll_dirs[@]}"; do
            if [ -f "$dir/$dll" ]; then
                cp "$dir/$dll" "$stage/"
                pending+=("$stage/$dll")
                break
            fi
        done
    done < <(imports "$binary")
done

# No symbols: they only make the download larger.
"$velmorad_mingw-strip" --strip-all "$stage/velmorad.exe"
find "$stage" -name '*.dll' -exec "$velmorad_mingw-strip" --strip-unneeded {} +

# The same source gives the same bytes: every file dated as the build's
# outputs are, of a fixed mode, and the zip's entries in sorted order, without
# owners (-X), their times written in UTC.
find "$stage" -type d -exec chmod 0755 {} +
find "$stage" -type f -exec chmod 0644 {} +
find "$stage" -exec touch --date="@$SOURCE_DATE_EPOCH" {} +
(cd "$out" && find "$name" | LC_ALL=C sort | TZ=UTC zip -q -X -@ "$name.zip")
echo "== $out/$name.zip: $(du -k "$out/$name.zip" | cut -f1) KiB; it holds:"
(cd "$stage" && find . -type f | sort | sed 's|^\./|    |')

echo "== the installer"
velmorad_windows_setup "$stage" "$version" "$release/app/velmorad.ico" "$out/$name-setup.exe"
echo "== $out/$name-setup.exe: $(du -k "$out/$name-setup.exe" | cut -f1) KiB"
