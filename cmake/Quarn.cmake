# Batched builds: with QUARN_BATCH_BUILD on, each area's library and test program compile
# their .cpp files in batches of QUARN_BATCH_SIZE, one translation unit per batch, which
# parses the shared headers once per batch instead of once per file. A batch puts the files'
# file-local names (anonymous namespaces, statics, using-declarations, macros) into one unit, so:
#  - give helpers in anonymous namespaces names particular to their file, and #undef local macros;
#  - a file that cannot share a unit (it defines a name another file also defines, or depends on
#    macros set before its includes) stays out of the batches, in the area's CMakeLists.txt after
#    the quarn_library/quarn_test call:
#        set_source_files_properties(Odd.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
#  - an area that cannot be batched at all passes NO_BATCH:  quarn_library(quarn_x NO_BATCH ...).
# A plain configure builds with QUARN_BATCH_BUILD off, and test.sh checks on its own every engine and
# test file a batch puts after another (Tools/check-includes.sh), so every file still has to compile on
# its own.
function(quarn_enable_batching target)
  if(QUARN_BATCH_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QUARN_BATCH_SIZE})
  endif()
endfunction()

# The few libraries every program start runs through (the script registry's build, serialization,
# the object model, the data-folder writer the test harness uses) take QUARN_HOT_FLAGS on top of the
# build's own flags. test.sh sets it to -O1 in its unoptimised sanitized builds: each of the five
# thousand test processes then starts a fifth quicker, for a few units compiled with optimisation.
set(QUARN_HOT_FLAGS "" CACHE STRING "Extra compile flags for the libraries on every start's path (quarn_hot)")
function(quarn_hot target)
  if(QUARN_HOT_FLAGS)
    separate_arguments(flags UNIX_COMMAND "${QUARN_HOT_FLAGS}")
    target_compile_options(${target} PRIVATE ${flags})
  endif()
endfunction()

