# Read by ctest (through the include file quarn_test writes for each test program) before it runs
# anything: lists the program's tests with --gtest_list_tests and writes a ctest file that registers
# one test per GoogleTest suite, "<Prefix>.<Suite>", which runs the whole suite in one process
# (--gtest_filter=<Suite>.*). Starting a sanitized test program costs about as much as a short test
# (the script registry's build, the engine core's start, the leak check at exit), so one process per
# suite instead of one per test takes that cost off all but one test of each suite.
#
# Configured with QUARN_TEST_PROCESS_PER_TEST, every test is registered in a process of its own instead,
# as "<Prefix>.<Suite>.<Test>" (to find a test that leans on an earlier one in its process, or to
# compare). A test that needs a process of its own starts one itself (Tests/Support/OwnProcessTest.h).
#
# Configured with QUARN_TEST_WHOLE_PROGRAMS, the program is instead one test, "<Prefix>.<program>", that
# runs every test in one process in a shuffled order, a new order each run, as it runs started by hand: a
# test that leaves the process otherwise than it found it, or leans on what an earlier one left, fails
# there, and the program's output ends with the seed that repeats the order (Tests/Support/TestMain.cpp).
#
# A run in which every test skipped exits with 77 (the test main does this when ctest starts it), which
# ctest counts as skipped; a skipped test beside tests that ran leaves the suite passed. (A pattern on
# gtest's "[  SKIPPED ]" lines would count a suite skipped even when another of its tests failed.)
#
# Each test's COST is its number of tests, so that on a run without earlier timings ctest starts the
# longest suites first and the run does not end on one of them with the other cores idle.

# ctest reads its files under the oldest policies; the function keeps the ones in force where it is defined.
cmake_policy(PUSH)
cmake_policy(VERSION 3.20)
function(quarn_write_suite_tests)
  cmake_parse_arguments(ARG "" "EXECUTABLE;PREFIX;WORKING_DIRECTORY;CTEST_FILE;EVERY_TEST_OWN_PROCESS;WHOLE_PROGRAM" "ENVIRONMENT"
                        ${ARGN})
  execute_process(COMMAND "${ARG_EXECUTABLE}" --gtest_list_tests
                  WORKING_DIRECTORY "${ARG_WORKING_DIRECTORY}"
                  TIMEOUT 60
                  OUTPUT_VARIABLE output
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${ARG_EXECUTABLE} failed (${result}):\n${output}")
  endif()

  # Suites in the order they are listed; per suite the tests that share its process, or, with every test
  # in a process of its own, those. A parameterised test's value follows '#' after its name, a typed suite's type after
  # the suite's: both are dropped, the names are what --gtest_filter matches.
  string(REGEX REPLACE " +#[^\n]*" "" output "${output}")
  string(REPLACE "\n" ";" lines "${output}")
  set(suites "")
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^  +([^ ]+)")
      set(test "${CMAKE_MATCH_1}")
      if(suite STREQUAL "")
        continue()
      endif()
      if(ARG_EVERY_TEST_OWN_PROCESS)
        list(APPEND own_${suite} "${test}")
      elseif(NOT test MATCHES "^DISABLED_")
        list(APPEND shared_${suite} "${test}")
      endif()
    elseif(line MATCHES "^([^ ]+)\\.$")
      set(suite "${CMAKE_MATCH_1}")
      if(suite MATCHES "^DISABLED_")
        # gtest runs none of a disabled suite's tests unless asked to.
        set(suite "")
      else()
        list(APPEND suites "${suite}")
        set(own_${suite} "")
        set(shared_${suite} "")
      endif()
    endif()
  endforeach()

  set(script "")
  # Each test also learns its own name, so that a failed run can say how to repeat it through ctest.
  string(CONCAT common_properties "WORKING_DIRECTORY [==[${ARG_WORKING_DIRECTORY}]==] SKIP_RETURN_CODE 77"
         " ENVIRONMENT [==[${ARG_ENVIRONMENT};QUARN_CTEST_NAME=@NAME@]==]")
  if(ARG_WHOLE_PROGRAM)
    set(shared_count 0)
    foreach(suite IN LISTS suites)
      list(LENGTH shared_${suite} count)
      math(EXPR shared_count "${shared_count} + ${count}")
    endforeach()
    get_filename_component(program "${ARG_EXECUTABLE}" NAME)
    if(shared_count GREATER 0)
      string(APPEND script
             "add_test([==[${ARG_PREFIX}.${program}]==] [==[${ARG_EXECUTABLE}]==] --gtest_shuffle)\n"
             "set_tests_properties([==[${ARG_PREFIX}.${program}]==] PROPERTIES ${common_properties} COST ${shared_count})\n")
      string(REPLACE "@NAME@" "${ARG_PREFIX}.${program}" script "${script}")
    endif()
  endif()
  foreach(suite IN LISTS suites)
    list(LENGTH shared_${suite} shared_count)
    if(shared_count GREATER 0 AND NOT ARG_WHOLE_PROGRAM)
      string(APPEND script
             "add_test([==[${ARG_PREFIX}.${suite}]==] [==[${ARG_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
             "set_tests_properties([==[${ARG_PREFIX}.${suite}]==] PROPERTIES ${common_properties} COST ${shared_count})\n")
      string(REPLACE "@NAME@" "${ARG_PREFIX}.${suite}" script "${script}")
    endif()
    foreach(test IN LISTS own_${suite})
      set(name "${ARG_PREFIX}.${suite}.${test}")
      string(APPEND script
             "add_test([==[${name}]==] [==[${ARG_EXECUTABLE}]==] [==[--gtest_filter=${suite}.${test}]==]"
             " --gtest_also_run_disabled_tests)\n"
             "set_tests_properties([==[${name}]==] PROPERTIES ${common_properties} COST 1)\n")
      string(REPLACE "@NAME@" "${name}" script "${script}")
      if(test MATCHES "^DISABLED_")
        string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES DISABLED TRUE)\n")
      endif()
    endforeach()
  endforeach()
  file(WRITE "${ARG_CTEST_FILE}" "${script}")
endfunction()
cmake_policy(POP)
