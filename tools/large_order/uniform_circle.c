// SPDX-License-Identifier: MIT
/* Rigorous bounds of Olver's coefficients A_k(zeta), B_k(zeta) (DLMF
 * 10.20.10-11, k <= 6) on a disk around zeta = 0, for Cauchy's estimate of
 * their Maclaurin coefficients (tools/large_order/verify_uniform_tails.py).
 *
 * With w = 1 - z the generator's variables (tools/large_order/gen_tables.py)
 * are explicit: zeta^(3/2) = sqrt(2) w^(3/2) H(w), H(w) = sum_n 3 g_n w^n /
 * (2n + 3), g(s) = sqrt(1 - s/2) / (1 - s); zeta = 2^(1/3) w H^(2/3);
 * p = (1 - z^2)^(-1/2) = (w (2 - w))^(-1/2); and (DLMF 10.20.10-11)
 *   A_k = sum_{j<=2k} (3/2)^j v_j (sqrt2 H)^-j w^-(j+k) (2 - w)^-(2k-j)/2
 *         sum_i c_(2k-j),i (w (2 - w))^-i,
 *   B_k = -(sqrt2 H)^(-1/3) sum_{j<=2k+1} (3/2)^j u_j (sqrt2 H)^-j
 *         w^-(j+k+1) (2 - w)^-(2k+1-j)/2 sum_i c_(2k+1-j),i (w (2 - w))^-i,
 * U_m(p) = sum_i c_m,i p^(m+2i), principal powers (Re H > 0, Re(2 - w) > 0).
 * On the circle |w| = RHO, covered by ARCS balls, the program bounds
 * from below r0 = min |zeta(w)| and Re H, and from above M_A[k] = max |A_k|,
 * M_B[k] = max |B_k|.  H's series is summed to 800 terms at the arc's
 * centre; the rest is below 1.95 |w|^800 / (801.5 (1 - |w|)) (|H_n| <=
 * 1.95 / (n + 1.5), as |g_n| <= 2 - 2^(-1/2): the coefficients of
 * sqrt(1 - s/2) beyond the first are negative), and H moves by at most
 * delta 1.95 / (1 - |w|) over the arc (delta its radius; |H'| <=
 * sum n |H_n| |w|^(n-1)).  The rest takes the arc as a ball.
 *
 * Why this bounds A_k on |zeta| < r0: zeta(w) = 2^(1/3) w K(w), K = H^(2/3)
 * analytic and non-zero on |w| <= RHO (Re H > 0 there: it is harmonic, so
 * its minimum is on the circle).  The image of the circle winds once around
 * 0 and keeps at least r0 from it, so every zeta with |zeta| < r0 has one
 * preimage in |w| < RHO (argument principle): the inverse is analytic on
 * that disk, A_k(zeta) = A_k(w(zeta)) there, and by the maximum principle
 * |A_k| <= M_A[k].  Cauchy: |[zeta^n] A_k| <= M_A[k] / r^n for r < r0.
 *
 *   cmake --build --preset ci --target uniform_circle
 *   build/ci/tools/uniform_circle [RHO [ARCS]]     (default 0.9, 16384: 7 s)
 * prints "r0 ... reH ... MA ... MB ..." (seven values each).
 *
 * With UNIFORM_CIRCLE_NO_MAIN defined, the file serves as a header for
 * olver_bounds.c: the coefficient tables (at coef_prec bits) and
 * circle_bounds.
 */
#include <acb.h>
#include <stdio.h>
#include <stdlib.h>

enum { kPrec = 128, kHornerPrec = 640, kKmax = 6, kUmax = 2 * kKmax + 2, kNH = 800 };

static arb_t ucoef[kUmax + 1][3 * kUmax + 2]; /* U_m: coefficient of p^e */
static arb_t airy_u[kUmax + 1], airy_v[kUmax + 1];
static arb_t hser[kNH];
static long coef_prec = kPrec; /* precision of ucoef, airy_u, airy_v */

