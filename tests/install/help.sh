#!/usr/bin/env bash
# "Help" on the chooser and on a calculator screen starts the desktop's viewer
# (a recorder here) on DOCUMENT, the help document beside the program.
#   help.sh VELMORAD DOCUMENT
set -euo pipefail
# shellcheck source=tests/driver/xvfb_driver.sh
source "$(dirname "$0")/../driver/xvfb_driver.sh"
velmorad=$(realpath "$1")
document=$(realpath -e "$2")

session_begin help
check_help "$velmorad" "$document"
echo "PASS: Help opens $document" >&2
