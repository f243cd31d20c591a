// SPDX-License-Identifier: MIT
/* The constants of Olver's error bound for the uniform expansion of
 * J_nu(nu z) and Y_nu(nu z) (DLMF 10.20.4-5; src/bessel/uniform.h), by Arb.
 *
 * The bound (uniform.h states it and the theorem it comes from) needs, for
 * the truncations the library makes (A_0..A_(K-1), B_0..B_(K-1), K = 3, 5,
 * 6), the total variation over the whole real zeta line of the error
 * control functions |zeta|^(1/2) B_k(zeta), k = 0 (in the exponent) and
 * k = K (the bound itself), and an upper bound of the first omitted
 * |A_K(zeta)|.  The variation is invariant under a monotone change of
 * variable, so it is computed in z = x / nu over (0, infinity), where
 * (DLMF 10.20.10-11, with xi = (2/3) zeta^(3/2), p = (1 - z^2)^(-1/2))
 *   zeta^(1/2) B_k = -sum_{j<=2k+1} u_j xi^-j U_(2k+1-j)(p),
 *   A_k           =  sum_{j<=2k}   v_j xi^-j U_(2k-j)(p)        (z < 1),
 * and, by DLMF's replacements for z > 1 with xi = (2/3)(-zeta)^(3/2),
 * q = 1/xi, t = 1/z, p~ = t (1 - t^2)^(-1/2), U~_m(y) = i^-m U_m(i y) (real):
 *   (-zeta)^(1/2) B_k = (-1)^k sum_j (-1)^j u_j q^j U~_(2k+1-j)(p~),
 *   A_k               = (-1)^k sum_j (-1)^j v_j q^j U~_(2k-j)(p~),
 * with q = t / (sqrt(1 - t^2) - t acos t), analytic at t = 0 (z = inf).
 * Pieces:
 *  - z in (0, 2^-120]: f = sum_j c_j xi^-j U_m(p); xi^-j increases and p
 *    increases with z, so int |f'| <= sum_j |c_j| (U^_m xi_L^-j [j > 0] +
 *    xi_L^-j U'^_m (p_L - 1)), U'^ the absolute coefficient sum of U_m' at
 *    p_L = p(2^-120), xi_L = xi(2^-120), U^ = |U_m(1)| + (p_L - 1) U'^; the
 *    same bounds |f|.
 *  - z in [2^-120, 1 - 11/32] and t = 1/z in [0, 3/4]: Taylor models.  On a
 *    piece c +- r, with a_n the Taylor coefficients at the centre (Arb's
 *    series at the exact point) and A_N an enclosure of f^(N)/N! over the
 *    whole piece (the same series on the ball c +- r),
 *      int |f'| <= sum_{1<=n<N} 2 |a_n| r^n + 2 A_N r^N,
 *      sup |f|  <= sum_{n<N} |a_n| r^n + A_N r^N
 *    (Taylor's theorem for f' with Lagrange's remainder); pieces are halved
 *    until the remainder is below 10^-4 of the rest.
 *  - |1 - z| <= 11/32: the explicit forms cancel (xi -> 0, p -> inf), so
 *    the Taylor coefficients of A_k and B_k at the centres of pieces 2^-10 wide are taken
 *    at 1024 bits, and A_N from Cauchy's estimate, |A_N| <= M / (0.9 - |1 -
 *    c| - r)^N, M = max |A_k| or |B_k| on the circle |1 - z| = 0.9, which
 *    bounds them inside (tools/large_order/uniform_circle.c: they are
 *    analytic in w = 1 - z on |w| <= 0.9).  With g = |zeta|^(1/2), monotone
 *    on a piece that does not cross z = 1, V(g B_k) <= sup g V(B_k) + sup
 *    |B_k| (g(far end) - g(near end)).
 * Checks: the forms on both sides of z = 1 agree at 1 -+ 2^-12 (the
 * replacements' signs), and lambda = sup pi |x|^(1/2) M(x)^2 <= kLambda on
 * [-64, 64] (Arb's Airy functions on boxes; Olver's value 1.0395...).
 *
 *   build/ci/tools/olver_bounds           prints "V k ..." "A k ..." "U1 n ..."
 *   build/ci/tools/olver_bounds HEADER    fails unless HEADER's constants
 *                                         (src/bessel/olver_bounds.h) are at
 *                                         least these bounds
 * (about a minute).
 */
