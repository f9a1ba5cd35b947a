# Cross-building the programs for 64-bit Windows with MinGW-w64 (Debian's g++-mingw-w64-x86-64):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# tools/build_windows.sh does this and packs the result.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ENVMAP_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ENVMAP_MINGW_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${ENVMAP_MINGW_TRIPLE}-g++)
set(CMAKE_RC_COMPILER ${ENVMAP_MINGW_TRIPLE}-windres)

# Headers, libraries and packages come from the MinGW-w64 tree only, never from the build
# machine's own /usr; programs (windres, the host tools) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${ENVMAP_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
