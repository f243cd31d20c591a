// SPDX-License-Identifier: MIT
// A verified check (Arb balls at 256 bits) of every entry of the fast Debye
// phase's table (src/bessel/debye_phase_table.h, included here), the
// properties bessel/debye_fast.cpp and bessel/debye_beyond.cpp take from
// it, at c = i / kPhaseSteps:
//   kPhaseAlphaHi 2^-64 + kPhaseAlphaLo 2^-96 <= (c - atan c) 2/pi and the
//     difference is below 2^-96 (the 96-bit fraction truncated);
//   F = (2/pi) c^2 / (1 + c^2): F1 = kPhaseSlope[i][0] has at most 26
//     significant bits, |F - F1 - F2| <= 2^-53 |F2| and <= 2^-79 F;
//   |kPhaseInv[i] - 1 / (1 + c^2)| <= 2^-53 kPhaseInv[i].
// The generator (tools/large_order/gen_phase_table.py) evaluates in mpmath
// at two precisions; this proves what it writes.  Prints "verified" or the
// first failing entry.
//
//   cmake --build --preset ci --target prove_phase_table
//   build/ci/tools/prove_phase_table
#include <arb.h>

#include <cmath>
#include <cstdio>

#include "bessel/debye_phase_table.h"
#include "fit/arb_fit.h"

namespace {

namespace lo = besself::detail::large_order;
using ball = fitgen::ball;
constexpr long kPrec = 256;

// |x| <= 2^e |y| for balls, certainly.
bool within(const arb_t x, const arb_t y, long e) {
  ball a, b;
  arb_abs(a.v, x);
  arb_abs(b.v, y);
  arb_mul_2exp_si(b.v, b.v, e);
  return arb_le(a.v, b.v);
}

bool check(int i) {
  ball c, t, alpha, f, f1, f2, r, inv;
  arb_set_si(c.v, i);
  arb_div_ui(c.v, c.v, lo::kPhaseSteps, kPrec);  // exact: kPhaseSteps is a power of 2
  arb_const_pi(t.v, kPrec);
  arb_atan(alpha.v, c.v, kPrec);
  arb_sub(alpha.v, c.v, alpha.v, kPrec);
  arb_mul_2exp_si(alpha.v, alpha.v, 1);
  arb_div(alpha.v, alpha.v, t.v, kPrec);  // (c - atan c) 2/pi
  arb_mul(f.v, c.v, c.v, kPrec);
  arb_add_ui(inv.v, f.v, 1, kPrec);
  arb_div(f.v, f.v, inv.v, kPrec);
  arb_mul_2exp_si(f.v, f.v, 1);
  arb_div(f.v, f.v, t.v, kPrec);  // (2/pi) c^2 / (1 + c^2)
  arb_inv(inv.v, inv.v, kPrec);   // 1 / (1 + c^2)
  // The truncated fraction: w = Hi 2^-64 + Lo 2^-96 <= alpha < w + 2^-96.
  ball w, hi;
  arb_set_ui(w.v, lo::kPhaseAlphaHi[i]);
  arb_mul_2exp_si(w.v, w.v, 32);
  arb_add_ui(w.v, w.v, lo::kPhaseAlphaLo[i], kPrec);
  arb_mul_2exp_si(w.v, w.v, -96);
  arb_set_ui(hi.v, 1);
  arb_mul_2exp_si(hi.v, hi.v, -96);
  arb_add(hi.v, hi.v, w.v, kPrec);
  if (!(arb_le(w.v, alpha.v) && arb_lt(alpha.v, hi.v))) {
    std::printf("FAILED: kPhaseAlpha[%d] is not (c - atan c) 2/pi truncated to 96 bits\n", i);
    return false;
  }
  const double s1 = lo::kPhaseSlope[i][0], s2 = lo::kPhaseSlope[i][1];
  int e = 0;
  const double m = std::frexp(s1, &e);
  if (std::ldexp(m, 26) != std::trunc(std::ldexp(m, 26))) {
    std::printf("FAILED: kPhaseSlope[%d][0] has more than 26 significant bits\n", i);
    return false;
  }
  arb_set_d(f1.v, s1);
  arb_set_d(f2.v, s2);
  arb_sub(r.v, f.v, f1.v, kPrec);
  arb_sub(r.v, r.v, f2.v, kPrec);
  if (!(within(r.v, f2.v, -53) && within(r.v, f.v, -79))) {
    std::printf("FAILED: kPhaseSlope[%d] is not within 2^-53 |F2| and 2^-79 F of F\n", i);
    return false;
  }
  ball v;
  arb_set_d(v.v, lo::kPhaseInv[i]);
  arb_sub(r.v, inv.v, v.v, kPrec);
  if (!within(r.v, v.v, -53)) {
    std::printf("FAILED: kPhaseInv[%d] is not within 2^-53 of 1 / (1 + c^2)\n", i);
    return false;
  }
  return true;
}

}  // namespace

int main() {
  static_assert((lo::kPhaseSteps & (lo::kPhaseSteps - 1)) == 0);
  for (int i = 0; i < lo::kPhasePoints; ++i)
    if (!check(i)) return 1;
  std::printf("%d entries\nverified\n", lo::kPhasePoints);
  return 0;
}
