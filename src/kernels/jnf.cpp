// __ieee754_jnf: J_n(x) correctly rounded, for every int32 n and binary32 x.
//
// Reductions (DLMF 10.4.1, 10.11.1): J_{-n} = (-1)^n J_n and
// J_n(-x) = (-1)^n J_n(x), so only nu = |n| and |x| are evaluated and the
// sign is applied to the approximation before it is rounded (a directed
// rounding does not commute with negation).
#include <cmath>
#include <cstdint>

#include "besself_internal.h"
#include "bessel/methods.h"
#include "fp/ziv.h"
#include "kernels/order.h"

namespace besself::detail {
namespace {

approx j_fast(std::uint32_t nu, double x) noexcept {
  approx a;
  if (nu >= kAsymptoticMinOrder && j_large_fast(nu, x, a)) return a;
  if (nu <= kRecurrenceMaxOrder) return j_small_fast(nu, x);
  return a;  // above kRecurrenceMaxOrder j_large_fast always answers
}

}  // namespace
}  // namespace besself::detail

extern "C" __attribute__((visibility("default"))) float __ieee754_jnf(int n, float x) noexcept {
  using namespace besself::detail;
  if (std::isnan(x)) return x + x;  // quiet NaN out (invalid only for a signalling one)
  const std::uint32_t nu = order_magnitude(n);
  const bool negative = (nu & 1) != 0 && ((n < 0) != std::signbit(x));
  const float ax = std::fabs(x);
  if (std::isinf(ax)) return 0.0f;  // J_n(+-inf) = +0
  if (ax == 0.0f) {
    // J_0(0) = 1; otherwise the sign of the leading term (x/2)^n / n!.
    if (nu == 0) return 1.0f;
    return negative ? -0.0f : 0.0f;
  }
  const double xd = ax;
  const double s = negative ? -1.0 : 1.0;
  return ziv_round(
      [&] {
        approx a = j_fast(nu, xd);
        return approx{s * a.v, a.err};
      },
      // Slow paths: the large-order expansions where they reach double-double
      // accuracy (cheap), then the recurrences for orders they cover.
      [&](approx_dd& out) {
        if (nu < kAsymptoticMinOrder || !j_large_slow(nu, xd, out)) return false;
        if (s < 0) out.v = -out.v;
        return true;
      },
      [&](approx_dd& out) {
        if (nu > kRecurrenceMaxOrder) return false;
        out = j_small_slow(nu, xd);
        if (s < 0) out.v = -out.v;
        return true;
      });
}