#define UNIFORM_CIRCLE_NO_MAIN
#include "uniform_circle.c"

#include <arb_hypgeom.h>
#include <arb_poly.h>
#include <math.h>
#include <string.h>

enum { kN = 8, kLen = kN + 1, kP = 1024 };
static const double kLambda = 1.05;

/* U_m or U~_m (tilde: coefficient of y^e times (-1)^((e - m)/2)) at a series y. */
static void u_series(arb_poly_t out, int m, int tilde, const arb_poly_t y) {
  arb_poly_zero(out);
  arb_t c;
  arb_init(c);
  for (int e = 3 * m; e >= 0; --e) {
    arb_poly_mullow(out, out, y, kLen, kP);
    arb_set(c, ucoef[m][e]);
    if (tilde && ((e - m) / 2) % 2 != 0) arb_neg(c, c);
    arb_t t;
    arb_init(t);
    arb_poly_get_coeff_arb(t, out, 0);
    arb_add(t, t, c, kP);
    arb_poly_set_coeff_arb(out, 0, t);
    arb_clear(t);
  }
  arb_clear(c);
}

/* f = zeta^(1/2) B_k (b = 1) or A_k (b = 0) as a series, and g = |zeta|^(1/2),
 * from a series var: z when above = 0, t = 1/z when above = 1. */
static void olver_f(arb_poly_t f, arb_poly_t g, int b, int k, int above, const arb_poly_t var) {
  arb_poly_t q, p, x, y, one;
  arb_poly_init(q), arb_poly_init(p), arb_poly_init(x), arb_poly_init(y), arb_poly_init(one);
  arb_poly_one(one);
  arb_poly_mullow(x, var, var, kLen, kP);
  arb_poly_sub(x, one, x, kP); /* 1 - var^2 */
  arb_poly_sqrt_series(y, x, kLen, kP);
  arb_t th;
  arb_init(th);
  arb_set_ui(th, 3);
  arb_mul_2exp_si(th, th, -1);
  if (!above) {
    /* xi = log(1 + s) - log z - s, p = 1/s, s = sqrt(1 - z^2). */
    arb_poly_inv_series(p, y, kLen, kP);
    arb_poly_add(x, one, y, kP);
    arb_poly_log_series(x, x, kLen, kP);
    arb_poly_sub(x, x, y, kP);
    arb_poly_log_series(y, var, kLen, kP);
    arb_poly_sub(x, x, y, kP); /* xi */
    arb_poly_inv_series(q, x, kLen, kP);
  } else {
    /* D = sqrt(1 - t^2) - t acos t, q = t / D, p~ = t / sqrt(1 - t^2), xi = D / t. */
    arb_poly_div_series(p, var, y, kLen, kP);
    arb_poly_acos_series(x, var, kLen, kP);
    arb_poly_mullow(x, x, var, kLen, kP);
    arb_poly_sub(x, y, x, kP); /* D */
    arb_poly_div_series(q, var, x, kLen, kP);
    if (g != NULL) arb_poly_div_series(x, x, var, kLen, kP); /* xi, for g (t != 0 there) */
  }
  if (g != NULL) {
    arb_poly_scalar_mul(y, x, th, kP);
    arb_t third;
    arb_init(third);
    arb_set_ui(third, 1);
    arb_div_ui(third, third, 3, kP);
    arb_poly_pow_arb_series(g, y, third, kLen, kP);
    arb_clear(third);
  }
  const int jmax = b ? 2 * k + 1 : 2 * k;
  arb_poly_zero(f);
  arb_poly_t qj, term;
  arb_poly_init(qj), arb_poly_init(term);
  arb_poly_one(qj);
  arb_t c;
  arb_init(c);
  for (int j = 0; j <= jmax; ++j) {
    u_series(term, jmax - j, above, p);
    arb_poly_mullow(term, term, qj, kLen, kP);
    arb_set(c, b ? airy_u[j] : airy_v[j]);
    if (!above && b) arb_neg(c, c);
    if (above && ((j + k) % 2 != 0)) arb_neg(c, c);
    arb_poly_scalar_mul(term, term, c, kP);
    arb_poly_add(f, f, term, kP);
    arb_poly_mullow(qj, qj, q, kLen, kP);
  }
  arb_clear(c);
  arb_clear(th);
  arb_poly_clear(qj), arb_poly_clear(term);
  arb_poly_clear(q), arb_poly_clear(p), arb_poly_clear(x), arb_poly_clear(y), arb_poly_clear(one);
}

