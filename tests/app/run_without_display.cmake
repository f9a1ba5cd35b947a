# A program started where there is no display: it says so in its window-class message (on
# standard error, as there is no screen for a box) and ends with 0, rather than running on
# unseen or ending in a library's own error.
#   cmake -DPROGRAM=<program> -DFOLDER=<scratch folder> -P run_without_display.cmake
file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
    --unset=SDL_VIDEODRIVER "${PROGRAM}"
  WORKING_DIRECTORY "${FOLDER}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors
  TIMEOUT 30)
set(expected "Kavrion: Win Error: Fensterklasse konnte nicht registriert werden")
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "exit status ${status} instead of 0; standard error:\n${errors}")
endif()
if(NOT errors MATCHES "(^|\n)${expected}\n")
  message(FATAL_ERROR "standard error lacks \"${expected}\":\n${errors}")
endif()
if(errors MATCHES "DIB|freeglut")
  message(FATAL_ERROR "the program went on past its window class:\n${errors}")
endif()
file(REMOVE_RECURSE "${FOLDER}")
