#!/usr/bin/env bash
# Builds Qt 6.4.2 (qtbase: Core, Gui, Widgets, PrintSupport, Test) for 64-bit
# Windows with Debian's MinGW-w64 cross compiler, from Debian's own source
# package, and installs it into a cache folder outside the repository that
# later runs reuse. Prints the folder on its last line of output.
# Built as the program is, so that the same recipe gives the same bytes on
# every machine: every date is the source package's, no path of the build
# machine's enters a binary, archives carry no dates or owners.
#   VELMORAD_JOBS   parallel build jobs (default: all cores)
#   XDG_CACHE_HOME  where the cache lives (default: ~/.cache)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/scripts/packages.sh"
velmorad_ensure_packages "${velmorad_build_packages[@]}" "${velmorad_windows_packages[@]}"

qt_version=6.4.2
compiler=x86_64-w64-mingw32-g++-posix
gcc_version=$("$compiler" -dumpfullversion)
jobs=${VELMORAD_JOBS:-$(nproc)}
cache=${XDG_CACHE_HOME:-$HOME/.cache}/velmorad

# Everything that shapes the build; a cached Qt built with other options is rebuilt.
configure_options=(
    -release -shared -xplatform win32-g++ -qt-host-path /usr
    -nomake examples -nomake tests
    -qt-zlib -qt-libpng -qt-freetype -qt-harfbuzz -qt-pcre -no-libjpeg
    -no-opengl -no-dbus -no-icu -no-openssl -no-sql-sqlite
    -no-feature-network -no-feature-sql -no-feature-concurrent -no-feature-xml
    -no-feature-direct2d -no-feature-directwrite -no-feature-directwrite3
    -no-feature-tabletevent
)
# Static archives without dates, owners or modes (D), whatever binutils'
# default is. The build folders' own names are mapped away in the compiler
# flags below, once they are known.
archive_options=()
for lang in C CXX; do
    archive_options+=(
        "-DCMAKE_${lang}_ARCHIVE_CREATE=<CMAKE_AR> qcD <TARGET> <LINK_FLAGS> <OBJECTS>"
        "-DCMAKE_${lang}_ARCHIVE_APPEND=<CMAKE_AR> qD <TARGET> <LINK_FLAGS> <OBJECTS>"
        "-DCMAKE_${lang}_ARCHIVE_FINISH=<CMAKE_RANLIB> -D <TARGET>"
    )
done
stamp_text="qtbase $qt_version, $compiler $gcc_version, ${configure_options[*]}, ${archive_options[*]},\
 dated by the source package, build folders mapped to relative names"
stamp=velmorad-qt.stamp
# Each recipe has a folder of its own, named by its stamp: a changed recipe
# builds beside the Qt of the old one, which runs of older sources still use.
prefix=$cache/qt-$qt_version-mingw-$gcc_version-$(printf '%s' "$stamp_text" | sha256sum | cut -c1-10)

log() { printf '[windows-qt %s] %s\n' "$(date +%H:%M:%S)" "$*" >&2; }

cached() { [ -f "$prefix/$stamp" ] && [ "$(cat "$prefix/$stamp")" = "$stamp_text" ]; }

mkdir -p "$cache"
# One build of a recipe at a time; a second caller waits for the first and
# reuses its result.
exec 9>"$prefix.lock"
flock 9
if cached; then
    log "using the cached Qt in $prefix"
    echo "$prefix"
    exit 0
fi

# A fixed name beside the prefix (the lock keeps it to one build), so that the
# text files that record the build tree (qmake's .prl and .pri files) name
# nothing but the prefix's own folder.
work=$prefix.build
rm -rf "$work"
mkdir "$work"
trap 'rm -rf "$work"' EXIT
started=$(date +%s)