/* The series var = c + h, or 1/(c + h) when inv. */
static void var_series(arb_poly_t var, const arb_t c, int inv) {
  arb_poly_zero(var);
  arb_poly_set_coeff_si(var, 1, 1);
  arb_poly_set_coeff_arb(var, 0, c);
  if (inv) arb_poly_inv_series(var, var, kLen, kP);
}

static double coef_up(const arb_poly_t f, int n) {
  arb_t t;
  arb_init(t);
  arb_poly_get_coeff_arb(t, f, n);
  arb_abs(t, t);
  const double r = up(t);
  arb_clear(t);
  return r;
}

/* Upper bounds of sum_{n>=1} 2|a_n| r^n (var) and sum_n |a_n| r^n (sup)
 * given the centre's coefficients and a bound aN of the N-th over the piece. */
struct taylor_sums {
  double var, sup, rest;
};
static struct taylor_sums taylor_bound(const arb_poly_t fc, double aN, double r) {
  struct taylor_sums o = {0.0, 0.0, 0.0};
  double rn = 1.0;
  for (int n = 0; n < kN; ++n, rn *= r) {
    const double a = coef_up(fc, n) * rn;
    o.sup += a;
    if (n > 0) o.var += 2 * a;
  }
  o.rest = aN * rn;
  o.sup = (o.sup + o.rest) * (1 + 1e-12);
  o.var = (o.var + 2 * o.rest) * (1 + 1e-12);
  return o;
}

static int failed = 0;

/* A Taylor-model piece [lo, hi] (dyadic) of the explicit forms; halves it
 * until the remainder is small.  Adds to *var, maxes *sup. */
static void far_piece(int b, int k, int above, double lo, double hi, double* var, double* sup, int depth) {
  arb_t c, ball;
  arb_poly_t v, f;
  arb_init(c), arb_init(ball), arb_poly_init(v), arb_poly_init(f);
  const double r = (hi - lo) / 2;
  arb_set_d(c, lo + r);
  var_series(v, c, 0);
  olver_f(f, NULL, b, k, above, v);
  arb_set(ball, c);
  mag_set_d(arb_radref(ball), r);
  arb_poly_t fb;
  arb_poly_init(fb);
  var_series(v, ball, 0);
  olver_f(fb, NULL, b, k, above, v);
  const double aN = coef_up(fb, kN);
  const struct taylor_sums t = taylor_bound(f, aN, r);
  arb_poly_clear(fb);
  if (!(t.rest <= 1e-4 * t.var + 1e-40) && depth < 40) {
    far_piece(b, k, above, lo, lo + r, var, sup, depth + 1);
    far_piece(b, k, above, lo + r, hi, var, sup, depth + 1);
  } else {
    if (!isfinite(t.var) || !isfinite(t.sup)) failed = 1;
    *var += t.var;
    if (t.sup > *sup) *sup = t.sup;
  }
  arb_clear(c), arb_clear(ball), arb_poly_clear(v), arb_poly_clear(f);
}