/* U_0 = 1, U_m+1 = p^2 (1 - p^2) U_m'/2 + (1/8) int_0^p (1 - 5 t^2) U_m (DLMF 10.41.9). */
static void make_debye(void) {
  for (int m = 0; m <= kUmax; ++m)
    for (int e = 0; e < 3 * kUmax + 2; ++e) arb_init(ucoef[m][e]), arb_zero(ucoef[m][e]);
  arb_one(ucoef[0][0]);
  arb_t d;
  arb_init(d);
  for (int m = 0; m < kUmax; ++m) {
    for (int e = 0; e <= 3 * m; ++e) {
      if (arb_is_zero(ucoef[m][e])) continue;
      if (e > 0) {
        arb_mul_ui(d, ucoef[m][e], e, coef_prec);
        arb_mul_2exp_si(d, d, -1);
        arb_add(ucoef[m + 1][e + 1], ucoef[m + 1][e + 1], d, coef_prec);
        arb_sub(ucoef[m + 1][e + 3], ucoef[m + 1][e + 3], d, coef_prec);
      }
      arb_div_ui(d, ucoef[m][e], 8 * (e + 1), coef_prec);
      arb_add(ucoef[m + 1][e + 1], ucoef[m + 1][e + 1], d, coef_prec);
      arb_mul_ui(d, ucoef[m][e], 5, coef_prec);
      arb_div_ui(d, d, 8 * (e + 3), coef_prec);
      arb_sub(ucoef[m + 1][e + 3], ucoef[m + 1][e + 3], d, coef_prec);
    }
  }
  arb_clear(d);
}

/* u_k, v_k of DLMF 9.7.2. */
static void make_airy(void) {
  arb_init(airy_u[0]);
  arb_init(airy_v[0]);
  arb_one(airy_u[0]);
  arb_one(airy_v[0]);
  for (int k = 1; k <= kUmax; ++k) {
    arb_init(airy_u[k]);
    arb_init(airy_v[k]);
    arb_mul_ui(airy_u[k], airy_u[k - 1], (6 * k - 5) * (6 * k - 3) * (6 * k - 1), coef_prec);
    arb_div_ui(airy_u[k], airy_u[k], (2 * k - 1) * 216 * k, coef_prec);
    arb_mul_si(airy_v[k], airy_u[k], -(6 * k + 1), coef_prec);
    arb_div_ui(airy_v[k], airy_v[k], 6 * k - 1, coef_prec);
  }
}

/* H_n = 3 g_n / (2n + 3), g_n = sum_{i<=n} sq_i, sq_i = sq_i-1 (i - 3/2) / (2i). */
static void make_h(void) {
  arb_t sq, g;
  arb_init(sq);
  arb_init(g);
  arb_one(sq);
  arb_zero(g);
  for (int n = 0; n < kNH; ++n) {
    if (n > 0) {
      arb_mul_si(sq, sq, 2 * n - 3, kHornerPrec);
      arb_div_ui(sq, sq, 4 * n, kHornerPrec);
    }
    arb_add(g, g, sq, kHornerPrec);
    arb_init(hser[n]);
    arb_mul_ui(hser[n], g, 3, kHornerPrec);
    arb_div_ui(hser[n], hser[n], 2 * n + 3, kHornerPrec);
  }
  arb_clear(sq);
  arb_clear(g);
}

/* sum_{j<=jmax} (3/2)^j a_j (sqrt2 H)^-j w^-(j+off) (2 - w)^-(m/2) P_m, m = jmax - j,
 * P_m = sum_i c_m,m+2i (w (2 - w))^-i. */
