# The one way a test that is a script or a program of the machine's is
# declared, one call per test with its CTest name written out in full:
#   velmorad_script_test(NAME SCRIPT [ARG...] [options])
#       bash SCRIPT ARG..., SCRIPT relative to the calling CMakeLists.txt
#   velmorad_script_test(NAME COMMAND PROGRAM [ARG...] [options])
#       a program that is not one of the project's scripts
# options:
#   TIMEOUT SECONDS       the test's bound (default 120)
#   SKIPPABLE             status 77 is a skip (the script found its tool or
#                         its privilege missing), not a failure
#   DRIVER                the script drives the real program through
#                         tests/driver, which learns the screens' geometry
#                         from VELMORAD_SCREEN_GEOMETRY_TOOL
#   RESOURCE_LOCK NAME... runs apart from the other tests holding NAME
#   AFTER TEST...         starts once those tests have ended (passed or not)
#   LABELS LABEL...       ctest -L / -LE select by these; every such test
#                         has the label script too (scripts/repeat-ctest.sh
#                         repeats these fewer times)
#   ENVIRONMENT VAR=VALUE...
function(velmorad_script_test name)
    cmake_parse_arguments(ARG "SKIPPABLE;DRIVER" "TIMEOUT"
                          "COMMAND;RESOURCE_LOCK;AFTER;LABELS;ENVIRONMENT" ${ARGN})
    if(ARG_COMMAND)
        set(command ${ARG_COMMAND})
    else()
        list(POP_FRONT ARG_UNPARSED_ARGUMENTS script)
        set(command bash "${CMAKE_CURRENT_SOURCE_DIR}/${script}" ${ARG_UNPARSED_ARGUMENTS})
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    add_test(NAME ${name} COMMAND ${command})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
    if(ARG_SKIPPABLE)
        set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
    endif()
    if(ARG_DRIVER)
        list(APPEND ARG_ENVIRONMENT "VELMORAD_SCREEN_GEOMETRY=${VELMORAD_SCREEN_GEOMETRY_TOOL}")
    endif()
    if(ARG_ENVIRONMENT)
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
    endif()
    if(ARG_RESOURCE_LOCK)
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${ARG_RESOURCE_LOCK}")
    endif()
    if(ARG_AFTER)
        set_tests_properties(${name} PROPERTIES DEPENDS "${ARG_AFTER}")
    endif()
    set(labels script ${ARG_LABELS})
    set_tests_properties(${name} PROPERTIES LABELS "${labels}")
endfunction()
