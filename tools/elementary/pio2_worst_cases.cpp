// SPDX-License-Identifier: MIT
// How close can a floating-point number come to a multiple of pi/2?
//
// 1. binary64, every binade [2^e, 2^(e+1)), e = -1 .. 1023: x = M 2^(e-52)
//    with M < 2^53, so ||x 2/pi|| = ||M a|| with a = 2^(e-52) 2/pi (||.|| the
//    distance to the nearest integer) is at least ||q a|| for q the largest
//    continued-fraction denominator of a below 2^53 (best approximations of
//    the second kind: no 0 < q' < q_next does better).  Prints that lower bound
//    on |x - k pi/2| = (pi/2) ||x 2/pi|| over all binades and over |x| < 2^130.
// 2. binary32: every x in [0.5, 2^128) by brute force, with 128-bit fixed-point
//    products; prints the values with the smallest |x - k pi/2|, each checked
//    with MPFR (tests/elementary uses them).
//
//   cmake --build --preset ci --target pio2_worst_cases
//   build/ci/tools/pio2_worst_cases          (about 10 s)
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "mpfr_number.h"

using besself::testing::mpfr_number;
#include <cstring>
#include <vector>

namespace {

constexpr mpfr_prec_t kPrec = 1400;

// frac(2^s 2/pi) into f.
void frac_scaled_two_over_pi(long s, mpfr_t f) {
  mpfr_number t(kPrec);
  mpfr_const_pi(t.v, MPFR_RNDN);
  mpfr_ui_div(f, 2, t.v, MPFR_RNDN);
  mpfr_mul_2si(f, f, s, MPFR_RNDN);
  mpfr_frac(f, f, MPFR_RNDN);
}

// log2 of min_{1 <= q < qmax} ||q a|| for a in (0, 1), and the q achieving it.
double min_distance_log2(const mpfr_t a, double qmax, double& qbest) {
  mpfr_number x(kPrec), t(kPrec);
  mpfr_set(x.v, a, MPFR_RNDN);
  // convergent denominators q_{n-1}, q_n
  double qprev = 0.0, q = 1.0;  // q_{-1} = 0, q_0 = 1 (a_0 = 0)
  for (int n = 0; n < 200; ++n) {
    mpfr_ui_div(x.v, 1, x.v, MPFR_RNDN);  // x = 1/frac
    double an = mpfr_get_d(x.v, MPFR_RNDZ);
    an = std::floor(an);
    mpfr_sub_d(x.v, x.v, an, MPFR_RNDN);
    double qnext = an * q + qprev;  // exact while below 2^53
    if (!(qnext < qmax)) break;
    qprev = q;
    q = qnext;
    if (mpfr_zero_p(x.v)) break;
  }
  qbest = q;
  mpfr_mul_d(t.v, a, q, MPFR_RNDN);  // q < 2^53 is exact
  mpfr_frac(t.v, t.v, MPFR_RNDN);
  if (mpfr_cmp_d(t.v, 0.5) > 0) mpfr_ui_sub(t.v, 1, t.v, MPFR_RNDN);
  return std::log2(mpfr_get_d(t.v, MPFR_RNDN));
}

void binary64_bound() {
  mpfr_number a(kPrec);
  double worst_all = 0.0, worst_130 = 0.0;
  int e_all = 0, e_130 = 0;
  for (int e = -1; e <= 1023; ++e) {
    frac_scaled_two_over_pi(e - 52, a.v);
    double q;
    double l = min_distance_log2(a.v, 0x1p53, q);
    if (l < worst_all) worst_all = l, e_all = e;
    if (e < 130 && l < worst_130) worst_130 = l, e_130 = e;
  }
  double lp = std::log2(M_PI / 2);
  std::printf("binary64: |x - k pi/2| >= 2^%.2f for pi/4 < |x| < 2^130 (tightest binade 2^%d)\n", worst_130 + lp, e_130);
  std::printf("binary64: |x - k pi/2| >= 2^%.2f for every finite |x| > pi/4 (tightest binade 2^%d)\n", worst_all + lp,
              e_all);
}

struct hit {
  double dist;  // ||x 2/pi|| as a fraction of 1, approximately
  std::uint32_t bits;
};

void binary32_search() {
  std::vector<hit> hits;
  mpfr_number a(kPrec), t(kPrec);
  for (int e = -1; e <= 127; ++e) {
    frac_scaled_two_over_pi(e - 23, a.v);
    // a as a 128-bit fraction
    mpfr_mul_2ui(t.v, a.v, 64, MPFR_RNDN);
    std::uint64_t hi = mpfr_get_ui(t.v, MPFR_RNDZ);
    mpfr_sub_ui(t.v, t.v, hi, MPFR_RNDN);
    mpfr_mul_2ui(t.v, t.v, 64, MPFR_RNDN);
    std::uint64_t lo = mpfr_get_ui(t.v, MPFR_RNDZ);
    unsigned __int128 alpha = (static_cast<unsigned __int128>(hi) << 64) | lo;
    double best = 1.0;
    std::uint32_t best_m = 0;
    unsigned __int128 v = alpha * (std::uint32_t{1} << 23);
    for (std::uint32_t m = 1u << 23; m < (1u << 24); ++m, v += alpha) {
      unsigned __int128 d = v >> 127 ? -v : v;
      double dd = static_cast<double>(static_cast<std::uint64_t>(d >> 64)) * 0x1p-64;
      if (dd < best) best = dd, best_m = m;
    }
    float x = std::ldexp(static_cast<float>(best_m), e - 23);
    std::uint32_t bits;
    std::memcpy(&bits, &x, 4);
    hits.push_back({best, bits});
  }
  std::sort(hits.begin(), hits.end(), [](const hit& p, const hit& q) { return p.dist < q.dist; });
  std::printf("binary32: the closest per binade, best first (r = x - k pi/2 checked with MPFR):\n");
  mpfr_number x(kPrec), r(kPrec), pio2(kPrec);
  mpfr_const_pi(pio2.v, MPFR_RNDN);
  mpfr_div_2ui(pio2.v, pio2.v, 1, MPFR_RNDN);
  for (std::size_t i = 0; i < 12 && i < hits.size(); ++i) {
    float f;
    std::memcpy(&f, &hits[i].bits, 4);
    mpfr_set_flt(x.v, f, MPFR_RNDN);
    long q;
    mpfr_remquo(r.v, &q, x.v, pio2.v, MPFR_RNDN);
    std::printf("  x = %a (0x%08x)  r = %.6e = 2^%.2f\n", static_cast<double>(f), hits[i].bits,
                mpfr_get_d(r.v, MPFR_RNDN), std::log2(std::fabs(mpfr_get_d(r.v, MPFR_RNDN))));
  }
}

}  // namespace

int main() {
  binary64_bound();
  binary32_search();
  return 0;
}