/* g = |zeta|^(1/2) at z (exact), 0 at z = 1. */
static double g_at(double z, int up_not_down) {
  if (z == 1.0) return 0.0;
  arb_t c;
  arb_poly_t v, f, g;
  arb_init(c), arb_poly_init(v), arb_poly_init(f), arb_poly_init(g);
  const int above = z > 1.0;
  arb_set_d(c, z);
  if (above) arb_inv(c, c, kP);
  var_series(v, c, 0);
  olver_f(f, g, 1, 0, above, v);
  arb_t t;
  arb_init(t);
  arb_poly_get_coeff_arb(t, g, 0);
  const double r = up_not_down ? up(t) : low(t);
  arb_clear(t), arb_clear(c), arb_poly_clear(v), arb_poly_clear(f), arb_poly_clear(g);
  return r;
}

/* The pieces next to z = 1, 2^-10 wide, on one side. */
static void near_pieces(int b, int k, int above, double m_circle, double* var, double* sup) {
  const double r = 0x1p-11, reach = 11.0 / 32;
  const int count = (int)(reach / (2 * r));
  for (int i = 0; i < count; ++i) {
    const double d0 = 2 * r * i, d1 = d0 + 2 * r; /* distances from 1 */
    const double zc = above ? 1 + d0 + r : 1 - d0 - r;
    arb_t c;
    arb_poly_t v, f, g;
    arb_init(c), arb_poly_init(v), arb_poly_init(f), arb_poly_init(g);
    arb_set_d(c, zc);
    var_series(v, c, above);
    olver_f(f, g, b, k, above, v);
    if (b) arb_poly_div_series(f, f, g, kLen, kP); /* B_k itself */
    const double aN = m_circle / pow(0.9 - d1, kN) * (1 + 1e-12);
    const struct taylor_sums t = taylor_bound(f, aN, r);
    if (!isfinite(t.var) || !isfinite(t.sup)) failed = 1;
    if (b) {
      const double zn = above ? 1 + d0 : 1 - d0, zf = above ? 1 + d1 : 1 - d1;
      const double g_far = g_at(zf, 1), g_near = g_at(zn, 0);
      const double v = (g_far * t.var + t.sup * (g_far - g_near)) * (1 + 1e-12);
      *var += v;
      if (g_far * t.sup > *sup) *sup = g_far * t.sup;
    } else {
      *var += t.var;
      if (t.sup > *sup) *sup = t.sup;
    }
    arb_clear(c), arb_poly_clear(v), arb_poly_clear(f), arb_poly_clear(g);
  }
}

/* (0, 2^-120]: the analytic bound of the header. */
static void small_z(int b, int k, double* var, double* sup) {
  arb_t z, s, xi, p, t, um, dum, pw;
  arb_init(z), arb_init(s), arb_init(xi), arb_init(p), arb_init(t), arb_init(um), arb_init(dum), arb_init(pw);
  arb_set_d(z, 0x1p-120);
  arb_mul(s, z, z, kP);
  arb_sub_ui(s, s, 1, kP);
  arb_neg(s, s);
  arb_sqrt(s, s, kP);
  arb_inv(p, s, kP);
  arb_add_ui(xi, s, 1, kP);
  arb_log(xi, xi, kP);
  arb_sub(xi, xi, s, kP);
  arb_log(t, z, kP);
  arb_sub(xi, xi, t, kP);
  const int jmax = b ? 2 * k + 1 : 2 * k;
  double v = 0.0, sp = 0.0;
  for (int j = 0; j <= jmax; ++j) {
    const int m = jmax - j;
    /* |U_m| <= |U_m(1)| + (p_L - 1) U'^_m on [1, p_L] (the absolute sums
     * alone would lose the cancellation of U_m(1)). */
    arb_zero(um), arb_zero(dum);
    for (int e = 0; e <= 3 * m; ++e) {
      arb_add(um, um, ucoef[m][e], kP);
      arb_abs(t, ucoef[m][e]);
      if (e > 0) {
        arb_pow_ui(pw, p, e - 1, kP);
        arb_mul_ui(pw, pw, e, kP);
        arb_addmul(dum, t, pw, kP);
      }
    }
    arb_abs(um, um);
    arb_sub_ui(pw, p, 1, kP);
    arb_addmul(um, pw, dum, kP);
    arb_pow_ui(pw, xi, j, kP);
    arb_inv(pw, pw, kP); /* xi_L^-j */
    arb_abs(t, b ? airy_u[j] : airy_v[j]);
    arb_mul(t, t, pw, kP);
    arb_t a;
    arb_init(a);
    arb_mul(a, t, um, kP);
    sp += up(a);
    if (j > 0) v += up(a);
    arb_sub_ui(pw, p, 1, kP);
    arb_mul(a, t, dum, kP);
    arb_mul(a, a, pw, kP);
    v += up(a);
    arb_clear(a);
  }
  *var += v * (1 + 1e-12);
  if (sp > *sup) *sup = sp * (1 + 1e-12);
  arb_clear(z), arb_clear(s), arb_clear(xi), arb_clear(p), arb_clear(t), arb_clear(um), arb_clear(dum), arb_clear(pw);
}

