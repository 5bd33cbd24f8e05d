# The one date that every dated output of the build carries (the package's
# files, the Windows zip's), so that two builds of the same source give the
# same bytes whenever and wherever they run: SOURCE_DATE_EPOCH when the caller
# sets it, as Debian's tools do; else the date of the last commit, when the
# source is a git checkout of its own; else the newest release's date in
# CHANGELOG.md (midnight UTC). Sets VELMORAD_SOURCE_DATE_EPOCH, in seconds
# since 1970 UTC, also in the cache, where scripts/windows-package.sh reads it.
include(VelmoradRelease)

set(velmorad_epoch_origin "SOURCE_DATE_EPOCH")
set(velmorad_epoch "$ENV{SOURCE_DATE_EPOCH}")
if(velmorad_epoch STREQUAL "")
    find_package(Git QUIET)
    if(Git_FOUND)
        # A source tree unpacked inside another checkout is not that checkout's.
        execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --show-toplevel
                        WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
                        OUTPUT_VARIABLE velmorad_git_top OUTPUT_STRIP_TRAILING_WHITESPACE
                        RESULT_VARIABLE velmorad_git_status ERROR_QUIET)
        file(REAL_PATH "${PROJECT_SOURCE_DIR}" velmorad_source_real)
        if(velmorad_git_status EQUAL 0 AND velmorad_git_top STREQUAL velmorad_source_real)
            execute_process(COMMAND "${GIT_EXECUTABLE}" log -1 --format=%ct
                            WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
                            OUTPUT_VARIABLE velmorad_epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                            ERROR_QUIET)
            set(velmorad_epoch_origin "the last commit")
        endif()
    endif()
endif()
if(velmorad_epoch STREQUAL "")
    execute_process(COMMAND date --utc --date "${VELMORAD_RELEASE_DATE}" +%s
                    OUTPUT_VARIABLE velmorad_epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                    COMMAND_ERROR_IS_FATAL ANY)
    set(velmorad_epoch_origin "the release of ${PROJECT_VERSION} in CHANGELOG.md")
endif()
if(NOT velmorad_epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "The date from ${velmorad_epoch_origin}, \"${velmorad_epoch}\", "
                        "is no count of seconds since 1970")
endif()
set(VELMORAD_SOURCE_DATE_EPOCH "${velmorad_epoch}" CACHE INTERNAL
    "Seconds since 1970 UTC that every dated output carries")
message(STATUS "Outputs are dated ${VELMORAD_SOURCE_DATE_EPOCH}, from ${velmorad_epoch_origin}")
