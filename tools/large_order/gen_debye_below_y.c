// SPDX-License-Identifier: MIT
/* A verified computation (Arb ball arithmetic) of the constants of Y's
 * truncation bound below the turning point (debye_below_y_remainder in
 * src/bessel/debye.h), written out as src/bessel/debye_below_table.h.
 *
 * What is bounded.  x = nu sech alpha < nu, t = tanh alpha, p = 1/t.  The
 * Debye polynomials U_k (DLMF 10.41.10) are taken as functions of q = 1/p:
 * U_k(1/q) = q^(-3k) P_k(q), P_k(q) = D_k(q^2) = E_k(1 - q^2) (the D and E
 * forms of src/bessel/large_order_tables.h).  The path (debye.h gives the
 * proof that it is progressive): the half circle q = 1 - d e^(-i phi),
 * d = 1 - t, phi from 0 to pi, then the real q from 2 - t to +inf, i.e. the
 * real p from 1/(2 - t) down to 0.  Its variation of U_k,
 *   V_k(t) = int_0^pi d |f_k(1 - d e^(-i phi))| dphi + V_[0, 1/(2-t)](U_k),
 * f_k(q) = d/dq U_k(1/q), is bounded here for every t of a piece, against
 * the library's magnitude of the term without the factor nu^-k,
 *   M_k(t) = t^(-3k) sum_i |d_ki| t^(2i)       (t^2 < 1/4, the D form),
 *          = t^(-3k) sum_j |e_kj| (1 - t^2)^j  (t^2 >= 1/4, the E form),
 * the smaller of the two within 2^-29 of t = 1/2 (where the library's t^2
 * may fall on either side): the constant of piece J and order k is an
 * upper bound of V_k(t) / M_k(t) over the piece.
 *
 * How.  Each table piece is cut into sub-pieces [ta, tb] (geometric in t
 * below t = 1/2, in d = 1 - t above, ratio 1 + 2^-8), widened by 2^-30 at
 * the table piece's ends (the library's t errs by far less).  On a
 * sub-piece:
 *  - the half circle: phi is bisected adaptively; on [phi0, phi1] every q
 *    lies in the disk of centre q_m = 1 - d_m e^(-i phi_m) and radius
 *    r = (db - da)/2 + db (phi1 - phi0)/2, so the integral there is at most
 *    (phi1 - phi0) db (|f_k(q_m)| + r sup_disk |f_k'|), with the sup from a
 *    ball evaluation (both forms, the smaller bound);
 *  - the real part: U_k is monotone between the real zeros of U_k' (all
 *    isolated by arb_fmpz_poly_complex_roots from the exact rational
 *    polynomial), so V_[0, P](U_k) <= sum |U_k(r_i+1) - U_k(r_i)| over 0,
 *    the zeros below P and P, for P = 1/(2 - tb) >= 1/(2 - t) (the
 *    variation grows with P);
 *  - M_k(t) >= tb^(-3k) absD_k(ta^2) or tb^(-3k) absE_k(1 - tb^2) (the
 *    absolute sums grow with their argument, t^-3k falls).
 * Every constant is the largest ratio over its sub-pieces; the table stores
 * each piece's as C_k <= A B^(k-1) (fit_model).  Output: the header on standard output; with --print the
 * table as text instead; with --check FILE the verdict whether the
 * committed table in FILE is at least the verified constants (of the
 * pieces given by --pieces FIRST END, all by default).
 *
 *   cmake --build --preset ci --target gen_debye_below_y
 *   nice build/ci/tools/gen_debye_below_y 4 > src/bessel/debye_below_table.h
 *
 * All 36 pieces take about 14 CPU minutes (6 minutes on 4 idle threads;
 * check_debye_below_table, by hand); CTest checks the 4 pieces nearest
 * t = 1 (about 20 s), where the constants are largest and the orders
 * smallest.
 */
