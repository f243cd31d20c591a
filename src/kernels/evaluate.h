// The evaluation shared by the two kernels: method dispatch by order, and
// Ziv's rounding of the signed value.
#pragma once

#include <cstdint>

#include "bessel/methods.h"
#include "fp/ziv.h"

namespace besself::detail {

// The methods of one function (J or Y), as methods.h names them.
struct j_methods {
  static bool large_fast(std::uint32_t nu, double x, approx& a) noexcept { return j_large_fast(nu, x, a); }
  static bool large_slow(std::uint32_t nu, double x, approx_dd& a) noexcept { return j_large_slow(nu, x, a); }
  static approx small_fast(std::uint32_t nu, double x) noexcept { return j_small_fast(nu, x); }
  static approx_dd small_slow(std::uint32_t nu, double x) noexcept { return j_small_slow(nu, x); }
};
struct y_methods {
  static bool large_fast(std::uint32_t nu, double x, approx& a) noexcept { return y_large_fast(nu, x, a); }
  static bool large_slow(std::uint32_t nu, double x, approx_dd& a) noexcept { return y_large_slow(nu, x, a); }
  static approx small_fast(std::uint32_t nu, double x) noexcept { return y_small_fast(nu, x); }
  static approx_dd small_slow(std::uint32_t nu, double x) noexcept { return y_small_slow(nu, x); }
};

// C_nu(x), or -C_nu(x) when negative, correctly rounded in the caller's mode
// (nu >= 0, finite x > 0).  The sign is applied to the approximation before
// rounding: a directed rounding does not commute with negation.
//
// Fast path: the large-order expansions from kAsymptoticMinOrder on where
// they answer, else the recurrences (which cover every x up to
// kRecurrenceMaxOrder; above it the expansions always answer).  Slow paths in
// turn: the expansions where they reach double-double accuracy (cheap), then
// the recurrences for the orders they cover.
template <class M>
inline float evaluate(std::uint32_t nu, double x, bool negative) noexcept {
  const double s = negative ? -1.0 : 1.0;
  return ziv_round(
      [&] {
        approx a;
        if (!(nu >= kAsymptoticMinOrder && M::large_fast(nu, x, a))) a = M::small_fast(nu, x);
        return approx{s * a.v, a.err};
      },
      [&](approx_dd& out) {
        if (nu < kAsymptoticMinOrder || !M::large_slow(nu, x, out)) return false;
        if (negative) out.v = -out.v;
        return true;
      },
      [&](approx_dd& out) {
        if (nu > kRecurrenceMaxOrder) return false;
        out = M::small_slow(nu, x);
        if (negative) out.v = -out.v;
        return true;
      });
}

}  // namespace besself::detail
