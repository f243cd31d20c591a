// SPDX-License-Identifier: MIT
// J_nu(x) and Y_nu(x) for large orders at a cost independent of nu: the
// choice among Debye's expansions away from the turning point
// (bessel/debye.h), Olver's uniform expansion near it (bessel/uniform.h),
// and early underflow/overflow returns below it (regions in large_order.h).
#include "fp/cold.h"
#include "bessel/large_order.h"

#include <cmath>
#include <cstdint>

#include "bessel/debye.h"
#include "bessel/debye_below_table.h"
#include "bessel/geometry.h"
#include "bessel/methods.h"
#include "bessel/turning.h"
#include "bessel/uniform.h"
#include "elementary/elementary.h"
#include "fp/bounded.h"
#include "fp/precision.h"
#include "fp/ziv_probe.h"

namespace besself::detail {
namespace large_order {

// Y's truncation bound below the turning point (its proof: debye.h); once
// per accepted sum, built for size.
[[gnu::cold]] int debye_below_piece(double t) noexcept {
  // Pieces [p, 1.5 p) and [1.5 p, 2 p), p = 2^e, of v = t below t = 1/2 and
  // of v = 1 - t (exact) from t = 1/2 on; v = 1/2 closes [3/8, 1/2].
  const bool high = t >= 0.5;
  const double v = high ? 1.0 - t : t;
  if (!(v >= (high ? 0x1p-11 : 0x1p-9) && v <= 0.5)) return -1;
  int e = -2;
  double p = 0.25;
  while (v < p) {
    p *= 0.5;
    --e;
  }
  const int upper = v >= 1.5 * p;
  return high ? kDebyeBelowLowPieces + 2 * (-2 - e) + 1 - upper : 2 * (e + 9) + upper;
}
// A B^(k-1), A = 1 + a/16, B = 1 + b/128 (exact), rounded up (k - 1
// products of relative error u each).
[[gnu::cold]] double debye_below_variation(int piece, int k) noexcept {
  const double b = 1.0 + kDebyeBelowVar[piece][1] * 0x1p-7;
  double c = 1.0 + kDebyeBelowVar[piece][0] * 0x1p-4;
  for (int i = 1; i < k; ++i) c *= b;
  return c * (1 + 0x1p-45);
}
[[gnu::cold]] double debye_below_y_remainder(double t, int k, double m1, double mk) noexcept {
  const int piece = debye_below_piece(t);
  if (piece < 0) return HUGE_VAL;
  const double c1 = debye_below_variation(piece, 1);
  if (!(c1 * m1 <= 0.5)) return HUGE_VAL;
  return (1.0 + 2.0 * debye_below_variation(piece, k) * (1.0 + 4.0 * c1 * m1) * (1 + 0x1p-50)) * mk * (1 + 0x1p-50);
}

namespace {

// Whether rho > cut for x < nu, from binary64 estimates: nu t^3 / 3 is a
// lower bound (atanh t - t = t^3/3 + t^5/5 + ...), tried first as
// m^3 > 9 cut^2 nu^4 with m = nu^2 - x^2 = nu^2 t^2 (no division, no root:
// the common case); for t > 1/2 then nu (log((1 + t) nu/x) - t) with a
// relative error below 2^-40 (cancellation at most 12).  Rounding errors
// (a few dozen 2^-52, in any mode) stay far below the margin of 1/2 used by
// the caller.
bool rho_below_exceeds(double nd, double x, double cut) noexcept {
  const double m = (nd - x) * (nd + x), n2 = nd * nd;
  if (m * m * m > 9.0 * (cut * cut) * (n2 * n2)) return true;
  const double t = std::sqrt(m / n2);
  if (t <= 0.5) return false;
  return nd * (log((1.0 + t) * nd / x) - t) * (1.0 - 0x1p-40) > cut;
}

template <class T>
bool early_return(bool is_j, bounded<T>& out, double& env) noexcept {
  // J_nu > 0 and Y_nu < 0 on (0, nu] (no zeros there, DLMF 10.21.3).
  out.v = is_j ? T(0x1p-152) : T(-0x1p131);
  out.err = 0.0;
  env = 0.0;
  return true;
}

// The general choice (out of line: the common answers of large() below
// then need no stack frame for it).
template <class T>
[[gnu::noinline]] bool evaluate(std::uint32_t nu, double x, bool is_j, bounded<T>& out, double& env) noexcept {
  const double nd = nu;
  const double rho_cut = is_j ? kRhoUnderflowJ : kRhoOverflowY;
  // On the binary64 path any_mode() has made this test already.
  if (!is_binary64<T> && x < nd && rho_below_exceeds(nd, x, rho_cut + 0.5)) return early_return<T>(is_j, out, env);
  geometry g;
  if constexpr (is_binary64<T>) {
    // Past q = 1/16 above the turning point (x^2 > (17/16) nu^2) the series
    // geometry declines: the table-driven one is tried first there.
    const bool far_above = x * x > 1.0625 * (nd * nd);
    if (!(far_above ? make_geometry_above_fast(nu, x, g)
                    : make_geometry_fast(nu, x, g) || make_geometry_above_fast(nu, x, g)))
      g = make_geometry(nu, x);
  } else {
    g = make_geometry(nu, x);
  }
  if (g.below && g.rho.hi > rho_cut) return early_return<T>(is_j, out, env);
  // The fast methods take Debye's expansions from rho = kRhoDebyeFast on
  // (three times cheaper than the uniform expansion there): their terms fall
  // like k / (2 rho) and reach kTermTol within the twenty available.
  // The slow ones from kRhoDebyeSlow on, for their cost.  Where Debye's
  // sums decline (their terms stop falling fast enough), the uniform
  // expansion is tried, and the other way round.
  const double rho_debye = is_binary64<T> ? kRhoDebyeFast : kRhoDebyeSlow;
  const auto debye = [&] {
    return g.below ? debye_below<T>(g, nd, x, is_j, out, env) : debye_above<T>(nu, x, g, is_j, out, env);
  };
  if (g.q.hi != 0.0 && g.rho.hi >= rho_debye && debye()) return true;
  if constexpr (is_binary64<T>) {
    // rho <= 30.5: the uniform expansion with the piecewise coefficients
    // (bessel/turning.h), for every zeta there; the Maclaurin sums below
    // reach |zeta| <= kZetaMax only (rho < 30 from nu = 128 on), at half
    // the speed.  (Orders below kAsymptoticMinOrder come here after
    // turning_fast has declined.)
    if (nu >= kAsymptoticMinOrder && turning_large(nu, g, !is_j, out, env)) return true;
  }
  if (uniform<T>(g, nd, is_j, out, env)) return true;
  // Where only the recurrences would follow, a slow Debye sum that cannot
  // be accepted is not even dry-run (kRhoDebyeNever).
  if (!is_binary64<T> && nd <= kRecurrenceMaxOrder && g.rho.hi < kRhoDebyeNever) return false;
  return g.q.hi != 0.0 && g.rho.hi < rho_debye && debye();
}

// The part of the fast methods whose bounds hold in every rounding mode,
// which the driver runs first (bessel/any_mode.h): the early returns below
// the turning point (exact answers; the test's roundings stay far below its
// margin in any mode) and the binary64 Debye sums with the table-driven
// phase above it.
bool any_mode(std::uint32_t nu, double x, bool is_j, bounded<double>& out) noexcept {
  const double nd = nu;
  if (x < nd) {
    double env;
    return rho_below_exceeds(nd, x, (is_j ? kRhoUnderflowJ : kRhoOverflowY) + 0.5) &&
           early_return<double>(is_j, out, env);
  }
  // Beyond T = 2 (x^2 > 5 nu^2) it declines: not tried.
  return !(x * x > 5.0 * (nd * nd)) && debye_above_fast(nu, x, is_j, out);
}

template <class T>
bool large(std::uint32_t nu, double x, bool is_j, bounded<T>& out) noexcept {
  double env = 0.0;
  bool ok;
  if constexpr (is_binary64<T>) {
    // From kAsymptoticMinOrder on the driver has tried any_mode() first
    // (and where it declined, so would the same tests here); the smaller
    // orders come here where kernels/evaluate.h says so (turning_first,
    // debye_beyond_answers).
    // The fast Debye bound is useful at these orders (below 2^-44 of the
    // envelope).  Beyond T = 2 (x^2 > 5 nu^2, exact: x^2 has 48 bits, 5 nu^2
    // at most 51 for nu < 2^24, and larger orders fail both methods' x <
    // 2^24) the binary64 sums with the exact-parts phase instead.
    const double nd = nu;
    const bool beyond = x * x > 5.0 * (nd * nd);
    if (!beyond && nu < kAsymptoticMinOrder && debye_above_fast(nu, x, is_j, out)) return true;
    ok = (beyond && debye_beyond_fast(nu, x, is_j, out, env)) || evaluate<T>(nu, x, is_j, out, env);
  } else {
    ok = evaluate<T>(nu, x, is_j, out, env);
  }
  if constexpr (is_binary64<T>) {
    if (nu > kRecurrenceMaxOrder && !ok) {
      // Cannot happen for nu > 1000 (the uniform expansion covers the band);
      // an honest catch-all that sends the kernel to the slow path.
      out = {0.0, 0x1p1000};
      return true;
    }
  }
  if (!ok) return false;
  return nu > kRecurrenceMaxOrder || out.err <= kUsefulBound<T> * env;
}

// The last method, after every other enclosure left the rounding undecided.
// For x > nu where Debye's 10.19.6 applies (rho >= kRhoDebye): its sums,
// phase and bound in triple-double (debye_above_precise).  Elsewhere (x < nu
// up to the early returns, and x > nu with rho < kRhoDebye: the transition band
// and beyond it) the same choice as the slow methods (the uniform
// expansion, else Debye's), on the triple-double geometry: there the
// double-double methods' error comes mostly from rho and t_A (about
// nu 2^-100 of the envelope from the closed forms of rho, 2^-90 from its
// series and the cube root), which make_geometry_precise takes down to the
// sums' and Airy functions' own, whatever nu; the sums and the Airy
// functions are triple-double too (uniform_precise), and so at x = nu
// (t_A = 0) as well.  Below the turning point, where the uniform expansion
// declines (|zeta| > kZetaMax, nu < 512), Debye's 10.19.3 in double-double
// on the triple-double geometry.  The sums keep the truncation bounds of
// debye.h and uniform.h.
bool last(std::uint32_t nu, double x, bool is_j, bounded<dd>& out) noexcept {
  const double nd = nu;
  double env = 0.0;
  bool ok = false;
  const geometry g0 = x > nd ? make_geometry(nu, x) : geometry{};
  if (x > nd && g0.rho.hi >= kRhoDebye) {
    ok = debye_above_precise(nu, x, is_j, out, env);
  } else {
    const double rho_cut = is_j ? kRhoUnderflowJ : kRhoOverflowY;
    if (x < nd && rho_below_exceeds(nd, x, rho_cut + 0.5)) return false;  // an exact early answer
    geometry_td gt;
    const geometry g = make_geometry_precise(nu, x, gt);
    if (g.below && g.rho.hi > rho_cut) return false;
    ok = uniform_precise(gt, g.below, nd, is_j, out, env) ||
         (g.below ? debye_below<dd>(g, nd, x, is_j, out, env) : x > nd && debye_above_precise(nu, x, is_j, out, env));
  }
  // Up to kRecurrenceMaxOrder the recurrences' last method follows; this
  // one answers there only where it is the sharper one.
  if (!ok || (nu <= kRecurrenceMaxOrder && !(out.err <= 0x1p-90 * env))) return false;
  probe_last_method();
  return true;
}

}  // namespace
}  // namespace large_order

[[gnu::cold]] bool j_large_last(std::uint32_t nu, double x, bounded<dd>& out) noexcept {
  return large_order::last(nu, x, true, out);
}
[[gnu::cold]] bool y_large_last(std::uint32_t nu, double x, bounded<dd>& out) noexcept {
  return large_order::last(nu, x, false, out);
}

bool j_large_any_mode(std::uint32_t nu, double x, bounded<double>& out) noexcept {
  return large_order::any_mode(nu, x, true, out);
}
bool y_large_any_mode(std::uint32_t nu, double x, bounded<double>& out) noexcept {
  return large_order::any_mode(nu, x, false, out);
}

template <class T>
bool j_large(std::uint32_t nu, double x, bounded<T>& out) noexcept {
  return large_order::large<T>(nu, x, true, out);
}
template <class T>
bool y_large(std::uint32_t nu, double x, bounded<T>& out) noexcept {
  return large_order::large<T>(nu, x, false, out);
}

// The double-double instances and the last method serve the slow path
// alone: cold, hence built for size (small_order.cpp).
template bool j_large<double>(std::uint32_t, double, bounded<double>&) noexcept;
template BESSELF_COLD_INSTANCE bool j_large<dd>(std::uint32_t, double, bounded<dd>&) noexcept;
template bool y_large<double>(std::uint32_t, double, bounded<double>&) noexcept;
template BESSELF_COLD_INSTANCE bool y_large<dd>(std::uint32_t, double, bounded<dd>&) noexcept;
template BESSELF_COLD_INSTANCE bool large_order::debye_below<dd>(const large_order::geometry&, double, double, bool,
                                                         bounded<dd>&, double&) noexcept;
template BESSELF_COLD_INSTANCE bool large_order::debye_above<dd>(std::uint32_t, double, const large_order::geometry&, bool,
                                                         bounded<dd>&, double&) noexcept;
template BESSELF_COLD_INSTANCE bool large_order::uniform<dd>(const large_order::geometry&, double, bool, bounded<dd>&,
                                                     double&) noexcept;
template BESSELF_COLD_INSTANCE large_order::uniform_sums<dd> large_order::uniform_sums_of<dd>(double, const dd&,
                                                                                      double) noexcept;

}  // namespace besself::detail
