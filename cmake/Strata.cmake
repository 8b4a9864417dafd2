# strata_deliverable(<name> ROOT <module root> [USES <deliverables...>]
#                    [PLATFORM <platform targets...>] [OPTIMIZED_LIBRARY]
#                    [OPTIMIZED_TESTS <test files...>])
# One shared library from every .cpp under the module root (tests excluded),
# the module root as its public include directory, and its GoogleTest
# executable from <name>/test/*.cpp when that folder exists. Every library
# holds the code its headers can define out of line, so a deliverable
# without a source is an error, not an empty library; and it records the
# libraries it uses (platform, USES, PLATFORM) as NEEDED entries even where
# no symbol of one is used yet: g++ on Debian links --as-needed, which drops
# them (docs/decisions/build.md, "What a library holds").
# STRATA_LIBRARY_OPTIMIZE, when set (make test: -O0), replaces the
# optimisation level of the library, unless it is OPTIMIZED_LIBRARY: a
# library whose own loops are what the tests' long runs spend their time in
# keeps the build's level (libplatform always does). OPTIMIZED_TESTS: see
# strata_tests.
set(STRATA_LIBRARY_OPTIMIZE "" CACHE STRING "optimisation option of the libraries not marked OPTIMIZED_LIBRARY")

# STRATA_WERROR (make test, make bench): a library's own warnings are errors,
# so a change that adds one fails its build. A user's build leaves it off: a
# later compiler may warn where these do not.
option(STRATA_WERROR "treat the libraries' warnings as errors" OFF)
function(strata_werror target)
  if(STRATA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
function(strata_deliverable name)
  cmake_parse_arguments(D "OPTIMIZED_LIBRARY" "ROOT" "USES;PLATFORM;OPTIMIZED_TESTS" ${ARGN})
  set(root ${CMAKE_CURRENT_SOURCE_DIR}/${D_ROOT})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${root}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "/test/")
  if(NOT srcs)
    message(FATAL_ERROR "strata_deliverable(${name}): no .cpp under ${root}; "
                        "a library holds what its headers can define out of line")
  endif()
  add_library(${name} SHARED ${srcs})
  strata_unity(${name} STRATA_UNITY_LIBRARIES)
  strata_werror(${name})
  if(STRATA_LIBRARY_OPTIMIZE AND NOT D_OPTIMIZED_LIBRARY)
    target_compile_options(${name} PRIVATE ${STRATA_LIBRARY_OPTIMIZE})
  endif()
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC platform ${D_USES} ${D_PLATFORM})
  set(needed "")
  foreach(u platform ${D_USES} ${D_PLATFORM})
    list(APPEND needed "$<TARGET_FILE:${u}>")
  endforeach()
  list(JOIN needed "," needed)
  target_link_options(${name} PRIVATE "LINKER:--push-state,--no-as-needed,${needed},--pop-state")
  strata_tests(${name} OPTIMIZED_TESTS ${D_OPTIMIZED_TESTS})
endfunction()

# strata_unity(<target> <option>): when the option is on, the target's files
# are compiled eight at a time, one unit each batch: the headers and the
# instances files share are compiled once per batch, not once per file. Files
# of one target keep their own names apart (a namespace named after a test
# file; distinct names for the helpers of a library's files), since a batch
# is one unit. Eight is what is built and tested; a test unit of sixteen
# files passes 3 GB of compiler memory. The libraries are batched only where
# asked (make test): batched, their decoders measured up to a sixth slower.
option(STRATA_UNITY "compile each test program's files eight to a unit" ON)
option(STRATA_UNITY_LIBRARIES "compile each library's files eight to a unit" OFF)
function(strata_unity target opt)
  if(${opt})
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
endfunction()

