# Run by cmake --install (install.cmake): writes the manual page with the folders of the prefix
# it is installed under, which need not be the one the build was configured with (--prefix),
# and installs it. DESTDIR is no part of those folders: file(INSTALL) adds it.
function(installed_path variable dir)
  if(IS_ABSOLUTE "${dir}")
    set(${variable} "${dir}" PARENT_SCOPE)
  else()
    set(${variable} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()
installed_path(data_dir "${ENVMAP_DATA_DIR}")
installed_path(program_dir "${ENVMAP_PROGRAM_DIR}")
installed_path(doc_dir "${ENVMAP_DOC_DIR}")
installed_path(man_dir "${ENVMAP_MAN_DIR}")
configure_file("${ENVMAP_MAN_PAGE_IN}" "${ENVMAP_MAN_PAGE}" @ONLY)
file(INSTALL DESTINATION "${man_dir}" TYPE FILE FILES "${ENVMAP_MAN_PAGE}")
