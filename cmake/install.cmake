# Installing the demo as a Linux program (cmake --install, GNU folders, any prefix). The Debian
# packages (debian/, built by tools/package_deb.sh) install with these rules too; debhelper then
# strips, compresses and adds the documentation.
#
# The programs keep reading ./data from their working directory, so they go where PATH does not
# look (libexec/envmap/), the pictures to share/envmap/data/, and PATH gets one launcher per
# program that changes to share/envmap/ and starts the program there. The launcher finds both
# from its own place: the relative paths are computed here, for any prefix and any bin folder
# (-DCMAKE_INSTALL_BINDIR=games).
include(GNUInstallDirs)

set(ENVMAP_ICON_NAME envmap)
set(ENVMAP_ICON_SIZES 32 64 128 256)
set(programs_dir ${CMAKE_INSTALL_LIBEXECDIR}/envmap)
set(data_parent_dir ${CMAKE_INSTALL_DATADIR}/envmap)
set(linux ${PROJECT_SOURCE_DIR}/tools/linux)
set(staged ${CMAKE_BINARY_DIR}/install)
set(ENVMAP_ICON_FOLDER ${staged}/icons)

# Relative to the bin folder, as the launchers find them; a folder given as an absolute path
# is taken as it is.
foreach(dir IN ITEMS BINDIR LIBEXECDIR DATADIR)
  GNUInstallDirs_get_absolute_install_dir(full_${dir} CMAKE_INSTALL_${dir} ${dir})
endforeach()
file(RELATIVE_PATH to_programs ${full_BINDIR} ${full_LIBEXECDIR}/envmap)
file(RELATIVE_PATH to_data_parent ${full_BINDIR} ${full_DATADIR}/envmap)

foreach(config IN LISTS ENVMAP_CONFIGS)
  set(program envmap_${config})
  set(name "${ENVMAP_NAME_${config}}")
  set(description "${ENVMAP_DESCRIPTION_${config}}")
  set(comment "${ENVMAP_COMMENT_${config}}")
  set(icon ${ENVMAP_ICON_NAME})
  set(to_program ${to_programs}/${program})
  configure_file(${linux}/launcher.sh.in ${staged}/bin/${program} @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
      WORLD_READ WORLD_EXECUTE)
  # The file's name is the window's WM_CLASS, which SDL takes from the program's file name, so
  # that a desktop shell puts the running window under its menu entry.
  configure_file(${linux}/program.desktop.in ${staged}/applications/${program}.desktop @ONLY)
  install(TARGETS ${program} RUNTIME DESTINATION ${programs_dir})
  install(PROGRAMS ${staged}/bin/${program} DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${staged}/applications/${program}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endforeach()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data DESTINATION ${data_parent_dir}
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# The icon in the hicolor theme, drawn at build time from the window icon's table by
# make_icon_png, a tool of the build machine (cmake/build_machine_tool.cmake in a cross build:
# a Debian package for another architecture).
if(CMAKE_CROSSCOMPILING)
  envmap_build_machine_tool(make_icon_png -DENVMAP_ICON_PNG=ON)
  set(make_icon_png ${make_icon_png_command})
else()
  set(make_icon_png $<TARGET_FILE:make_icon_png>)
  set(make_icon_png_target make_icon_png)
endif()
set(icon_files)
foreach(size IN LISTS ENVMAP_ICON_SIZES)
  set(file ${ENVMAP_ICON_FOLDER}/${size}x${size}/${ENVMAP_ICON_NAME}.png)
  add_custom_command(OUTPUT ${file}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ENVMAP_ICON_FOLDER}/${size}x${size}
    COMMAND ${make_icon_png} ${size} ${file}
    DEPENDS ${make_icon_png_target}
    COMMENT "Drawing the ${size} x ${size} menu icon")
  list(APPEND icon_files ${file})
  install(FILES ${file} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(envmap_icons ALL DEPENDS ${icon_files})

# The manual page, one for the three launchers: the other two names are links to it. Its date
# is the newest entry's in debian/changelog (SOURCE_DATE_EPOCH, which dpkg-buildpackage sets
# from it, where that is set), so that a rebuild gives the same page. Its FILES section names the
# folders of the prefix it is installed under, so it is written at install time
# (install_man_page.cmake).
set(changelog ${PROJECT_SOURCE_DIR}/debian/changelog)
# A new entry configures the build again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog})
file(STRINGS ${changelog} newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^envmap \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "debian/changelog begins with '${newest}', not version "
    "${PROJECT_VERSION} of project()")
endif()
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  string(TIMESTAMP date "%Y-%m-%d" UTC)
else()
  # The trailer line of the newest entry: " -- name <address>  Fri, 25 Dec 2026 06:00:00 +0000".
  file(STRINGS ${changelog} trailer REGEX "^ -- " LIMIT_COUNT 1)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  if(NOT trailer MATCHES ",  ?([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    message(FATAL_ERROR "no date in debian/changelog's line '${trailer}'")
  endif()
  set(day ${CMAKE_MATCH_1})
  set(year ${CMAKE_MATCH_3})
  list(FIND months ${CMAKE_MATCH_2} month)
  math(EXPR month "${month} + 1")
  string(REGEX REPLACE "^([0-9])$" "0\\1" day ${day})
  string(REGEX REPLACE "^([0-9])$" "0\\1" month ${month})
  set(date ${year}-${month}-${day})
endif()
set(man_dir ${CMAKE_INSTALL_MANDIR}/man6)
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/envmap)
install(CODE "
  set(ENVMAP_MAN_PAGE_IN \"${linux}/envmap.6.in\")
  set(ENVMAP_MAN_PAGE \"${staged}/man/envmap_64.6\")
  set(ENVMAP_MAN_DIR \"${man_dir}\")
  set(ENVMAP_DATA_DIR \"${data_parent_dir}/data\")
  set(ENVMAP_PROGRAM_DIR \"${programs_dir}\")
  set(ENVMAP_DOC_DIR \"${doc_dir}\")
  set(version \"${PROJECT_VERSION}\")
  set(date \"${date}\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/install_man_page.cmake\")")
file(MAKE_DIRECTORY ${staged}/man)
foreach(config IN LISTS ENVMAP_CONFIGS)
  if(NOT config STREQUAL "64")
    file(CREATE_LINK envmap_64.6 ${staged}/man/envmap_${config}.6 SYMBOLIC)
    install(FILES ${staged}/man/envmap_${config}.6 DESTINATION ${man_dir})
  endif()
endforeach()
# The README and the licence. The Debian packages take neither from here: debhelper installs
# the README and debian/copyright (debian/not-installed).
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${doc_dir})

# What cmake --install installs, and nothing more (the tools, the benchmark and the tests are
# not): debian/rules builds this target.
add_custom_target(envmap_installed)
foreach(config IN LISTS ENVMAP_CONFIGS)
  add_dependencies(envmap_installed envmap_${config})
endforeach()
add_dependencies(envmap_installed envmap_icons)
