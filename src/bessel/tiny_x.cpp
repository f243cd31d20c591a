// SPDX-License-Identifier: MIT
// Leading power-series terms for tiny x (bessel/tiny_x.h).
//
// With h = x/2 = m 2^(E-1) (m in [1, 2), E <= -10 the binary exponent of x)
// and s = h^2 = x^2/4 <= 2^-22 (exact: x has 24 significant bits and
// s >= 2^-300):
//   J_n(x) = h^n/n! (1 - s/(n+1) + s^2/(2(n+1)(n+2)) - ...)          (10.2.2)
//   Y_n(x) = -((n-1)!/pi) h^-n (1 + s/(n-1) + s^2/(2(n-1)(n-2)) + ...)
//            + (2/pi) ln(h) J_n(x) - (h^n/pi) sum_k (psi(k+1) + psi(n+k+1))
//              (-s)^k / (k! (n+k)!)                                   (10.8.1)
// where the first sum of Y is finite (k < n: one term for n = 1, two for
// n = 2).  The powers 2^(n(E-1)) are applied last, exactly, so that no
// intermediate result leaves the normal range; an estimate of the exponent
// decides first whether the value is below 2^-152 (J) or above 2^130 (Y).
//
// Error budget in every rounding mode: u = 2^-52 per binary64 operation,
// 2^-53 per table entry (rounded to nearest at compile time; the factorial
// tables accumulate one such rounding per factor).
//  - m^n by squaring: (n - 1) u relative (any product tree of n factors).
//  - 1/n! (table): n 2^-53; (n-1)!/pi (table): (n + 1) 2^-53.
//  - The bracket: the correction s (c1 -+ s c2) is below 2^-22, so its
//    relative error (3.5u) adds 2^-20 u to the bracket's own rounding u.
//  - The products (and the quotient for Y): u each; the scaling is exact.
//  - Truncation, relative to the bracket (>= 1 - 2^-22):
//    J: alternating decreasing terms, the first neglected s^3/(6 (n+1)(n+2)
//    (n+3)) <= s^3/6.  Y: the first sum from k = 3 on (n >= 4) is below
//    s^3/6 / (1 - s); the rest is below s^n (2 |ln h| + 6.4) / (n! (n-1)!),
//    using |ln h| <= (1 - E) ln 2 and, for the psi sum, |psi(k+1) +
//    psi(n+k+1)| <= H_(n+k) + 2 gamma <= ln(n+1) + 2.2 + k for n <= 64.
// The result err = |v| (sum of the above) (1 + 2^-30), the factor covering
// the second-order terms (the sum is below 2^-44) and the bound's own
// roundings.
#include "bessel/tiny_x.h"

#include <cmath>

#include "bessel/tiny_log_table.h"
#include "fp/bits.h"
#include "fp/constants.h"
#include "fp/bounded.h"
#include "fp/op_bound.h"
#include "fp/precision.h"

