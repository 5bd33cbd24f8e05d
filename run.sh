#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
velmorad_ensure_packages "${velmorad_build_packages[@]}"

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORAD_TESTS=OFF
cmake --build build/release --parallel
exec build/release/bin/velmorad "$@"
