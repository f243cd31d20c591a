// SPDX-License-Identifier: MIT
#include "recurrence.h"

#include <cmath>

namespace {

// Miller's algorithm: J_{N+1} = 0, J_N = 1, J_{k-1} = (2k/x) J_k - J_{k+1},
// then J_nu / (J_0 + 2 sum J_2k).
void miller_j(std::uint32_t nu, double x, long n_start, mpfr_prec_t prec, mpfr_t out) {
  mpfr_t jk, jk1, jm, sum, two_over_x, t, keep;
  mpfr_inits2(prec, jk, jk1, jm, sum, two_over_x, t, keep, (mpfr_ptr)0);
  mpfr_set_ui(jk1, 0, MPFR_RNDN);
  mpfr_set_ui(jk, 1, MPFR_RNDN);
  mpfr_set_ui(sum, 0, MPFR_RNDN);
  mpfr_set_ui(keep, 0, MPFR_RNDN);
  mpfr_set_d(t, x, MPFR_RNDN);
  mpfr_ui_div(two_over_x, 2, t, MPFR_RNDN);
  for (long k = n_start; k >= 1; --k) {
    if (k == static_cast<long>(nu)) mpfr_set(keep, jk, MPFR_RNDN);
    if (k % 2 == 0) mpfr_add(sum, sum, jk, MPFR_RNDN);
    // J_{k-1} = (2k/x) J_k - J_{k+1}
    mpfr_mul_ui(t, two_over_x, static_cast<unsigned long>(k), MPFR_RNDN);
    mpfr_mul(t, t, jk, MPFR_RNDN);
    mpfr_sub(jm, t, jk1, MPFR_RNDN);
    mpfr_swap(jk1, jk);
    mpfr_swap(jk, jm);
    // Rescale to keep the numbers moderate (the ratio is all that matters).
    if (mpfr_get_exp(jk) > 100000) {
      mpfr_mul_2si(jk, jk, -100000, MPFR_RNDN);
      mpfr_mul_2si(jk1, jk1, -100000, MPFR_RNDN);
      mpfr_mul_2si(sum, sum, -100000, MPFR_RNDN);
      mpfr_mul_2si(keep, keep, -100000, MPFR_RNDN);
    }
  }
  if (nu == 0) mpfr_set(keep, jk, MPFR_RNDN);
  // jk = J_0 (unnormalised)
  mpfr_mul_2ui(sum, sum, 1, MPFR_RNDN);
  mpfr_add(sum, sum, jk, MPFR_RNDN);
  mpfr_div(out, keep, sum, MPFR_RNDN);
  mpfr_clears(jk, jk1, jm, sum, two_over_x, t, keep, (mpfr_ptr)0);
}

void forward_y(std::uint32_t nu, double x, mpfr_prec_t prec, mpfr_t out) {
  mpfr_t xm, y0, y1, t, two_over_x;
  mpfr_inits2(prec, xm, y0, y1, t, two_over_x, (mpfr_ptr)0);
  mpfr_set_d(xm, x, MPFR_RNDN);
  mpfr_y0(y0, xm, MPFR_RNDN);
  mpfr_y1(y1, xm, MPFR_RNDN);
  mpfr_ui_div(two_over_x, 2, xm, MPFR_RNDN);
  for (std::uint32_t k = 1; k < nu; ++k) {
    // Y_{k+1} = (2k/x) Y_k - Y_{k-1}
    mpfr_mul_ui(t, two_over_x, k, MPFR_RNDN);
    mpfr_mul(t, t, y1, MPFR_RNDN);
    mpfr_sub(y0, t, y0, MPFR_RNDN);
    mpfr_swap(y0, y1);
  }
  mpfr_set(out, nu == 0 ? y0 : y1, MPFR_RNDN);
  mpfr_clears(xm, y0, y1, t, two_over_x, (mpfr_ptr)0);
}

}  // namespace

bool oracle_bessel_large(char fn, std::uint32_t nu, double x, mpfr_t out) {
  const mpfr_prec_t p = mpfr_get_prec(out);
  if (x > 2e5 && x >= 100.0 * nu) {
    // Far beyond the turning point MPFR's own asymptotic method is fast and
    // correctly rounded.
    mpfr_t xm;
    mpfr_init2(xm, 64);
    mpfr_set_d(xm, x, MPFR_RNDN);
    if (fn == 'j') {
      mpfr_jn(out, static_cast<long>(nu), xm, MPFR_RNDN);
    } else {
      mpfr_yn(out, static_cast<long>(nu), xm, MPFR_RNDN);
    }
    mpfr_clear(xm);
    return true;
  }
  const double m = std::fmax(static_cast<double>(nu), x);
  const double cm = std::cbrt(m);
  mpfr_t a, b, d;
  mpfr_inits2(p + 260, a, b, d, (mpfr_ptr)0);
  if (fn == 'j') {
    miller_j(nu, x, static_cast<long>(m + 50 * cm + 60), p + 200, a);
    miller_j(nu, x, static_cast<long>(m + 70 * cm + 100), p + 260, b);
  } else {
    forward_y(nu, x, p + 200, a);
    forward_y(nu, x, p + 260, b);
  }
  // Envelope: |value|, and beyond the turning point at least sqrt(2/(pi x)),
  // a lower bound of the modulus sqrt(J^2 + Y^2) (DLMF 10.18, Nicholson).
  mpfr_sub(d, a, b, MPFR_RNDN);
  mpfr_abs(d, d, MPFR_RNDN);
  mpfr_t env;
  mpfr_init2(env, 64);
  mpfr_abs(env, b, MPFR_RNDN);
  if (x > nu) {
    mpfr_t e2;
    mpfr_init2(e2, 64);
    mpfr_set_d(e2, std::sqrt(2.0 / (M_PI * x)) * 0.99, MPFR_RNDN);
    mpfr_max(env, env, e2, MPFR_RNDN);
    mpfr_clear(e2);
  }
  mpfr_div(d, d, env, MPFR_RNDN);
  mpfr_clear(env);
  const bool ok = mpfr_cmp_ui_2exp(d, 1, -static_cast<long>(p) - 16) <= 0 && mpfr_number_p(b);
  mpfr_set(out, b, MPFR_RNDN);
  mpfr_clears(a, b, d, (mpfr_ptr)0);
  return ok;
}
