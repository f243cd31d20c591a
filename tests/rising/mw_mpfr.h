// SPDX-License-Identifier: MIT
// A multi-word number (fp/mw.h) as an MPFR value, exactly when the target's
// precision covers its limbs.
#pragma once

#include <mpfr.h>

#include "fp/mw.h"
#include "mpfr_number.h"

namespace besself::detail {

inline void to_mpfr(const mw& a, mpfr_t out) {
  mpfr_set_ui(out, 0, MPFR_RNDN);
  if (a.zero) return;
  testing::mpfr_number t(64);
  for (int i = 0; i < a.n; ++i) {
    mpfr_set_ui_2exp(t, a.d[i], a.e - 32 * (i + 1), MPFR_RNDN);
    mpfr_add(out, out, t, MPFR_RNDN);
  }
  if (a.neg) mpfr_neg(out, out, MPFR_RNDN);
}

}  // namespace besself::detail
