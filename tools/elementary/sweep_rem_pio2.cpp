// SPDX-License-Identifier: MIT
// Checks rem_pio2 and the binary64 sincos on every `stride`-th positive
// binary32 value from pi/4 up to 0x1.fffffep127 against MPFR: k, the
// relative error of r against 2^-100, and sin/cos against 1.63u.  Prints the
// worst ratios (error / bound) and exits with status 1 if one reaches 1.
//
//   cmake --build --preset ci --target sweep_rem_pio2
//   build/ci/tools/sweep_rem_pio2 101      (about 2 * 10^7 values, a minute)
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <utility>

#include "elementary/elementary.h"
#include "mpfr_number.h"

using besself::testing::mpfr_number;

using besself::detail::dd;

int main(int argc, char** argv) {
  const std::uint32_t stride = argc > 1 ? static_cast<std::uint32_t>(std::atoi(argv[1])) : 101;
  constexpr mpfr_prec_t kPrec = 400;  // x < 2^128: 128 bits of quotient, 2^-30 remainders, 2^-100 relative
  mpfr_number pio2(kPrec), x(kPrec), r(kPrec), d(kPrec), s(kPrec), c(kPrec);
  mpfr_const_pi(pio2.v, MPFR_RNDN);
  mpfr_div_2ui(pio2.v, pio2.v, 1, MPFR_RNDN);
  double worst_r = 0, worst_sc = 0;
  float at_r = 0, at_sc = 0;
  std::uint64_t count = 0, bad_k = 0;
  for (std::uint32_t b = 0x3f490fdbu; b < 0x7f800000u; b += stride) {  // 0x3f490fdb: pi/4 rounded up
    float f = std::bit_cast<float>(b);
    dd rr;
    int k = besself::detail::rem_pio2(static_cast<double>(f), rr);
    mpfr_set_flt(x.v, f, MPFR_RNDN);
    long q;
    mpfr_remquo(r.v, &q, x.v, pio2.v, MPFR_RNDN);
    if (((q % 4) + 4) % 4 != k) {
      ++bad_k;  // allowed only at |r| ~ pi/4, where it never happens for these x
      continue;
    }
    mpfr_set_d(d.v, rr.hi, MPFR_RNDN);
    mpfr_add_d(d.v, d.v, rr.lo, MPFR_RNDN);
    mpfr_sub(d.v, d.v, r.v, MPFR_RNDN);
    mpfr_div(d.v, d.v, r.v, MPFR_RNDN);
    double e = std::fabs(mpfr_get_d(d.v, MPFR_RNDN)) * 0x1p100;
    if (e > worst_r) worst_r = e, at_r = f;
    double sv, cv;
    besself::detail::sincos(static_cast<double>(f), sv, cv);
    mpfr_sin_cos(s.v, c.v, x.v, MPFR_RNDN);
    for (auto [got, ex] : {std::pair{sv, s.v}, std::pair{cv, c.v}}) {
      mpfr_set_d(d.v, got, MPFR_RNDN);
      mpfr_sub(d.v, d.v, ex, MPFR_RNDN);
      mpfr_div(d.v, d.v, ex, MPFR_RNDN);
      double es = std::fabs(mpfr_get_d(d.v, MPFR_RNDN)) / (1.63 * 0x1p-53);
      if (es > worst_sc) worst_sc = es, at_sc = f;
    }
    ++count;
  }
  std::printf("%llu values, k mismatches %llu\n", static_cast<unsigned long long>(count),
              static_cast<unsigned long long>(bad_k));
  std::printf("rem_pio2: max relative error / 2^-100 = %.4f at %a\n", worst_r, static_cast<double>(at_r));
  std::printf("sincos:   max relative error / 1.63u  = %.4f at %a\n", worst_sc, static_cast<double>(at_sc));
  return worst_r < 1 && worst_sc < 1 && bad_k == 0 ? 0 : 1;
}
