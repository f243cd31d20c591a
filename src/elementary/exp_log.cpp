// SPDX-License-Identifier: MIT
// exp, log and log1p.
#include "fp/constants.h"
#include "elementary/elementary.h"
#include "elementary/polys.h"
#include "elementary/series.h"
#include "fp/bits.h"
#include "fp/poly.h"

namespace besself::detail {
namespace {


constexpr double kShifter = 0x1.8p52;  // adding and subtracting it rounds to an integer

// k ln 2 as a double-double for |k| < 2^11: k kLn2Split[0] is exact (11 + 42
// bits), k kLn2Split[1] is split exactly by two_prod, k kLn2Split[2] < 2^-91 is
// rounded (error < 2^-144); the split of ln 2 is good to 2^-156, times k:
// 2^-145.  One DWPlusFP and one DWPlusDW: 5u^2 |k ln 2|.
dd k_ln2(double k) noexcept {
  dd t = two_prod(k, kLn2Split[1]);
  t = t + k * kLn2Split[2];
  return t + k * kLn2Split[0];
}

// log(1 + f) for f in [2^-1/2 - 1, 2^1/2 - 1] as 2 atanh(s), s = f/(2 + f)
// (DLMF 4.6.4 with z = 1 + f): 2 s sum_{j=0}^{20} s^(2j)/(2j+1), |s| <= 0.1716,
// w = s^2 <= 0.02944.  Truncation: w^21/43 < 2^-112; the terms from j = 11
// on (< 2^-60.4) are summed in binary64 (elem::series: 2^-107).  The terms
// are all positive: Horner errs by < 8.6u^2 relative, w by 5u^2 (times w dA/dw / A
// < 0.01), s by 2u^2 (2 + f) and 16u^2 (quotient), the final product by
// 5u^2: < 32.5u^2 = 2^-101 relative.
dd log1p_reduced(dd f) noexcept {
  dd s = f / (f + 2.0);
  dd w = s * s;
  dd p = elem::series(w, 21, 11, [](int j) { return kInvOdd[j]; });
  return (s * p) * 2.0;
}

}  // namespace

// exp(x) = 2^k exp(r), r = x - k ln 2, |r| <= 0.3466 (1 + 2^-40); then
// exp(r) = 1 + q with q = expm1(r), from expm1(r/64) by six doublings
// q <- q (q + 2).  x_hi - k kLn2Split[0] is exact (a multiple of 2^-54 below
// 1/2, or x_hi itself when k = 0); the rest of r costs < 2^-106 absolute.
// expm1(t), |t| <= 0.0055, by its Taylor series to t^11/11! (next term
// < 2^-111 |t|; the terms from t^8/8! on, < 2^-67 |t|, in binary64 by
// elem::series: 2^-107): Horner errs by < 8.5u^2 relative.  Each doubling keeps the
// relative error of q (it multiplies it by (2 + 2q)/(2 + q) <= 1.2) and adds
// 7u^2: < 1.2 * 8.5 + 6 * 7 * 1.2 < 61u^2 relative for q, < 61u^2 |q|/(1 + q)
// + 3u^2 < 28u^2 for 1 + q (|q| <= 0.42).  With r: < 29u^2 = 2^-101.1
// relative, while the result and its low word are normal binary64 values.
// Slow path only (Debye below the turning point in double-double): cold,
// built for size.
[[gnu::cold]] dd exp(dd x) noexcept {
  if (x.hi > 0x1.62e42fefa39efp+9) return dd(x.hi * 0x1p1023);  // overflow
  if (x.hi < -0x1.74910d52d3052p+9) return dd(0.0);              // < 2^-1075
  if (x.hi != x.hi) return dd(x.hi);
  double k = (x.hi * kInvLn2 + kShifter) - kShifter;
  dd r = two_sum(x.hi - k * kLn2Split[0], x.lo);
  r = r - two_prod(k, kLn2Split[1]);
  r = r - k * kLn2Split[2];
  dd t{r.hi * 0x1p-6, r.lo * 0x1p-6};
  dd q = t * elem::series(t, 11, 7, [](int n) { return kInvFactorial[n + 1]; });
  for (int i = 0; i < 6; ++i) q = q * (q + 2.0);
  dd e = q + 1.0;
  int ki = static_cast<int>(k);
  return {scale2(e.hi, ki), scale2(e.lo, ki)};
}

// exp(x) = 2^k exp(r), r = x - k ln 2: x - k kLn2Split[0] is exact (see the dd
// version), k kLn2Split[1] errs by < 2^-87 and the split of ln 2 after two words
// by k 2^-103 < 2^-92; the subtraction by u |r|: r is good to 0.35u
// absolute.  exp(r) = 1 + t, t = r + r^2 E(r), |t| <= 0.415, |r^2 E| <=
// 0.066: t errs by u |t| + 3u 0.066, the final sum by u (1 + t), with
// 1 + t >= 0.707, and the polynomial by 2^-55.8: relative error < (1 + 0.87
// + 0.35 + 0.15)u < 2^-51.75 while the result is a normal binary64 value
// (x >= -708.39); 2^k is applied exactly.
double exp(double x) noexcept {
  if (!(x <= 0x1.62e42fefa39efp+9)) return x > 0 ? 0x1p1023 * 2.0 : x;  // overflow or NaN
  if (x < -0x1.74910d52d3052p+9) return 0x1p-1074 * 0.5;                 // below half the least subnormal
  double k = (x * kInvLn2 + kShifter) - kShifter;
  double r = (x - k * kLn2Split[0]) - k * kLn2Split[1];
  double t = r + (r * r) * horner(r, elem::kExpPoly);
  double p = 1.0 + t;
  int ki = static_cast<int>(k);
  if (ki >= -1022 && ki <= 1023) return p * pow2(ki);
  return ki > 0 ? (p * 2.0) * pow2(ki - 1) : (p * pow2(ki + 200)) * 0x1p-200;
}

// log x = e ln 2 + log(1 + f), x = 2^e (1 + f), 1 + f in [2^-1/2, 2^1/2).
// f = m_hi - 1 (exact, Sterbenz) + m_lo (two_sum, exact).  For e != 0 the
// result is at least 0.3465 in magnitude, at least |log(1 + f)|, and
// < 0.5 |e ln 2|: total < 32u^2 + 5u^2 * 2 + 3u^2 < 45u^2 = 2^-100.5.
dd log(dd x) noexcept {
  if (!(x.hi > 0.0)) return dd(x.hi == 0.0 ? -0x1p1023 * 0x1p1023 : (x.hi - x.hi) / 0.0);
  if (!(x.hi <= 0x1.fffffffffffffp+1023)) return x;
  int adj = 0;
  if (x.hi < 0x1p-1000) {
    x = {x.hi * 0x1p200, x.lo * 0x1p200};
    adj = -200;
  }
  int e = biased_exponent(x.hi) - 1023;
  // mantissa in [1, 2), then into [2^-1/2, 2^1/2)
  dd m{scale2(x.hi, -e), scale2(x.lo, -e)};
  if (m.hi > 0x1.6a09e667f3bcdp+0) {
    m = {m.hi * 0.5, m.lo * 0.5};
    e += 1;
  }
  dd f = two_sum(m.hi - 1.0, m.lo);
  dd l = log1p_reduced(f);
  e += adj;
  if (e == 0) return l;
  return k_ln2(static_cast<double>(e)) + l;
}

namespace {

// e ln 2 + log(1 + f) + corr for f in [2^-1/2 - 1, 2^1/2 - 1], |corr| <=
// 2^-52, in binary64.  log(1 + f) = f - hfsq + s (hfsq + R) with s = f/(2 +
// f), hfsq = f^2/2 and 2 atanh s = 2s + s R (DLMF 4.6.4; the identity uses
// 2s = f - s f).  Errors in units of u = 2^-53, relative to |log(1 + f)| >=
// 0.837 |f|: s errs by 2u relative but only enters s (hfsq + R) <= 0.043 |f|
// (4u of it); hfsq by u of <= 0.207 |f|, the inner subtraction by u of the
// same; the final one by u: < 1.7u.  With e != 0, e kLn2Split[0] is exact, the
// result is >= 0.3465 |e| and >= |log(1 + f)|, and the last sum adds u:
// < 2.7u + corr's rounding.  The polynomial adds 2^-57.6.  Total < 2^-51.5.
double log_core(int e, double f, double corr) noexcept {
  double s = f / (2.0 + f);
  double z = s * s;
  double r = z * horner(z, elem::kAtanhPoly);
  double hfsq = 0.5 * f * f;
  double ed = static_cast<double>(e);
  double tail = s * (hfsq + r) + (ed * kLn2Split[1] + corr);
  return ed * kLn2Split[0] + (f - (hfsq - tail));
}

// x = 2^e m with m in [2^-1/2, 2^1/2), x a positive normal or subnormal.
double split_log_argument(double x, int& e) noexcept {
  int adj = 0;
  if (x < 0x1p-1022) {
    x *= 0x1p54;
    adj = -54;
  }
  std::uint64_t b = to_bits(x);
  e = static_cast<int>(b >> 52) - 1023 + adj;
  double m = double_from_bits((b & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1023} << 52));
  if (m > 0x1.6a09e667f3bcdp+0) {  // 2^1/2 rounded
    m *= 0.5;
    e += 1;
  }
  return m;
}

}  // namespace

