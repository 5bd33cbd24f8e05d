#!/usr/bin/env bash
# What Explorer, the taskbar and the uninstall list read from the Windows
# program and its installer: each carries the project's version and maker
# and the icon made from the SVG, at every size; each carries the manifest
# Windows reads at its start.
#   tests/windows/resources.sh PROGRAM SETUP ICON VERSION
set -euo pipefail
[ $# = 4 ] || {
    echo "usage: $(basename "$0") velmorad.exe SETUP.exe velmorad.ico VERSION" >&2
    exit 2
}
program=$1 setup=$2 icon=$3 version=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "resources: FAIL: $*" >&2
    exit 1
}

# values FILE: the version resource's strings, one NAME=VALUE a line, and
# FILEVERSION and PRODUCTVERSION as numbers.
values() {
    x86_64-w64-mingw32-windres -i "$1" -O rc |
        sed -n -e 's/^ *VALUE "\([A-Za-z]*\)", "\(.*\)"$/\1=\2/p' \
            -e 's/^ *\(FILEVERSION\|PRODUCTVERSION\) \(.*\)$/\1=\2/p'
}

# check_version FILE NAME=VALUE...
check_version() {
    local file=$1 pair
    shift
    values "$file" >"$work/values"
    for pair in "FILEVERSION=${version//./, }, 0" "PRODUCTVERSION=${version//./, }, 0" \
        "ProductName=Brenwick Crosstalk Calculator" "CompanyName=Brenwick" \
        "FileVersion=$version" "ProductVersion=$version" \
        "LegalCopyright=$(grep -m 1 '^Copyright (c) ' "$(dirname "$0")/../../LICENSE")" "$@"; do
        grep -qxF "$pair" "$work/values" ||
            fail "$(basename "$file") has no $pair: $(tr '\n' ';' <"$work/values")"
    done
}

# check_icon FILE: its icon group holds the icon's images, 16 to 256 px.
check_icon() {
    wrestool -x --type=group_icon "$1" >"$work/icon.ico" || fail "$(basename "$1") has no icon"
    icotool -l "$work/icon.ico" | sed 's/--index=[0-9]* //' | sort >"$work/found"
    icotool -l "$icon" | sed 's/--index=[0-9]* //' | sort >"$work/made"
    cmp -s "$work/found" "$work/made" || fail "$(basename "$1")'s icon: $(cat "$work/found")"
    for size in 16 32 48 256; do
        grep -q -- "--width=$size --height=$size --bit-depth=32" "$work/made" ||
            fail "the icon has no $size px image"
    done
}

check_version "$program" "FileDescription=Brenwick Crosstalk Calculator" \
    "OriginalFilename=velmorad.exe"
check_icon "$program"
# Qt's Windows platform gives the windows the icon of this name.
wrestool -l --type=group_icon "$program" | grep -q "name='IDI_ICON1'" ||
    fail "the program's icon is not named IDI_ICON1"

# manifest FILE: the manifest Windows reads as FILE starts, in $work/manifest.xml.
manifest() {
    wrestool -x --raw --type=24 --name=1 "$1" >"$work/manifest.xml" ||
        fail "$(basename "$1") has no manifest"
}

manifest "$program"
for part in '<requestedExecutionLevel level="asInvoker" uiAccess="false"/>' \
    '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>' \
    '>true</longPathAware>' '>PerMonitorV2</dpiAwareness>'; do
    grep -qF -- "$part" "$work/manifest.xml" || fail "the manifest lacks $part"
done
# Windows refuses a program whose manifest is not well-formed XML.
python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' "$work/manifest.xml" ||
    fail "the manifest is not well-formed"

check_version "$setup" "FileDescription=Brenwick Crosstalk Calculator Setup"
check_icon "$setup"
# The setup asks for the highest rights its user has: an administrator is
# asked once, anyone else never, and installs for themselves.
manifest "$setup"
grep -qF '<requestedExecutionLevel level="highestAvailable" uiAccess="false"/>' "$work/manifest.xml" ||
    fail "the setup asks for other rights: $(grep -o '<requestedExecutionLevel[^>]*>' "$work/manifest.xml")"
# A 64-bit setup: 32-bit Windows refuses to start it, with its own message.
x86_64-w64-mingw32-objdump -f "$setup" | grep -q 'file format pei-x86-64' ||
    fail "the setup is not a 64-bit program"
echo "PASS: the program and its setup carry version $version, the icon and the manifest" >&2
