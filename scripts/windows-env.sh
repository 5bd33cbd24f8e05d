# shellcheck shell=bash
# What building for Windows and testing under Wine share. Sourced by
# scripts/windows-package.sh and test.sh, after scripts/packages.sh.
#   velmorad_windows_qt                 builds or reuses Qt for Windows; sets $velmorad_qt
#   velmorad_windows_configure DIR RECORDER [CMAKE ARGS...]
#                                       configures a cross build with that Qt
#   velmorad_windows_texts STAGE VERSION the README and licences in STAGE
#   velmorad_windows_setup STAGE VERSION ICON SETUP [SCRIPT]
#                                       the installer of the program in STAGE
#   velmorad_wine_begin PREFIX          a Wine prefix made ready and its server started
#   velmorad_wine_restart               that server started afresh, without
#                                       the desktop of display-less programs
#   velmorad_wine_end                   stops that server

velmorad_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
velmorad_mingw=x86_64-w64-mingw32
# Wine's loader, as scripts/wine.sh starts it.
velmorad_wine=$velmorad_root/scripts/wine.sh
velmorad_wineserver=/usr/lib/wine/wineserver

velmorad_windows_qt() {
    velmorad_qt=$("$velmorad_root/scripts/windows-qt.sh" | tail -n 1)
    [ -f "$velmorad_qt/bin/Qt6Core.dll" ] || {
        echo "no Qt for Windows in '$velmorad_qt'" >&2
        return 1
    }
}

# The folders holding the DLLs a program built here needs: Qt's and the
# MinGW runtime's (libstdc++, libgcc, winpthread).
velmorad_windows_dll_dirs() {
    local gcc_dir
    gcc_dir=$(dirname "$("$velmorad_mingw-g++-posix" -print-libgcc-file-name)")
    printf '%s\n' "$velmorad_qt/bin" "$gcc_dir" "/usr/$velmorad_mingw/lib"
}

velmorad_windows_configure() {
    local build=$1 recorder=$2 fresh=()
    shift 2
    # CMake keeps the Qt it found first: a build configured with another one
    # (an older recipe's) is configured afresh.
    if [ -f "$build/CMakeCache.txt" ] &&
        [ "$(sed -n 's/^VELMORAD_WINDOWS_QT:[A-Z]*=//p' "$build/CMakeCache.txt")" != "$velmorad_qt" ]; then
        fresh=(--fresh)
    fi
    cmake "${fresh[@]}" -S "$velmorad_root" -B "$build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$velmorad_root/cmake/mingw-w64-x86_64.cmake" \
        -DVELMORAD_WINDOWS_QT="$velmorad_qt" -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DVELMORAD_PICTURE_RECORDER="$recorder" "$@"
}

