// SPDX-License-Identifier: MIT
// High-precision reference values of J_n(x) and Y_n(x) with GNU MPFR, for
// orders up to a few thousand and any binary32 x > 0:
//   - J_n for n <= x and Y_n always: forward recurrence (DLMF 10.6.1) from
//     mpfr_j0/mpfr_j1 or mpfr_y0/mpfr_y1 (stable for these; 200 bits of
//     headroom absorb the growth of rounding errors);
//   - J_n for n > x: Miller's backward recurrence from a start index where
//     J_N/J_n < 2^-400 (ratio bound J_k+1/J_k <= x/(2(k+1) - x) for
//     k + 1 > x), normalised by 1 = J_0 + 2 sum J_2k (DLMF 10.12.4).
// mpfr_jn and mpfr_yn are too slow near the turning point for n in the
// hundreds; the tests cross-check this reference against them where they
// are fast.
#pragma once

#include <mpfr.h>

#include <cstdint>

namespace besself::test {

inline constexpr mpfr_prec_t kRefPrec = 640;

// out = J_n(x) or Y_n(x) (fn 'j' or 'y'), out initialised by the caller.
void reference(char fn, std::uint32_t n, double x, mpfr_t out);

// Double approximations, for error ratios.
struct ref_pair {
  double j = 0, y = 0;
};
ref_pair reference_pair(std::uint32_t n, double x);

}  // namespace besself::test