# strata_tests(<target> [OPTIMIZED_TESTS <test files...>]): <target>_test from
# test/*.cpp beside the caller. STRATA_TEST_OPTIMIZE, when set, replaces the
# optimisation level of the test units: a test unit is compiled once and run
# for a second, so the optimiser's time is mostly lost on it. The
# OPTIMIZED_TESTS keep the build's level: their cases
# run a million steps through code the file itself instantiates (carriers,
# decoders, lists of its own types), which unoptimised runs two to five times
# slower than it compiles optimised. They are batched apart, in an object
# library of their own.
set(STRATA_TEST_OPTIMIZE "" CACHE STRING "optimisation option of the test units (e.g. -O0)")
function(strata_tests target)
  cmake_parse_arguments(T "" "" "OPTIMIZED_TESTS" ${ARGN})
  if(NOT STRATA_TESTS OR NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/test)
    return()
  endif()
  # What every test program links: the sanitizer's defaults for tests.
  if(NOT TARGET strata_test_support)
    add_library(strata_test_support OBJECT ${PROJECT_SOURCE_DIR}/platform/test/support/SanitizerOptions.cpp)
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test/*.cpp)
  if(STRATA_TEST_FILTER)
    list(FILTER tests INCLUDE REGEX "${STRATA_TEST_FILTER}")
  endif()
  set(optimized "")
  foreach(f ${T_OPTIMIZED_TESTS})
    set(f ${CMAKE_CURRENT_SOURCE_DIR}/test/${f})
    if(NOT EXISTS ${f})
      message(FATAL_ERROR "strata_tests(${target}): no test file ${f}")
    endif()
    if(f IN_LIST tests)
      list(REMOVE_ITEM tests ${f})
      list(APPEND optimized ${f})
    endif()
  endforeach()
  if(NOT tests AND NOT optimized)
    return()
  endif()
  # A test of what a header makes usable, test/test_visible_*.cpp, is a unit
  # of its own, outside the batches, so no other file's includes help it.
  foreach(f ${tests})
    if(f MATCHES "/test_visible_[^/]*\\.cpp$")
      set_source_files_properties(${f} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
  set(includes ${CMAKE_CURRENT_SOURCE_DIR}/test ${PROJECT_SOURCE_DIR}/platform/test/support)
  add_executable(${target}_test ${tests})
  target_include_directories(${target}_test PRIVATE ${includes})
  target_link_libraries(${target}_test PRIVATE ${target} GTest::gtest GTest::gtest_main strata_test_support)
  if(STRATA_TEST_OPTIMIZE)
    target_compile_options(${target}_test PRIVATE ${STRATA_TEST_OPTIMIZE})
  endif()
  strata_unity(${target}_test STRATA_UNITY)
  if(optimized)
    add_library(${target}_test_optimized OBJECT ${optimized})
    target_include_directories(${target}_test_optimized PRIVATE ${includes})
    target_link_libraries(${target}_test_optimized PRIVATE ${target} GTest::gtest)
    strata_unity(${target}_test_optimized STRATA_UNITY)
    target_link_libraries(${target}_test PRIVATE ${target}_test_optimized)
  endif()
  strata_add_gtest(${target}_test)
endfunction()

# strata_add_gtest(<executable>): the executable's tests as
# STRATA_TEST_SHARDS ctest entries, each running one slice of them. A process
# per test case would spend a third of a second of sanitizer start-up on each
# of a thousand cases; a few shards keep the parallel run at a fraction of it.
# One case: <executable> --gtest_filter=<Suite.Case>.
set(STRATA_TEST_SHARDS 8 CACHE STRING "ctest entries per test executable")
function(strata_add_gtest exe)
  math(EXPR last "${STRATA_TEST_SHARDS} - 1")
  foreach(i RANGE ${last})
    add_test(NAME ${exe}/${i} COMMAND ${exe} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
    set_tests_properties(${exe}/${i} PROPERTIES ENVIRONMENT
                         "GTEST_TOTAL_SHARDS=${STRATA_TEST_SHARDS};GTEST_SHARD_INDEX=${i}")
  endforeach()
endfunction()
