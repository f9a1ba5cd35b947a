# Runs the picture generator into a fresh folder and compares every file it writes, byte for
# byte, with the file of the same name in the data folder.
#   cmake -DGENERATOR=... -DOUTPUT=<scratch folder> -DDATA=<data folder> -P compare_with_data.cmake
file(REMOVE_RECURSE "${OUTPUT}")
file(MAKE_DIRECTORY "${OUTPUT}")
execute_process(COMMAND "${GENERATOR}" "${OUTPUT}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "make_pictures failed: ${status}")
endif()
file(GLOB generated RELATIVE "${OUTPUT}" "${OUTPUT}/*.bmp")
list(LENGTH generated count)
if(NOT count EQUAL 7)
  message(FATAL_ERROR "make_pictures wrote ${count} pictures instead of 7: ${generated}")
endif()
set(stale "")
foreach(name IN LISTS generated)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUTPUT}/${name}" "${DATA}/${name}"
    RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    list(APPEND stale "${name}")
  endif()
endforeach()
if(stale)
  message(FATAL_ERROR "These pictures in ${DATA} are not what make_pictures makes: ${stale}\n"
    "Regenerate them with: make_pictures ${DATA}")
endif()
message(STATUS "All ${count} pictures in ${DATA} match the generator")
