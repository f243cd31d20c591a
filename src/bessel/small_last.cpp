// SPDX-License-Identifier: MIT
// The last method for orders nu <= kRecurrenceMaxOrder, after every other
// enclosure left the rounding undecided: the contract's early exits as
// bessel/small_order.cpp decides them (facts F2-F4: bessel/recurrence_bounds.h),
// then the rising-precision path's evaluation (bessel/rising.h: the power
// series, DLMF 10.2.2 and 10.8.1, or Hankel's expansion, 10.17.3-4, in ball
// arithmetic) at 3 words, 192 bits, whose bound is rigorous and near
// 2^-250 of the value's scale, against about 2^-95 for the double-double
// methods.  Written for a simple proof, not for speed.
#include <cmath>
#include <cstdint>

#include "bessel/methods.h"
#include "bessel/recurrence_bounds.h"
#include "bessel/rising.h"
#include "elementary/elementary.h"
#include "fp/ziv_probe.h"

namespace besself::detail {
namespace {

constexpr int kLastWords = 3;

}  // namespace

bool j_small_last(std::uint32_t nu, double x, bounded<dd>& out) noexcept {
  if (nu > kRecurrenceMaxOrder) return false;
  probe_last_method();
  // Siegel's bound (F4): |J_nu(x)| < 2^-152.
  if (nu > x && nu >= 2 && small_order::log_siegel_bound(nu, x) < -105.36) {
    out = {dd(0x1p-152), 0.0};
    return true;
  }
  return rising_bessel(false, nu, x, kLastWords, out);
}

bool y_small_last(std::uint32_t nu, double x, bounded<dd>& out) noexcept {
  if (nu > kRecurrenceMaxOrder) return false;
  probe_last_method();
  // small_order.cpp's early overflow: |Y_n| >= 2/(pi x J_n-1) (F2, F3) with
  // Siegel's bound (F4) on J_n-1.
  if (nu >= 2 && nu - 1 >= x) {
    const double lx = detail::log(x);
    const double lower = -0.4517 - (lx + std::fabs(lx) * 0x1p-50) - small_order::log_siegel_bound(nu - 1, x);
    if (lower > 90.81) {
      out = {dd(-0x1p131), 0.0};
      return true;
    }
  }
  return rising_bessel(true, nu, x, kLastWords, out);
}

}  // namespace besself::detail