# A private apt configuration holding deb-src twins of the machine's own
# sources: the system's apt setup and package lists stay untouched.
log "fetching the qtbase source package"
apt_dir=$work/apt
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] && sed 's/^Types:.*/Types: deb-src/' "$file" >"$apt_dir/sources.list.d/$(basename "$file")"
done
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] && sed -n 's/^deb[[:space:]]/deb-src /p' "$file" >"$apt_dir/sources.list.d/$(basename "$file")"
done
apt_options=(
    -o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
    -o "APT::Sandbox::User=$(id -un)" -o "Acquire::Retries=3"
)
apt-get -q "${apt_options[@]}" update >"$work/apt-update.log" 2>&1 || {
    cat "$work/apt-update.log" >&2
    exit 1
}
(cd "$work" && apt-get -q "${apt_options[@]}" source --download-only qt6-base >"$work/apt-source.log" 2>&1) || {
    cat "$work/apt-source.log" >&2
    exit 1
}
dsc=$(find "$work" -maxdepth 1 -name "qt6-base_${qt_version}[+-]*.dsc" -print -quit)
if [ -z "$dsc" ]; then
    echo "Debian's qt6-base source package is not Qt $qt_version:" "$work"/*.dsc >&2
    exit 1
fi
# apt-get has checked the files against the archive's signed index.
(cd "$work" && dpkg-source --no-check -x "$dsc" qtbase >"$work/unpack.log" 2>&1) || {
    cat "$work/unpack.log" >&2
    exit 1
}

# The one date of every output: the linker's PE time stamps, rcc's file
# times. The source package's, not the caller's SOURCE_DATE_EPOCH, which is
# the program's: one Qt serves every version of the program.
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$work/qtbase/debian/changelog" -STimestamp)
export SOURCE_DATE_EPOCH
# Sources and build tree appear in the binaries (__FILE__, assertion texts)
# by their paths relative to the work folder.
path_flags="-ffile-prefix-map=$work/="

log "configuring qtbase $qt_version for Windows (x86_64, $compiler $gcc_version), dated $(date -u -d "@$SOURCE_DATE_EPOCH" +%F)"
mkdir -p "$work/build"
(cd "$work/build" && "$work/qtbase/configure" -prefix "$prefix" "${configure_options[@]}" -- \
    -G Ninja -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_C_FLAGS="$path_flags" -DCMAKE_CXX_FLAGS="$path_flags" "${archive_options[@]}" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >"$work/configure.log" 2>&1) || {
    tail -n 60 "$work/configure.log" >&2
    exit 1
}

log "building with $jobs jobs (about 4 minutes on 15 cores, 25 on 2)"
# Ninja's [done/total] lines, thinned to one a few seconds, show it is moving.
progress() {
    local line last=0
    while IFS= read -r line; do
        if [[ $line =~ ^\[([0-9]+/[0-9]+)\] ]] && ((SECONDS - last >= 15)); then
            last=$SECONDS
            log "${BASH_REMATCH[1]} steps"
        fi
    done
}
cmake --build "$work/build" --parallel "$jobs" 2>&1 | tee "$work/build.log" | progress
if [ "${PIPESTATUS[0]}" -ne 0 ]; then
    grep -B5 -A20 -m3 'FAILED\|error:' "$work/build.log" >&2 || tail -n 60 "$work/build.log" >&2
    exit 1
fi

# Installed into a staging tree and moved into place in one rename, so an
# interrupted run never leaves a folder that looks complete.
log "installing into $prefix"
DESTDIR=$work/stage cmake --install "$work/build" >"$work/install.log" 2>&1
echo "$stamp_text" >"$work/stage$prefix/$stamp"
echo "$SOURCE_DATE_EPOCH" >"$work/stage$prefix/velmorad-qt.date"
if [ -e "$prefix" ]; then
    mv "$prefix" "$work/outdated"
fi
mv "$work/stage$prefix" "$prefix"
log "Qt for Windows built in $(($(date +%s) - started)) s"
echo "$prefix"
