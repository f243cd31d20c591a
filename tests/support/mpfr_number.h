// SPDX-License-Identifier: MIT
// An owned MPFR number, for the tests and the tools.
#pragma once

#include <mpfr.h>

namespace besself::testing {

// mpfr_t with its lifetime: initialised at a precision, cleared at the end.
struct mpfr_number {
  mpfr_t v;
  explicit mpfr_number(mpfr_prec_t prec) { mpfr_init2(v, prec); }
  mpfr_number(mpfr_prec_t prec, double x) : mpfr_number(prec) { mpfr_set_d(v, x, MPFR_RNDN); }
  // hi + lo, exact when prec covers both words (a double-double: 107 bits
  // and the gap between them).
  mpfr_number(mpfr_prec_t prec, double hi, double lo) : mpfr_number(prec) { set(hi, lo); }
  ~mpfr_number() { mpfr_clear(v); }
  mpfr_number(const mpfr_number&) = delete;
  mpfr_number& operator=(const mpfr_number&) = delete;
  void set(double hi, double lo) {
    mpfr_set_d(v, hi, MPFR_RNDN);
    mpfr_add_d(v, v, lo, MPFR_RNDN);
  }
  operator mpfr_ptr() { return v; }
  operator mpfr_srcptr() const { return v; }
};

// The same at a fixed precision, for files that use one throughout.
template <mpfr_prec_t Prec>
struct mpfr_at : mpfr_number {
  mpfr_at() : mpfr_number(Prec) {}
  explicit mpfr_at(double x) : mpfr_number(Prec, x) {}
  mpfr_at(double hi, double lo) : mpfr_number(Prec, hi, lo) {}
};

}  // namespace besself::testing
