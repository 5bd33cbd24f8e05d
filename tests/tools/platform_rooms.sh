#!/usr/bin/env bash
# What differs between the systems lives in the platform rooms alone: no
# Q_OS_WIN or _WIN32 branch in the program's sources outside screens/platform/
# and values' platform files (values/src/platform_files_*).
#   tests/tools/platform_rooms.sh SOURCE
set -euo pipefail
cd "$1"
found=$(grep -rnE --include='*.cpp' --include='*.h' '\b(Q_OS_WIN|_WIN32)\b' app calc values screens |
    grep -vE '^(screens/platform/|values/src/platform_files_)' || true)
if [ -n "$found" ]; then
    echo "system branches outside the platform rooms:" >&2
    echo "$found" >&2
    exit 1
fi
echo "platform-rooms: no system branch outside screens/platform/ and values' platform files"
