// SPDX-License-Identifier: MIT
// Triple-double arithmetic, for the few quantities whose absolute error must
// stay near 2^-105 while they reach 2^33 (the Debye phase at huge orders):
// an unevaluated sum a + b + c, normalised as renorm() leaves it,
// |b| <= 2^-52 |a| and |c| <= 2^-52 |b|.  Round-to-nearest assumed (the
// kernels' fp_env_guard), no overflow or underflow (magnitudes between
// 2^-300 and 2^300 here, well inside two_prod's range).
//
// Bounds, u = 2^-53, with the magnitude M(v) = |a| + |b| + |c|:
//  - add: the leading pairs are summed exactly (two_sum); the low words
//    folded into w (t.lo, t2.lo, c, c', together below 2^-102.6
//    (M(x) + M(y))) cost three roundings, below 3 u 2^-102.6 < 2^-153
//    (M(x) + M(y)).
//  - mul: a a', a b', b a' are exact (two_prod); w gathers their errors and
//    a c', b b', c a' (together below 2^-101.6 M(x) M(y)) with three
//    rounded products (2^-155.4) and five rounded sums (2^-152.3); the
//    dropped b c', c b', c c' are below 2^-155.  Total < 2^-151 M(x) M(y).
//  - mul by a double: the same with b' = c' = 0.
//  renorm() is exact, so these are the whole errors.
// Division and square root (below) state their own bounds.
#pragma once

#include <cmath>

#include "fp/dd.h"

namespace besself::detail {

struct td {
  double a = 0.0, b = 0.0, c = 0.0;
};

inline double magnitude(const td& x) noexcept { return std::fabs(x.a) + std::fabs(x.b) + std::fabs(x.c); }

// s + t + w as a normalised triple, exactly (three error-free sums).
inline td renorm(double s, double t, double w) noexcept {
  dd st = two_sum(s, t);
  dd tw = two_sum(st.lo, w);
  dd top = two_sum(st.hi, tw.hi);
  dd mid = two_sum(top.lo, tw.lo);
  return {top.hi, mid.hi, mid.lo};
}

inline td to_td(double x) noexcept { return {x, 0.0, 0.0}; }
inline td to_td(dd x) noexcept { return {x.hi, x.lo, 0.0}; }
// A constant given as three binary64 words (fp/constants.h), normalised
// exactly.
inline td to_td(const double (&w)[3]) noexcept { return renorm(w[0], w[1], w[2]); }
inline dd to_dd(const td& x) noexcept {
  dd r = two_sum(x.a, x.b);
  return fast_two_sum(r.hi, r.lo + x.c);
}

inline td operator-(const td& x) noexcept { return {-x.a, -x.b, -x.c}; }

inline td operator+(const td& x, const td& y) noexcept {
  const dd s = two_sum(x.a, y.a);
  const dd t = two_sum(x.b, y.b);
  const dd t2 = two_sum(t.hi, s.lo);
  const double w = (t.lo + t2.lo) + (x.c + y.c);
  return renorm(s.hi, t2.hi, w);
}
inline td operator-(const td& x, const td& y) noexcept { return x + (-y); }

inline td operator*(const td& x, const td& y) noexcept {
  const dd p = two_prod(x.a, y.a);
  const dd m1 = two_prod(x.a, y.b);
  const dd m2 = two_prod(x.b, y.a);
  const dd t = two_sum(m1.hi, m2.hi);
  const dd t2 = two_sum(t.hi, p.lo);
  const double w = ((t.lo + t2.lo) + (m1.lo + m2.lo)) + ((x.a * y.c + x.c * y.a) + x.b * y.b);
  return renorm(p.hi, t2.hi, w);
}
inline td operator*(const td& x, double y) noexcept { return x * td{y, 0.0, 0.0}; }
inline td operator*(double y, const td& x) noexcept { return x * y; }
// Mixed operations: the double widened exactly, the bounds above.
inline td operator+(const td& x, double y) noexcept { return x + td{y, 0.0, 0.0}; }
inline td operator+(double y, const td& x) noexcept { return x + y; }
inline td operator-(const td& x, double y) noexcept { return x + td{-y, 0.0, 0.0}; }
inline td operator-(double y, const td& x) noexcept { return (-x) + y; }

// y / z, relative error below 2^-143: q0 = y / z in double-double (relative
// 2^-101 with y.c, z.c dropped), the residual r = y - q0 z in triple-double
// (error below 2^-150 M(y), the mul and the add), and q = q0 + r.a / z.a, whose binary64
// correction errs by 4 u of itself (r.a for r, z.a for z, the quotient),
// 2^-51 2^-102 |q|.  Newton's step leaves (2^-102)^2.
inline td operator/(const td& y, const td& z) noexcept {
  const dd q0 = dd(y.a, y.b) / dd(z.a, z.b);
  const td r = y - to_td(q0) * z;
  return renorm(q0.hi, q0.lo, r.a / z.a);
}

inline td operator/(const td& y, double z) noexcept { return y / td{z, 0.0, 0.0}; }

// sqrt(v), v > 0, relative error below 2^-144: s0 = sqrt in double-double
// (relative 6u^2 = 2^-101.4), s = s0 + (v - s0^2) / (2 s0) with the residual
// in triple-double (error below 2^-150 M(v), i.e. 2^-151 relative to s
// after the halving division) and the correction in binary64 (4 u of
// itself, itself below 2^-101.4 |s|); Newton leaves (2^-101.4)^2 / 2.
inline td sqrt(const td& v) noexcept {
  const dd s0 = sqrt(dd(v.a, v.b));
  const td s0t = to_td(s0);
  const td r = v - s0t * s0t;
  return renorm(s0.hi, s0.lo, r.a / (2.0 * s0.hi));
}

}  // namespace besself::detail
