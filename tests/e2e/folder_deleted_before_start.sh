#!/usr/bin/env bash
# The real program started in a working folder that was deleted before it
# started (a shell left in a folder another window removed), under a private
# X server: Quit tells the failed save in e2, and its line on standard error
# names the file by the folder's full path, not by "velmorad.dat" alone; once
# the folder is made again, Try Again saves into it.
#   tests/e2e/folder_deleted_before_start.sh BINARY
set -euo pipefail

# shellcheck source=tests/driver/xvfb_driver.sh
source "$(dirname "$0")/../driver/xvfb_driver.sh"
binary=$(program_argument "${1:-}")

session_begin folder-deleted
run_dir=$work/gone
mkdir "$run_dir"
# Started in the folder (start_program enters it), which goes before the program runs.
# shellcheck disable=SC2016 # $PWD is the launcher's own
printf '#!/bin/sh\nrmdir "$PWD" || exit 125\nexec %q\n' "$binary" >"$work/in-gone"
chmod +x "$work/in-gone"
: >"$work/program.err"
start_program "$work/in-gone"
open_chooser
click Command4 # Quit
wait_for_screen e2
line="velmorad: the entries were not saved: cannot create a temporary file beside $run_dir/velmorad.dat: No such file or directory"
told() { grep -qxF "$line" "$work/program.err"; }
wait_until 5 told || fail "standard error does not name $run_dir/velmorad.dat: $(cat "$work/program.err")"
mkdir "$run_dir"
click Command1 # Try Again
expect_exit 0
[ "$(wc -c <"$run_dir/velmorad.dat")" = 72 ] || fail "velmorad.dat is not the 36 empty lines"
