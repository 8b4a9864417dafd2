# Checks of the suite as a user sees it, run by ctest after the build.
#
# strata_header_checks(<targets...>): writes public_headers.txt (the include
# options, then every public header of the targets) and, with the tests,
# compiles them together in one unit under g++ and under clang++-16 when each
# is installed (ctest entries headers/together/<compiler>, some 6 CPU-seconds
# each). Each header alone costs about a CPU-second, some 10 CPU-minutes for
# the suite per compiler, so it is not a ctest entry: `make check-headers`
# runs it over the same list, under the strict warnings below.
# headers/strict/<compiler> (some 30 CPU-seconds each): the same unit with
# tests/headers/uses.cpp, then each program of examples/, the compile-cost
# programs over the suite and tests/consumer, under a user's strict warnings
# as errors (-Wpedantic -Wshadow -Wconversion -Wsign-conversion): the
# headers reach a user by -I, so their warnings are the user's.
#
# strata_tier_check(): the ctest entry `tiers`, tools/tiers.py over every
# header's includes: a header includes only headers of its own tier or below
# (tools/tiers.txt places each; docs/decisions/tiers.md gives the tiers); and
# over every file's private names: none names another library's
# strata::<library>::detail unless an x line of tools/tiers.txt allows it.
#
# strata_consumer_check(): installs this build into a temporary prefix and
# builds and runs tests/consumer against it alone (tests/consumer/run.sh);
# and, as the ctest entry shadowing, tests/shadowing: a host program whose
# own headers bear the generic module names (Data/Format.hpp, WithIndex.hpp)
# ahead of the suite's, built against eight libraries by find_package and
# compiled by pkg-config (tests/shadowing/run.sh). Both install through
# tests/install.sh.
function(strata_header_checks)
  set(includes "")
  set(headers "")
  foreach(t ${ARGN})
    strata_header_roots(roots ${t})
    foreach(r ${roots})
      string(APPEND includes " -I${r}")
    endforeach()
    strata_public_headers(hs ${t})
    foreach(entry ${hs})
      string(REGEX REPLACE "^[^|]*\\|" "" rel "${entry}")
      string(APPEND headers "${rel}\n")
    endforeach()
  endforeach()
  string(STRIP "${includes}" includes)
  set(list ${PROJECT_BINARY_DIR}/public_headers.txt)
  file(CONFIGURE OUTPUT ${list} CONTENT "${includes}\n${headers}" @ONLY)
  set(STRATA_PUBLIC_HEADER_LIST ${list} CACHE INTERNAL "")
  if(NOT STRATA_TESTS)
    return()
  endif()
  find_program(STRATA_GXX NAMES g++-12 g++)
  find_program(STRATA_CLANGXX NAMES clang++-16)
  foreach(cxx ${STRATA_GXX} ${STRATA_CLANGXX})
    get_filename_component(name ${cxx} NAME)
    add_test(NAME headers/together/${name}
             COMMAND ${PROJECT_SOURCE_DIR}/tools/check_headers.sh together ${cxx} ${list})
    add_test(NAME headers/strict/${name}
             COMMAND ${PROJECT_SOURCE_DIR}/tools/check_headers.sh strict ${cxx} ${list})
  endforeach()
endfunction()

function(strata_tier_check)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_test(NAME tiers COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/tiers.py
           WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  # The check itself: the lazy value's header including the IO machine must fail it.
  add_test(NAME tiers/upward COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/tiers.py
           --add strata/Lazy.hpp strata/System/IO.hpp
           WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  set_tests_properties(tiers/upward PROPERTIES
    PASS_REGULAR_EXPRESSION "a tier-1 header includes strata/System/IO.hpp, of tier 4")
  # And its private-name half: the document printer naming the time library's
  # private format area must fail it, as no x line of tools/tiers.txt allows it.
  add_test(NAME tiers/crossing COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/tiers.py
           --cross layoutdoc/strata/Text/PrettyPrint/ANSI/Fitter/Internal.cpp strata::time::detail::format
           WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  set_tests_properties(tiers/crossing PROPERTIES
    PASS_REGULAR_EXPRESSION "names strata::time::detail::format, private to time; no x line of tools/tiers.txt allows it")
endfunction()

# strata_bench_registry_check(): the ctest entries bench_table (the tests of
# tools/bench_table.py) and bench_table/registry (the form of every row of
# bench/ratios.txt), so that a row added with a benchmark cannot break the
# table make bench writes (`make bench` reports names its programs lack).
function(strata_bench_registry_check)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_test(NAME bench_table COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/test_bench_table.py
           WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  add_test(NAME bench_table/registry COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/bench_table.py --check
           WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
endfunction()

function(strata_consumer_check)
  set(cxxflags "")
  if(STRATA_SANITIZE)
    # The installed libraries call the sanitizers' run time: the program links it.
    set(cxxflags "-fsanitize=address,undefined -fno-sanitize-recover=undefined")
  endif()
  foreach(check consumer shadowing)
    add_test(NAME ${check}
             COMMAND ${PROJECT_SOURCE_DIR}/tests/${check}/run.sh ${PROJECT_BINARY_DIR}
                     ${CMAKE_CXX_COMPILER} "${cxxflags}" "${CMAKE_EXE_LINKER_FLAGS}")
  endforeach()
endfunction()