struct result {
  double var_below, var_above, sup;
};
static struct result bounds_of(int b, int k, const double* ma, const double* mb) {
  struct result o = {0.0, 0.0, 0.0};
  double sup = 0.0;
  small_z(b, k, &o.var_below, &sup);
  for (double lo = 0x1p-120; lo < 0.5; lo *= 2) far_piece(b, k, 0, lo, 2 * lo, &o.var_below, &sup, 0);
  far_piece(b, k, 0, 0.5, 1 - 11.0 / 32, &o.var_below, &sup, 0);
  near_pieces(b, k, 0, b ? mb[k] : ma[k], &o.var_below, &sup);
  near_pieces(b, k, 1, b ? mb[k] : ma[k], &o.var_above, &sup);
  far_piece(b, k, 1, 0.0, 0.75, &o.var_above, &sup, 0);
  o.sup = sup;
  return o;
}

/* B_k at z = 1 -+ d from the two forms. */
static void check_sides(int k) {
  double v[2];
  for (int above = 0; above < 2; ++above) {
    arb_t c;
    arb_poly_t var, f, g;
    arb_init(c), arb_poly_init(var), arb_poly_init(f), arb_poly_init(g);
    arb_set_d(c, above ? 1 + 0x1p-12 : 1 - 0x1p-12);
    var_series(var, c, above);
    olver_f(f, g, 1, k, above, var);
    arb_poly_div_series(f, f, g, kLen, kP);
    arb_t t;
    arb_init(t);
    arb_poly_get_coeff_arb(t, f, 0);
    v[above] = arf_get_d(arb_midref(t), ARF_RND_NEAR);
    arb_clear(t), arb_clear(c), arb_poly_clear(var), arb_poly_clear(f), arb_poly_clear(g);
  }
  if (!(fabs(v[0] - v[1]) <= 1e-2 * fabs(v[0]))) {
    printf("FAILED: B_%d = %.17g below, %.17g above z = 1\n", k, v[0], v[1]);
    failed = 1;
  }
}

