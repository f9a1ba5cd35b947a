# The layers' rule, checked in the sources: every include points down or stays in its layer.
#   platform/ < textures/ < scene/ < app/
# Within platform/, a backend folder (sdl/, posix/, crt/, script/, win32/) includes nothing of
# another; the pieces the backends share (queue/, llvmpipe/) include no backend. And three headers come in at one place each: <GL/...> only in platform/gl.h,
# <windows.h> only in platform/win32/win32_api.h (and in the end-to-end watcher's Windows twin
# in tests/e2e/windows/, which looks at Windows itself), <SDL2/...> only in platform/sdl/ (and in
# the tests of the SDL backend and the end-to-end watcher, which look at SDL itself).
#   cmake -DROOT=<project folder> -P check_layers.cmake
set(layers platform textures scene app)
set(backends sdl posix crt script win32)

set(files "")
foreach(top IN ITEMS ${layers} tests bench tools)
  file(GLOB_RECURSE found RELATIVE "${ROOT}"
    "${ROOT}/${top}/*.cpp" "${ROOT}/${top}/*.h" "${ROOT}/${top}/*.c")
  list(APPEND files ${found})
endforeach()

set(faults "")
foreach(file IN LISTS files)
  string(REGEX MATCH "^[^/]+" folder "${file}")
  list(FIND layers "${folder}" own)
  set(backend "")
  if(file MATCHES "^platform/([^/]+)/")
    set(backend "${CMAKE_MATCH_1}")
  endif()
  file(STRINGS "${ROOT}/${file}" includes REGEX "^#include ")
  foreach(line IN LISTS includes)
    if(line MATCHES "^#include \"([^/\"]+)/" AND own GREATER -1)
      list(FIND layers "${CMAKE_MATCH_1}" target)
      if(target EQUAL -1 OR target GREATER own)
        list(APPEND faults "${file}: ${line} (a layer above, or no layer)")
      endif()
      if(line MATCHES "^#include \"platform/([^/\"]+)/" AND NOT backend STREQUAL "")
        list(FIND backends "${CMAKE_MATCH_1}" other)
        if(other GREATER -1 AND NOT CMAKE_MATCH_1 STREQUAL backend)
          list(APPEND faults "${file}: ${line} (another backend)")
        endif()
      endif()
    elseif(line MATCHES "^#include <GL/" AND NOT file STREQUAL "platform/gl.h")
      list(APPEND faults "${file}: ${line} (OpenGL comes in through platform/gl.h)")
    elseif(line MATCHES "^#include <windows.h>" AND NOT file STREQUAL "platform/win32/win32_api.h"
           AND NOT file MATCHES "^tests/e2e/windows/")
      list(APPEND faults "${file}: ${line} (only platform/win32/win32_api.h)")
    elseif(line MATCHES "^#include <SDL2/" AND NOT file MATCHES "^(platform/sdl|tests/platform|tests/e2e)/")
      list(APPEND faults "${file}: ${line} (only the SDL backend knows SDL)")
    endif()
  endforeach()
endforeach()

list(LENGTH files count)
if(count LESS 50)
  message(FATAL_ERROR "only ${count} source files under ${ROOT}: the wrong folder?")
endif()
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "includes against the layers:\n  ${text}")
endif()
message(STATUS "${count} files, every include points down")