#include <acb.h>
#include <acb_poly.h>
#include <arb.h>
#include <arb_fmpz_poly.h>
#include <flint/fmpq_poly.h>
#include <math.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum {
  kTerms = 20,         // U_1 .. U_20
  kPrec = 128,
  kLowOctaves = 8,     // t in [2^-9, 1/2): two pieces an octave
  kHighOctaves = 10,   // d = 1 - t in [2^-11, 1/2]: two pieces an octave
  kPieces = 2 * (kLowOctaves + kHighOctaves),
  kMaxDepth = 40,
};

static fmpq_poly_t U[kTerms + 1];     // U_k(p), exact
static acb_poly_t Pd[kTerms + 1][3];  // P_k(q) in q (D form) and its two derivatives
static acb_poly_t Pe[kTerms + 1][3];  // E_k(s) and its two derivatives
static arb_poly_t absD[kTerms + 1], absE[kTerms + 1];
static arb_ptr roots[kTerms + 1];  // the positive real zeros of U_k', ascending
static slong nroots[kTerms + 1];
static arb_ptr uroot[kTerms + 1];  // U_k at them
static arb_ptr vprefix[kTerms + 1];  // upper bounds of V_[0, r_i](U_k)

static void build_polys(void) {
  fmpq_poly_t d, a, b;
  fmpq_poly_init(d);
  fmpq_poly_init(a);
  fmpq_poly_init(b);
  for (int k = 0; k <= kTerms; ++k) fmpq_poly_init(U[k]);
  fmpq_poly_set_si(U[0], 1);
  for (int k = 0; k < kTerms; ++k) {
    // U_k+1 = p^2 (1 - p^2) U_k' / 2 + (1/8) int_0^p (1 - 5 t^2) U_k(t) dt
    fmpq_poly_derivative(d, U[k]);
    fmpq_poly_zero(a);
    fmpq_poly_set_coeff_si(a, 2, 1);
    fmpq_poly_set_coeff_si(a, 4, -1);
    fmpq_poly_mul(d, d, a);
    fmpq_poly_scalar_div_si(d, d, 2);
    fmpq_poly_zero(b);
    fmpq_poly_set_coeff_si(b, 0, 1);
    fmpq_poly_set_coeff_si(b, 2, -5);
    fmpq_poly_mul(b, b, U[k]);
    fmpq_poly_integral(b, b);
    fmpq_poly_scalar_div_si(b, b, 8);
    fmpq_poly_add(U[k + 1], d, b);
  }
  fmpq_t c, e;
  fmpq_init(c);
  fmpq_init(e);
  arb_t ca;
  arb_init(ca);
  for (int k = 1; k <= kTerms; ++k) {
    // d_ki = [p^(3k-2i)] U_k; P_k(q) = sum_i d_ki q^(2i); e_kj = (-1)^j sum_i C(i,j) d_ki.
    acb_poly_init(Pd[k][0]);
    acb_poly_init(Pe[k][0]);
    arb_poly_init(absD[k]);
    arb_poly_init(absE[k]);
    for (int i = 0; i <= k; ++i) {
      fmpq_poly_get_coeff_fmpq(c, U[k], 3 * k - 2 * i);
      arb_set_fmpq(ca, c, kPrec);
      acb_t z;
      acb_init(z);
      acb_set_arb(z, ca);
      acb_poly_set_coeff_acb(Pd[k][0], 2 * i, z);
      arb_abs(ca, ca);
      arb_poly_set_coeff_arb(absD[k], i, ca);
      acb_clear(z);
    }
    for (int j = 0; j <= k; ++j) {
      fmpq_zero(e);
      for (int i = j; i <= k; ++i) {
        fmpq_poly_get_coeff_fmpq(c, U[k], 3 * k - 2 * i);
        fmpz_t bin;
        fmpz_init(bin);
        fmpz_bin_uiui(bin, i, j);
        fmpq_mul_fmpz(c, c, bin);
        fmpq_add(e, e, c);
        fmpz_clear(bin);
      }
      if (j & 1) fmpq_neg(e, e);
      arb_set_fmpq(ca, e, kPrec);
      acb_t z;
      acb_init(z);
      acb_set_arb(z, ca);
      acb_poly_set_coeff_acb(Pe[k][0], j, z);
      arb_abs(ca, ca);
      arb_poly_set_coeff_arb(absE[k], j, ca);
      acb_clear(z);
    }
    for (int m = 1; m < 3; ++m) {
      acb_poly_init(Pd[k][m]);
      acb_poly_init(Pe[k][m]);
      acb_poly_derivative(Pd[k][m], Pd[k][m - 1], kPrec);
      acb_poly_derivative(Pe[k][m], Pe[k][m - 1], kPrec);
    }
  }
  arb_clear(ca);
  fmpq_clear(c);
  fmpq_clear(e);
  fmpq_poly_clear(d);
  fmpq_poly_clear(a);
  fmpq_poly_clear(b);
}

