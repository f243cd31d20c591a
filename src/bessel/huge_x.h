// SPDX-License-Identifier: MIT
// J_nu(x) and Y_nu(x) for binary32 x >= 2^24 and small orders, by Hankel's
// expansion (DLMF 10.17.3, 10.17.4) in binary64 after the binary32-specific
// reduction by pi/2 (elementary/reduce_binary32.h): a few dozen operations
// instead of a 256-bit Payne-Hanek reduction and a general series.
//
//   J_nu(x) = A (P sigma - Q delta),  Y_nu(x) = A (P delta + Q sigma),
//   A = (pi x)^(-1/2), P + iQ = sum_k i^k a_k(nu) / x^k (10.17.1),
//   sigma = sqrt(2) cos(omega), delta = sqrt(2) sin(omega),
//   omega = x - (nu/2 + 1/4) pi.
//
// The bound holds in every rounding mode (each binary64 operation errs by
// less than 2^-52 relative, twice the round-to-nearest figure), so the
// caller may run it in its own environment; no intermediate result leaves
// the normal binary64 range, so no flag other than inexact is raised.  The
// bound is absolute, about 2^-48 A: relative to the envelope, so the
// rounding test fails only next to the zeros of the phase, which the slow
// path then decides.
//
// Domain: nu <= kHugeMaxOrder and x a binary32 value in [2^24, 2^128);
// false (out unspecified) elsewhere, and where the series does not reach its
// target within its terms (never for this domain, see huge_x.cpp).
#pragma once

#include <cstdint>

#include "fp/bounded.h"

namespace besself::detail {

inline constexpr double kHugeMinX = 0x1p24;
inline constexpr std::uint32_t kHugeMaxOrder = 64;

bool hankel_huge(std::uint32_t nu, double x, bool want_y, bounded<double>& out) noexcept;

}  // namespace besself::detail
