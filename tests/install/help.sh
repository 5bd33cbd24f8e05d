#!/usr/bin/env bash
# "Help" on the chooser and on a calculator screen starts the desktop's viewer
# (a recorder here) on DOCUMENT, the help document beside the program.
#   help.sh VELMORAD DOCUMENT
set -euo pipefail
source "$(dirname "$0")/../print/session.sh"
velmorad=$(realpath "$1")
document=$(realpath -e "$2")

session_begin help
start_x
check_help "$velmorad" "$document"
echo "PASS: Help opens $document" >&2
