# zentrix_add_test(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>] [ENVIRONMENT <k=v...>]
#                  [SHARDS <n>] [ALONE <filters...>])
# One GoogleTest program. How it joins ctest depends on ZENTRIX_TEST_ENTRIES:
#   case   each test case is its own ctest entry (ctest -R <case> runs one case);
#   shard  the program runs as SHARDS entries (default 4, 8 for player programs), each running its
#          share of the cases in one process (GoogleTest's sharding), named <name>/<i>. Starting a
#          sanitized program costs about a second, which over a thousand cases was most of a small
#          machine's test time. Player shards start first: they take the longest.
#          Each ALONE filter (GoogleTest's, for example "Limits.A*:Limits.B") names cases that take
#          many times what an ordinary case does: they run as an entry of their own, <name>/<filter>,
#          which starts first, and the shards leave them out. Which shard a case falls in depends
#          on its place among all cases, so two such cases could otherwise meet in one shard and
#          make it the last entry by far, or, on an overloaded machine, run past its time.
find_package(GTest REQUIRED)
include(GoogleTest)

# Every test program sees only the fonts of the project's own fontconfig configuration, whatever
# else the machine has installed.
set(ZENTRIX_TEST_FONTCONFIG_FILE ${CMAKE_BINARY_DIR}/testing/fonts.conf)
set(ZENTRIX_FONTCONFIG_CACHE_DIR ${CMAKE_BINARY_DIR}/testing/fontconfig-cache)
configure_file(${PROJECT_SOURCE_DIR}/platform/testing/fonts.conf.in ${ZENTRIX_TEST_FONTCONFIG_FILE} @ONLY)
# The test programs' TMPDIR: their temporary files stay in the build tree too, on the disk that was
# checked for space, and whatever a crashed program leaves behind is found there.
set(ZENTRIX_TEST_TMPDIR ${ZENTRIX_TEST_OUTPUT_DIR}/tmp)
file(MAKE_DIRECTORY ${ZENTRIX_TEST_TMPDIR})

# GoogleTest's header costs more to compile than most test files themselves, and its precompiled
# form takes about 100 MB. With GCC it is precompiled once, by zentrix_gtest_pch, and every test
# program reuses it. GCC takes a precompiled header only where the flags match and every macro
# defined for it on the command line is defined alike (it warns otherwise, -Winvalid-pch), so that
# target defines nothing of its own, and the test programs are compiled as position-independent
# code (-fPIC, as Qt's programs need anyway) like it. Other compilers are stricter about defines:
# there each program precompiles its own.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/testing/gtest_pch.cpp
       CONTENT "// Compiles the precompiled GoogleTest header that the test programs reuse.\n")
  add_library(zentrix_gtest_pch OBJECT ${CMAKE_BINARY_DIR}/testing/gtest_pch.cpp)
  target_link_libraries(zentrix_gtest_pch PRIVATE GTest::gtest)
  target_precompile_headers(zentrix_gtest_pch PRIVATE <gtest/gtest.h>)
endif()

function(zentrix_use_test_pch target)
  if(TARGET zentrix_gtest_pch)
    target_compile_options(${target} PRIVATE -fPIC)
    target_precompile_headers(${target} REUSE_FROM zentrix_gtest_pch)
  else()
    target_precompile_headers(${target} PRIVATE <gtest/gtest.h>)
  endif()
endfunction()

set(ZENTRIX_TEST_ENTRIES case CACHE STRING "ctest entries per test program: case (one per test case) or shard")
set_property(CACHE ZENTRIX_TEST_ENTRIES PROPERTY STRINGS case shard)
cmake_host_system_information(RESULT zentrix_logical_cores QUERY NUMBER_OF_LOGICAL_CORES)
set(ZENTRIX_TEST_CORES ${zentrix_logical_cores} CACHE STRING
    "cores ctest runs on (scripts/test passes what nproc says); sets how many shards a program runs as")

function(zentrix_add_test name)
  cmake_parse_arguments(ARG "" "SHARDS" "SOURCES;LIBS;LABELS;ENVIRONMENT;ALONE" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} zentrix_testing GTest::gtest GTest::gtest_main GTest::gmock)
  zentrix_use_test_pch(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set(props ENVIRONMENT "ZENTRIX_TEST_OUTPUT_DIR=${ZENTRIX_TEST_OUTPUT_DIR}")
  # Test discovery splits a list-valued ENVIRONMENT property, so further variables are set by
  # running the program through env(1), for discovery and for every case alike. ENVIRONMENT may end
  # in a command the program runs under (xvfb-run ...): a shard's own variables go before it.
  set(runner_env env FONTCONFIG_FILE=${ZENTRIX_TEST_FONTCONFIG_FILE} TMPDIR=${ZENTRIX_TEST_TMPDIR})
  set(runner ${runner_env} ${ARG_ENVIRONMENT})
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${runner}")
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  if(ZENTRIX_TEST_ENTRIES STREQUAL "shard")
    # As many shards as ctest runs at once, within bounds: each shard pays its program's start (a
    # web engine for a player program, several seconds on a small machine) once, so shards beyond
    # the cores only add starts.
    set(shards ${ZENTRIX_TEST_CORES})
    if(shards GREATER 4)
      set(shards 4)
    endif()
    set(cost 1)
    if("player" IN_LIST ARG_LABELS)
      set(shards ${ZENTRIX_TEST_CORES})
      if(shards GREATER 8)
        set(shards 8)
      endif()
      set(cost 100)
    endif()
    if(shards LESS 2)
      set(shards 2)
    endif()
    if(ARG_SHARDS)
      set(shards ${ARG_SHARDS})
    endif()
    set(entries)
    set(rest)
    foreach(filter IN LISTS ARG_ALONE)
      string(REPLACE "*" "" entry "${filter}")
      string(REPLACE ":" "," entry "${entry}")
      list(APPEND entries ${entry})
      add_test(NAME ${name}/${entry}
               COMMAND ${runner_env} GTEST_FILTER=${filter} ${ARG_ENVIRONMENT} $<TARGET_FILE:${name}>)
      math(EXPR alone_cost "${cost} * 10")
      set_tests_properties(${name}/${entry} PROPERTIES COST ${alone_cost})
      string(APPEND rest ":${filter}")
    endforeach()
    math(EXPR last "${shards} - 1")
    foreach(index RANGE ${last})
      set(filter)
      if(rest)
        string(SUBSTRING "${rest}" 1 -1 rest_filters)
        set(filter GTEST_FILTER=-${rest_filters})
      endif()
      add_test(NAME ${name}/${index}
               COMMAND ${runner_env} ${filter} GTEST_TOTAL_SHARDS=${shards} GTEST_SHARD_INDEX=${index}
                       ${ARG_ENVIRONMENT} $<TARGET_FILE:${name}>)
      set_tests_properties(${name}/${index} PROPERTIES COST ${cost})
      list(APPEND entries ${index})
    endforeach()
    # An entry runs many cases, each of which bounds its own waits: the entry's bound is only for a
    # process that hangs, and is set well beyond what a shard takes on an overloaded small machine
    # (up to about 500 s, three entries to each of two cores), whatever default ctest is given.
    foreach(entry IN LISTS entries)
      set_tests_properties(${name}/${entry} PROPERTIES TIMEOUT 1500
                           ENVIRONMENT "ZENTRIX_TEST_OUTPUT_DIR=${ZENTRIX_TEST_OUTPUT_DIR}")
      if(ARG_LABELS)
        set_tests_properties(${name}/${entry} PROPERTIES LABELS "${ARG_LABELS}")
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
