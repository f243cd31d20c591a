# SPDX-License-Identifier: MIT
# The optional parts of the build and what decides whether they are built.
#
# BESSELF_TESTS and BESSELF_ORACLE_TESTS take AUTO (the default), ON or OFF.
# AUTO builds the part when this is the top-level project and its
# dependencies are found, and leaves it out otherwise, so that a machine
# with only a compiler and CMake, or a project that adds this one with
# add_subdirectory, builds the library and the command-line program alone.
# ON asks for the part and fails the configure if a dependency is missing;
# OFF leaves it out.  After this file, each of the two is ON or OFF.
#   BESSELF_TESTS         GoogleTest (native; its sources when cross-compiling)
#   BESSELF_ORACLE_TESTS  the MPFR/Arb oracle tests and tools (native only):
#                         MPFR, GMP, Arb (libflint-arb) and FLINT
# The benchmarks (BESSELF_BENCH) and the fuzzing target (BESSELF_FUZZ) are
# built only when asked for, and only in a top-level build.
set(BESSELF_TESTS AUTO CACHE STRING "Build the tests: AUTO, ON or OFF")
set(BESSELF_ORACLE_TESTS AUTO CACHE STRING "Build the MPFR/Arb oracle tests and tools: AUTO, ON or OFF")
set_property(CACHE BESSELF_TESTS PROPERTY STRINGS AUTO ON OFF)
set_property(CACHE BESSELF_ORACLE_TESTS PROPERTY STRINGS AUTO ON OFF)
option(BESSELF_BENCH "Build the benchmarks (Google Benchmark, Boost.Math, GSL)" OFF)
option(BESSELF_COUNT_SLOW "With BESSELF_BENCH: also build the slow-path counting program (bench/slow_count.cpp)" OFF)

# besself_resolve(VAR <dependencies found> <what is missing>): VAR becomes ON
# or OFF (a normal variable, seen by every subdirectory).
function(besself_resolve var found missing)
  string(TOUPPER "${${var}}" request)
  if(request STREQUAL "AUTO")
    if(PROJECT_IS_TOP_LEVEL AND found)
      set(value ON)
    else()
      set(value OFF)
    endif()
  elseif(${var})
    if(NOT found)
      message(FATAL_ERROR "${var}=ON needs ${missing}; install them (scripts/install_deps.sh) or set ${var}=OFF")
    endif()
    set(value ON)
  else()
    set(value OFF)
  endif()
  message(STATUS "${var}: ${value} (${request})")
  set(${var} ${value} PARENT_SCOPE)
endfunction()

if(CMAKE_CROSSCOMPILING)
  set(BESSELF_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
  if(EXISTS ${BESSELF_GTEST_SOURCE}/CMakeLists.txt)
    set(gtest_found ON)
  endif()
else()
  find_package(GTest QUIET)
  set(gtest_found ${GTest_FOUND})
endif()
besself_resolve(BESSELF_TESTS "${gtest_found}" "GoogleTest (libgtest-dev; googletest when cross-compiling)")

set(oracle_found OFF)
if(NOT CMAKE_CROSSCOMPILING)
  include(${CMAKE_CURRENT_LIST_DIR}/oracle.cmake)
  set(oracle_found ${BESSELF_ORACLE_LIBS_FOUND})
else()
  # The oracle has no cross build: PowerPC checks the committed table.
  set(BESSELF_ORACLE_TESTS OFF)
endif()
besself_resolve(BESSELF_ORACLE_TESTS "${oracle_found}" "MPFR, GMP, Arb and FLINT (libmpfr-dev libgmp-dev libflint-arb-dev libflint-dev)")
