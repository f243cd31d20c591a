// SPDX-License-Identifier: MIT
// The kernels' cheapest answers: orders so large against x that J_nu(x) is
// below 2^-152 or Y_nu(x) below -2^130, decided by two comparisons before
// any evaluation.  The contract's tiny or huge value (bessel/methods.h),
// rounded in the caller's mode, is then the result with the right flags.
#pragma once

#include <cstdint>

#include "bessel/tiny_x.h"
#include "fp/fenv.h"

namespace besself::detail {

// J_nu(x) <= (x/2)^nu / nu! (DLMF 10.14.4) <= (e x / (2 nu))^nu, since
// nu! >= (nu/e)^nu.  For nu >= 153 and x <= 0.3678 nu (< nu/e) that is below
// 2^-nu <= 2^-153; for nu > kTinyMaxOrder (64) and x <= kTinyMaxX (2^-10),
// below (e 2^-10 / 130)^65 < 2^-1000.  (Smaller orders at tiny x go to the
// series, bessel/tiny_x.h.)
constexpr bool j_negligible(std::uint32_t nu, double x) noexcept {
  return (nu >= 153 && x <= 0.3678 * nu) || (nu > kTinyMaxOrder && x <= kTinyMaxX);
}

// For nu - 1 >= x, below the first zeros of J_nu-1, J_nu and Y_nu-1, the
// Wronskian J_nu Y_nu-1 - J_nu-1 Y_nu = 2/(pi x) (DLMF 10.5.2) gives
// |Y_nu(x)| >= 2/(pi x J_nu-1(x)).  Where j_negligible(nu - 1, x) holds,
// that exceeds 2^153 2/(pi 0.3678 153) > 2^146, resp. 2^1000.
constexpr bool y_huge(std::uint32_t nu, double x) noexcept { return nu >= 1 && j_negligible(nu - 1, x); }

// v (the contract's 2^-152 or 2^131, signed) rounded to binary32 in the
// caller's mode: zero or the smallest subnormal with underflow, or infinity
// or FLT_MAX with overflow, and inexact.
inline float round_contract_value(double v) noexcept {
  fp_barrier(v);
  return static_cast<float>(v);
}

}  // namespace besself::detail
