// SPDX-License-Identifier: MIT
// J_n(x) and Y_n(x) for tiny x from the leading terms of their power
// series (DLMF 10.2.2, 10.8.1), with a bound that holds in every rounding
// mode and without any intermediate result outside the normal binary64
// range (so no flag but inexact), for the kernels to run in the caller's
// environment.
//
// Domain: n <= kTinyMaxOrder and x a binary32 value with 0 < x <= kTinyMaxX.
// j_tiny always answers there, and so does y_tiny: for n = 0, 1 and 2 with
// the logarithm (10.8.2, and 10.8.1 with n = 1, 2 where the power part alone
// is not enough: x above about 2^-33 for n = 1, 2^-15 for n = 2), for n >= 3
// from the power part, the logarithmic part being below 2^-60 relative.
// Both return false (out unspecified) outside the domain.
//
// Where J_n(x) < 2^-152 or Y_n(x) < -2^130 they return the contract's tiny
// or huge value with err 0 (bessel/methods.h).
#pragma once

#include <cstdint>

#include "fp/bounded.h"

namespace besself::detail {

inline constexpr double kTinyMaxX = 0x1p-10;
inline constexpr std::uint32_t kTinyMaxOrder = 64;

// The values, with err = -1 where the methods decline; returned by value
// (in registers), so that the caller does not wait for a store.
bounded<double> j_tiny_value(std::uint32_t n, double x) noexcept;
bounded<double> y_tiny_value(std::uint32_t n, double x) noexcept;

inline bool j_tiny(std::uint32_t n, double x, bounded<double>& out) noexcept {
  out = j_tiny_value(n, x);
  return out.err >= 0.0;
}
inline bool y_tiny(std::uint32_t n, double x, bounded<double>& out) noexcept {
  out = y_tiny_value(n, x);
  return out.err >= 0.0;
}

}  // namespace besself::detail
