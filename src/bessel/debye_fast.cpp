// SPDX-License-Identifier: MIT
// Debye's 10.19.6 in binary64 for x > nu with T = tan(beta) <= 2 and
// x < 2^24, where few terms are needed (large nu T^3): the phase from a
// table and integer arithmetic instead of a double-double geometry, the
// sums with their term count chosen by comparisons of w alone, and a
// bound that holds in every rounding mode (bessel/any_mode.h runs it in the
// caller's environment).
//
// The phase.  With f(T) = T - atan T the Debye exponent is rho = nu f(T),
// below 2^24 here, and the result needs it to an ABSOLUTE error near 2^-45.
// At the table point c = i/128 nearest T (d = T - c, |d| <= 2^-8):
//   rho = nu f(c) + f'(c) h + R,   h = nu d = s - c nu,  s = nu T = sqrt(x^2 - nu^2),
//   R = nu (f(T) - f(c) - f'(c) d) = nu (g - atan r),   g = d / (1 + c^2),
//   r = (T - c) / (1 + c T) = g / (1 + c g)   (atan T = atan c + atan r),
//   g - atan r = c g r + (r - atan r)          (g - r = c g r exactly),
// with f'(c) = c^2 / (1 + c^2).  In quarter turns (times 2/pi), summed as
// one 64-bit fixed-point word modulo four quarter turns (units 2^-62):
// * nu f(c) 2/pi: the integer nu times the table's 96-bit fraction;
// * f'(c) h 2/pi (below 2^15.1): the slope, split in a 26-bit word F1 and
//   the rest F2, times h = hh_hi + hh_lo + sl, hh_hi a multiple of 2^-10:
//   F1 hh_hi exactly, a multiple of 2^-47, so an exact integer in the word;
//   the rest (below 2^-9) in binary64;
// * R 2/pi (below 2^6): binary64, no cancellation, added to that rest and
//   converted with a truncation below 2^-55.
// xi = rho - pi/4 (J) or xi - pi/2 (Y, whose 10.19.6 is J's at that angle)
// then goes to the 512-angle table in turns (debye_fast_parts.h,
// value_at), which leaves a remainder below pi/512 for two short
// polynomials: no reduction in floating point, no branch on the quadrant.
//
// Every rounding counts as 2^-52 of its result (kOpU, any mode); the exact
// steps are exact in any mode: products and differences whose result is
// representable, splits by masks or by adding and subtracting a constant.
#include <cmath>
#include <cstdint>

#include "bessel/debye.h"
#include "bessel/debye_fast_parts.h"
#include "bessel/debye_phase_table.h"
#include "fp/constants.h"
#include "fp/op_bound.h"