# The texts of the unzipped program's folder STAGE, of version VERSION:
# README.txt, how to start it and where it keeps its entries; LICENSE.txt,
# the program's licence; THIRD-PARTY-NOTICES.txt, what else the folder holds
# (docs/windows), with the licences' texts as Debian ships them and those of
# the libraries Qt compiles in, as its source holds them
# (docs/windows/qt-third-party). CR LF line ends, as Windows' editors expect.
velmorad_windows_texts() {
    local stage=$1 version=$2 qt_version description
    qt_version=$(sed -n 's/^#define QT_VERSION_STR "\(.*\)"$/\1/p' "$velmorad_qt/include/QtCore/qconfig.h")
    description=$(velmorad_description)
    crlf() { sed 's/\r*$/\r/'; }
    filled() {
        sed -e "s/@VERSION@/$version/g" -e "s/@QT_VERSION@/$qt_version/g" \
            -e "s/@DESCRIPTION@/$description/g" "$velmorad_root/docs/windows/$1"
    }
    # section TITLE FILE: a licence's text under a rule and its title.
    section() {
        printf '\n%s\n%s\n\n' "$(printf -- '-%.0s' $(seq 72))" "$1"
        cat "$2"
    }
    filled README.txt | crlf >"$stage/README.txt"
    crlf <"$velmorad_root/LICENSE" >"$stage/LICENSE.txt"
    {
        filled third-party-notices.txt
        section "GNU Lesser General Public License, version 3 (Qt)" /usr/share/common-licenses/LGPL-3
        section "GNU General Public License, version 3 (Qt, the GCC runtime libraries)" \
            /usr/share/common-licenses/GPL-3
        section "GCC Runtime Library Exception, version 3.1 (the GCC runtime libraries)" \
            <(sed -n '/^GCC RUNTIME LIBRARY EXCEPTION$/,/^requirements of the license of GCC\.$/p' \
                /usr/share/doc/gcc-mingw-w64-base/copyright)
        section "The MinGW-w64 runtime, as Debian's mingw-w64 package states its licences" \
            /usr/share/doc/mingw-w64-common/copyright
        local name title
        while IFS='|' read -r name title; do
            section "$title (in Qt)" "$velmorad_root/docs/windows/qt-third-party/$name.txt"
        done <<'LIBRARIES'
zlib|zlib
libpng|libpng
freetype|FreeType: its licences
freetype-ftl|FreeType: the FreeType License, under which it is used here
harfbuzz|HarfBuzz
pcre2|PCRE2
pcre2-sljit|PCRE2: its just-in-time compiler
double-conversion|double-conversion
md4c|MD4C
tinycbor|TinyCBOR
LIBRARIES
    } | crlf >"$stage/THIRD-PARTY-NOTICES.txt"
}

# The program's one-line description, stated in project() of CMakeLists.txt.
velmorad_description() {
    sed -n 's/.* DESCRIPTION "\([^"]*\)".*/\1/p' "$velmorad_root/CMakeLists.txt" | head -n 1
}

