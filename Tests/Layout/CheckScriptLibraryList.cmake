# Fails when a library under Scripts/ is missing from the list of script libraries that the player,
# quarn-data and the tests link whole (Scripts/ScriptLibraries.cmake), naming each one, and when the
# list names a library that no folder under Scripts/ builds.
#
#   cmake -DQUARN_SOURCE_DIR=<repository> -P CheckScriptLibraryList.cmake
#   cmake -DQUARN_SOURCE_DIR=<repository> -DQUARN_SELF_TEST=ON -P CheckScriptLibraryList.cmake
#
# The second form checks the check: on a small tree of its own with one library left out and one
# listed that does not exist, it must fail and name both.
cmake_minimum_required(VERSION 3.25)

if(NOT QUARN_SOURCE_DIR)
  message(FATAL_ERROR "QUARN_SOURCE_DIR is not set")
endif()

if(QUARN_SELF_TEST)
  string(RANDOM LENGTH 8 suffix)
  set(tree "$ENV{TMPDIR}")
  if(tree STREQUAL "")
    set(tree "/tmp")
  endif()
  set(tree "${tree}/quarn-script-list-${suffix}")
  file(WRITE "${tree}/Scripts/ScriptLibraries.cmake" "set(QUARN_SCRIPT_LIBRARIES\n    quarn_listed\n    quarn_gone)\n")
  file(WRITE "${tree}/Scripts/Listed/CMakeLists.txt" "quarn_library(quarn_listed DEPS quarn_core)\n")
  # A second library deeper down, written over two lines as the kits' calls are.
  file(WRITE "${tree}/Scripts/Kits/Left/Out/CMakeLists.txt"
       "# quarn_library(quarn_in_a_comment)\nquarn_library(quarn_left_out\n              DEPS quarn_listed)\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DQUARN_SOURCE_DIR=${tree} -P ${CMAKE_CURRENT_LIST_FILE}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  file(REMOVE_RECURSE "${tree}")
  set(faults "")
  if(status EQUAL 0)
    list(APPEND faults "the check passed a tree with a library left out of the list")
  endif()
  foreach(expected "quarn_left_out (Scripts/Kits/Left/Out) is not in" "quarn_gone is listed in")
    string(FIND "${output}" "${expected}" at)
    if(at EQUAL -1)
      list(APPEND faults "the check did not say \"${expected}\"")
    endif()
  endforeach()
  foreach(wrong quarn_listed quarn_in_a_comment)
    string(FIND "${output}" "${wrong} (" at)
    if(NOT at EQUAL -1)
      list(APPEND faults "the check named ${wrong}")
    endif()
  endforeach()
  if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "The script-library list check is wrong:\n  ${text}\nIts output:\n${output}")
  endif()
  message(STATUS "The check names a library left out of the list and a listed one that is not built")
  return()
endif()

set(root "${QUARN_SOURCE_DIR}")
include("${root}/Scripts/ScriptLibraries.cmake")

file(GLOB_RECURSE lists RELATIVE "${root}" "${root}/Scripts/CMakeLists.txt")
list(SORT lists)
set(built "")
set(faults "")
foreach(list_file ${lists})
  file(STRINGS "${root}/${list_file}" lines)
  get_filename_component(folder "${list_file}" DIRECTORY)
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*quarn_library\\([ \t]*([A-Za-z0-9_]+)")
      set(library "${CMAKE_MATCH_1}")
      list(APPEND built "${library}")
      if(NOT library IN_LIST QUARN_SCRIPT_LIBRARIES)
        list(APPEND faults "${library} (${folder}) is not in Scripts/ScriptLibraries.cmake: the player would not register its classes")
      endif()
    endif()
  endforeach()
endforeach()
foreach(library ${QUARN_SCRIPT_LIBRARIES})
  if(NOT library IN_LIST built)
    list(APPEND faults "${library} is listed in Scripts/ScriptLibraries.cmake, but no folder under Scripts/ builds it")
  endif()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "The list of script libraries is not whole:\n  ${text}")
endif()
list(LENGTH built count)
message(STATUS "Every one of the ${count} libraries under Scripts/ is in the list")
