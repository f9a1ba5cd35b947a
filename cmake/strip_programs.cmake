# Run by CPack on the staged package (CPACK_PRE_BUILD_SCRIPTS): strips the programs as Debian's
# dh_strip does, with the notes and the compiler's comment section removed as well.
find_program(STRIP strip REQUIRED)
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/libexec/envmap/*")
if(NOT programs)
  message(FATAL_ERROR "no programs to strip in ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
foreach(program IN LISTS programs)
  execute_process(COMMAND ${STRIP} --remove-section=.comment --remove-section=.note
    --strip-unneeded ${program} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
