# Run by cpack on the staged files before it packs them (CPACK_PRE_BUILD_SCRIPTS):
# an install makes its folders as the umask has it; in the package each one
# is drwxr-xr-x, as in Debian's own packages.
file(GLOB_RECURSE velmorad_staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(path IN LISTS velmorad_staged)
    if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
        file(CHMOD "${path}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
                                                  GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endif()
endforeach()
