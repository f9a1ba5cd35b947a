# freeglut for the Windows build, as the target GLUT::GLUT, linked statically.
#
# A freeglut that the build machine's package manager installed (vcpkg, MSYS2) is taken as it
# is. Otherwise freeglut is built from its source with the program: from the folder that
# FETCHCONTENT_SOURCE_DIR_FREEGLUT names (by default the freeglut 3.4.0 tree in ../shared
# beside the project, so no network is needed), else fetched. 3.4.0 is the version of Debian's
# Linux package, so that the spheres and cubes have the same geometry on both systems. The
# source folder is only read: everything is built in the build folder.
find_package(GLUT QUIET)
if(GLUT_FOUND)
  message(STATUS "freeglut: the installed one (${GLUT_glut_LIBRARY})")
  return()
endif()

include(FetchContent)
set(ENVMAP_SHARED_FREEGLUT "${PROJECT_SOURCE_DIR}/../shared/freeglut-3.4.0")
if(NOT DEFINED FETCHCONTENT_SOURCE_DIR_FREEGLUT AND EXISTS "${ENVMAP_SHARED_FREEGLUT}/CMakeLists.txt")
  get_filename_component(ENVMAP_SHARED_FREEGLUT "${ENVMAP_SHARED_FREEGLUT}" ABSOLUTE)
  set(FETCHCONTENT_SOURCE_DIR_FREEGLUT "${ENVMAP_SHARED_FREEGLUT}" CACHE PATH
      "freeglut source folder")
endif()
FetchContent_Declare(freeglut
  GIT_REPOSITORY https://github.com/freeglut/freeglut.git
  GIT_TAG v3.4.0
  GIT_SHALLOW TRUE)

# The static library only: no DLL to ship, no demos, nothing installed with the programs.
set(FREEGLUT_BUILD_SHARED_LIBS OFF CACHE BOOL "" FORCE)
set(FREEGLUT_BUILD_STATIC_LIBS ON CACHE BOOL "" FORCE)
set(FREEGLUT_BUILD_DEMOS OFF CACHE BOOL "" FORCE)
set(FREEGLUT_REPLACE_GLUT OFF CACHE BOOL "" FORCE)
# A GUI program has no console: freeglut's warnings would go nowhere.
set(FREEGLUT_PRINT_ERRORS OFF CACHE BOOL "" FORCE)
set(FREEGLUT_PRINT_WARNINGS OFF CACHE BOOL "" FORCE)
# freeglut asks for CMake 3.0, which today's CMake warns about; the warning is not ours to mend.
set(CMAKE_WARN_DEPRECATED OFF)
FetchContent_MakeAvailable(freeglut)
unset(CMAKE_WARN_DEPRECATED)
message(STATUS "freeglut: built from ${freeglut_SOURCE_DIR}")

# freeglut's own CMake gives its users neither the header folder nor a namespaced name.
# FREEGLUT_STATIC (a public definition of freeglut_static) makes the headers declare the
# functions without dllimport.
target_include_directories(freeglut_static INTERFACE "${freeglut_SOURCE_DIR}/include")
# Its own warnings are not ours to mend, and they would hide ours.
target_compile_options(freeglut_static PRIVATE -w)
add_library(GLUT::GLUT ALIAS freeglut_static)