// U_k at a real ball (exact coefficients).
static void u_at(arb_t res, int k, const arb_t p) {
  fmpz_poly_t num;
  fmpz_t den;
  fmpz_poly_init(num);
  fmpz_init(den);
  fmpq_poly_get_numerator(num, U[k]);
  fmpq_poly_get_denominator(den, U[k]);
  arb_fmpz_poly_evaluate_arb(res, num, p, kPrec);
  arb_div_fmpz(res, res, den, kPrec);
  fmpz_poly_clear(num);
  fmpz_clear(den);
}

static int cmp_mid(const void* a, const void* b) {
  return arf_cmp(arb_midref((arb_srcptr)a), arb_midref((arb_srcptr)b));
}

// The positive real zeros of U_k' and the variation up to each of them.
static void build_roots(void) {
  for (int k = 1; k <= kTerms; ++k) {
    fmpq_poly_t d;
    fmpq_poly_init(d);
    fmpq_poly_derivative(d, U[k]);
    fmpz_poly_t num;
    fmpz_poly_init(num);
    fmpq_poly_get_numerator(num, d);
    // U_k' = p^(k-1) R(p): drop the zeros at 0.
    slong low = 0;
    while (fmpz_is_zero(num->coeffs + low)) ++low;
    fmpz_poly_shift_right(num, num, low);
    const slong deg = fmpz_poly_degree(num);
    acb_ptr z = _acb_vec_init(deg);
    arb_fmpz_poly_complex_roots(z, num, 0, kPrec);
    arb_ptr pos = _arb_vec_init(deg);
    slong n = 0;
    for (slong i = 0; i < deg; ++i) {
      if (!arb_is_zero(acb_imagref(z + i))) continue;  // real roots come first, exactly real
      if (arb_is_positive(acb_realref(z + i))) {
        arb_set(pos + n, acb_realref(z + i));
        ++n;
      } else if (!arb_is_negative(acb_realref(z + i))) {
        fprintf(stderr, "k %d: a real root not separated from 0\n", k);
        exit(1);
      }
    }
    qsort(pos, n, sizeof(arb_struct), cmp_mid);
    roots[k] = pos;
    nroots[k] = n;
    uroot[k] = _arb_vec_init(n + 1);
    vprefix[k] = _arb_vec_init(n + 1);
    arb_t prev, diff;
    arb_init(prev);
    arb_init(diff);
    arb_zero(prev);  // U_k(0) = 0
    arb_zero(vprefix[k]);
    for (slong i = 0; i < n; ++i) {
      u_at(uroot[k] + i, k, pos + i);
      arb_sub(diff, uroot[k] + i, prev, kPrec);
      arb_abs(diff, diff);
      arb_add(vprefix[k] + i + 1, vprefix[k] + i, diff, kPrec);
      arb_set(prev, uroot[k] + i);
    }
    arb_clear(prev);
    arb_clear(diff);
    _acb_vec_clear(z, deg);
    fmpz_poly_clear(num);
    fmpq_poly_clear(d);
  }
}