# The installer (scripts/windows-setup.nsi) of every file in STAGE, the
# unzipped program's folder, as version VERSION with the icon ICON. It lists
# the files in a fixed order, so that the same folder gives the same setup.
velmorad_windows_setup() {
    local stage version=$2 icon setup list rel dir file
    stage=$(realpath "$1")
    icon=$(realpath "$3")
    setup=$(realpath -m "$4")
    list=$(mktemp --suffix=.nsh)
    # shellcheck disable=SC2016 # $INSTDIR is the installer's own variable
    {
        echo '!macro InstallFiles'
        while read -r dir; do
            rel=${dir#.}
            printf '    SetOutPath "$INSTDIR%s"\n' "${rel//\//\\}"
            find "$stage/${rel#/}" -mindepth 1 -maxdepth 1 -type f -printf '    File "%p"\n' | LC_ALL=C sort
        done < <(cd "$stage" && find . -type d | LC_ALL=C sort)
        echo '!macroend'
        echo '!macro RemoveFiles'
        while read -r file; do
            rel=${file#.}
            printf '    Delete "$INSTDIR%s"\n' "${rel//\//\\}"
        done < <(cd "$stage" && find . -type f | LC_ALL=C sort)
        # Folders deepest first, each only if it is empty by then.
        while read -r dir; do
            rel=${dir#.}
            printf '    RMDir "$INSTDIR%s"\n' "${rel//\//\\}"
        done < <(cd "$stage" && find . -mindepth 1 -type d | LC_ALL=C sort -r)
        echo '!macroend'
    } >"$list"
    # The licence page: the program's licence, then what else the folder
    # holds, up to the licences' own texts.
    local page
    page=$(mktemp --suffix=.txt)
    { cat "$stage/LICENSE.txt"; printf '\r\n'; sed '/^-\{72\}/,$d' "$stage/THIRD-PARTY-NOTICES.txt"; } >"$page"
    local bytes
    bytes=$(find "$stage" -type f -printf '%s\n' | awk '{ n += $1 } END { print n }')
    local status=0
    makensis -V2 -WX -NOCD -INPUTCHARSET UTF8 \
        -DVERSION="$version" -DFILES="$list" -DICON="$icon" -DLICENSE="$page" \
        -DCOPYRIGHT="$(grep -m 1 '^Copyright (c) ' "$velmorad_root/LICENSE")" \
        -DDESCRIPTION="$(velmorad_description)" \
        -DSIZE_KB=$(((bytes + 1023) / 1024)) -DOUTFILE="$setup" \
        "${5:-$velmorad_root/scripts/windows-setup.nsi}" || status=$?
    rm -f "$list" "$page"
    return "$status"
}

# A Wine prefix of the build's own, made once: no Mono or Gecko installers,
# no menu entries or file types copied to this machine's desktop, and the faces the program and its pictures name mapped to the metric
# twins Debian ships, as on Linux. The server stays up between programs (-p),
# so each run starts in a fraction of a second.
velmorad_wine_begin() {
    # Wine names Windows' files in the locale's character set: one that holds
    # every name (the tests' folders have non-ASCII names), whatever the
    # caller's locale is (none on a minimal system).
    export LC_ALL=C.UTF-8
    export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    WINEPATH=$(velmorad_windows_dll_dirs | sed 's|^|Z:|; s|/|\\|g' | paste -sd ';')
    export WINEPATH VELMORAD_WINE=$velmorad_wine
    if [ ! -f "$WINEPREFIX/.velmorad-ready" ]; then
        rm -rf "$WINEPREFIX"
        mkdir -p "$WINEPREFIX"
        echo "== making the Wine prefix $WINEPREFIX"
        (unset DISPLAY WAYLAND_DISPLAY && timeout 300 "$velmorad_wine" wineboot --init) >/dev/null 2>&1
        timeout 120 "$velmorad_wineserver" -w
        local face
        for face in Arial "MS Sans Serif"; do
            velmorad_wine_reg 'HKCU\Software\Wine\Fonts\Replacements' "$face" "Liberation Sans"
        done
        # Wine passes no QT_ variables from Linux, but sets those of the
        # registry: Qt's messages go to standard error, not the debugger, and
        # the offscreen platform of the GUI tests finds faces to draw with.
        velmorad_wine_reg 'HKCU\Environment' QT_FORCE_STDERR_LOGGING 1
        velmorad_wine_reg 'HKCU\Environment' QT_QPA_FONTDIR 'Z:\usr\share\fonts\truetype\liberation2'
        # HTML pages open in the default viewer, as on every Windows; without
        # Wine's browser engine the prefix lacks the association.
        (unset DISPLAY && timeout 60 "$velmorad_wine" reg add 'HKCR\.html' /ve /t REG_SZ /d htmlfile /f) \
            >/dev/null 2>&1
        timeout 120 "$velmorad_wineserver" -w
        touch "$WINEPREFIX/.velmorad-ready"
    fi
    velmorad_wine_serve
}

# The prefix's server, kept up between programs, and Wine's own services. A
# server already up for the prefix (an earlier run's) is used as it is. The
# first program of a session starts the services, which stay up with the
# server and keep the standard output they were started with: started here on
# /dev/null, so that no later program's output pipe is held open after the
# program has ended.
velmorad_wine_serve() {
    "$velmorad_wineserver" -p </dev/null >/dev/null 2>&1 || true
    timeout 120 "$velmorad_wine" cmd /c exit </dev/null >/dev/null 2>&1 || true
}

# A window-making program run without a display (a silent setup, a test
# process's hidden window) leaves a desktop of its own for a while after it,
# which a program started with a display meanwhile would share, and where it
# could make no window. The prefix's server is stopped, with every program of
# this prefix and none of any other, and started afresh.
velmorad_wine_restart() {
    timeout 30 "$velmorad_wineserver" -k 2>/dev/null || true
    timeout 30 "$velmorad_wineserver" -w
    velmorad_wine_serve
}

velmorad_wine_reg() {
    (unset DISPLAY && timeout 60 "$velmorad_wine" reg add "$1" /v "$2" /t REG_SZ /d "$3" /f) >/dev/null 2>&1
}

velmorad_wine_end() {
    if [ -n "${WINEPREFIX:-}" ]; then
        timeout 30 "$velmorad_wineserver" -k 2>/dev/null || true
    fi
}
