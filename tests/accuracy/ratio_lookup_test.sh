#!/usr/bin/env bash
# The help page's ratio lookup, run by Debian's nodejs against the committed
# table (ratio_lookup_test.js); skipped where nodejs is missing.
#   ratio_lookup_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
if ! command -v nodejs >/dev/null; then
    echo "SKIP: nodejs is not installed, so the help page's lookup cannot be run"
    exit 77
fi
exec nodejs "$source_dir/tests/accuracy/ratio_lookup_test.js" "$source_dir"
