# The program's icon as PNG images, drawn at build time from its one SVG
# (assets/velmorad.svg) with rsvg-convert, for the sizes a system picks from.

find_program(VELMORAD_RSVG_CONVERT rsvg-convert REQUIRED)
set(VELMORAD_ICON_SVG "${PROJECT_SOURCE_DIR}/assets/velmorad.svg")

# velmorad_icon_images(VAR SIZE...): VAR names the PNG of each SIZE (square,
# in pixels), made in this folder's build tree by the target that uses them.
function(velmorad_icon_images var)
    # Ninja makes an output's folder by itself; Make does not.
    file(MAKE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/icon")
    set(images)
    foreach(size IN LISTS ARGN)
        set(image "${CMAKE_CURRENT_BINARY_DIR}/icon/velmorad-${size}.png")
        add_custom_command(OUTPUT "${image}"
                           COMMAND "${VELMORAD_RSVG_CONVERT}" --width ${size} --height ${size}
                                   --output "${image}" "${VELMORAD_ICON_SVG}"
                           DEPENDS "${VELMORAD_ICON_SVG}" VERBATIM)
        list(APPEND images "${image}")
    endforeach()
    set(${var} "${images}" PARENT_SCOPE)
endfunction()