namespace besself::detail {
namespace {

constexpr double kU = precision<double>::op_any_mode;
constexpr double kTableU = 0x1p-53;
constexpr double kSlack = 1.0 + 0x1p-30;
constexpr bounded<double> kTinyDeclined{0.0, -1.0};
// Constants of the bounds, evaluated here: under -frounding-math the
// compiler leaves an inexact constant quotient to run time.  Each is the
// quotient rounded to nearest, at most 2^-53 below it, which kSlack covers.
constexpr double kSixthUp = (1.0 / 6.0) * (1.0 + 0x1p-20);
constexpr double kInv36 = 1.0 / 36.0, kEleven216 = 11.0 / 216.0, kInv144 = 1.0 / 144.0;
constexpr double kTwelfth = 1.0 / 12.0;

struct tiny_coefficients {
  double inv_fact[kTinyMaxOrder + 1];   // 1/n!
  double gamma_pi[kTinyMaxOrder + 1];   // (n-1)!/pi, n >= 1
  double j1[kTinyMaxOrder + 1], j2[kTinyMaxOrder + 1];  // 1/(n+1), 1/(2(n+1)(n+2))
  double y1[kTinyMaxOrder + 1], y2[kTinyMaxOrder + 1];  // 1/(n-1) (n >= 2), 1/(2(n-1)(n-2)) (n >= 3)
  // The rounding errors of the power forms, relative (the budget above):
  // (n - 1 + n/2 + 3.0001) u for J, (n - 1 + (n + 1)/2 + 3.0001) u for Y.
  double j_ops[kTinyMaxOrder + 1], y_ops[kTinyMaxOrder + 1];
};
constexpr tiny_coefficients kTinyCoefficients = [] {
  tiny_coefficients t{};
  double f = 1.0, g = 1.0;  // 1/n!, (n-1)!
  for (std::uint32_t n = 0; n <= kTinyMaxOrder; ++n) {
    if (n > 0) f /= n;
    if (n > 1) g *= n - 1;
    t.inv_fact[n] = f;
    t.gamma_pi[n] = n > 0 ? g * kInvPi.hi : 0.0;
    const double a = n + 1.0, b = n + 2.0;
    t.j1[n] = 1.0 / a;
    t.j2[n] = 1.0 / (2.0 * a * b);
    t.y1[n] = n >= 2 ? 1.0 / (n - 1.0) : 0.0;
    t.y2[n] = n >= 3 ? 1.0 / (2.0 * (n - 1.0) * (n - 2.0)) : 0.0;
    t.j_ops[n] = (n - 1.0 + 0.5 * n + 3.0001) * kU;
    t.y_ops[n] = (n - 1.0 + 0.5 * (n + 1.0) + 3.0001) * kU;
  }
  return t;
}();

// a^n, n >= 0, by squaring.  A loop rather than factors chosen by bit
// masks: at small orders its branches predict well and its dependency chain
// is shorter (both form the same products).
inline double power(double a, std::uint32_t n) noexcept {
  double r = 1.0;
  while (n != 0) {
    if (n & 1) r *= a;
    n >>= 1;
    if (n != 0) a *= a;
  }
  return r;
}

// The unbiased binary exponent of a positive normal binary64 value.
inline int exponent_of(double v) noexcept { return biased_exponent(v) - 1023; }

struct split {
  double m;  // in [1, 2)
  int e;     // x = m 2^e
};
inline split split_of(double x) noexcept {
  const int e = exponent_of(x);
  return {double_from_bits((to_bits(x) & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1023} << 52)), e};
}

// ln h for h = x/2 = m 2^(E-1), with an absolute error bound, in every
// rounding mode.  ln h = k ln 2 + l_i + ln(1 + r), k = E - 1, with the
// cell i of m's top seven fraction bits (bessel/tiny_log_table.h): r = m g_i
// - 1 is exact and |r| <= R = kTinyLogRMax < 2^-8, l_i errs by 2^-54.
// ln(1 + r) = r + r^2 q(r), q = -1/2 + r/3 - r^2/4 + r^3/5 - r^4/6 (Taylor),
// remainder below R^7 / (7 (1 - R)) < 2^-58; q by Estrin's scheme.  k ln 2 =
// k L0 + k L1 with L0 the 42-bit leading part (k L0 exact for |k| <= 150)
// and L1 the next 53 bits (the rest of ln 2 is below 2^-102, times |k| <=
// 150 below 2^-94).  No cancellation: k <= -11 and 0 <= ln m < ln 2.
constexpr double kLogQ[5] = {-0.5, 1.0 / 3.0, -0.25, 1.0 / 5.0, -1.0 / 6.0};
constexpr double kLogRMax = tiny_log_table::kTinyLogRMax;

template <class T>
constexpr T log1p_small(T r) {
  const T r2 = r * r;
  const T q = (lift(kLogQ[0], r) + lift(kLogQ[1], r) * r) +
              r2 * ((lift(kLogQ[2], r) + lift(kLogQ[3], r) * r) + r2 * lift(kLogQ[4], r));
  return r + r2 * q;
}
constexpr double kErrLogMantissa = [] {
  static_assert(kLogRMax < 0x1p-8);
  const op_bound p = log1p_small(op_bound{kLogRMax, 0.0});
  double r7 = kLogRMax;
  for (int i = 0; i < 6; ++i) r7 *= kLogRMax;
  return (p.e + r7 / 7.0 / (1.0 - kLogRMax) + 0x1p-54) * (1.0 + 0x1p-40);
}();

// with_gamma adds Euler's gamma (rounded to nearest, 2^-54 absolute).
inline bounded<double> ln_half(const split& sp, bool with_gamma) noexcept {
  const tiny_log_table::cell& c = tiny_log_table::kCell[(to_bits(sp.m) >> 45) & 127];
  const double p = log1p_small(sp.m * c.g - 1.0);
  const double k = sp.e - 1.0;
  const double a = k * kLn2Split[0], b = k * kLn2Split[1];
  const double t1 = b + c.l;
  const double t2 = t1 + p;
  const double d = with_gamma ? t2 + kEulerGamma.hi : t2;
  const double v = a + d;
  const double err = (kErrLogMantissa + 0x1p-94 + kU * (std::fabs(b) + std::fabs(t1) + std::fabs(t2) + std::fabs(d) + std::fabs(v)) +
                      (with_gamma ? 0x1p-54 : 0.0)) *
                     (1.0 + 0x1p-40);
  return {v, err};
}

// Y_0 = (2/pi) ((ln h + gamma) J_0 + s - (3/8) s^2 + ...)   (10.8.2)
// with J_0 = 1 - s + s^2/4 - ...; the two remainders (alternating,
// decreasing terms) are below s^3/36 and (11/6) s^3/36.  |ln h + gamma| >=
// 6.3 and |S| <= 2^-22, so there is no cancellation.  Errors: the bracket
// of J_0 u (1 + 2^-20) absolute, the s-terms 2.5u s, the product and the
// sum u each of their magnitudes, the constant 2/pi 2^-53 and the last
// product u relative.
inline void y0_tiny(const split& sp, double s, bounded<double>& out) noexcept {
  const bounded<double> l = ln_half(sp, true);
  const double j0 = 1.0 - s * (1.0 - 0.25 * s);
  const double p = l.v * j0;
  const double t = p + s * (1.0 - 0.375 * s);
  const double v = kTwoOverPi.hi * t;
  const double s3 = s * s * s;
  const double al = std::fabs(l.v);
  const double e_t = al * (kU * (1.0 + 0x1p-20) + s3 * kInv36) + l.err + kU * std::fabs(p) + 2.5 * kU * s +
                     kEleven216 * s3 + kU * std::fabs(t);
  out = {v, (0.63662 * e_t * (1.0 + 0x1p-50) + 1.5 * kU * std::fabs(v)) * kSlack};
}

// Y_1 = -(1/(pi h)) B, B = 1 - 2 s ln(h) (J_1/h) + s sum_k c_k (-s)^k   (10.8.1)
// with J_1/h = 1 - s/2 + s^2/12 - ... and c_k = (psi(k+1) + psi(k+2)) /
// (k! (k+1)!): c_0 = 1 - 2 gamma, c_1 = (5/2 - 2 gamma)/2, c_2 = (10/3 -
// 2 gamma)/12.  The remainders are below |2 s ln h| s^3/144 and
// c_3 s^4 < 0.02 s^4.  The corrections are below 2^-14 (s <= 2^-22,
// |ln h| <= 104), so their relative errors (ln h's, and 5u for their
// operations; 8u for the psi terms, whose c_0 carries gamma's rounding,
// 2^-53/0.154 relative) count only at that scale; B (>= 1 - 2^-14) itself
// rounds once more.  The leading 1/(pi h): the constant 2^-53, the quotient
// and the product u each.  Called only where the power form above declines
// (x > 2^-33, so s > 2^-68 and s^4 stays normal).
constexpr double kC0 = 1.0 - 2.0 * kEulerGamma.hi;
constexpr double kC1 = (2.5 - 2.0 * kEulerGamma.hi) / 2.0;
constexpr double kC2 = (10.0 / 3.0 - 2.0 * kEulerGamma.hi) / 12.0;
inline void y1_tiny(const split& sp, double x, double s, bounded<double>& out) noexcept {
  const bounded<double> l = ln_half(sp, false);
  const double q = 2.0 * s * l.v;
  const double j1h = 1.0 - s * (0.5 - s * kTwelfth);
  const double psi = s * (kC0 - s * (kC1 - s * kC2));
  const double qj = q * j1h;
  const double corr = psi - qj;
  const double b = 1.0 + corr;
  const double v = -((kInvPi.hi / (0.5 * x)) * b);
  const double aq = std::fabs(q);
  const double e_b = std::fabs(qj) * (l.err / std::fabs(l.v) + 5.0 * kU) + std::fabs(psi) * 8.0 * kU +
                     kU * std::fabs(corr) + aq * s * s * s * kInv144 + 0.02 * s * s * s * s;
  out = {v, -v * (2.6 * kU + (e_b + kU * std::fabs(b)) * (1.0 + 0x1p-12)) * kSlack};
}

// Y_2 = -(1/(pi s)) B, B = 1 + s + s^2 (d_0 - ln h) + R   (10.8.1, n = 2)
// with d_k = (psi(k+1) + psi(k+3)) / (k! (k+2)!), d_0 = 3/4 - gamma: the
// finite sum gives 1 + s, (2/pi) ln(h) J_2 gives -s^2 ln(h) (2 J_2/h^2) and
// the psi sum s^2 sum_k d_k (-s)^k.  With |2 J_2/h^2 - 1| <= s/3 and
// |sum_k>=1 d_k (-s)^k| <= 0.3 s (d_1 = (17/6 - 2 gamma)/6 < 0.28, the
// later d_k tiny), |R| <= s^3 (|ln h| + 1).  The correction s^2 (d_0 -
// ln h) is below 2^-40 (s <= 2^-22, |ln h| < 12 where it is called), so the logarithm's
// error counts at that scale only.  Errors: d_0 rounded (2^-55), u for
// each operation of B (the products scaled by s on), the leading 1/(pi s)
// as for Y_1.  Called where the power form declines (x above about 2^-15, so
// s > 2^-33 and every term stays normal).
constexpr double kD0 = 0.75 - kEulerGamma.hi;
inline void y2_tiny(const split& sp, double s, bounded<double>& out) noexcept {
  const bounded<double> l = ln_half(sp, false);
  const double w = kD0 - l.v;
  const double a = s * w;
  const double c2 = s * a;
  const double corr = s + c2;
  const double b = 1.0 + corr;
  const double v = -((kInvPi.hi / s) * b);
  const double e_w = l.err + 0x1p-55 + kU * std::fabs(w);
  const double e_b = s * (s * e_w + kU * std::fabs(a)) + kU * (std::fabs(c2) + std::fabs(corr) + std::fabs(b)) +
                     s * s * s * (std::fabs(l.v) + 1.0);
  out = {v, -v * (2.6 * kU + e_b * (1.0 + 0x1p-12)) * kSlack};
}

}  // namespace

