// SPDX-License-Identifier: MIT
// Power series in double-double whose small terms are summed in binary64.
#pragma once

#include "fp/dd.h"

namespace besself::detail::elem {

// p v + c for |p v| <= |c|/4, with relative error <= 6.3u^2 (u = 2^-53):
// p_hi v_hi exactly by two_prod, the cross terms in binary64 (p_lo v_lo
// dropped: u^2 |p v|; their roundings 4u^2 |p v|), c_hi + p_hi v_hi exactly
// by two_sum, and three more roundings of the low words, 3u^2 |p v| +
// u^2 |c| + u^2 (|c| + |p v + c|): in all u^2 (8 |p v| + 2 |c| + |p v + c|),
// at most 6.3u^2 |p v + c| under the precondition.  Cheaper than the pair
// DWTimesDW + DWPlusDW (5u^2 |p v| + 3u^2 |p v + c|), and the callers'
// budgets charge 8u^2 per step, more than either.
inline dd mul_add(dd p, dd v, dd c) noexcept {
  dd m = two_prod(p.hi, v.hi);
  double cross = p.hi * v.lo + p.lo * v.hi;
  dd s = two_sum(c.hi, m.hi);
  double lo = s.lo + (c.lo + (m.lo + cross));
  return fast_two_sum(s.hi, lo);
}

// sum_{j=0}^{n-1} coef(j) v^j by Horner's rule: the terms j >= split in
// binary64 (coefficients and v rounded to binary64), the others in
// double-double.  When |coef(j) v^j| <= 2^-58 |sum| for every j >= split
// (each caller checks this for its range), the binary64 part, good to
// (n - split + 2) 2^-53 <= 2^-49 relative, adds at most 2^-107 |sum| to the
// error of the double-double steps.
template <class Coef>
inline dd series(dd v, int n, int split, Coef coef) noexcept {
  double t = coef(n - 1).hi;
  for (int j = n - 2; j >= split; --j) t = t * v.hi + coef(j).hi;
  dd p = t;
  for (int j = split - 1; j >= 0; --j) p = mul_add(p, v, coef(j));
  return p;
}

}  // namespace besself::detail::elem
