#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
#   1. the warnings-as-errors build with all tests through CTest (GUI tests
#      on Qt's offscreen platform, end-to-end runs under a private Xvfb);
#   2. the unit tests and the offscreen GUI tests again, built with clang
#      under address and undefined-behaviour sanitizers;
#   3. every fuzz target for a bounded time;
#   4. the naming check (clang-tidy);
#   5. the release tree and its Debian package, built a second time from a
#      copy of the source, with Unix Makefiles, and compared byte for byte
#      (the CTest test of label package), beside 2. and 4.;
#   6. the Windows build under Wine: its unit and GUI tests, the packaged
#      program end to end and its packages built twice and compared
#      (scripts/windows-test.sh, beside all the others once the first build
#      has its host tools; VELMORAD_WINDOWS=0 skips it).
# VELMORAD_CTEST: the command run in place of ctest (scripts/flake-hunt.sh's).
# Formatting is checked first, against the repository's .clang-format.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
packages=("${velmorad_build_packages[@]}" "${velmorad_test_packages[@]}")
# Every package before the first build: Wine brings fonts of its own, and the
# artwork recorded from the machine's fonts must not change between the builds
# that are compared byte for byte.
if [ "${VELMORAD_WINDOWS:-1}" != 0 ]; then
    packages+=("${velmorad_windows_packages[@]}")
fi
velmorad_ensure_packages "${packages[@]}"

jobs=$(nproc)
ctest=${VELMORAD_CTEST:-ctest}
fuzz_seconds=${VELMORAD_FUZZ_SECONDS:-20}

# The sources, found without git so that an exported tree is checked alike.
sources() { find . -path ./build -prune -o -path ./.git -prune -o -type f "$@" -print0; }

echo "== formatting"
sources \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) | xargs -0 clang-format --dry-run -Werror

echo "== shell scripts"
# Run from here, so that the scripts' source= directives resolve.
sources \( -name '*.sh' -o -path ./.ci/run \) | xargs -0 shellcheck --external-sources

echo "== build and test (warnings are errors)"
# Optimised, for the warnings that only the optimiser finds (at -O2: GCC 12
# warns falsely of the standard library at -O3), and without the debug
# information that only a debugger reads and that makes the build a third
# slower; the sanitizer build below keeps line tables for its reports.
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DVELMORAD_WERROR=ON
# Stages that run beside the others: much of each stage's time goes in
# waiting for the programs it tests, when another's builds take the cores.
# Each runs in a process group of its own, which ends with this script, and
# its output is shown once it has ended (await NAME).
declare -A beside_pids=()
beside() { # beside NAME COMMAND...: output in build/NAME.log
    local name=$1
    shift
    setsid "$@" >"build/$name.log" 2>&1 &
    beside_pids[$name]=$!
}
await() {
    local name=$1 status=0
    [ -n "${beside_pids[$name]:-}" ] || return 0
    echo "== $name, run beside the others (build/$name.log)"
    wait "${beside_pids[$name]}" || status=$?
    unset "beside_pids[$name]"
    cat "build/$name.log"
    [ "$status" = 0 ] || exit "$status"
}
end_beside() {
    local pid
    for pid in "${beside_pids[@]}"; do
        kill -- "-$pid" 2>/dev/null || true
    done
}
trap end_beside EXIT
# The Windows build under Wine, from here on: it needs of this build only the
# picture recorder and the screens' geometry. VELMORAD_WINDOWS=0 leaves it
# out of a quick local run (CI never does).
if [ "${VELMORAD_WINDOWS:-1}" != 0 ]; then
    cmake --build build/test --parallel "$jobs" --target velmorad_record_picture \
        velmorad_screen_geometry
    beside windows env VELMORAD_JOBS="$jobs" scripts/windows-test.sh build/test
fi
cmake --build build/test --parallel "$jobs"
"$ctest" --test-dir build/test --output-on-failure --parallel "$jobs" --timeout 300 \
    --label-exclude package
# The release tree and its Debian package, built twice (the CTest test of
# label package), beside the stages below.
beside debian-package env VELMORAD_JOBS="$jobs" "$ctest" --test-dir build/test --output-on-failure \
    --label-regex package

echo "== unit and GUI tests under address and undefined-behaviour sanitizers, fuzz targets"
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only \
    -DCMAKE_CXX_COMPILER=clang++ -DVELMORAD_GUI=ON -DVELMORAD_WERROR=ON \
    -DVELMORAD_SANITIZE=ON -DVELMORAD_FUZZ=ON -DVELMORAD_FUZZ_SECONDS="$fuzz_seconds"
cmake --build build/sanitize --parallel "$jobs"
# The runs of the real program, on its own or on a desktop, the print server
# and the install tree add nothing a sanitizer would find that the offscreen
# GUI tests do not. The fuzz targets run among these tests (label fuzz).
"$ctest" --test-dir build/sanitize --output-on-failure --parallel "$jobs" --timeout 300 \
    --exclude-regex '^(e2e|print|help|install|desktop)_'

echo "== identifier naming (clang-tidy, .clang-tidy)"
# The project's own sources, fuzz targets included, with the compile commands
# of the sanitizer build, which builds every one of them: those compiled in
# batches (CMake's unity builds) through their batch, which includes them as
# the header filter's files.
own="^$PWD/(app|bench|calc|screens|tests|values)/"
run-clang-tidy -p build/sanitize -j 8 -quiet -header-filter="$own" "$own|/Unity/unity_[0-9]+_cxx\.cxx\$" \
    >build/sanitize/naming.log 2>&1 || { grep -A3 'error:' build/sanitize/naming.log; exit 1; }

await debian-package
await windows
echo "== all tests passed"