namespace besself::detail::large_order {
namespace {

using namespace debye_fast;

// F1 (kPhaseSlope[i][0]) is a multiple of 2^-37 from the first point the
// method uses (i >= 3, below), so F1 hh_hi is one of 2^-47.
constexpr bool slopes_on_grid() {
  for (int i = 3; i < kPhasePoints; ++i) {
    const double m = kPhaseSlope[i][0] * 0x1p37;
    if (m != static_cast<double>(static_cast<std::int64_t>(m))) return false;
  }
  return true;
}
static_assert(slopes_on_grid());

// Rounds to a multiple of 2^-10, within 2^-10 in any mode, for |v| < 2^41:
// v + kSplit10 lies in [2^42, 2^43), where binary64 has that spacing, and
// the subtraction is exact.
constexpr double kSplit10 = 0x1.8p42;

// The phase's error that does not grow with R, in quarter turns: the
// point's word (3 2^-62 + nu 2^-96), F's own error (2^-79 of F h < 2^15.1),
// the rest before R (three products and four sums below 2^-9.4: 7 kOpU
// of it), sl (2^-101.5 sh < 2^-76 times F < 1) and the truncating
// conversion (2^-55).  (The arctangent's omitted terms grow with R: they
// are charged with its error, below.)
constexpr double kPhaseFixedErr = 0x1.2p-55;
static_assert(kPhaseFixedErr > 3 * 0x1p-62 + 0x1p-72 + 0x1.1p-64 + 7 * kOpU * 0x1.8p-10 + 0x1p-76 + 0x1p-55);

// The bound in units of amp, as constants (under -frounding-math the
// compiler would not fold them): the evaluation (kValueErr), the phase
// error in radians times |P| + |Q| <= kPQMax, and the truncation, with
// A <= amp (1 + 2.77 kOpU) and the roundings of the bound itself covered
// by kSlack.  R's error (below) is 0x1.2p-47 of nt (|t1| + |e2|),
// nt = nu (2/pi) (1 + kOpU), plus the arctangent's omitted terms,
// kAtanShortRel of |e2| (debye_fast_parts.h; e2 within 2^-40 of its exact
// value).  The truncation is at most kTruncBound (add_terms_fixed).
constexpr double kPQMax = 1 + kPm1Max + kQMax;
constexpr double kSlack = 1 + 0x1p-40;
constexpr double kFixedErr = (kValueErr + kPQMax * kPiOver2Up * kPhaseFixedErr + kTruncBound) * kSlack;
// R's error relative to t1' + |e2a| (below): with |e2'| <= (1 + 2^-15)
// |e2a|, that is within 2^-46 of nt (|t1| + |e2|) 2^55 (1 + 2^-15).
constexpr double kRestErr55 = kPQMax * kPiOver2Up * (0x1.2p-47 + kAtanShortRel * (1 + 0x1p-40)) * 0x1p-55 *
                              (1 + 0x1p-45) * (1 + 0x1p-15) * kSlack;
constexpr double kTwoOverPi55 = kTwoOverPi.hi * 0x1p55;

}  // namespace

bool debye_above_fast(std::uint32_t nu, double x, bool is_j, bounded<double>& out) noexcept {
  const double nd = nu;
  if (!(x > nd) || !(x < 0x1p24)) return false;
  // a = x - nu, b = x + nu and S = a b = s^2 are exact: with g = ulp(x) <= 1
  // (x < 2^24), nu is a multiple of g, a < 2^24 g, b < 2^25 g, and S is a
  // multiple of g^2 below 2^49 g^2.
  const double a = x - nd, b = x + nd;
  const double s2 = a * b;
  const double sh = std::sqrt(s2);  // s (1 + e), |e| < kOpU
  const double inv_sh = 1.0 / sh, inv_nu = 1.0 / nd;
  const double t = sh * inv_nu;  // T within 3 kOpU
  if (!(t <= 2.0)) return false;
  // T > 1 exactly when s^2 > nu^2 (nu^2 is exact too): decided before the
  // root.
  const bool rev = s2 > nd * nd;
  // Debye 10.19.6 as in debye.h's debye_above: V_k = z^k D_k(y) with
  // z = -w, w = 1/(nu T^3), y = -T^2 (T <= 1), or z = w = 1/(nu T),
  // y = -1/T^2 (T > 1, the reversed polynomials); w and y within 10 kOpU
  // (and |y| within 6 kOpU of 1 at most above 1: covered, like w's error,
  // by the margins of the terms' bounds).
  // (1/T^2 = (nu/s)^2: no division.)
  const double it = nd * inv_sh;
  const double it2 = it * it;
  const double w = inv_sh * (rev ? 1.0 : it2);
  if (!(w <= kMaxW)) return false;
  double pm1 = 0.0, nq = 0.0;
  if (rev) {
    add_terms_fixed<1>(kHorner.c[1], w, w, -it2, 1.0, pm1, nq);
  } else {
    add_terms_fixed<1>(kHorner.c[0], w, -w, -(t * t), 1.0, pm1, nq);
  }
  // A P and -A Q for value_at, beside the phase.
  const double amp = std::sqrt(kTwoOverPi.hi * inv_sh);
  const double ap = amp * (1.0 + pm1), aq = amp * nq;

  // The phase.  i = round(128 t) (truncating conversion of a positive
  // value: |T - c| <= 2^-8 (1 + 2^-30)); c nu = i (nu/128) is exact (9 + 24
  // bits) and hh = sh - c nu too (Sterbenz: w <= kMaxW gives T > 2^-5.44,
  // so c >= 3/128 and T / c lies in [5/6, 7/6]); |hh| < 2^16.01.
  const int i = static_cast<int>(sh * (kPhaseSteps * inv_nu) + 0.5);
  const double c = i * (1.0 / kPhaseSteps);
  const double sl = sqrt_low(s2, sh, inv_sh);
  const double hh = sh - i * (nd * (1.0 / kPhaseSteps));
  const double hh_hi = (hh + kSplit10) - kSplit10, hh_lo = hh - hh_hi;  // both exact, |hh_lo| < 2^-10
  // F1 hh_hi: 26 bits times at most 27 (|hh_hi| 2^10 < 2^27), exact.
  const double* slope = kPhaseSlope[i];
  const double p1 = slope[0] * hh_hi;
  const double lin_lo = slope[0] * hh_lo + (slope[1] * hh + slope[0] * sl);
  // R 2/pi = nt (t1 + e2), t1 = c g r, e2 = r - atan r, with
  // r = h / (nu + c s) (= (T - c)/(1 + c T)) and g = (h / nu) / (1 + c^2)
  // beside it, in units of 2^-55 (the word's conversion below; nt55 =
  // nt 2^55): t1' = ((nt55 c) g) r and e2' = e2a + e2b, e2a = m / 3,
  // e2b = (m z) (z / 7 - 1 / 5), m = (nt55 r) z, z = r^2 (r - atan r to
  // its term in r^7, kAtanShortRel), added last: after r only z, m and
  // three roundings remain.  Relative errors in kOpU: h = hh + sl 1,
  // nu + c sh 3 (sh's own error is one of s, and c s < nu + c s), r 5;
  // h/nu 3, g 4.5; nt55 1.5, nt55 c 2.5, t1' 13; nt55 r 7.5, z 11, m 19.5,
  // e2a 21, e2b 35 of |e2b| < 2^-15.7 |e2a|; the three sums 3: below 25
  // (t1' + |e2'|); the sums with lin_lo add kOpU of it: within 0x1.2p-47
  // (36 kOpU) of nt (|t1| + |e2|) 2^55 in all.
  const double h = hh + sl;
  const double r = h / (nd + i * (sh * (1.0 / kPhaseSteps)));  // c sh = i (sh/128): one product after i
  const double g = (h * inv_nu) * kPhaseInv[i];
  const double nt55 = nd * kTwoOverPi55;
  const double t1 = ((nt55 * c) * g) * r;
  const double z = r * r, m = (nt55 * r) * z;
  const double e2 = m * kInvOdd[1].hi;
  const double rest55 = ((t1 + lin_lo * 0x1p55) + e2) + (m * z) * (z * kInvOdd[3].hi - kInvOdd[2].hi);
  // The word: the point's phase, F1 hh_hi (|p1| 2^47 < 2^62.1) and the rest
  // (|rest| < 2^7), less an eighth turn (pi/4), and a quarter more for Y;
  // all but the rest summed first.
  const std::uint64_t phi = (phase_of_point(nu, i) +
                             (static_cast<std::uint64_t>(static_cast<std::int64_t>(p1 * 0x1p47)) << 15) -
                             (is_j ? kEighthTurn : kEighthTurn + kQuarterTurn)) +
                            (static_cast<std::uint64_t>(static_cast<std::int64_t>(rest55)) << 7);
  // J = A (P cos xi + Q sin xi), Y = A (P sin xi - Q cos xi): both
  // A (P cos theta + Q sin theta) with theta the word's angle.
  out.v = value_at(phi, ap, aq);
  // t1' >= 0: g and r have one sign (1 + c g > 0), and a product of two
  // numbers of one sign rounds to a non-negative one in any mode.
  out.err = amp * (kFixedErr + kRestErr55 * (t1 + std::fabs(e2)));
  return true;
}

}  // namespace besself::detail::large_order
