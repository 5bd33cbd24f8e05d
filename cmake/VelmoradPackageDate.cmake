# Read by cpack before it packs (CPACK_PROJECT_CONFIG_FILE): CPack dates the
# package's files and archives by SOURCE_DATE_EPOCH, which is set here, when
# the caller has not set it, to the date the build found.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    set(ENV{SOURCE_DATE_EPOCH} "${CPACK_VELMORAD_SOURCE_DATE_EPOCH}")
endif()
