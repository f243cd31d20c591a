// SPDX-License-Identifier: MIT
#include "reference.h"

#include <cmath>

#include "mpfr_number.h"

namespace besself::test {
namespace {

using mp = besself::testing::mpfr_at<kRefPrec>;

// f_n from f_0, f_1 by f_k+1 = (2k/x) f_k - f_k-1.
void forward(std::uint32_t n, const mpfr_t x, mpfr_t f0, mpfr_t f1, mpfr_t out) {
  // The loop below always ends on f1, so order 0 has to leave here; order 1 skips the loop and
  // returns f1 unchanged.
  if (n == 0) { mpfr_set(out, f0, MPFR_RNDN); return; }
  mp t;
  for (std::uint32_t k = 1; k < n; ++k) {
    mpfr_mul_ui(t.v, f1, 2 * k, MPFR_RNDN);
    mpfr_div(t.v, t.v, x, MPFR_RNDN);
    mpfr_sub(t.v, t.v, f0, MPFR_RNDN);
    // The two swaps shift the window without copying limbs: after k = 1, f0 holds f_1 and f1 holds
    // f_2. The caller's f0 and f1 are overwritten.
    mpfr_swap(f0, f1);
    mpfr_swap(f1, t.v);
  }
  mpfr_set(out, f1, MPFR_RNDN);
}

// Needs n > x: then every ratio (2(k+1) - x)/x exceeds 1 and lq grows at each step. For n = 10, x
// = 1 the first ratio is 21, about 4.4 bits.
void miller(std::uint32_t n, double xd, const mpfr_t x, mpfr_t out) {
  std::uint32_t k = n;
  double lq = 0;  // log2 of prod (2(k+1) - x)/x
  while (lq < 400 + std::log2(k + 10.0)) {
    lq += std::log2((2.0 * (k + 1) - xd) / xd);
    ++k;
  }
  std::uint32_t N = k + 4;
  mp a, b, t, s, pn;
  mpfr_set_ui(a.v, 0, MPFR_RNDN);
  mpfr_set_ui(b.v, 1, MPFR_RNDN);
  mpfr_set_ui(s.v, 0, MPFR_RNDN);
  mpfr_set_ui(pn.v, 0, MPFR_RNDN);
  // b = p_k, a = p_k+1
  for (std::uint32_t kk = N; ; --kk) {
    if (kk == n) mpfr_set(pn.v, b.v, MPFR_RNDN);
    if (kk % 2 == 0) {
      if (kk == 0) mpfr_add(s.v, s.v, b.v, MPFR_RNDN);
      else mpfr_mul_2ui(t.v, b.v, 1, MPFR_RNDN), mpfr_add(s.v, s.v, t.v, MPFR_RNDN);
    }
    // kk is unsigned, so the exit must come before the decrement, which would wrap at 0.
    if (kk == 0) break;
    mpfr_mul_ui(t.v, b.v, 2 * kk, MPFR_RNDN);
    mpfr_div(t.v, t.v, x, MPFR_RNDN);
    mpfr_sub(t.v, t.v, a.v, MPFR_RNDN);
    mpfr_swap(a.v, b.v);
    mpfr_swap(b.v, t.v);
    // Rescale to keep the exponents moderate (MPFR's range is huge anyway).
  }
  // The arbitrary start value 1 scales p_n and the sum alike, so it cancels here.
  mpfr_div(out, pn.v, s.v, MPFR_RNDN);
}

}  // namespace

void reference(char fn, std::uint32_t n, double xd, mpfr_t out) {
  mp x, f0, f1;
  mpfr_set_d(x.v, xd, MPFR_RNDN);
  if (fn == 'y') {
    mpfr_y0(f0.v, x.v, MPFR_RNDN);
    mpfr_y1(f1.v, x.v, MPFR_RNDN);
    forward(n, x.v, f0.v, f1.v, out);
  } else if (n <= xd) {
    mpfr_j0(f0.v, x.v, MPFR_RNDN);
    mpfr_j1(f1.v, x.v, MPFR_RNDN);
    forward(n, x.v, f0.v, f1.v, out);
  } else {
    miller(n, xd, x.v, out);
  }
}

ref_pair reference_pair(std::uint32_t n, double x) {
  mp r;
  ref_pair p;
  reference('j', n, x, r.v);
  // Values beyond binary64's range become 0 or infinity here.
  p.j = mpfr_get_d(r.v, MPFR_RNDN);
  reference('y', n, x, r.v);
  p.y = mpfr_get_d(r.v, MPFR_RNDN);
  return p;
}

}  // namespace besself::test