static void olver_sum(acb_t out, int jmax, int off, const arb_t* a, const acb_t w, const acb_t s2h) {
  acb_t two_w, inv_ww, term, pm, t, isq;
  acb_init(two_w);
  acb_init(inv_ww);
  acb_init(term);
  acb_init(pm);
  acb_init(t);
  acb_init(isq);
  acb_set_ui(two_w, 2);
  acb_sub(two_w, two_w, w, kPrec); /* 2 - w */
  acb_mul(inv_ww, w, two_w, kPrec);
  acb_inv(inv_ww, inv_ww, kPrec);  /* (w (2 - w))^-1 */
  acb_rsqrt(isq, two_w, kPrec);    /* (2 - w)^(-1/2) */
  acb_zero(out);
  for (int j = 0; j <= jmax; ++j) {
    const int m = jmax - j;
    acb_zero(pm);
    for (int i = m; i >= 0; --i) { /* Horner in (w (2 - w))^-1 */
      acb_mul(pm, pm, inv_ww, kPrec);
      acb_add_arb(pm, pm, ucoef[m][m + 2 * i], kPrec);
    }
    acb_pow_ui(t, isq, m, kPrec);
    acb_mul(term, pm, t, kPrec);
    acb_pow_si(t, w, -(j + off), kPrec);
    acb_mul(term, term, t, kPrec);
    acb_pow_si(t, s2h, -j, kPrec);
    acb_mul(term, term, t, kPrec);
    arb_t c;
    arb_init(c);
    arb_set_ui(c, 3);
    arb_mul_2exp_si(c, c, -1);
    arb_pow_ui(c, c, j, kPrec);
    arb_mul(c, c, a[j], kPrec);
    acb_mul_arb(term, term, c, kPrec);
    arb_clear(c);
    acb_add(out, out, term, kPrec);
  }
  acb_clear(two_w);
  acb_clear(inv_ww);
  acb_clear(term);
  acb_clear(pm);
  acb_clear(t);
  acb_clear(isq);
}

static double up(const arb_t v) { return arf_get_d(arb_midref(v), ARF_RND_UP) + mag_get_d(arb_radref(v)); }
static double low(const arb_t v) { return arf_get_d(arb_midref(v), ARF_RND_DOWN) - mag_get_d(arb_radref(v)); }

/* r0, Re H's lower bound and the maxima of |A_k|, |B_k| on |w| = rho; 0 on
 * success, 1 when Re H is not proven positive. */
