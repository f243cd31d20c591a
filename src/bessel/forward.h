// SPDX-License-Identifier: MIT
// The forward recurrence f_k+1 = (2k/x) f_k - f_k-1 (DLMF 10.6.1) from
// orders 0 and 1 to n, in both number types: for Y_n, and for J_n while
// n <= x (forward recursion of the minimal solution is stable only there,
// DLMF 3.6(ii)).  Error propagation: small_order.cpp's header.
#pragma once

#include <cstdint>

#include "bessel/recurrence_arith.h"
#include "bessel/recurrence_bounds.h"
#include "fp/bounded.h"
#include "fp/constants.h"
#include "fp/precision.h"

namespace besself::detail::small_order {

// From f_0, f_1 (errors e0, e1) to f_n.  The initial errors reach n as
// w = A J + B Y with (F2)
//   |A| <= (pi x/2)(e0 |Y_1| + e1 |Y_0|),  |B| <= (pi x/2)(e0 |J_1| + e1 |J_0|),
// so |w_n| <= (|A| + |B|) M_n (M_n <= 1.5 |Y_n| past the turning point,
// where |J_n| <= |Y_n|, F5); the steps add 6 step W s_n each.  For Y past x
// (Y_k < 0 and |Y_k| growing, F3 with the recurrence: |Y_k+1| >=
// (c_k - 1)|Y_k| >= |Y_k| once c_k >= 2 and |Y_k| >= |Y_k-1|), a value
// beyond 2^131 proves |Y_n| > 2^130: huge.
template <class T>
struct forward_out {
  bounded<T> f;
  bool huge = false;
};

// Upper bounds of |J_0|, |J_1|, |Y_0|, |Y_1|.
struct start_mags {
  double j0, j1, y0, y1;
};

template <class T>
start_mags mags(const bounded<T>& j0, const bounded<T>& j1, const bounded<T>& y0, const bounded<T>& y1) {
  return {mag(j0.v) + j0.err, mag(j1.v) + j1.err, mag(y0.v) + y0.err, mag(y1.v) + y1.err};
}

template <class T>
forward_out<T> forward(std::uint32_t n, double x, const bounded<T>& f0, const bounded<T>& f1, const start_mags& sm,
                       bool is_y) {
  using E = recurrence_budget<T>;
  forward_out<T> out;
  T two_x;
  two_over(x, two_x);
  const auto ck = coefficients(two_x);
  T a = f0.v, b = f1.v;
  for (std::uint32_t k = 1; k < n; ++k) {
    T c = step_of(ck(k), b, a);
    a = b;
    b = c;
    if (is_y && mag(b) > 0x1p131 && k >= x) {
      // Relative errors here are far below 2^-20 (the bound below).
      if (mag(b) * (1.0 - 0x1p-20) > mag(a) * (1.0 + 0x1p-20)) {
        out.huge = true;
        return out;
      }
    }
  }
  if (n == 0) {
    out.f = f0;
    return out;
  }
  if (n == 1) {
    out.f = f1;
    return out;
  }
  const double W = amplification(n < x ? n : x);
  const double mn = n <= x ? envelope_bound(n, x) : 1.5 * mag(b) * (1.0 + 0x1p-20);
  const double hx = kPiOver2Up * x * (1.0 + 0x1p-50);
  const double coef = hx * (f0.err * (sm.y1 + sm.j1) + f1.err * (sm.y0 + sm.j0));
  out.f.v = b;
  out.f.err = (coef * mn + 6.0 * E::step * W * (n - 1.0) * mn) * (1.0 + 0x1p-40);
  return out;
}

}  // namespace besself::detail::small_order
