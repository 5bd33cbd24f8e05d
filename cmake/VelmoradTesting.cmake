if(CMAKE_CROSSCOMPILING)
    # Debian packages GoogleTest's sources, built here for the target.
    set(INSTALL_GTEST OFF)
    set(BUILD_GMOCK OFF)
    add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
else()
    find_package(GTest REQUIRED)
endif()
include(GoogleTest)
include(VelmoradScriptTest)
# What the scripts that drive the real program learn the screens' geometry from.
set(VELMORAD_SCREEN_GEOMETRY_TOOL "${PROJECT_BINARY_DIR}/bin/velmorad_screen_geometry")

# A GoogleTest executable registered with CTest, one CTest test per case.
function(velmorad_add_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} velmorad_test_common GTest::gtest
                                          GTest::gtest_main)
    velmorad_warnings(${name})
    if(CMAKE_CROSSCOMPILING)
        # One emulated run for the whole executable, not one per case.
        add_test(NAME ${name} COMMAND ${name})
    else()
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
    endif()
endfunction()

# A Qt Test executable registered with CTest on Qt's offscreen platform, with
# a private runtime folder (Qt wants one of mode 0700) and a bounded time.
# Further CTest tests of the same executable come from velmorad_add_qtest_run.
function(velmorad_add_qtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} velmorad_test_common Qt6::Test)
    velmorad_warnings(${name})
    velmorad_add_qtest_run(${name} COMMAND ${name})
endfunction()

# velmorad_add_qtest_run(test COMMAND executable [args...] [ENVIRONMENT var=value...]):
# one CTest test of a Qt Test executable, in the environment every Qt test gets.
function(velmorad_add_qtest_run name)
    cmake_parse_arguments(ARG "" "" "COMMAND;ENVIRONMENT" ${ARGN})
    set(runtime "${CMAKE_CURRENT_BINARY_DIR}/xdg-runtime")
    file(MAKE_DIRECTORY "${runtime}")
    file(CHMOD "${runtime}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    set(environment QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=${runtime} ${ARG_ENVIRONMENT})
    set(platform)
    if(WIN32)
        # Wine hands no QT_ variables to Windows programs: the platform goes
        # on the command line there.
        set(platform -platform offscreen)
    endif()
    add_test(NAME ${name} COMMAND ${ARG_COMMAND} ${platform})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 120)
endfunction()

# A libFuzzer target, and its CTest test of the same name: a run of
# VELMORAD_FUZZ_SECONDS from the seeds in tests/fuzz-seeds/NAME, if any,
# growing a corpus in the build tree.
set(VELMORAD_FUZZ_SECONDS 20 CACHE STRING "How long each fuzz target's test runs")
function(velmorad_add_fuzzer name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    if(NOT VELMORAD_FUZZ)
        return()
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} velmorad_test_common)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    velmorad_warnings(${name})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/fuzzers")
    set(corpus "${CMAKE_BINARY_DIR}/fuzz-corpus/${name}")
    file(MAKE_DIRECTORY "${corpus}")
    set(seeds "${PROJECT_SOURCE_DIR}/tests/fuzz-seeds/${name}")
    if(NOT IS_DIRECTORY "${seeds}")
        set(seeds)
    endif()
    add_test(NAME ${name} COMMAND ${name} -max_total_time=${VELMORAD_FUZZ_SECONDS}
                                  -print_final_stats=1 "${corpus}" ${seeds})
    math(EXPR bound "${VELMORAD_FUZZ_SECONDS} + 120")
    set_tests_properties(${name} PROPERTIES TIMEOUT ${bound} LABELS fuzz)
endfunction()