// An upper bound of V_[0, P](U_k).
static void real_variation(arb_t res, int k, const arb_t P) {
  arb_t u, diff;
  arb_init(u);
  arb_init(diff);
  slong i = 0;
  // Every zero that may lie below P is a breakpoint (one above P only adds).
  while (i < nroots[k] && arf_cmp(arb_midref(roots[k] + i), arb_midref(P)) < 0) ++i;
  while (i < nroots[k] && !arb_gt(roots[k] + i, P)) ++i;
  u_at(u, k, P);
  if (i > 0) {
    arb_sub(diff, u, uroot[k] + i - 1, kPrec);
  } else {
    arb_set(diff, u);
  }
  arb_abs(diff, diff);
  arb_add(res, vprefix[k] + i, diff, kPrec);
  arb_clear(u);
  arb_clear(diff);
}

// P_k, P_k', P_k'' at q: from the D form (forms = 1), the E form (2).
static void p_derivs(acb_t p0, acb_t p1, acb_t p2, int k, const acb_t q, int form) {
  if (form == 1) {
    acb_poly_evaluate(p0, Pd[k][0], q, kPrec);
    acb_poly_evaluate(p1, Pd[k][1], q, kPrec);
    acb_poly_evaluate(p2, Pd[k][2], q, kPrec);
    return;
  }
  acb_t s, e1, e2, q2;
  acb_init(s);
  acb_init(e1);
  acb_init(e2);
  acb_init(q2);
  acb_sqr(q2, q, kPrec);
  acb_one(s);
  acb_sub(s, s, q2, kPrec);
  acb_poly_evaluate(p0, Pe[k][0], s, kPrec);
  acb_poly_evaluate(e1, Pe[k][1], s, kPrec);
  acb_poly_evaluate(e2, Pe[k][2], s, kPrec);
  // P' = -2 q E'(s), P'' = -2 E'(s) + 4 q^2 E''(s)
  acb_mul(p1, q, e1, kPrec);
  acb_mul_si(p1, p1, -2, kPrec);
  acb_mul(p2, q2, e2, kPrec);
  acb_mul_si(p2, p2, 4, kPrec);
  acb_mul_si(e1, e1, 2, kPrec);
  acb_sub(p2, p2, e1, kPrec);
  acb_clear(s);
  acb_clear(e1);
  acb_clear(e2);
  acb_clear(q2);
}

// |f_k(q)| (which = 0) or |f_k'(q)| (which = 1), upper bound, the smaller of
// the two forms':  f = q^(-3k-1) (q P' - 3k P),
// f' = q^(-3k-2) (q^2 P'' - 6k q P' + 3k (3k + 1) P).
static void f_abs(arb_t res, int k, const acb_t q, int which, int lo_form, int hi_form) {
  acb_t p0, p1, p2, v, w, qi;
  acb_init(p0);
  acb_init(p1);
  acb_init(p2);
  acb_init(v);
  acb_init(w);
  acb_init(qi);
  arb_t a;
  arb_init(a);
  arb_pos_inf(res);
  for (int form = lo_form; form <= hi_form; ++form) {
    p_derivs(p0, p1, p2, k, q, form);
    if (which == 0) {
      acb_mul(v, q, p1, kPrec);
      acb_mul_si(w, p0, 3 * k, kPrec);
      acb_sub(v, v, w, kPrec);
      acb_pow_si(qi, q, -3 * k - 1, kPrec);
    } else {
      acb_sqr(v, q, kPrec);
      acb_mul(v, v, p2, kPrec);
      acb_mul(w, q, p1, kPrec);
      acb_mul_si(w, w, 6 * k, kPrec);
      acb_sub(v, v, w, kPrec);
      acb_mul_si(w, p0, 3 * k * (3 * k + 1), kPrec);
      acb_add(v, v, w, kPrec);
      acb_pow_si(qi, q, -3 * k - 2, kPrec);
    }
    acb_mul(v, v, qi, kPrec);
    acb_abs(a, v, kPrec);
    arb_get_ubound_arf(arb_midref(a), a, kPrec);
    mag_zero(arb_radref(a));
    if (arb_lt(a, res)) arb_set(res, a);
  }
  acb_clear(p0);
  acb_clear(p1);
  acb_clear(p2);
  acb_clear(v);
  acb_clear(w);
  acb_clear(qi);
  arb_clear(a);
}

