# A Debian package of the installed program: cpack -G DEB.
set(CPACK_PACKAGE_NAME velmorad)
set(CPACK_PACKAGE_VENDOR "Brenwick")
set(CPACK_PACKAGE_CONTACT "Brenwick <support@brenwick.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION_FILE "${PROJECT_SOURCE_DIR}/docs/description.txt")
# The package is made from a stripping install; the build tree keeps the
# symbols for debugging.
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
# The Qt libraries the program links come from dpkg-shlibdeps; Debian ships
# the X11 platform plugin with libqt6gui6, the Wayland one apart; Help needs
# xdg-open, and a web browser for xdg-open to hand the HTML help to, as
# Debian's packages of HTML documents recommend one.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-wayland, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, firefox-esr | www-browser")

# What Debian asks of every package's documentation folder: the copyright in
# its machine-readable form, made from LICENSE, and the changelog, made from
# CHANGELOG.md.
include(VelmoradRelease)
set(velmorad_debian_doc "${PROJECT_BINARY_DIR}/${CMAKE_INSTALL_DOCDIR}")

file(READ "${PROJECT_SOURCE_DIR}/LICENSE" velmorad_license)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/LICENSE")
if(NOT velmorad_license MATCHES "\nCopyright \\(c\\) ([^\n]+)\n\n(.+)$")
    message(FATAL_ERROR "LICENSE has no \"Copyright (c)\" line before its terms")
endif()
set(velmorad_copyright_holder "${CMAKE_MATCH_1}")
# The terms as a field's continuation lines: indented, an empty line as " .".
string(STRIP "${CMAKE_MATCH_2}" velmorad_license_terms)
string(REPLACE "\n\n" "\n.\n" velmorad_license_terms "${velmorad_license_terms}")
string(REPLACE "\n" "\n " velmorad_license_terms " ${velmorad_license_terms}")
configure_file("${PROJECT_SOURCE_DIR}/docs/copyright.in" "${velmorad_debian_doc}/copyright" @ONLY)
install(FILES "${velmorad_debian_doc}/copyright" DESTINATION "${CMAKE_INSTALL_DOCDIR}")

set(velmorad_debian_changelog "")
foreach(release IN LISTS VELMORAD_RELEASES)
    execute_process(COMMAND date --utc --rfc-email --date "${VELMORAD_RELEASE_${release}_DATE}"
                    OUTPUT_VARIABLE release_time OUTPUT_STRIP_TRAILING_WHITESPACE
                    COMMAND_ERROR_IS_FATAL ANY)
    string(APPEND velmorad_debian_changelog
           "${CPACK_PACKAGE_NAME} (${release}) unstable; urgency=medium\n\n")
    foreach(item IN LISTS VELMORAD_RELEASE_${release}_ITEMS)
        string(REPLACE "\n" "\n    " item "${item}")
        string(APPEND velmorad_debian_changelog "  * ${item}\n")
    endforeach()
    string(APPEND velmorad_debian_changelog
           "\n -- ${CPACK_PACKAGE_CONTACT}  ${release_time}\n\n")
endforeach()
string(STRIP "${velmorad_debian_changelog}" velmorad_debian_changelog)
file(CONFIGURE OUTPUT "${velmorad_debian_doc}/changelog" CONTENT "${velmorad_debian_changelog}\n" @ONLY)
velmorad_install_gzipped("${velmorad_debian_doc}/changelog" "${CMAKE_INSTALL_DOCDIR}")

# Two packs of the same source are byte for byte the same: every file and
# archive carries the source's date, and every folder the same mode.
set(CPACK_VELMORAD_SOURCE_DATE_EPOCH "${VELMORAD_SOURCE_DATE_EPOCH}")
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_SOURCE_DIR}/cmake/VelmoradPackageDate.cmake")
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/VelmoradPackageModes.cmake")

include(CPack)
