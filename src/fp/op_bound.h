// SPDX-License-Identifier: MIT
// Rounding-error bounds computed at compile time from the expression the
// code evaluates: the expression is written once as a template and
// instantiated for double (the code) and for op_bound (its bound).
//
// op_bound: m bounds the magnitude of a computed intermediate, e its distance
// from the exact value of the same expression (exact inputs and
// coefficients).  Each operation adds kOpU = 2^-52 times the result's
// magnitude (precision<double>::op_any_mode: valid in every rounding mode); a
// coefficient rounded to nearest carries 2^-53 of its magnitude (lift).
// Signs are dropped, so where every input's magnitude is at most the one
// given, the values bound every evaluation (all terms grow with the
// magnitudes).
#pragma once

#include "fp/precision.h"

namespace besself::detail {

inline constexpr double kOpU = precision<double>::op_any_mode;

struct op_bound {
  double m, e;
};
constexpr op_bound operator+(op_bound a, op_bound b) {
  const double m = (a.m + b.m) * (1.0 + kOpU);
  return {m, a.e + b.e + kOpU * m};
}
constexpr op_bound operator-(op_bound a, op_bound b) { return a + b; }
constexpr op_bound operator*(op_bound a, op_bound b) {
  const double m = a.m * b.m * (1.0 + kOpU);
  return {m, a.e * b.m + a.m * b.e + a.e * b.e + kOpU * m};
}
// A coefficient c (rounded to nearest from the exact one) in the type of z.
constexpr double lift(double c, double) { return c; }
constexpr op_bound lift(double c, op_bound) { return {c < 0 ? -c : c, (c < 0 ? -c : c) * 0x1p-53}; }

}  // namespace besself::detail
