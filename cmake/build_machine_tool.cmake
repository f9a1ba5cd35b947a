# The tools of tools/make_icon that the build runs (make_icon for the Windows icon file,
# make_icon_png for the Linux menu icons), in a cross build: built for the build machine as a
# project of their own, with its compiler (ENVMAP_BUILD_CXX; Debian's rules give it
# CXX_FOR_BUILD) and without the flags of the environment (CXXFLAGS, LDFLAGS), which are the
# host's.
set(ENVMAP_BUILD_CXX c++ CACHE STRING
  "The build machine's C++ compiler, for the tools a cross build runs")
include(ExternalProject)

# envmap_build_machine_tool(<tool> [<cmake option>...]): sets <tool>_command to the tool's path
# and <tool>_target to the target that builds it.
function(envmap_build_machine_tool tool)
  set(folder ${CMAKE_BINARY_DIR}/host-tools/${tool})
  set(command ${folder}/${tool}${CMAKE_HOST_EXECUTABLE_SUFFIX})
  ExternalProject_Add(host_${tool}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/tools/make_icon
    BINARY_DIR ${folder}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release ${ARGN}
      -DCMAKE_CXX_COMPILER=${ENVMAP_BUILD_CXX} -DCMAKE_CXX_FLAGS= -DCMAKE_EXE_LINKER_FLAGS=
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${folder} --target ${tool}
    INSTALL_COMMAND ""
    BUILD_ALWAYS TRUE
    BUILD_BYPRODUCTS ${command})
  set(${tool}_command ${command} PARENT_SCOPE)
  set(${tool}_target host_${tool} PARENT_SCOPE)
endfunction()