typedef struct {
  int k;
  arb_t da, db, dm, half_dd;  // d = 1 - t over the sub-piece
  double tol;                 // a correction below this needs no split
  int form;                   // 1: the D form, 2: the E form
  long evals;
} circle_job;

// The half circle's part over [phi0, phi1], added to acc.
static void circle_part(circle_job* c, double phi0, double phi1, int depth, arb_t acc) {
  arb_t phim, r, val, der, cs, sn, b;
  acb_t q;
  arb_init(phim);
  arb_init(r);
  arb_init(val);
  arb_init(der);
  arb_init(cs);
  arb_init(sn);
  arb_init(b);
  acb_init(q);
  const double h = phi1 - phi0;  // exact for the dyadic cuts used
  arb_set_d(phim, 0.5 * (phi0 + phi1));
  arb_sin_cos(sn, cs, phim, kPrec);
  // q_m = 1 - d_m (cos phi_m - i sin phi_m)
  arb_mul(acb_realref(q), c->dm, cs, kPrec);
  arb_neg(acb_realref(q), acb_realref(q));
  arb_add_ui(acb_realref(q), acb_realref(q), 1, kPrec);
  arb_mul(acb_imagref(q), c->dm, sn, kPrec);
  f_abs(val, c->k, q, 0, c->form, c->form);
  // r = (db - da)/2 + db h / 2
  arb_set_d(b, 0.5 * h);
  arb_mul(r, c->db, b, kPrec);
  arb_add(r, r, c->half_dd, kPrec);
  arb_get_ubound_arf(arb_midref(r), r, kPrec);
  mag_zero(arb_radref(r));
  acb_t disk;
  acb_init(disk);
  acb_set(disk, q);
  mag_t rm;
  mag_init(rm);
  arf_get_mag(rm, arb_midref(r));
  acb_add_error_mag(disk, rm);
  f_abs(der, c->k, disk, 1, c->form, c->form);
  c->evals += 2;
  arb_mul(der, der, r, kPrec);  // the correction
  // Split where the correction is neither small against the value nor
  // negligible against the whole (tol), while halving phi still shrinks the
  // disk (its radius has the floor (db - da)/2); the bound holds either way.
  arb_mul(b, b, c->db, kPrec);  // db h / 2, the part of r that splitting halves
  const int shrinks = arb_gt(b, c->half_dd);
  const int split = depth < kMaxDepth && shrinks &&
                    (!arb_is_finite(der) || (arf_cmp_d(arb_midref(der), 0.03 * arf_get_d(arb_midref(val), ARF_RND_UP)) > 0 &&
                                             arf_cmp_d(arb_midref(der), c->tol / h) > 0));
  if (split) {
    circle_part(c, phi0, 0.5 * (phi0 + phi1), depth + 1, acc);
    circle_part(c, 0.5 * (phi0 + phi1), phi1, depth + 1, acc);
  } else {
    arb_add(b, val, der, kPrec);
    arb_mul(b, b, c->db, kPrec);
    arb_set_d(r, h);
    arb_mul(b, b, r, kPrec);
    arb_add(acc, acc, b, kPrec);
  }
  mag_clear(rm);
  acb_clear(disk);
  arb_clear(phim);
  arb_clear(r);
  arb_clear(val);
  arb_clear(der);
  arb_clear(cs);
  arb_clear(sn);
  arb_clear(b);
  acb_clear(q);
}

// The ends of table piece J in t (closed).
static void piece_ends(int J, double* lo, double* hi) {
  if (J < 2 * kLowOctaves) {
    const int e = J / 2 - 9;  // t in [2^e, 2^(e+1))
    *lo = ldexp(J & 1 ? 1.5 : 1.0, e);
    *hi = ldexp(J & 1 ? 2.0 : 1.5, e);
  } else {
    const int K = J - 2 * kLowOctaves;  // d = 1 - t in [2^e, 2^(e+1)), e from -2 down
    const int e = -2 - K / 2;
    const double dlo = ldexp(K & 1 ? 1.0 : 1.5, e), dhi = ldexp(K & 1 ? 1.5 : 2.0, e);
    *lo = 1.0 - dhi;
    *hi = 1.0 - dlo;
  }
}

