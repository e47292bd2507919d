# quarn_library(<target> [DEPS <targets...>] [SOURCES <extra...>])
# One static library per area, from the .cpp files of the calling folder and its Internal/ folder.
function(quarn_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c
       ${CMAKE_CURRENT_SOURCE_DIR}/Internal/*.cpp)
  add_library(${target} STATIC ${sources} ${ARG_SOURCES})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# quarn_test(<Area> LIBS <targets...>)
# One GoogleTest executable per area; its tests are registered as "<Area>.<Suite>.<Test>".
function(quarn_test area)
  cmake_parse_arguments(ARG "" "" "LIBS;SOURCES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  string(TOLOWER "test_${area}" exe)
  add_executable(${exe} ${sources} ${ARG_SOURCES})
  target_link_libraries(${exe} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock quarn_test_main)
  set(test_environment "QUARN_TEST=1;QUARN_PREFS_PATH=${CMAKE_BINARY_DIR}/test-prefs/${area}.bin")
  if(QUARN_ASAN)
    list(APPEND test_environment "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/Tests/lsan.supp")
  endif()
  gtest_discover_tests(${exe} TEST_PREFIX "${area}." DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "${test_environment}")
endfunction()
