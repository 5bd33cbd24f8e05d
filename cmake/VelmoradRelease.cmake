# The releases as CHANGELOG.md lists them, newest first, so that the package,
# the AppStream entry and the manual page all carry the one version of
# project() and the date and changes written for it. Sets, in the including
# scope:
#   VELMORAD_RELEASES               the versions, newest first
#   VELMORAD_RELEASE_<v>_DATE       YYYY-MM-DD
#   VELMORAD_RELEASE_<v>_ITEMS      the items, each with its own line breaks
#   VELMORAD_RELEASE_DATE           the date of PROJECT_VERSION
set(velmorad_changelog "${PROJECT_SOURCE_DIR}/CHANGELOG.md")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${velmorad_changelog}")
file(READ "${velmorad_changelog}" velmorad_changelog_text)
# A semicolon would split an item, since CMake lists are separated by them.
if(velmorad_changelog_text MATCHES ";")
    message(FATAL_ERROR "${velmorad_changelog}: write the items without semicolons")
endif()
string(REPLACE "\n" ";" velmorad_changelog_lines "${velmorad_changelog_text}")

set(VELMORAD_RELEASES "")
unset(velmorad_release)
unset(velmorad_item)
# A sentinel heading ends the last item the same way a real heading does.
foreach(line IN LISTS velmorad_changelog_lines ITEMS "## end")
    if(DEFINED velmorad_item AND NOT line MATCHES "^  +[^ ]")
        list(APPEND VELMORAD_RELEASE_${velmorad_release}_ITEMS "${velmorad_item}")
        unset(velmorad_item)
    endif()
    if(line MATCHES "^## ([0-9]+\\.[0-9]+\\.[0-9]+) - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])$")
        set(velmorad_release "${CMAKE_MATCH_1}")
        list(APPEND VELMORAD_RELEASES "${velmorad_release}")
        set(VELMORAD_RELEASE_${velmorad_release}_DATE "${CMAKE_MATCH_2}")
        set(VELMORAD_RELEASE_${velmorad_release}_ITEMS "")
    elseif(line MATCHES "^## " AND NOT line STREQUAL "## end")
        message(FATAL_ERROR "${velmorad_changelog}: \"${line}\" is not \"## VERSION - YYYY-MM-DD\"")
    elseif(DEFINED velmorad_release AND line MATCHES "^- (.+)$")
        set(velmorad_item "${CMAKE_MATCH_1}")
    elseif(DEFINED velmorad_item)
        string(STRIP "${line}" line)
        string(APPEND velmorad_item "\n${line}")
    endif()
endforeach()

list(GET VELMORAD_RELEASES 0 velmorad_newest)
if(NOT velmorad_newest STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "${velmorad_changelog} names ${velmorad_newest} first, "
                        "but the project is ${PROJECT_VERSION}: add its release there")
endif()
set(VELMORAD_RELEASE_DATE "${VELMORAD_RELEASE_${PROJECT_VERSION}_DATE}")

# velmorad_install_gzipped(FILE DESTINATION): installs FILE, compressed as
# Debian wants its documents (gzip -9, without name or time stamp), into
# DESTINATION.
function(velmorad_install_gzipped file destination)
    get_filename_component(name "${file}" NAME)
    add_custom_command(OUTPUT "${file}.gz"
                       COMMAND gzip -9 --no-name --force --keep "${file}"
                       DEPENDS "${file}" VERBATIM)
    string(MAKE_C_IDENTIFIER "velmorad_gzip_${name}" target)
    add_custom_target(${target} ALL DEPENDS "${file}.gz")
    install(FILES "${file}.gz" DESTINATION "${destination}")
endfunction()
