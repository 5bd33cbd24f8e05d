#!/usr/bin/env bash
# The Windows part of ./test.sh, under Wine: the unit and GUI tests built for
# Windows (GUI tests on Qt's offscreen platform), then the packaged program,
# unzipped, run end to end under a private X server with only the DLLs it
# ships, and its installer, for one user and for all: installed, upgraded,
# run from its Start-menu entry and uninstalled; last, the packages built
# again from a copy of the source and compared byte for byte. The Wine
# prefix is the build's own (build/windows/wine).
#   scripts/windows-test.sh [HOST_BUILD]   HOST_BUILD: a build of this machine's
#   own with the tests, which gives the picture recorder and the screens'
#   geometry; one is made in build/windows/host without it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
velmorad_ensure_packages "${velmorad_build_packages[@]}" "${velmorad_test_packages[@]}" \
    "${velmorad_windows_packages[@]}"
source scripts/windows-env.sh

jobs=${VELMORAD_JOBS:-$(nproc)}
out=build/windows
host=${1:-}
if [ -z "$host" ]; then
    host=$out/host-tests
    cmake -S . -B "$host" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$host" --parallel "$jobs" --target velmorad_record_picture \
        velmorad_screen_geometry
fi
host=$(realpath "$host")
recorder=$host/tools/velmorad_record_picture
# The driver checks the Windows program's screens against the places the
# screens are built with.
export VELMORAD_SCREEN_GEOMETRY=$host/bin/velmorad_screen_geometry

velmorad_windows_qt
unpacked=
# Wine's print system asks CUPS for printers; a socket nothing serves answers
# at once that there is none, where the machine's own server may be slow.
export CUPS_SERVER=/nonexistent/velmorad-no-cups.sock
cleanup() {
    velmorad_wine_end
    [ -z "$unpacked" ] || rm -rf "$unpacked"
}
trap cleanup EXIT
velmorad_wine_begin "$PWD/$out/wine"

echo "== Windows: unit and GUI tests under Wine (warnings are errors)"
# A Release build, whose velmorad.exe the packages take: the program is
# built once, and tested as it ships.
velmorad_windows_configure "$out/test" "$recorder" -DCMAKE_BUILD_TYPE=Release \
    -DVELMORAD_WERROR=ON -DCMAKE_CROSSCOMPILING_EMULATOR="$PWD/scripts/wine-run.sh" >/dev/null
cmake --build "$out/test" --parallel "$jobs"
ctest --test-dir "$out/test" --output-on-failure --parallel "$jobs" --timeout 300
# The tests' programs ran without a display.
velmorad_wine_restart

echo "== Windows: the packages"
VELMORAD_JOBS=$jobs scripts/windows-package.sh "$recorder" "$out/test"
zip=$(ls "$out"/velmorad-*-windows-x86_64.zip)
unpacked=$(mktemp -d)
unzip -q "$zip" -d "$unpacked"
program=$(ls "$unpacked"/*/velmorad.exe)
# The program is started as a user would, with nothing but what it ships.
cat >"$unpacked/velmorad" <<LAUNCH
#!/bin/sh
WINEPATH= exec "$velmorad_wine" "$program"
LAUNCH
chmod +x "$unpacked/velmorad"
stage=${zip%.zip}
version=$(basename "$stage" -windows-x86_64)
version=${version#velmorad-}

echo "== Windows: the package end to end, the installer, the packages built twice, under Wine"
# CTest tests of their own (tests/windows), run in this Wine session.
cmake -S tests/windows -B "$out/package-tests" -DVELMORAD_WINDOWS_PROGRAM="$unpacked/velmorad" \
    -DVELMORAD_WINDOWS_STAGE="$PWD/$stage" -DVELMORAD_WINDOWS_SETUP="$PWD/$stage-setup.exe" \
    -DVELMORAD_WINDOWS_ICON="$PWD/$out/test/app/velmorad.ico" -DVELMORAD_WINDOWS_BUILD="$PWD/$out/test" \
    -DVELMORAD_WINDOWS_VERSION="$version" -DVELMORAD_WINDOWS_QT="$velmorad_qt" \
    -DVELMORAD_PICTURE_RECORDER="$recorder" \
    -DVELMORAD_SCREEN_GEOMETRY_TOOL="$VELMORAD_SCREEN_GEOMETRY" >/dev/null
VELMORAD_JOBS=$jobs ctest --test-dir "$out/package-tests" --output-on-failure --parallel "$jobs"
