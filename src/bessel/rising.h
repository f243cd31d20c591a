// SPDX-License-Identifier: MIT
// The rising-precision last path: J_nu(x) or Y_nu(x) in ball arithmetic on
// multi-word numbers (fp/mw.h) of about 64 `words` bits, for the rounding
// driver's loop after every fixed-precision method left the rounding
// undecided (fp/ziv.h).
#pragma once

#include <cstdint>

#include "fp/bounded.h"
#include "fp/dd.h"
#include "fp/mw.h"

namespace besself::detail {

class fp_env_guard;

// The domain of bessel/rising.cpp: every order up to kRisingMaxOrder and
// every finite x > 0, by Hankel's expansion from kRisingHankelMinX where
// its terms get small enough, else by the power series.  For larger orders
// (up to 2^31) Hankel's expansion only, where x is far enough out: 2.885 x
// >= 64 words + 3 nu^2/x + 192 and the working precision, 64 words + 0.725
// nu^2/x + log2 x + 64 bits, within kMwMaxLimbs limbs (so x >= about
// nu^2/4800 at 4 words); elsewhere the rising path does not apply (false).
inline constexpr std::uint32_t kRisingMaxOrder = 1000;
inline constexpr double kRisingHankelMinX = 64.0;

// C_nu(x) (Y when is_y, else J), nu <= kRisingMaxOrder, finite x > 0:
// true with out's bound rigorous and, beyond the error of
// rounding to a double-double (2^-52 of its low word), at most about
// 2^(-64 words) of the series' scale; false outside the domain or when
// words > kRisingMaxWords.
bool rising_bessel(bool is_y, std::uint32_t nu, double x, int words, bounded<dd>& out) noexcept;
// The driver's loop of rising precision (fp/ziv.h, rising_round) on
// rising_bessel, out of line: one copy for both kernels.
bool rising_decide(fp_env_guard& env, bool is_y, std::uint32_t nu, double x, bool negative, double& point,
                   bounded<dd>& best, bool& have) noexcept;
// The same as a ball, before the contract's exits and the rounding to a
// double-double: within 2^(-64 words) of the series' scale.
bool rising_bessel_ball(bool is_y, std::uint32_t nu, double x, int words, ball& out) noexcept;

}  // namespace besself::detail
