// SPDX-License-Identifier: MIT
// __ieee754_ynf: Y_n(x) correctly rounded, for every int32 n and binary32 x.
//
// Y_n is real for x > 0 only.  Y_{-n} = (-1)^n Y_n (DLMF 10.4.1).  Y_n(0+)
// is -inf for n >= 0 and for even n, +inf for odd negative n (DLMF 10.7.4
// with the symmetry).
#include <cmath>
#include <cstdint>

#include "besself_internal.h"
#include "fp/bits.h"
#include "fp/special.h"
#include "kernels/early.h"
#include "kernels/evaluate.h"
#include "kernels/order.h"

extern "C" __attribute__((visibility("default"))) float __ieee754_ynf(int n, float x) noexcept {
  using namespace besself::detail;
  const std::uint32_t nu = order_magnitude(n);
  // Odd nu and n negative, by bit operations (no branch on the sign).
  const bool negative = (nu & (static_cast<std::uint32_t>(n) >> 31)) != 0;
  // One test for every x but the positive finite ones, whose bits less one
  // are below those of FLT_MAX (zeros, negatives, infinities and NaNs are
  // not).
  if (to_bits(x) - 1u >= to_bits(0x1.fffffep127f)) {
    if (std::isnan(x)) return x + x;
    if (x == 0.0f) return pole(!negative);
    if (x < 0.0f) return invalid_nan();  // also -inf
    return 0.0f;                         // Y_n(+inf) = +0
  }
  if (y_huge(nu, x)) return round_contract_value(negative ? 0x1p131 : -0x1p131);
  return evaluate<y_any_mode, y_large<double>, y_small<double>, y_large<dd>, y_small<dd>, y_large_last,
                  y_small_last>(nu, x, negative);
}