double log(double x) noexcept {
  if (!(x > 0.0)) return x == 0.0 ? -0x1p1023 * 0x1p1023 : (x - x) / 0.0;
  if (!(x <= 0x1.fffffffffffffp+1023)) return x;
  int e;
  double m = split_log_argument(x, e);
  return log_core(e, m - 1.0, 0.0);  // m - 1 is exact (Sterbenz)
}

// log1p x: directly by log1p_reduced when 1 + x lies in [2^-1/2, 2^1/2),
// else log(1 + x) with 1 + x in double-double (2u^2 relative, so < 2u^2
// absolute in the logarithm, which is then >= 0.3465 in magnitude).
dd log1p(dd x) noexcept {
  // Below 2^-500, log1p x = x (1 - x/2 + ...) rounds to x within 2^-500.
  if (std::fabs(x.hi) < 0x1p-500) return x;
  if (x.hi >= -0x1.2bec333018867p-2 && x.hi <= 0x1.a827999fcef32p-2) return log1p_reduced(x);
  return log(x + 1.0);
}

// log1p x: directly when 1 + x lies in [2^-1/2, 2^1/2]; else 1 + x = uh +
// ul exactly and log(uh + ul) = log uh + ul/uh up to (ul/uh)^2/2 < 2^-107,
// with ul/uh rounded (error < 2^-105 against a result >= 0.3465).
double log1p(double x) noexcept {
  if (x >= -0x1.2bec333018867p-2 && x <= 0x1.a827999fcef32p-2) return log_core(0, x, 0.0);
  if (!(x > -1.0)) return x == -1.0 ? -0x1p1023 * 0x1p1023 : (x - x) / 0.0;
  if (!(x <= 0x1.fffffffffffffp+1023)) return x;
  dd u = two_sum(1.0, x);
  int e;
  double m = split_log_argument(u.hi, e);
  return log_core(e, m - 1.0, u.lo / u.hi);
}

}  // namespace besself::detail
