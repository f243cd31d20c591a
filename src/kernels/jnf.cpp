// SPDX-License-Identifier: MIT
// __ieee754_jnf: J_n(x) correctly rounded, for every int32 n and binary32 x.
//
// Reductions (DLMF 10.4.1, 10.11.1): J_{-n} = (-1)^n J_n and
// J_n(-x) = (-1)^n J_n(x), so only nu = |n| and |x| are evaluated.
#include <cmath>
#include <cstdint>

#include "besself_internal.h"
#include "fp/bits.h"
#include "kernels/early.h"
#include "kernels/evaluate.h"
#include "kernels/order.h"

extern "C" __attribute__((visibility("default"))) float __ieee754_jnf(int n, float x) noexcept {
  using namespace besself::detail;
  const std::uint32_t nu = order_magnitude(n);
  // Odd nu and exactly one of n, x negative, by bit operations: a branch on
  // the signs would be unpredictable over mixed arguments.
  const bool negative = (nu & ((static_cast<std::uint32_t>(n) ^ to_bits(x)) >> 31)) != 0;
  const float ax = std::fabs(x);
  // One test for the three special kinds of x: |x| is zero, infinite or
  // NaN exactly when its bits less one are not below those of FLT_MAX.
  if (to_bits(ax) - 1u >= to_bits(0x1.fffffep127f)) {
    if (std::isnan(x)) return x + x;  // quiet NaN out (invalid only for a signalling one)
    if (std::isinf(ax)) return 0.0f;  // J_n(+-inf) = +0
    // J_0(0) = 1; otherwise the sign of the leading term (x/2)^n / n!.
    if (nu == 0) return 1.0f;
    return negative ? -0.0f : 0.0f;
  }
  if (j_negligible(nu, ax)) return round_contract_value(negative ? -0x1p-152 : 0x1p-152);
  return evaluate<j_any_mode, j_large<double>, j_small<double>, j_large<dd>, j_small<dd>, j_large_last,
                  j_small_last>(nu, ax, negative);
}
