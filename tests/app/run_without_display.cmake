# A program started where there is no display: it says so in its window-class message (on
# standard error, as there is no screen for a box) and ends with 0, rather than running on
# unseen or ending in a library's own error. The same whatever helper programs the machine has:
# SDL hands a box it cannot show to zenity, which without a display fails and is taken as a
# box shown and closed. So the program runs three times: with the machine's own PATH, with a
# PATH that finds no zenity, and with a stand-in zenity that fails as the real one does. No user
# session either (no XDG_RUNTIME_DIR), where libwayland says so as SDL probes for Wayland: once,
# as every line the program writes, since the video is started once however often it is needed.
#   cmake -DPROGRAM=<program> -DFOLDER=<scratch folder> -P run_without_display.cmake
file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}/no_zenity" "${FOLDER}/zenity_without_display" "${FOLDER}/run")
# What GTK's zenity says and does when it finds no display to open.
file(WRITE "${FOLDER}/zenity_without_display/zenity"
  "#!/bin/sh\necho \"(zenity:$$): Gtk-WARNING **: cannot open display: \" >&2\nexit 1\n")
file(CHMOD "${FOLDER}/zenity_without_display/zenity"
  PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

set(expected "Kavrion: Win Error: Fensterklasse konnte nicht registriert werden")
foreach(path IN ITEMS "$ENV{PATH}" "${FOLDER}/no_zenity" "${FOLDER}/zenity_without_display")
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
      --unset=SDL_VIDEODRIVER --unset=XDG_RUNTIME_DIR "PATH=${path}" "${PROGRAM}"
    WORKING_DIRECTORY "${FOLDER}/run"
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors
    TIMEOUT 30)
  set(run "with PATH=${path}")
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "${run}: exit status ${status} instead of 0; standard error:\n${errors}")
  endif()
  if(NOT errors MATCHES "(^|\n)${expected}\n")
    message(FATAL_ERROR "${run}: standard error lacks \"${expected}\":\n${errors}")
  endif()
  string(STRIP "${errors}" lines)
  string(REPLACE "\n" ";" lines "${lines}")
  set(distinct "${lines}")
  list(REMOVE_DUPLICATES distinct)
  if(NOT lines STREQUAL distinct)
    message(FATAL_ERROR "${run}: a line of standard error came more than once:\n${errors}")
  endif()
  if(errors MATCHES "DIB|freeglut")
    message(FATAL_ERROR "${run}: the program went on past its window class:\n${errors}")
  endif()
  if(errors MATCHES "zenity")
    message(FATAL_ERROR "${run}: the box was handed to zenity:\n${errors}")
  endif()
endforeach()
file(REMOVE_RECURSE "${FOLDER}")
