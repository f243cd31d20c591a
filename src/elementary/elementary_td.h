// SPDX-License-Identifier: MIT
// The elementary functions in triple-double (fp/td.h) that the last method
// for small orders needs (bessel/small_last.cpp): sin and cos of a reduced
// argument, and the reduction by pi/2.  Round-to-nearest
// assumed (the kernels' fp_env_guard).  Bounds as derived in
// elementary_td.cpp and rem_pio2.cpp; tests/elementary checks them against
// MPFR.
#pragma once

#include "fp/td.h"

namespace besself::detail {

// x = k pi/2 + r, returns k mod 4; |r| <= pi/4 (1 + 2^-20).  For
// pi/4 < |x| < 2^1024: |error of r| <= 2^-150.9 |r| + 2^-200.3 (no
// binary64 x comes closer than 2^-61 to a multiple of pi/2, so this is
// relative, below 2^-139; for binary32 x, 2^-29.2 and 2^-150.8).  r = x
// exactly for |x| <= pi/4.
int rem_pio2(double x, td& r) noexcept;

// sin r and cos r for |r| <= 0.8, each within 2^-143 relative of the
// function at the given r.
void sincos_reduced(const td& r, td& s, td& c) noexcept;

}  // namespace besself::detail