static double result[kPieces][kTerms + 1];
static long total_evals;
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static int next_piece, last_piece = kPieces;

static void* worker(void* arg) {
  (void)arg;
  for (;;) {
    pthread_mutex_lock(&lock);
    const int J = next_piece++;
    pthread_mutex_unlock(&lock);
    if (J >= last_piece) return NULL;
    double lo, hi;
    piece_ends(J, &lo, &hi);
    lo -= 0x1p-30;
    hi += 0x1p-30;
    const double ratio = 1.0 + 0x1p-8;
    long evals = 0;
    arb_t ta, tb, num, den, x, y, best;
    arb_init(ta);
    arb_init(tb);
    arb_init(num);
    arb_init(den);
    arb_init(x);
    arb_init(y);
    arb_init(best);
    for (int k = 1; k <= kTerms; ++k) {
      arb_zero(best);
      // Sub-pieces: geometric in t below 1/2, in d = 1 - t above.
      double a = lo;
      while (a < hi) {
        double b;
        if (hi <= 0.5 + 0x1p-29) {
          b = fmin(a * ratio, hi);
        } else {
          b = fmin(1.0 - (1.0 - a) / ratio, hi);
        }
        arb_set_d(ta, a);
        arb_set_d(tb, b);
        circle_job c;
        c.k = k;
        arb_init(c.da);
        arb_init(c.db);
        arb_init(c.dm);
        arb_init(c.half_dd);
        arb_one(c.da);
        arb_sub(c.da, c.da, tb, kPrec);
        arb_one(c.db);
        arb_sub(c.db, c.db, ta, kPrec);
        arb_add(c.dm, c.da, c.db, kPrec);
        arb_mul_2exp_si(c.dm, c.dm, -1);
        arb_sub(c.half_dd, c.db, c.da, kPrec);
        arb_mul_2exp_si(c.half_dd, c.half_dd, -1);
        // den = tb^(-3k) absD_k(ta^2) where the library forms D (t^2 < 1/4),
        // tb^(-3k) absE_k(1 - tb^2) where it forms E, the smaller of the two
        // where t^2 may lie on either side of 1/4: a lower bound of M_k.
        const int d_form = a < 0.5 + 0x1p-29, e_form = b > 0.5 - 0x1p-29;
        arb_sqr(x, ta, kPrec);
        arb_poly_evaluate(den, absD[k], x, kPrec);
        arb_sqr(x, tb, kPrec);
        arb_sub_ui(x, x, 1, kPrec);
        arb_neg(x, x);
        arb_poly_evaluate(y, absE[k], x, kPrec);
        if (d_form && e_form) {
          arb_min(den, den, y, kPrec);
        } else if (e_form) {
          arb_set(den, y);
        }
        arb_pow_ui(x, tb, 3 * k, kPrec);
        arb_div(den, den, x, kPrec);
        arb_get_lbound_arf(arb_midref(den), den, kPrec);
        mag_zero(arb_radref(den));
        c.tol = 0x1p-16 * arf_get_d(arb_midref(den), ARF_RND_DOWN);
        c.evals = 0;
        c.form = b <= 0.5 ? 1 : 2;
        arb_zero(num);
        // The half circle in 16 parts to start with.
        for (int i = 0; i < 16; ++i) circle_part(&c, M_PI * i / 16, M_PI * (i + 1) / 16, 0, num);
        evals += c.evals;
        // The real part, P = 1/(2 - tb).
        arb_set_ui(x, 2);
        arb_sub(x, x, tb, kPrec);
        arb_inv(x, x, kPrec);
        real_variation(y, k, x);
        arb_add(num, num, y, kPrec);
        arb_div(num, num, den, kPrec);
        arb_get_ubound_arf(arb_midref(num), num, kPrec);
        mag_zero(arb_radref(num));
        if (!arb_is_finite(num)) {
          fprintf(stderr, "piece %d, k %d, t %g: not finite\n", J, k, a);
          exit(1);
        }
        if (arb_gt(num, best)) arb_set(best, num);
        arb_clear(c.da);
        arb_clear(c.db);
        arb_clear(c.dm);
        arb_clear(c.half_dd);
        a = b;
      }
      // Round up to binary32.
      const double v = arf_get_d(arb_midref(best), ARF_RND_UP);
      float f = (float)v;
      if ((double)f < v) f = nextafterf(f, INFINITY);
      result[J][k] = f;
    }
    pthread_mutex_lock(&lock);
    total_evals += evals;
    fprintf(stderr, "piece %d: %ld evaluations\n", J, evals);
    pthread_mutex_unlock(&lock);
    arb_clear(ta);
    arb_clear(tb);
    arb_clear(num);
    arb_clear(den);
    arb_clear(x);
    arb_clear(y);
    arb_clear(best);
    flint_cleanup();
  }
}

