# SPDX-License-Identifier: MIT
# The oracle's libraries, found once for the tests, the tools and the
# benchmarks: GNU MPFR with GMP, and Arb with FLINT (Debian: libflint-arb,
# its headers under include/flint).  Sets BESSELF_ORACLE_LIBS_FOUND and, when
# everything is found, defines the imported targets
#   besself::mpfr  MPFR and GMP
#   besself::arb   Arb and FLINT (and besself::mpfr)
find_path(BESSELF_MPFR_INCLUDE_DIR mpfr.h)
find_library(BESSELF_MPFR_LIBRARY mpfr)
find_library(BESSELF_GMP_LIBRARY gmp)
find_path(BESSELF_ARB_INCLUDE_DIR acb_calc.h PATH_SUFFIXES flint)
find_library(BESSELF_ARB_LIBRARY NAMES flint-arb arb)
find_library(BESSELF_FLINT_LIBRARY flint)
set(BESSELF_ORACLE_LIBS_FOUND OFF)
if(BESSELF_MPFR_INCLUDE_DIR AND BESSELF_MPFR_LIBRARY AND BESSELF_GMP_LIBRARY AND BESSELF_ARB_INCLUDE_DIR
   AND BESSELF_ARB_LIBRARY AND BESSELF_FLINT_LIBRARY)
  set(BESSELF_ORACLE_LIBS_FOUND ON)
  add_library(besself::mpfr INTERFACE IMPORTED GLOBAL)
  set_target_properties(besself::mpfr PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${BESSELF_MPFR_INCLUDE_DIR}"
    INTERFACE_LINK_LIBRARIES "${BESSELF_MPFR_LIBRARY};${BESSELF_GMP_LIBRARY}")
  add_library(besself::arb INTERFACE IMPORTED GLOBAL)
  set_target_properties(besself::arb PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${BESSELF_ARB_INCLUDE_DIR}"
    INTERFACE_LINK_LIBRARIES "${BESSELF_ARB_LIBRARY};${BESSELF_FLINT_LIBRARY};besself::mpfr")
endif()