# quarn_library(<target> [NO_BATCH] [HOT] [DEPS <targets...>] [SOURCES <extra...>])
# One static library per area, from the .cpp files of the calling folder and its Internal/ folder.
function(quarn_library target)
  cmake_parse_arguments(ARG "NO_BATCH;HOT" "" "DEPS;SOURCES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c
       ${CMAKE_CURRENT_SOURCE_DIR}/Internal/*.cpp)
  add_library(${target} STATIC ${sources} ${ARG_SOURCES})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  if(NOT ARG_NO_BATCH)
    quarn_enable_batching(${target})
  endif()
  if(ARG_HOT)
    quarn_hot(${target})
  endif()
endfunction()

option(QUARN_TEST_PROCESS_PER_TEST "Register every test in a process of its own, not one process per suite" OFF)
option(QUARN_TEST_WHOLE_PROGRAMS "Register each test program as one test running all its tests in a shuffled order" OFF)
if(QUARN_TEST_PROCESS_PER_TEST AND QUARN_TEST_WHOLE_PROGRAMS)
  message(FATAL_ERROR "QUARN_TEST_PROCESS_PER_TEST and QUARN_TEST_WHOLE_PROGRAMS register tests in opposite ways: set one")
endif()
set(QUARN_TEST_SUITES_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/QuarnTestSuites.cmake")
# quarn_test(<Area> [NO_BATCH] [PREFIX <Area>] LIBS <targets...> [SOURCES <extra...>])
# One GoogleTest executable per area; each of its suites is registered as one test "<Area>.<Suite>",
# which runs the whole suite in one process (cmake/QuarnTestSuites.cmake), so a test must leave the
# process as it found it. A test that cannot (one of what happens once per process) starts a process of
# its own itself (Tests/Support/OwnProcessTest.h), so that ctest and a program started by hand run the
# same tests. PREFIX registers the tests under another area's name, for a second program of an area
# whose tests cannot share one process set-up.
function(quarn_test area)
  cmake_parse_arguments(ARG "NO_BATCH" "PREFIX" "LIBS;SOURCES" ${ARGN})
  set(prefix "${area}")
  if(ARG_PREFIX)
    set(prefix "${ARG_PREFIX}")
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  string(TOLOWER "test_${area}" exe)
  add_executable(${exe} ${sources} ${ARG_SOURCES})
  target_link_libraries(${exe} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock quarn_test_main quarn_test_environment)
  if(NOT ARG_NO_BATCH)
    quarn_enable_batching(${exe})
  endif()
  # GoogleTest and gmock take seconds to parse: every test program uses the one precompiled header
  # made for the environment check linked into each (Tests/Support/CMakeLists.txt, which the top level
  # adds before the other test folders).
  if(QUARN_PCH)
    target_precompile_headers(${exe} REUSE_FROM quarn_test_environment)
  endif()
  # Every test gets the whole environment below.
  set(test_environment
      "QUARN_TEST=1"
      "QUARN_PREFS_PATH=${CMAKE_BINARY_DIR}/test-prefs/${area}.bin"
      # A player started by a test sends its hardware report to a closed local port, never outside.
      "QUARN_SURVEY_HOST=http://127.0.0.1:9"
      # Mesa keeps no shader cache: nothing is written under the user's cache folder, and no cache
      # threads of the driver's run beside the tests.
      "MESA_SHADER_CACHE_DISABLE=true"
      # and the software rasteriser draws on the calling thread, so its worker threads' own
      # synchronisation never shows up in the thread checker's runs.
      "LP_NUM_THREADS=0")
  if(QUARN_ASAN)
    # The leak checker does not follow __tls_get_addr: its guess at the size of a dynamic TLS block
    # (a header before blocks at 16 bytes past a page) misreads today's C library whenever such a block
    # lands there, and it then scans a garbage range and dies at exit. Dynamic TLS blocks are ordinary
    # heap blocks reachable from each thread's TLS vector, so they are scanned all the same.
    list(APPEND test_environment
         "ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0"
         "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
         # Quoted: the sanitizers split their options at spaces, commas and colons, which a
         # checkout's path may hold.
         "LSAN_OPTIONS=suppressions=\"${CMAKE_SOURCE_DIR}/Tests/lsan.supp\":print_suppressions=0")
  endif()
  if(QUARN_TSAN)
    list(APPEND test_environment "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1")
  endif()
  # The test reading them back gets the list of names, so it checks each one arrived.
  set(names "")
  foreach(variable ${test_environment})
    string(REGEX REPLACE "=.*" "" name "${variable}")
    string(APPEND names "${name},")
  endforeach()
  list(APPEND test_environment "QUARN_TEST_ENVIRONMENT=${names}QUARN_TEST_ENVIRONMENT")

  # The tests are listed when ctest starts, from the program as built, so a test added or removed
  # needs no new configure; a program that was not built (the ThreadSanitizer build makes only some)
  # shows as one test "<program>_NOT_BUILT" that fails if run.
  set(suites_file "${CMAKE_CURRENT_BINARY_DIR}/${exe}_suites.cmake")
  string(CONCAT include_content
         "if(EXISTS [==[$<TARGET_FILE:${exe}>]==])\n"
         "  if(NOT EXISTS [==[${suites_file}]==] OR\n"
         "     NOT [==[${suites_file}]==] IS_NEWER_THAN [==[$<TARGET_FILE:${exe}>]==] OR\n"
         "     NOT [==[${suites_file}]==] IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\" OR\n"
         "     NOT [==[${suites_file}]==] IS_NEWER_THAN [==[${QUARN_TEST_SUITES_SCRIPT}]==])\n"
         "    include([==[${QUARN_TEST_SUITES_SCRIPT}]==])\n"
         "    quarn_write_suite_tests(\n"
         "      EXECUTABLE [==[$<TARGET_FILE:${exe}>]==]\n"
         "      PREFIX [==[${prefix}]==]\n"
         "      WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==]\n"
         "      CTEST_FILE [==[${suites_file}]==]\n"
         "      EVERY_TEST_OWN_PROCESS [==[${QUARN_TEST_PROCESS_PER_TEST}]==]\n"
         "      WHOLE_PROGRAM [==[${QUARN_TEST_WHOLE_PROGRAMS}]==]\n"
         "      ENVIRONMENT [==[${test_environment}]==])\n"
         "  endif()\n"
         "  include([==[${suites_file}]==])\n"
         "else()\n"
         "  add_test(${exe}_NOT_BUILT ${exe}_NOT_BUILT)\n"
         "endif()\n")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${exe}_include.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT "${include_content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# quarn_fuzz_target(<target> SOURCES <files...> LIBS <targets...>)
# A libFuzzer target beside an area's tests, built only with QUARN_FUZZ_TARGETS (or QUARN_FUZZ). Its
# committed seed corpus is the folder Fuzz/corpus/<target> of the calling folder; the build folder's
# fuzz-targets.txt lists every target with its program and corpus, one per line, for Tools/fuzz-run.sh.
if(QUARN_FUZZ_TARGETS)
  file(WRITE ${CMAKE_BINARY_DIR}/fuzz-targets.txt "")
endif()
function(quarn_fuzz_target target)
  if(NOT QUARN_FUZZ_TARGETS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  if(NOT QUARN_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  file(APPEND ${CMAKE_BINARY_DIR}/fuzz-targets.txt
       "${target}\t${CMAKE_CURRENT_BINARY_DIR}/${target}\t${CMAKE_CURRENT_SOURCE_DIR}/Fuzz/corpus/${target}\n")
endfunction()