// The stored form C_k <= A B^(k-1), A = 1 + a/16, B = 1 + b/128 (bytes a,
// b): for each piece the B that makes A B^(k-1) closest to C_k over k >= 6
// (where the sums stop in practice), with the least A for it (2^-40 to
// spare for the roundings of B^(k-1) here and in the library).
static int model[kPieces][2];
static void fit_model(void) {
  for (int J = 0; J < kPieces; ++J) {
    if (result[J][1] == 0) continue;
    double best = INFINITY;
    for (int i = 0; i < 256; ++i) {
      const double b = 1.0 + i / 128.0;
      double a = 0.0, pw = 1.0;
      for (int k = 1; k <= kTerms; ++k, pw *= b) a = fmax(a, result[J][k] / pw);
      const double code = ceil((a * (1 + 0x1p-40) - 1.0) * 16.0);
      if (code > 255) continue;
      a = 1.0 + fmax(code, 0.0) / 16.0;
      double over = 0.0;
      pw = 1.0;
      for (int k = 1; k <= kTerms; ++k, pw *= b)
        if (k >= 6) over = fmax(over, a * pw / result[J][k]);
      if (over < best) {
        best = over;
        model[J][0] = (int)fmax(code, 0.0);
        model[J][1] = i;
      }
    }
    if (best == INFINITY) {
      fprintf(stderr, "piece %d: no model fits a byte\n", J);
      exit(1);
    }
  }
}

// --check: the committed table's constants, in order (hex float literals
// after the declaration of kDebyeBelowVar).
static int read_table(const char* path, int table[kPieces][2]) {
  FILE* f = fopen(path, "r");
  if (!f) return 0;
  static char buf[1 << 16];
  const size_t n = fread(buf, 1, sizeof buf - 1, f);
  fclose(f);
  buf[n] = 0;
  const char* p = strstr(buf, "kDebyeBelowVar[kDebyeBelowPieces]");
  if (!p) return 0;
  int count = 0;
  p = p ? strstr(p, "= {") : NULL;
  while (p && count < 2 * kPieces) {
    while (*p && (*p < '0' || *p > '9')) {
      if (*p == '/') p = strchr(p, '\n');  // a comment
      if (!p) return 0;
      ++p;
    }
    if (!*p) break;
    char* end;
    table[count / 2][count % 2] = (int)strtol(p, &end, 10);
    p = end;
    ++count;
  }
  return count == 2 * kPieces;
}

