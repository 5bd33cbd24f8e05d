# shellcheck shell=bash
# Installs the Debian 12 packages that building, running and testing need,
# running apt-get only when one of them is missing. Sourced by run.sh and test.sh.

# shellcheck disable=SC2034 # the lists are read by the scripts that source this

velmorad_build_packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-svg-dev libgl-dev libcups2-dev
    fonts-dejavu-core fonts-liberation2
    qt6-wayland xdg-utils librsvg2-bin
)
velmorad_test_packages=(
    clang clang-format clang-tidy libclang-rt-14-dev googletest libgtest-dev
    xvfb xauth xdotool xclip x11-utils imagemagick poppler-utils
    cups cups-client printer-driver-cups-pdf desktop-file-utils dpkg-dev file
    lintian appstream groff-base man-db shellcheck
    weston openbox wmctrl qt6ct qt6-gtk-platformtheme at-spi2-core python3-pyatspi dbus
    orca speech-dispatcher speech-dispatcher-espeak-ng kwin-wayland sway
    python3-matplotlib
    # the help page's ratio lookup is run by a test
    nodejs
    # a FUSE file system whose server a test ends under a running save, as a
    # pulled stick's FUSE driver ends
    bindfs
    # the busy processes beside the flake hunt's runs (scripts/flake-hunt.sh)
    stress-ng
)
# Cross-building Qt and the program for Windows, packaging it, testing it under Wine.
velmorad_windows_packages=(
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 dpkg-dev perl zip unzip
    wine64 fonts-liberation2 nsis librsvg2-bin icoutils
)
# The accuracy study (tools/accuracy/), run by hand; its charts are drawn
# again by a test, so matplotlib is among the test packages too.
velmorad_study_packages=(atlc python3 python3-matplotlib)

velmorad_ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    # Waits for another apt-get that holds the package database instead of failing.
    local lock=(-o DPkg::Lock::Timeout=900)
    "${sudo[@]}" apt-get "${lock[@]}" update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get "${lock[@]}" install -y --no-install-recommends "${missing[@]}"
}