/* pi |x|^(1/2) M(x)^2 <= kLambda on [-64, 64], boxes of 2^-10. */
static void check_lambda(void) {
  arb_t x, ai, bi, m2, t, cc;
  arb_init(x), arb_init(ai), arb_init(bi), arb_init(m2), arb_init(t), arb_init(cc);
  double worst = 0.0;
  for (int i = -64 * 1024; i < 64 * 1024; ++i) {
    arb_set_d(x, (i + 0.5) / 1024);
    mag_set_d(arb_radref(x), 0.5 / 1024);
    arb_hypgeom_airy(ai, NULL, bi, NULL, x, 128);
    /* M^2 <= Ai^2 + Bi^2 everywhere (2 Ai Bi <= Ai^2 + Bi^2), so the box
     * with Ai^2 + Bi^2 bounds it on either side of c. */
    arb_mul(m2, ai, ai, 128);
    arb_addmul(m2, bi, bi, 128);
    if (i >= 0) { /* x >= 0 > c: M^2 = 2 Ai Bi */
      arb_mul(m2, ai, bi, 128);
      arb_mul_2exp_si(m2, m2, 1);
    }
    arb_abs(t, x);
    arb_sqrt(t, t, 128);
    arb_mul(m2, m2, t, 128);
    arb_const_pi(cc, 128);
    arb_mul(m2, m2, cc, 128);
    if (up(m2) > worst) worst = up(m2);
  }
  printf("lambda %.6f (on [-64, 64], at most %.2f used)\n", worst, kLambda);
  if (!(worst <= kLambda)) failed = 1;
  arb_clear(x), arb_clear(ai), arb_clear(bi), arb_clear(m2), arb_clear(t), arb_clear(cc);
}

/* Reads "name value" from lines "inline constexpr double name = value;". */
static int header_value(const char* path, const char* name, double* out) {
  FILE* f = fopen(path, "r");
  if (!f) return 0;
  char line[512];
  int found = 0;
  while (fgets(line, sizeof line, f)) {
    char* p = strstr(line, name);
    if (!p || p[strlen(name)] != ' ') continue;
    p = strchr(p, '=');
    if (!p) continue;
    *out = strtod(p + 1, NULL);
    found = 1;
  }
  fclose(f);
  return found;
}

int main(int argc, char** argv) {
  coef_prec = kP;
  make_debye();
  make_airy();
  double r0, re_h, ma[kKmax + 1], mb[kKmax + 1];
  if (circle_bounds(0.9, 16384, &r0, &re_h, ma, mb) != 0) {
    printf("FAILED: Re H not proven positive on the circle\n");
    return 1;
  }
  check_lambda();
  static const int ks[] = {0, 3, 5, 6};
  char name[64];
  for (int i = 0; i < 4; ++i) {
    const int k = ks[i];
    check_sides(k);
    const struct result vb = bounds_of(1, k, ma, mb);
    const struct result va = bounds_of(0, k, ma, mb);
    const double vtot = (vb.var_below + vb.var_above) * (1 + 1e-12);
    printf("V %d %.6e (z < 1: %.6e, z > 1: %.6e)\nA %d %.6e\n", k, vtot, vb.var_below, vb.var_above, k, va.sup);
    if (argc > 1) {
      double h;
      snprintf(name, sizeof name, "kOlverV%d", k);
      if (!header_value(argv[1], name, &h) || !(h >= vtot)) {
        printf("FAILED: %s missing or below %.6e\n", name, vtot);
        failed = 1;
      }
      snprintf(name, sizeof name, "kOlverA%d", k);
      if (k > 0 && (!header_value(argv[1], name, &h) || !(h >= va.sup))) {
        printf("FAILED: %s missing or below %.6e\n", name, va.sup);
        failed = 1;
      }
    }
  }
  /* |U_n(1)| for the normalisation at z = 0 (the odd n = 2K + 1). */
  arb_t s, t;
  arb_init(s), arb_init(t);
  for (int n = 1; n <= 13; n += 2) {
    arb_zero(s);
    for (int e = 0; e <= 3 * n; ++e) arb_add(s, s, ucoef[n][e], kP);
    arb_abs(s, s);
    printf("U1 %d %.6e\n", n, up(s));
    snprintf(name, sizeof name, "kOlverU%d", n);
    double h;
    if (argc > 1 && (n == 7 || n == 11 || n == 13) && (!header_value(argv[1], name, &h) || !(h >= up(s)))) {
      printf("FAILED: %s missing or below %.6e\n", name, up(s));
      failed = 1;
    }
  }
  arb_clear(s), arb_clear(t);
  if (failed) printf("FAILED\n");
  return failed;
}
