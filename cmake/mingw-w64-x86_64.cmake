# Cross-building for 64-bit Windows with Debian's MinGW-w64 (POSIX threads,
# which C++ threads and Qt need). Used for Qt itself and for the program.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VELMORAD_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VELMORAD_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELMORAD_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VELMORAD_MINGW_TRIPLE}-windres)
# The Windows Qt the program is built with (-DVELMORAD_WINDOWS_QT=DIR) is
# searched like the compiler's own root.
set(CMAKE_FIND_ROOT_PATH /usr/${VELMORAD_MINGW_TRIPLE} ${VELMORAD_WINDOWS_QT})
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VELMORAD_WINDOWS_QT)
# Tools run on the build machine; headers, libraries and packages are Windows ones.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
