# Installing the demo as a Linux program (cmake --install, GNU folders, any prefix) and packing
# it as a Debian package (cpack -G DEB; tools/package_deb.sh builds it with Debian's flags).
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

# The icon in the hicolor theme, drawn at build time from the window icon's table.
set(icon_files)
foreach(size IN LISTS ENVMAP_ICON_SIZES)
  set(file ${ENVMAP_ICON_FOLDER}/${size}x${size}/${ENVMAP_ICON_NAME}.png)
  add_custom_command(OUTPUT ${file}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ENVMAP_ICON_FOLDER}/${size}x${size}
    COMMAND make_icon_png ${size} ${file}
    DEPENDS make_icon_png
    COMMENT "Drawing the ${size} x ${size} menu icon")
  list(APPEND icon_files ${file})
  install(FILES ${file} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(envmap_icons ALL DEPENDS ${icon_files})

# The manual page, one for the three launchers: the other two names are links to it. Debian
# wants manual pages, the changelog and the copyright file compressed, and without a time stamp
# in the gzip header, so that a rebuild gives the same package.
string(TIMESTAMP date "%Y-%m-%d" UTC)
set(version ${PROJECT_VERSION})
set(data_dir ${full_DATADIR}/envmap/data)
set(program_dir ${full_LIBEXECDIR}/envmap)
configure_file(${linux}/envmap.6.in ${staged}/man/envmap_64.6 @ONLY)
find_program(GZIP gzip REQUIRED)
set(man_page ${staged}/man/envmap_64.6.gz)
set(changelog ${staged}/doc/changelog.gz)
add_custom_command(OUTPUT ${man_page} ${changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${staged}/doc
  COMMAND ${GZIP} -9n -c ${staged}/man/envmap_64.6 > ${man_page}
  COMMAND ${GZIP} -9n -c ${linux}/changelog > ${changelog}
  DEPENDS ${staged}/man/envmap_64.6 ${linux}/changelog
  COMMENT "Compressing the manual page and the changelog")
add_custom_target(envmap_docs ALL DEPENDS ${man_page} ${changelog})
set(man_dir ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${man_page} DESTINATION ${man_dir})
foreach(config IN LISTS ENVMAP_CONFIGS)
  if(NOT config STREQUAL "64")
    file(CREATE_LINK envmap_64.6.gz ${staged}/man/envmap_${config}.6.gz SYMBOLIC)
    install(FILES ${staged}/man/envmap_${config}.6.gz DESTINATION ${man_dir})
  endif()
endforeach()
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/envmap)
install(FILES ${changelog} ${linux}/copyright DESTINATION ${doc_dir})

# The changelog's newest entry names the version that project() gives the package.
file(STRINGS ${linux}/changelog newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^envmap \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "tools/linux/changelog begins with '${newest}', not version "
    "${PROJECT_VERSION} of project()")
endif()

# The Debian package: envmap_<version>_amd64.deb, its Depends found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME envmap)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Kavrion maintainers <maintainers@users.noreply.c-seed-5da07795.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time dynamic cube environment mapping demo")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Two mirror spheres circle each other over a marble floor inside a skybox,
each ringed by six tumbling cubes. Every frame one sphere's cube map is
rendered afresh from its centre, so the spheres mirror the live scene and
each other. Three programs: envmap_faces (which also shows the six cube
faces), envmap_64 and envmap_128 (finer cube faces and spheres).")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Stripped as dh_strip does it: symbols and the compiler's notes go, which CPACK_STRIP_FILES
# would keep (lintian: binary-has-unneeded-section).
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/strip_programs.cmake)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