bounded<double> j_tiny_value(std::uint32_t n, double x) noexcept {
  bounded<double> out;
  if (!(n <= kTinyMaxOrder && x > 0.0 && x <= kTinyMaxX)) return kTinyDeclined;
  const split sp = split_of(x);
  const double lead = power(sp.m, n) * kTinyCoefficients.inv_fact[n];  // h^n/n! 2^-k
  const int k = static_cast<int>(n) * (sp.e - 1);
  // h^n/n! < 2^(e_lead + 1 + k) (1 + 2^-40): below 2^-152 when the exponent
  // is -153 or less, and then so is J_n(x) (DLMF 10.14.4).
  const int e_lead = exponent_of(lead);
  if (e_lead + 2 + k <= -152) {
    out = {0x1p-152, 0.0};
    return out;
  }
  // Here k >= -154 - e_lead >= -217: 2^k and the result are normal.
  const double s = 0.25 * (x * x);
  const double bracket = 1.0 - s * (kTinyCoefficients.j1[n] - s * kTinyCoefficients.j2[n]);
  const double v = (lead * bracket) * pow2(k);
  const double trunc = s * s * s * kSixthUp;
  out = {v, v * (kTinyCoefficients.j_ops[n] + trunc) * kSlack};
  return out;
}

bounded<double> y_tiny_value(std::uint32_t n, double x) noexcept {
  bounded<double> out;
  if (!(n <= kTinyMaxOrder && x > 0.0 && x <= kTinyMaxX)) return kTinyDeclined;
  const split sp = split_of(x);
  const double s = 0.25 * (x * x);
  if (n == 0) {
    y0_tiny(sp, s, out);
    return out;
  }
  // The logarithmic part, relative to the leading term, is below s^n
  // (2 |ln h| + 6.4) / (n! (n-1)!) < 2^(2nE) (1.3863 (1 - E) + 6.4) /
  // (n! (n-1)!) (s < 2^(2E)), which decreases with E.  For n = 1 it is
  // below 2^-62 for x < 2^-33 (E <= -34), for n = 2 below 2^-60.05 for
  // x < 2^-15 (E <= -16): the power form alone there, 10.8.1 with the
  // logarithm above.  For n >= 3 it is below 2^-65 (E <= -10, with s^3 <=
  // 2^-66 at x = 2^-10), and with the first sum's terms from k = 3 on
  // (n >= 4: s^3/6 / (1 - s) < 2^-68.5) below 2^-64.
  double rest = 0x1p-64;
  if (n <= 2) {
    if (x >= (n == 1 ? 0x1p-33 : 0x1p-15)) {
      if (n == 1) y1_tiny(sp, x, s, out);
      else y2_tiny(sp, s, out);
      return out;
    }
    rest = 0x1p-60;
  }
  const double lead = kTinyCoefficients.gamma_pi[n] / power(sp.m, n);  // (n-1)!/pi h^-n 2^k
  const int k = static_cast<int>(n) * (sp.e - 1);
  // |Y_n(x)| >= (n-1)!/pi h^-n (1 - 2^-60) >= 2^(e_lead - k) (1 - 2^-40).
  const int e_lead = exponent_of(lead);
  if (e_lead - k >= 131) {
    out = {-0x1p131, 0.0};
    return out;
  }
  // Here -k <= 130 - e_lead <= 196 (lead >= 2^-66): 2^-k is normal, and so
  // is the result (between 2^-55 and 2^131).
  const double bracket = 1.0 + s * (kTinyCoefficients.y1[n] + s * kTinyCoefficients.y2[n]);
  const double v = -((lead * bracket) * pow2(-k));
  out = {v, -v * (kTinyCoefficients.y_ops[n] + rest) * kSlack};
  return out;
}

}  // namespace besself::detail
