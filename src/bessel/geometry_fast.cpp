// SPDX-License-Identifier: MIT
// The large-order geometry for the fast methods where the binary64 series of
// make_geometry_fast does not reach: x > nu with q = T^2 > 1/16 or rho > 8
// (T = tan(beta)).  The Debye exponent rho = nu (T - atan T) is the phase there and
// needs an ABSOLUTE error far below one (it reaches nu 0.68 at x = 2 nu), so
// it is formed as a double-double, but from cheap parts: the exact
// x^2 - nu^2, one table-driven arctangent whose tail is a binary64
// polynomial, and a Cody-Waite reduction by pi/2 for quotients below 2^32
// (the tables kAtan64ths, kAtan64thsComplement and kPiOver2CodyWaite32 of
// fp/constants.h).
//
// Round-to-nearest throughout (error-free transformations: the fast methods
// run under the kernels' fp_env_guard unless the caller rounds to nearest);
// u = 2^-53, and the plain binary64 steps are charged 2u each.  dd operation
// bounds from fp/dd.h: add 3u^2, dd times double 2u^2, mul 5u^2, div 16u^2,
// sqrt 6u^2.
#include <cmath>

#include "bessel/geometry.h"
#include "elementary/elementary.h"
#include "fp/constants.h"
#include "fp/precision.h"

