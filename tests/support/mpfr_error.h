// SPDX-License-Identifier: MIT
// For method-level oracle tests: the four rounding modes, an RAII MPFR
// number and the ratio of an observed error to a claimed bound.
#pragma once

#include <mpfr.h>

#include <cfenv>
#include <vector>

#include "fenv_guard.h"
#include "mpfr_number.h"

namespace besself::testing {

constexpr mpfr_prec_t kErrorPrec = 400;
inline constexpr const int (&kModes)[4] = kRoundingModes;

using mp = mpfr_at<kErrorPrec>;

// J_n(x) and Y_n(x) by MPFR, correctly rounded at the precision of j and y.
inline void exact_jy(long n, const mpfr_t x, mpfr_t j, mpfr_t y) {
  mpfr_jn(j, n, x, MPFR_RNDN);
  mpfr_yn(y, n, x, MPFR_RNDN);
}

// The driver of a method's test against MPFR: for each order, J_n(x) and
// Y_n(x) once, then check(n, j, y, mode) in each rounding mode (the check
// sets the mode around the method's call).
template <class Order, class Check>
void against_mpfr(const std::vector<Order>& orders, double x, Check check) {
  mp xm(x), j, y;
  for (Order n : orders) {
    exact_jy(static_cast<long>(n), xm.v, j.v, y.v);
    for (int mode : kModes) check(n, j.v, y.v, mode);
  }
}

// |got - exact| / bound, rounded up (exact may lie outside the binary64
// range where MPFR's exponent range allows it).
inline double error_ratio(double got, const mpfr_t exact, double bound) {
  mp d;
  mpfr_set_d(d.v, got, MPFR_RNDN);
  mpfr_sub(d.v, d.v, exact, MPFR_RNDN);
  mpfr_abs(d.v, d.v, MPFR_RNDU);
  mpfr_div_d(d.v, d.v, bound, MPFR_RNDU);
  return mpfr_get_d(d.v, MPFR_RNDU);
}

}  // namespace besself::testing
