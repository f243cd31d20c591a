// SPDX-License-Identifier: MIT
// Hankel's expansion for binary32 x >= 2^24 (bessel/huge_x.h).
//
// Error budget, valid in every rounding mode: u = 2^-52 bounds the relative
// error of one binary64 operation (a directed rounding errs by less than one
// ulp); constants rounded to nearest at compile time err by 2^-53 relative.
// Bounds computed at run time are sums and products of a dozen non-negative
// terms, so their own roundings make them at most (1 - u)^12 times the exact
// expression: kSlack covers that and every second-order term.
#include "bessel/huge_x.h"

#include <cmath>

#include "elementary/reduce_binary32.h"
#include "fp/constants.h"
#include "fp/op_bound.h"
#include "fp/precision.h"

namespace besself::detail {
namespace {

constexpr double kU = precision<double>::op_any_mode;
constexpr double kSlack = 1.0 + 0x1p-40;

// sin r = r + r z sum_{k=1}^{8} kSin[k-1] z^(k-1) + R_s, z = r^2, and
// cos r = 1 + z sum_{k=1}^{8} kCos[k-1] z^(k-1) + R_c (Taylor), the
// coefficients (-1)^k/(2k+1)! and (-1)^k/(2k)! rounded to nearest.  The
// series alternate with decreasing terms for |r| < 1, so |R_s| <= r^19/19!
// and |R_c| <= r^18/18!.
constexpr double kSin[8] = {-0x1.5555555555555p-3,  0x1.1111111111111p-7,  -0x1.a01a01a01a01ap-13,
                            0x1.71de3a556c734p-19,  -0x1.ae64567f544e4p-26, 0x1.6124613a86d09p-33,
                            -0x1.ae7f3e733b81fp-41, 0x1.952c77030ad4ap-49};
constexpr double kCos[8] = {-0x1p-1,               0x1.5555555555555p-5,  -0x1.6c16c16c16c17p-10,
                            0x1.a01a01a01a01ap-16, -0x1.27e4fb7789f5cp-22, 0x1.1eed8eff8d898p-29,
                            -0x1.93974a8c07c9dp-37, 0x1.ae7f3e733b81fp-45};

// |r| <= pi/4 (1 + 2^-51) (1 + kReduceBinary32Err) < kRMax.
constexpr double kRMax = kPiOver4.hi * (1.0 + 0x1p-48);

// The evaluation of sin and cos, written once for binary64 (the code) and
// for op_bound (at compile time, its rounding-error bound, fp/op_bound.h;
// every magnitude grows with |r|, so the values at kRMax bound every
// |r| <= kRMax).  The polynomials in z by Estrin's scheme (z^2, z^4 and
// pairs), a dependency chain of five operations instead of Horner's
// fourteen.
template <class T>
constexpr T estrin(const double (&c)[8], T z) {
  const T z2 = z * z, z4 = z2 * z2;
  const T a0 = lift(c[0], z) + lift(c[1], z) * z, a1 = lift(c[2], z) + lift(c[3], z) * z;
  const T a2 = lift(c[4], z) + lift(c[5], z) * z, a3 = lift(c[6], z) + lift(c[7], z) * z;
  return (a0 + a1 * z2) + (a2 + a3 * z2) * z4;
}

template <class T>
constexpr void sincos_of(T r, T& s, T& c) {
  const T z = r * r;
  s = r + r * (z * estrin(kSin, z));
  c = lift(1.0, z) + z * estrin(kCos, z);
}

constexpr double power(double r, int n) { return n == 0 ? 1.0 : r * power(r, n - 1); }
constexpr double factorial(int n) { return n == 0 ? 1.0 : n * factorial(n - 1); }

// The error vector of (s, c) against (sin r, cos r), apart from r's own
// error: at most the sum of the two bounds, truncation included.
constexpr double sincos_error() {
  op_bound s{}, c{};
  sincos_of(op_bound{kRMax, 0.0}, s, c);
  return (s.e + power(kRMax, 19) / factorial(19) + c.e + power(kRMax, 18) / factorial(18)) * kSlack;
}
constexpr double kErrSinCos = sincos_error();
static_assert(kErrSinCos < 5.1 * kU);

inline void sincos_small(double r, double& s, double& c) noexcept { sincos_of(r, s, c); }

// 1/k rounded to nearest, k < 16.
constexpr auto kInverse = [] {
  struct table {
    double v[16];
  } t{};
  for (int k = 1; k < 16; ++k) t.v[k] = 1.0 / k;
  return t;
}();

// The series P, Q until the remainder bound is below 2^-60; both errs are
// the one bound of the error vector |(P - P*, Q - Q*)| (so also of each).
//
// Terms: a = 2nu + 1 - 2n, b = 2nu - 1 + 2n are exact integers and a b =
// 4nu^2 - (2n-1)^2 too (< 2^15); f_n = (a b (1/n)) (1/(8x)) errs by 3.5u
// (the table's 1/n, 1/x, two products; 1/(8x) = 2^-3 (1/x) exactly), so the
// term t_n = -+t_(n-1) f_n within 4.5 n u relative.
// Remainder (DLMF 10.17(iv), see bessel/hankel.cpp): the vector of the
// neglected terms is below 2 |a_n/x^n| exp(|nu^2 - 1/4|/x); here
// |nu^2 - 1/4|/x <= 2^12/2^24, so exp(.) (1 + 4.5 n u) (1 + 2^-40) < 1.0005
// and 2.001 |t_n| bounds it.
// Roundings: the terms' own (4.5u W, W = sum n |t_n|), at most n additions
// each below u sum |t| <= u W, and 1 + P' (u |P|).
// Termination: |t_1| <= 4 nu^2/(8x) <= 2^-13 and |t_n| <= |t_1|^n, so five
// terms reach the target for every nu <= 64, x >= 2^24.
struct series {
  bounded<double> p, q;
};
inline bool hankel_series(double nu, double inv_x, series& out) noexcept {
  constexpr int kMaxTerms = 12;
  const double inv8x = 0.125 * inv_x;
  double a = 2.0 * nu + 1.0, b = 2.0 * nu - 1.0;
  double t = 1.0, p = 0.0, q = 0.0, w = 0.0;
  for (int n = 1; n <= kMaxTerms; ++n) {
    a -= 2.0;
    b += 2.0;
    const double f = (a * b * kInverse.v[n]) * inv8x;
    t = (n & 1) ? t * f : -(t * f);
    const double m = std::fabs(t);
    if (2.001 * m <= 0x1p-60) {
      const double pv = 1.0 + p;
      const double err = (kU * (std::fabs(pv) + (4.5 + n) * w) + 2.001 * m) * kSlack;
      out.p = {pv, err};
      out.q = {q, err};
      return true;
    }
    if (n & 1) q += t;
    else p += t;
    w += n * m;
  }
  return false;
}

}  // namespace

// Assembly, in units of A until the last step:
//  - angle: |r - r*| <= kReduceBinary32Err |r| (elementary/reduce_binary32.h);
//    a rotation by e moves (sin, cos) by e, so (s, c) is within
//    e_r + kErrSinCos of (sin r*, cos r*) as a vector.
//  - (sigma, delta) is (s, c) rotated by pi/4 and scaled by sqrt(2), signs
//    and quarter turns exact: error vector <= sqrt(2) (e_r + kErrSinCos)
//    plus the two roundings of s + c, s - c, u |(s + c, s - c)| <=
//    sqrt(2) u as a vector.
//  - J' = P sigma - Q delta: |(P, Q)| <= N = |P| + |Q| times that, plus
//    |(sigma*, delta*)| = sqrt(2) times the series' error vector, plus the
//    products (u (|P sigma| + |Q delta|) <= sqrt(2) u N) and the difference
//    (u |J'|).  The same for Y'.
//  - A = sqrt((1/pi) (1/x)): the constant 2^-53, the quotient and the
//    product u each, halved by the square root, plus its rounding: 2.14u.
//    |J - A* J'*| <= A (1 + 2.15u) e_J' + 2.15u A |J'| + u |J|, and
//    A |J'| <= |J| (1 + u).
bool hankel_huge(std::uint32_t nu, double x, bool want_y, bounded<double>& out) noexcept {
  if (!(nu <= kHugeMaxOrder && x >= kHugeMinX && x < 0x1p128)) return false;
  double r;
  const int k = reduce_pio2_binary32(x, r);
  if (k < 0) return false;
  const double inv_x = 1.0 / x;
  series sr;
  if (!hankel_series(static_cast<double>(nu), inv_x, sr)) return false;
  double s, c;
  sincos_small(r, s, c);
  const double sum = s + c, diff = s - c;
  double sigma, delta;
  switch (static_cast<unsigned>(k - static_cast<int>(nu & 3)) & 3u) {
    case 0: sigma = sum; delta = diff; break;
    case 1: sigma = -diff; delta = sum; break;
    case 2: sigma = -sum; delta = -diff; break;
    default: sigma = diff; delta = -sum; break;
  }
  const double v = want_y ? sr.p.v * delta + sr.q.v * sigma : sr.p.v * sigma - sr.q.v * delta;
  const double amp = std::sqrt(kInvPi.hi * inv_x);  // (pi x)^(-1/2)
  const double n = std::fabs(sr.p.v) + std::fabs(sr.q.v);
  const double e_sd = kSqrt2Up * (kReduceBinary32Err * std::fabs(r) + kErrSinCos + kU);
  const double e_v = n * e_sd + kSqrt2Up * sr.p.err + kSqrt2Up * kU * n + kU * std::fabs(v);
  out.v = amp * v;
  out.err = (amp * e_v * (1.0 + 0x1p-45) + 3.16 * kU * std::fabs(out.v)) * kSlack;
  return true;
}

}  // namespace besself::detail