static int circle_bounds(double rho, long arcs, double* r0_out, double* re_h_out, double ma[kKmax + 1],
                         double mb[kKmax + 1]) {
  make_h();
  double r0 = 1e300, re_h = 1e300;
  for (int k = 0; k <= kKmax; ++k) ma[k] = mb[k] = 0.0;
  acb_t w, h, s2h, zeta, a, t;
  arb_t theta, abs_v, tail, two_third, one_third, cb2;
  acb_init(w), acb_init(h), acb_init(s2h), acb_init(zeta), acb_init(a), acb_init(t);
  arb_init(theta), arb_init(abs_v), arb_init(tail), arb_init(two_third), arb_init(one_third), arb_init(cb2);
  arb_set_ui(two_third, 2);
  arb_div_ui(two_third, two_third, 3, kPrec);
  arb_set_ui(one_third, 1);
  arb_div_ui(one_third, one_third, 3, kPrec);
  arb_set_ui(cb2, 2);
  arb_root_ui(cb2, cb2, 3, kPrec);
  /* Any point of arc i lies within rho pi / arcs of its centre. */
  const double delta = rho * 3.1415926535897932 / (double)arcs * (1 + 1e-6);
  const double wmax = rho + delta;
  /* H's tail beyond kNH terms at |w| <= wmax. */
  arb_set_d(tail, wmax);
  arb_pow_ui(tail, tail, kNH, kPrec);
  arb_set_d(abs_v, 1.95);
  arb_mul(tail, tail, abs_v, kPrec);
  arb_set_d(abs_v, (kNH + 1.5));
  arb_div(tail, tail, abs_v, kPrec);
  arb_set_d(abs_v, 1.0 - wmax); /* exact: wmax > 1/2 is a double */
  arb_div(tail, tail, abs_v, kPrec);
  mag_t err, hvar;
  mag_init(err);
  mag_set_d(err, delta);
  mag_init(hvar);
  mag_set_d(hvar, delta * 1.95 / (1.0 - wmax) * (1 + 1e-9));
  for (long i = 0; i < arcs; ++i) {
    arb_const_pi(theta, kPrec);
    arb_mul_ui(theta, theta, 2 * i + 1, kPrec);
    arb_div_ui(theta, theta, arcs, kPrec);
    arb_sin_cos(acb_imagref(w), acb_realref(w), theta, kPrec);
    arb_set_d(abs_v, rho);
    acb_mul_arb(w, w, abs_v, kPrec);
    acb_get_mid(w, w); /* an exact centre, within 2^-100 of the circle (covered by delta's factor) */
    /* H(w) by Horner at the centre, plus the tail and the variation.  The
     * complex boxes of the rounding errors grow by up to sqrt(2) a step
     * (rectangles around rotated discs): 2^-640 still ends below 2^-200. */
    acb_zero(h);
    for (int n = kNH - 1; n >= 0; --n) {
      acb_mul(h, h, w, kHornerPrec);
      acb_add_arb(h, h, hser[n], kHornerPrec);
    }
    arb_add_error(acb_realref(h), tail);
    arb_add_error(acb_imagref(h), tail);
    arb_add_error_mag(acb_realref(h), hvar);
    arb_add_error_mag(acb_imagref(h), hvar);
    arb_add_error_mag(acb_realref(w), err);
    arb_add_error_mag(acb_imagref(w), err);
    if (low(acb_realref(h)) < re_h) re_h = low(acb_realref(h));
    arb_sqrt_ui(abs_v, 2, kPrec);
    acb_mul_arb(s2h, h, abs_v, kPrec); /* sqrt2 H */
    acb_pow_arb(zeta, h, two_third, kPrec);
    acb_mul(zeta, zeta, w, kPrec);
    acb_mul_arb(zeta, zeta, cb2, kPrec);
    acb_abs(abs_v, zeta, kPrec);
    if (low(abs_v) < r0) r0 = low(abs_v);
    for (int k = 0; k <= kKmax; ++k) {
      olver_sum(a, 2 * k, k, airy_v, w, s2h);
      acb_abs(abs_v, a, kPrec);
      if (up(abs_v) > ma[k]) ma[k] = up(abs_v);
      olver_sum(a, 2 * k + 1, k + 1, airy_u, w, s2h);
      acb_pow_arb(t, s2h, one_third, kPrec);
      acb_div(a, a, t, kPrec);
      acb_abs(abs_v, a, kPrec);
      if (up(abs_v) > mb[k]) mb[k] = up(abs_v);
    }
  }
  *r0_out = r0;
  *re_h_out = re_h;
  return re_h > 0.0 ? 0 : 1;
}

#ifndef UNIFORM_CIRCLE_NO_MAIN
int main(int argc, char** argv) {
  const double rho = argc > 1 ? atof(argv[1]) : 0.9;
  const long arcs = argc > 2 ? atol(argv[2]) : 16384;
  if (!(rho > 0.1 && rho < 0.95) || arcs < 64) {
    fprintf(stderr, "usage: uniform_circle [RHO in (0.1, 0.95) [ARCS >= 64]]\n");
    return 2;
  }
  make_debye();
  make_airy();
  double r0, re_h, ma[kKmax + 1], mb[kKmax + 1];
  if (circle_bounds(rho, arcs, &r0, &re_h, ma, mb) != 0) {
    printf("FAILED: Re H not proven positive on the circle\n");
    return 1;
  }
  printf("rho %.17g arcs %ld\nr0 %.17g\nreH %.17g\nMA", rho, arcs, r0, re_h);
  for (int k = 0; k <= kKmax; ++k) printf(" %.17g", ma[k]);
  printf("\nMB");
  for (int k = 0; k <= kKmax; ++k) printf(" %.17g", mb[k]);
  printf("\n");
  return 0;
}
#endif
