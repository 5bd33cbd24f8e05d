#!/usr/bin/env bash
# Rebuilding the help document's accuracy charts from the committed table
# gives the committed charts, byte for byte.
#   charts_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
# Debian's own Python, which Debian's matplotlib serves.
python=/usr/bin/python3
if ! "$python" -c 'import matplotlib' 2>/dev/null; then
    echo "SKIP: python3-matplotlib is not installed, so the charts cannot be rebuilt"
    exit 77
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$python" "$source_dir/tools/accuracy/charts.py" --csv "$source_dir/docs/accuracy/field-solver.csv" \
    --out "$out" >/dev/null
status=0
for chart in "$out"/*.svg; do
    name=$(basename "$chart")
    if ! cmp -s "$chart" "$source_dir/docs/help/$name"; then
        echo "docs/help/$name is not what tools/accuracy/charts.py draws from the table"
        status=1
    fi
done
for committed in "$source_dir"/docs/help/accuracy-*.svg; do
    if [ ! -e "$out/$(basename "$committed")" ]; then
        echo "docs/help/$(basename "$committed") is no longer drawn"
        status=1
    fi
done
exit "$status"
