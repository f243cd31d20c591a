// SPDX-License-Identifier: MIT
// Double-double arithmetic: an unevaluated sum hi + lo with |lo| <= ulp(hi)/2.
//
// All error bounds below assume round-to-nearest; the kernels switch to it
// before using these operations (see fenv.h).  Relative error bounds are in
// units of u = 2^-53 and follow Joldes, Muller, Popescu, "Tight and rigorous
// error bounds for basic building blocks of double-word arithmetic" (ACM TOMS
// 2017): add 3u^2, mul by double 2u^2, mul 5u^2 (4u^2 with FMA), div 15u^2
// (we quote 16u^2), sqrt 4u^2 (we quote 6u^2 for the Newton form used here).
#pragma once

#include <cmath>

namespace besself::detail {

struct dd {
  double hi = 0.0;
  double lo = 0.0;
  constexpr dd() = default;
  constexpr dd(double h) : hi(h), lo(0.0) {}  // NOLINT: implicit widening is exact
  constexpr dd(double h, double l) : hi(h), lo(l) {}
};

// Exact a + b = s + e for any a, b (Knuth's TwoSum), barring overflow.
constexpr dd two_sum(double a, double b) noexcept {
  double s = a + b;
  double bb = s - a;
  double e = (a - (s - bb)) + (b - bb);
  return {s, e};
}

// Exact a + b = s + e, precondition: a == 0 or |a| >= |b| (Dekker's FastTwoSum).
constexpr dd fast_two_sum(double a, double b) noexcept {
  double s = a + b;
  double e = b - (s - a);
  return {s, e};
}

#if defined(FP_FAST_FMA) || defined(__FP_FAST_FMA)
inline constexpr bool kHasFastFma = true;
#else
inline constexpr bool kHasFastFma = false;
#endif

// Veltkamp's split, round-to-nearest: a = hi + lo exactly, hi with at most
// 26 significant bits and lo with at most 27; needs |a| < 2^996 so that
// the product by 2^27 + 1 does not overflow.
inline dd veltkamp_split(double a) noexcept {
  constexpr double split = 0x1p27 + 1.0;
  const double c = split * a;
  const double hi = c - (c - a);
  return {hi, a - hi};
}

// Exact a * b = p + e, barring overflow and underflow of e.  With a hardware
// FMA (PowerPC) e = fma(a, b, -p); otherwise Dekker's product of the
// Veltkamp halves (|a|, |b| < 2^996).
inline dd two_prod(double a, double b) noexcept {
  double p = a * b;
  if constexpr (kHasFastFma) {
    return {p, std::fma(a, b, -p)};
  } else {
    const dd sa = veltkamp_split(a), sb = veltkamp_split(b);
    const double ah = sa.hi, al = sa.lo, bh = sb.hi, bl = sb.lo;
    double e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
    return {p, e};
  }
}

inline dd operator-(dd a) noexcept { return {-a.hi, -a.lo}; }

// Relative error <= 3u^2 (AccurateDWPlusDW).
inline dd operator+(dd a, dd b) noexcept {
  dd s = two_sum(a.hi, b.hi);
  dd t = two_sum(a.lo, b.lo);
  s.lo += t.hi;
  s = fast_two_sum(s.hi, s.lo);
  s.lo += t.lo;
  return fast_two_sum(s.hi, s.lo);
}
inline dd operator-(dd a, dd b) noexcept { return a + (-b); }

// Relative error <= 2u^2 (DWPlusFP).
inline dd operator+(dd a, double b) noexcept {
  dd s = two_sum(a.hi, b);
  s.lo += a.lo;
  return fast_two_sum(s.hi, s.lo);
}
inline dd operator+(double b, dd a) noexcept { return a + b; }
inline dd operator-(dd a, double b) noexcept { return a + (-b); }
inline dd operator-(double b, dd a) noexcept { return (-a) + b; }

// Relative error <= 2u^2 (DWTimesFP1 / FMA variant).
inline dd operator*(dd a, double b) noexcept {
  dd p = two_prod(a.hi, b);
  p.lo += a.lo * b;
  return fast_two_sum(p.hi, p.lo);
}
inline dd operator*(double b, dd a) noexcept { return a * b; }

// Relative error <= 5u^2 (DWTimesDW1).
inline dd operator*(dd a, dd b) noexcept {
  dd p = two_prod(a.hi, b.hi);
  p.lo += a.hi * b.lo + a.lo * b.hi;
  return fast_two_sum(p.hi, p.lo);
}

// Relative error <= 16u^2: one Newton correction of the binary64 quotient.
inline dd operator/(dd a, dd b) noexcept {
  double q1 = a.hi / b.hi;
  dd r = a - b * q1;
  double q2 = r.hi / b.hi;
  r = r - b * q2;
  double q3 = r.hi / b.hi;
  dd q = fast_two_sum(q1, q2);
  return q + q3;
}
inline dd operator/(dd a, double b) noexcept { return a / dd(b); }
inline dd operator/(double a, dd b) noexcept { return dd(a) / b; }

inline dd& operator+=(dd& a, dd b) noexcept { return a = a + b; }

// sqrt(a) for a.hi > 0, relative error <= 6u^2: one Newton step on the
// binary64 square root (which IEEE 754 rounds correctly).
inline dd sqrt(dd a) noexcept {
  double s = std::sqrt(a.hi);
  dd r = a - two_prod(s, s);
  return fast_two_sum(s, r.hi / (2.0 * s));
}

inline double to_double(dd a) noexcept { return a.hi + a.lo; }

}  // namespace besself::detail