namespace besself::detail::large_order {
namespace {

constexpr double u2 = precision<dd>::u;          // u^2
constexpr double e52 = 2 * precision<double>::op;  // one binary64 operation, charged twice
constexpr int kAtanSteps = 64;                     // the table's points i / 64

// a / b for b > 0 by Dekker's division with one correction: q1 = a.hi/b.hi,
// whose remainder a.hi - q1 b.hi is exact (p.hi is within 2u of a.hi,
// Sterbenz; the remainder of a rounded quotient is representable); adding
// a.lo and subtracting q1 b.lo round by <= 6u^2 |a|, and the correction
// rem / b.hi ignores b.lo and rounds: 2u of a correction <= 3u |a/b|.
// Relative error < 16u^2, like fp/dd.h's division, at half its cost.
dd div_dd(dd a, dd b) noexcept {
  const double q1 = a.hi / b.hi;
  const dd p = two_prod(q1, b.hi);
  const double rem = (((a.hi - p.hi) - p.lo) + a.lo) - q1 * b.lo;
  return fast_two_sum(q1, rem / b.hi);
}

// atan(r) - r for |r| <= 2^-7 (1 + 2^-43): r^3 p(r^2) with
// p(z) = -1/3 + z/5 - z^2/7 + z^3/9 - z^4/11 (kInvOdd, each within u),
// truncation |r|^13 / 13 < 2^-94.
// The value is <= 2^-22.5; evaluated in binary64 on r.hi (relative error
// of r.hi^3 3u, then z r.hi two roundings, p with |z| <= 2^-14 about three,
// the product one): <= 10 2^-52 relative, < 2^-71.8 absolute.
double atan_tail(double r) noexcept {
  const double z = r * r;
  const double p = -kInvOdd[1].hi + z * (kInvOdd[2].hi + z * (-kInvOdd[3].hi + z * (kInvOdd[4].hi - z * kInvOdd[5].hi)));
  return (z * r) * p;
}

// The absolute error of nu atan T over nu (derivation in the function below).
constexpr double kAtanErr = 0x1.7p-72;  // > 2^-71.7

}  // namespace

// x > nu, x < 2^32: x -+ nu are then exact, and rho <= x keeps the quotient
// of debye_phase_fast's reduction below 2^32.
bool make_geometry_above_fast(std::uint32_t nu, double x, geometry& g) noexcept {
  if (!(x > static_cast<double>(nu)) || x >= 0x1p32) return false;
  const double nd = nu;
  g = geometry{};
  g.below = false;
  // x -+ nu are exact: both operands are multiples of ulp(x) or of 1, and the
  // results need fewer than 53 bits (x < 2^32, or x < 2^24 and nu < x).
  const double a = x - nd, b = x + nd;
  // s = nu T = sqrt(x^2 - nu^2): the product exactly, its root 6u^2.
  const dd s = sqrt(two_prod(a, b));
  // T and q = T^2 in binary64 for the sums: T = s.hi / nu (s.hi carries u,
  // the division 2^-52), q three roundings more.
  const double th = s.hi / nd;
  g.t = dd(th);
  g.t_rel = 2 * e52;
  g.q = dd(th * th);
  g.q_rel = 5 * e52;
  // atan T from the table at c = i/64 nearest A = T (T <= 1) or 1/T (T > 1):
  // atan A = atan c + atan r, r = (A - c)/(1 + A c) (A c >= 0), i.e.
  //   T <= 1: r = (s - c nu)/(nu + c s),  T > 1: r = (nu - c s)/(s + c nu),
  // with |A - c| <= 2^-7 + 2^-51 (A from binary64 quotients), so
  // |r| <= 2^-7 (1 + 2^-43).  c nu is exact (7 + 31 bits); c s is a dd
  // product (2u^2).  The numerator's absolute error (s's 6u^2, c s's 2u^2,
  // the subtraction's 2u^2) is at most 8u^2 of the denominator, which is
  // >= max(nu, s); the denominator's relative error is <= 10u^2 and the
  // division's 16u^2: |error of r| <= 8u^2 + 26u^2 |r| < 2^-102.9.
  const bool inv = th > 1.0;
  const double av = inv ? nd / s.hi : th;
  const int i = static_cast<int>(av * kAtanSteps + 0.5);
  const double c = static_cast<double>(i) * (1.0 / kAtanSteps);  // exact
  const dd cs = s * c;
  const double cn = c * nd;
  const dd r = inv ? div_dd(nd - cs, s + cn) : div_dd(s - cn, cs + nd);
  // nu atan T = nu C + nu atan r (T <= 1) or nu C - nu atan r (T > 1), with
  // C = atan c or pi/2 - atan c from the table (2^-106 relative).
  //   nu atan r: r + tail (2u^2 of r) times the exact nu (2u^2), with the
  //   errors of r (2^-102.9), of the tail (2^-71.8) and its truncation
  //   (2^-94): nu 2^-71.7 at most.
  //   nu C: 2^-106 + 2u^2 of nu pi/2: nu 2^-103.
  // rho = s - nu atan T then costs two dd additions, 3u^2 of their results
  // (each <= s + nu pi/2), on top of s's 6u^2 s.
  const dd nr = (r + atan_tail(r.hi)) * nd;
  const dd nc = (inv ? kAtan64thsComplement[i] : kAtan64ths[i]) * nd;
  g.rho = inv ? (s - nc) + nr : (s - nc) - nr;
  g.rho_err = (nd * kAtanErr + 6 * u2 * s.hi + 6 * u2 * (s.hi + 2 * nd)) * (1 + 0x1p-40);
  return true;
}

// Cosine and sine of xi = rho - pi/4 from the fast geometry: rho = k pi/2 + r
// by Cody-Waite with the 21-bit words of kPiOver2CodyWaite32 (k < 2^32, so
// each k w_j for j < 3 is exact; the fourth product rounds by 2^-53 of
// k w_3 < 2^-33, and the four words miss pi/2 by 2^-115: 2^-86 + 2^-83).  rho.hi - k w_0
// is exact (Sterbenz: the two are within a factor 2 for k >= 1); the other
// words, rho.lo and the rounding of the running sum (a double-double of
// magnitude below 2^13, 2u^2 each) add < 2^-90.  So the reduction errs by
// < 2^-82 on top of rho_err.  |r| <= pi/4 + 2^-20 < 0.8 (k from the binary64
// product rho.hi 2/pi, relative error 2^-52 of rho < 2^33).
//   sin and cos of r: 1.63u relative each (elementary.h), 2^-52.29
//   absolute; the rotation by pi/4, (c + s)/sqrt 2 in binary64: the input
//   errors times sqrt 2 / sqrt 2 ... at most 2^-51.8, plus two roundings of
//   a value <= 1 (2^-51): < 2^-50.3 for each of cos xi, sin xi.
phase debye_phase_fast(const geometry& g) noexcept {
  const double kd = std::nearbyint(g.rho.hi * kTwoOverPi.hi);
  const double y1 = g.rho.hi - kd * kPiOver2CodyWaite32[0];
  dd z = two_sum(y1, -kd * kPiOver2CodyWaite32[1]);
  z = z + g.rho.lo;
  z = z - kd * kPiOver2CodyWaite32[2];
  z = z - kd * kPiOver2CodyWaite32[3];
  double s, c;
  sincos_reduced(z, s, c);
  // Quarter turns: k mod 4 from the exact integer kd < 2^32.
  switch (static_cast<unsigned>(static_cast<std::uint64_t>(kd) & 3u)) {
    case 1: { const double tmp = c; c = -s; s = tmp; break; }
    case 2: c = -c; s = -s; break;
    case 3: { const double tmp = c; c = s; s = -tmp; break; }
    default: break;
  }
  phase p;
  p.c = dd((c + s) * kSqrtHalf.hi);
  p.s = dd((s - c) * kSqrtHalf.hi);
  p.err = g.rho_err + 0x1p-82 + 0x1p-50;
  return p;
}

}  // namespace besself::detail::large_order