int main(int argc, char** argv) {
  int threads = 1, print = 0;
  const char* check = NULL;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--print") == 0) {
      print = 1;
    } else if (strcmp(argv[i], "--check") == 0 && i + 1 < argc) {
      check = argv[++i];
    } else if (strcmp(argv[i], "--pieces") == 0 && i + 2 < argc) {
      next_piece = atoi(argv[i + 1]);
      last_piece = atoi(argv[i + 2]);
      i += 2;
    } else {
      threads = atoi(argv[i]);
    }
  }
  if (threads < 1) threads = 1;
  build_polys();
  build_roots();
  pthread_t tid[64];
  if (threads > 64) threads = 64;
  for (int i = 0; i < threads; ++i) pthread_create(&tid[i], NULL, worker, NULL);
  for (int i = 0; i < threads; ++i) pthread_join(tid[i], NULL);
  fit_model();
  if (check) {
    static int committed[kPieces][2];
    if (!read_table(check, committed)) {
      fprintf(stderr, "cannot read the table of %s\n", check);
      return 1;
    }
    int bad = 0;
    double worst = 0.0;
    arb_t a, b, c;
    arb_init(a);
    arb_init(b);
    arb_init(c);
    for (int J = 0; J < kPieces; ++J) {
      if (result[J][1] == 0) continue;
      for (int k = 1; k <= kTerms; ++k) {
        // A B^(k-1), exactly, against the verified constant.
        arb_set_d(a, 1.0 + committed[J][0] / 16.0);
        arb_set_d(b, 1.0 + committed[J][1] / 128.0);
        arb_pow_ui(b, b, k - 1, kPrec);
        arb_mul(a, a, b, kPrec);
        arb_set_d(c, result[J][k]);
        if (!arb_ge(a, c)) {
          printf("piece %d, k %d: committed %.6g below the verified %.6g\n", J, k,
                 arf_get_d(arb_midref(a), ARF_RND_NEAR), result[J][k]);
          bad = 1;
        }
        worst = fmax(worst, result[J][k] / arf_get_d(arb_midref(a), ARF_RND_NEAR));
      }
    }
    arb_clear(a);
    arb_clear(b);
    arb_clear(c);
    if (bad) return 1;
    printf("verified: the committed constants bound the variation (largest verified / committed %.4f)\n", worst);
    return 0;
  }
  if (print) {
    for (int J = 0; J < kPieces; ++J) {
      if (result[J][1] == 0) continue;
      double lo, hi;
      piece_ends(J, &lo, &hi);
      printf("%2d [%.6f, %.6f]", J, lo, hi);
      for (int k = 1; k <= kTerms; ++k) printf(" %.3g", result[J][k]);
      printf("  A %.4g B %.4g\n", 1.0 + model[J][0] / 16.0, 1.0 + model[J][1] / 128.0);
    }
    fprintf(stderr, "%ld evaluations\n", total_evals);
    return 0;
  }
  printf("// SPDX-License-Identifier: MIT\n");
  printf("// Generated by tools/large_order/gen_debye_below_y.c; do not edit:\n");
  printf("//   build/ci/tools/gen_debye_below_y 4 > src/bessel/debye_below_table.h\n");
  printf("// The variation of U_k along the path of debye_below_y_remainder\n");
  printf("// (bessel/debye.h) over nu^k M_k: verified upper bounds C_k <= A B^(k-1)\n");
  printf("// for k = 1..%d,\n", kTerms);
  printf("// kDebyeBelowVar[piece] = {a, b}, A = 1 + a/16, B = 1 + b/128.  Pieces of\n");
  printf("// t: [2^e, 1.5 2^e) and [1.5 2^e, 2^(e+1)) for e = -9..-2, then the same\n");
  printf("// in 1 - t from [3/8, 1/2] down to [2^-11, 1.5 2^-11) (debye_below_piece).\n");
  printf("#pragma once\n\nnamespace besself::detail::large_order {\n\n");
  printf("inline constexpr int kDebyeBelowLowPieces = %d;\n", 2 * kLowOctaves);
  printf("inline constexpr int kDebyeBelowPieces = %d;\n", kPieces);
  printf("inline constexpr unsigned char kDebyeBelowVar[kDebyeBelowPieces][2] = {\n");
  for (int J = 0; J < kPieces; ++J) {
    double lo, hi;
    piece_ends(J, &lo, &hi);
    printf("    {%d, %d},  // t in [%.9g, %.9g]\n", model[J][0], model[J][1], lo, hi);
  }
  printf("};\n\n}  // namespace besself::detail::large_order\n");
  return 0;
}
