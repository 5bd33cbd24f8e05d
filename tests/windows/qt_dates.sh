#!/usr/bin/env bash
# The DLLs of a Qt for Windows that scripts/windows-qt.sh built carry no time
# of their build: every time stamp of their PE header, export table and
# resource tables is 0 or the date of Qt's source (velmorad-qt.date), so
# that the program's zip and setup, which ship them, are the same wherever
# Qt was built.
#   tests/windows/qt_dates.sh QT_DIR
set -euo pipefail
qt=${1:?usage: qt_dates.sh QT_DIR}

fail() {
    echo "qt_dates: FAIL: $*" >&2
    exit 1
}
[ -f "$qt/velmorad-qt.date" ] || fail "$qt records no source date (built by an older recipe?)"
source_date=$(<"$qt/velmorad-qt.date")

# The header's TimeDateStamp, at offset 8 of the PE header, which the DOS
# header's e_lfanew (offset 60) locates.
header_stamp() {
    local pe
    pe=$(od -An -t u4 -j 60 -N 4 "$1" | tr -d ' ')
    od -An -t u4 -j $((pe + 8)) -N 4 "$1" | tr -d ' '
}
# The export table's and the resource tables' stamps, in hexadecimal.
table_stamps() {
    x86_64-w64-mingw32-objdump -p "$1" |
        sed -n -e 's/^Time\/Date stamp[[:space:]]*\([0-9a-fA-F]*\)$/\1/p' -e 's/.* Time: \([0-9a-fA-F]*\),.*/\1/p'
}

mapfile -t dlls < <(find "$qt" -name '*.dll' | LC_ALL=C sort)
[ ${#dlls[@]} -gt 0 ] || fail "no DLLs in $qt"
for dll in "${dlls[@]}"; do
    stamps=("$(header_stamp "$dll")")
    while read -r hex; do
        stamps+=($((16#$hex)))
    done < <(table_stamps "$dll")
    for stamp in "${stamps[@]}"; do
        [ "$stamp" = 0 ] || [ "$stamp" = "$source_date" ] ||
            fail "${dll#"$qt"/} is stamped $(date -u -d "@$stamp" '+%F %T') UTC, not with Qt's source date $(date -u -d "@$source_date" +%F)"
    done
done
echo "qt_dates: the ${#dlls[@]} DLLs of $qt are dated $(date -u -d "@$source_date" +%F) or not at all" >&2
