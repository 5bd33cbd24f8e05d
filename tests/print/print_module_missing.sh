#!/usr/bin/env bash
# "Print Form" when the program's printing module is missing or is no
# library (a damaged installation): nothing is printed, one line on standard
# error says the module could not be loaded, the notice e3 tells the user,
# and the screen goes on answering. No print server takes part: the module
# is opened before any.
#   print_module_missing.sh [--copy] VELMORAD MODULE
# MODULE is the module VELMORAD opens. The test removes and replaces it and
# puts it back at its end, so nothing else may use it meanwhile; with --copy
# both are first copied into the test's folder, the module where the program
# looks for it, and the originals are left alone.
set -euo pipefail
# shellcheck source=tests/driver/xvfb_driver.sh
source "$(dirname "$0")/../driver/xvfb_driver.sh"
copy=0
if [ "${1:-}" = --copy ]; then
    copy=1
    shift
fi
velmorad=$(realpath "$1")
module=$(realpath "$2")

session_begin print-module-missing
if [ "$copy" = 1 ]; then
    beside=$(realpath --relative-to="$(dirname "$velmorad")" "$module")
    mkdir -p "$work/tree/bin"
    cp "$velmorad" "$work/tree/bin/"
    velmorad=$work/tree/bin/$(basename "$velmorad")
    module=$(realpath -m "$work/tree/bin/$beside")
    mkdir -p "$(dirname "$module")"
    cp "$2" "$module"
fi
# The module as it was, put back however the test ends.
cp -p "$module" "$work/module.kept"
put_back() { cp -p "$work/module.kept" "$module"; }
trap 'put_back; session_end' EXIT

# Each case: its name and how the module is damaged.
cases=(
    "missing:rm -f"
    "no library:damage"
)
damage() { echo "not a library" >"$1"; }

for entry in "${cases[@]}"; do
    name=${entry%%:*}
    ${entry#*:} "$module"
    echo "print-module-missing: $name"
    : >"$work/program.err"
    start_program "$velmorad"
    open_chooser
    open_microstrip
    enter Text1 8
    click Command3 # Print Form
    told_in_e3 'the printing module could not be loaded (.*); the screen was not printed' micro
    expect_field Text1 8
    click Command2 # Quit
    expect_exit 0
done
echo "PASS: a missing or damaged printing module is told, and the screen goes on" >&2
