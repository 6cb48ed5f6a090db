# zentrix_add_test(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>] [ENVIRONMENT <k=v...>]
#                  [SHARDS <n>])
# One GoogleTest program. How it joins ctest depends on ZENTRIX_TEST_ENTRIES:
#   case   each test case is its own ctest entry (ctest -R <case> runs one case);
#   shard  the program runs as SHARDS entries (default 4, 8 for player programs), each running its
#          share of the cases in one process (GoogleTest's sharding), named <name>/<i>. Starting a
#          sanitized program costs about a second, which over a thousand cases was most of a small
#          machine's test time. Player shards start first: they take the longest.
find_package(GTest REQUIRED)
include(GoogleTest)

# Every test program sees only the fonts of the project's own fontconfig configuration, whatever
# else the machine has installed.
set(ZENTRIX_TEST_FONTCONFIG_FILE ${CMAKE_BINARY_DIR}/testing/fonts.conf)
set(ZENTRIX_FONTCONFIG_CACHE_DIR ${CMAKE_BINARY_DIR}/testing/fontconfig-cache)
configure_file(${PROJECT_SOURCE_DIR}/platform/testing/fonts.conf.in ${ZENTRIX_TEST_FONTCONFIG_FILE} @ONLY)

set(ZENTRIX_TEST_ENTRIES case CACHE STRING "ctest entries per test program: case (one per test case) or shard")
set_property(CACHE ZENTRIX_TEST_ENTRIES PROPERTY STRINGS case shard)

function(zentrix_add_test name)
  cmake_parse_arguments(ARG "" "SHARDS" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} zentrix_testing GTest::gtest GTest::gtest_main GTest::gmock)
  # GoogleTest's header costs more to compile than most test files themselves: each program
  # compiles it once.
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h>)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set(props ENVIRONMENT "ZENTRIX_TEST_OUTPUT_DIR=${ZENTRIX_TEST_OUTPUT_DIR}")
  # Test discovery splits a list-valued ENVIRONMENT property, so further variables are set by
  # running the program through env(1), for discovery and for every case alike.
  set(runner env FONTCONFIG_FILE=${ZENTRIX_TEST_FONTCONFIG_FILE} ${ARG_ENVIRONMENT})
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${runner}")
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  if(ZENTRIX_TEST_ENTRIES STREQUAL "shard")
    set(shards 4)
    set(cost 1)
    if("player" IN_LIST ARG_LABELS)
      set(shards 8)
      set(cost 100)
    endif()
    if(ARG_SHARDS)
      set(shards ${ARG_SHARDS})
    endif()
    math(EXPR last "${shards} - 1")
    foreach(index RANGE ${last})
      add_test(NAME ${name}/${index}
               COMMAND ${runner} GTEST_TOTAL_SHARDS=${shards} GTEST_SHARD_INDEX=${index} $<TARGET_FILE:${name}>)
      set_tests_properties(${name}/${index} PROPERTIES COST ${cost}
                           ENVIRONMENT "ZENTRIX_TEST_OUTPUT_DIR=${ZENTRIX_TEST_OUTPUT_DIR}")
      if(ARG_LABELS)
        set_tests_properties(${name}/${index} PROPERTIES LABELS "${ARG_LABELS}")
      endif()
    endforeach()
    return()
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${props})
endfunction()

# zentrix_glob_sources(<var> <folders...>): the .cpp files below the folders (relative to the
# current source folder), so that adding a file needs no CMake edit.
function(zentrix_glob_sources var)
  set(patterns)
  foreach(folder IN LISTS ARGN)
    list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  endforeach()
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${patterns})
  set(${var} ${found} PARENT_SCOPE)
endfunction()
