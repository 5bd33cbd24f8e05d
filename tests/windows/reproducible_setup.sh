#!/usr/bin/env bash
# The setup is made from its files alone: the same files, copied to another
# path with other file dates and packed again later, give the same bytes.
#   tests/windows/reproducible_setup.sh SETUP STAGE ICON
#   SETUP: velmorad-VERSION-windows-x86_64-setup.exe; STAGE: the unzipped
#   program it was made from; ICON: its icon
set -euo pipefail
# shellcheck source=scripts/windows-env.sh
source "$(dirname "$0")/../../scripts/windows-env.sh"
setup=$1 stage=$2 icon=$3
version=$(basename "$setup" | sed -n 's/^velmorad-\(.*\)-windows-x86_64-setup\.exe$/\1/p')
[ -n "$version" ] || {
    echo "usage: $(basename "$0") velmorad-VERSION-windows-x86_64-setup.exe STAGE ICON" >&2
    exit 2
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$stage" "$work/another folder"
cp "$icon" "$work/icon.ico"
find "$work" -exec touch -d '2001-02-03 04:05:06' {} +
velmorad_windows_setup "$work/another folder" "$version" "$work/icon.ico" "$work/again.exe" >/dev/null
if ! cmp -s "$setup" "$work/again.exe"; then
    echo "reproducible_setup: FAIL: the setup made again differs: $(cmp "$setup" "$work/again.exe")" >&2
    exit 1
fi
echo "PASS: the setup made again elsewhere is the same, byte for byte" >&2
