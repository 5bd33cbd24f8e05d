# Warnings are errors only in the test build, so that a user's build never
# fails on a newer compiler's new warning.
function(velmorad_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    if(VELMORAD_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
