# shellcheck shell=bash
# Sourced by the install tests that take BUILD_DIR SOURCE_DIR: their session,
# and what an installed tree below a prefix (usr/) must hold.

# shellcheck source=tests/driver/xvfb_driver.sh
source "$(dirname "${BASH_SOURCE[0]}")/../driver/xvfb_driver.sh"

# install_test_begin NAME BUILD_DIR SOURCE_DIR: the session, with $build and
# $source_dir set; both trees are hidden from the program, so that what it
# finds is what was installed.
install_test_begin() {
    build=$(realpath "$2")
    source_dir=$(realpath "$3")
    session_begin "$1"
    hide_from_program "$build" "$source_dir"
}

# desktop_key FILE KEY: the value of KEY in the entry's main group.
desktop_key() {
    awk -v key="$2" -F= '
        /^\[/ { main = ($0 == "[Desktop Entry]") }
        main && $1 == key { sub(/^[^=]*=/, ""); print; exit }' "$1"
}

# The id that names both the desktop entry and the AppStream entry.
readonly app_id=io.github.velmorad.Velmorad

# check_installed_files PREFIX BUILD_DIR SOURCE_DIR
check_installed_files() {
    local prefix=$1 build=$2 source_dir=$3 file
    for file in bin/velmorad lib/velmorad/modules/velmorad_print.so share/velmorad/help/velmorad.html \
        "share/applications/$app_id.desktop" "share/metainfo/$app_id.metainfo.xml" \
        share/man/man1/velmorad.1.gz share/doc/velmorad/copyright share/doc/velmorad/changelog.gz; do
        [ -f "$prefix/$file" ] || fail "$file is not installed below $prefix"
    done
    [ -x "$prefix/bin/velmorad" ] || fail "the installed program is not executable"
    # Every picture and stylesheet that the help page names lies beside it.
    local help=$prefix/share/velmorad/help name
    while read -r name; do
        [ -f "$help/$name" ] || fail "the help page's $name is not installed beside it"
    done < <(grep -o -E '(src|href)="[^"#:]+"' "$help/velmorad.html" | sed -E 's/^[a-z]+="(.*)"$/\1/')

    # The entry starts the installed program and shows the installed icon.
    local entry=$prefix/share/applications/$app_id.desktop exec icon
    exec=$(desktop_key "$entry" Exec)
    exec=${exec%% *}
    [ "$exec" = velmorad ] || [ "$exec" -ef "$prefix/bin/velmorad" ] ||
        fail "the desktop entry runs \"$exec\", not the installed program"
    icon=$(desktop_key "$entry" Icon)
    [ -n "$icon" ] || fail "the desktop entry names no icon"
    local svg=$prefix/share/icons/hicolor/scalable/apps/$icon.svg
    [ -f "$svg" ] || fail "the entry's icon $icon is not installed as $svg"
    [ "$(file --brief --mime-type "$svg")" = image/svg+xml ] || fail "$svg is not an SVG picture"
    # Drawn from it at the theme's sizes, for desktops that load no SVG.
    local size png
    for size in 16 32 48 64 128 256; do
        png=$prefix/share/icons/hicolor/${size}x$size/apps/$icon.png
        [ -f "$png" ] || fail "the entry's icon $icon is not installed as $png"
        file --brief "$png" | grep -q "^PNG image data, $size x $size," ||
            fail "$png is not a $size x $size PNG picture: $(file --brief "$png")"
    done

    # An RPATH into the build tree would let the program, or its printing
    # module, load what it finds there.
    local paths binary
    for binary in bin/velmorad lib/velmorad/modules/velmorad_print.so; do
        paths=$(readelf -d "$prefix/$binary" | sed -n 's/.*(R\(UN\)\{0,1\}PATH).*\[\(.*\)\]/\2/p')
        case ":$paths:" in
            *"$build"* | *"$source_dir"*) fail "the installed $binary searches $paths for libraries" ;;
        esac
    done

    # Software centres pair the AppStream entry with the desktop entry in
    # the same tree; the manual page renders without a warning.
    local output
    output=$(appstreamcli validate-tree --no-net "$(dirname "$prefix")" 2>&1) ||
        fail "the AppStream entry does not validate in its tree: $output"
    local page=$prefix/share/man/man1/velmorad.1.gz
    output=$({ man --warnings -l "$page" >/dev/null; zcat "$page" | groff -man -ww -z; } 2>&1)
    [ -z "$output" ] || fail "the manual page renders with warnings: $output"
}
