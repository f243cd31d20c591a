# SPDX-License-Identifier: MIT
# GoogleTest: the installed package natively; built from the sources that
# Debian's googletest package installs when cross-compiling.
if(NOT TARGET besself_gtest_main)
  if(CMAKE_CROSSCOMPILING)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    add_subdirectory(${BESSELF_GTEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    # Not our code: GCC 12 for powerpc reports a false -Wrestrict in
    # gtest.cc, which BESSELF_WERROR would turn into a failed build.
    target_compile_options(gtest PRIVATE -w)
    target_compile_options(gtest_main PRIVATE -w)
    add_library(besself_gtest_main INTERFACE)
    target_link_libraries(besself_gtest_main INTERFACE gtest_main)
  else()
    find_package(GTest REQUIRED)
    add_library(besself_gtest_main INTERFACE)
    target_link_libraries(besself_gtest_main INTERFACE GTest::gtest_main)
  endif()
endif()
