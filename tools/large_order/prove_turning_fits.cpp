// SPDX-License-Identifier: MIT
// A verified computation (Arb ball arithmetic) of the errors of the turning
// method's piecewise fits (src/bessel/turning_table.h, included here, so
// that whatever pieces the generator emits are the ones proven): for each
// piece [c - W, c + W] (W = kTurningWidth / 2 + 2^-6) and each fit p of
// A_1..A_5, B_0..B_5 (DLMF 10.20.10-11), an upper bound of
//   sup |p(zeta - c) - A_k(zeta)|  over every real zeta of the piece,
// p evaluated exactly (its coefficients are binary64).  With them the
// program recomputes the per-piece bounds the library uses (err_a, err_b:
// the fits' bounds and their Horner roundings, weighted by 11^-2(k-1) and
// 11^-2k as the generator forms them; der_a, der_b: the same sums of the
// fits' derivative bounds) and checks that the committed ones are at least
// as large; it also checks that the truncation caps kTurningCapA6,
// kTurningCapB6 are at least twice the proven sup of |A_6|, |B_6| over the
// pieces.  Prints one line per fit (the proven sup, a lower bound of the
// true sup from the same computation, and the committed share) and ends
// with "verified" or "FAILED".
//
//   cmake --build --preset ci --target prove_turning_fits
//   build/ci/tools/prove_turning_fits [THREADS]
//
// The variable.  With w = 1 - z (x = nu z) everything is real-analytic in w
// on w < 1 without branches (the forms of tools/large_order/uniform_circle.c):
//   q = 1 - z^2 = w (2 - w),   G(q) = sum_n q^n / (2n + 3)
//     = (atanh(sqrt q) - sqrt q) / q^(3/2)   (q > 0)
//     = (r - atan r) / r^3, r = sqrt(-q)      (q < 0),
//   K = sqrt2 H = (3/2) (2 - w)^(3/2) G(q),   zeta = w K^(2/3)
// (so (2/3) zeta^(3/2) = atanh s - s, s = (1 - z^2)^(1/2), DLMF 10.20.2),
// zeta increasing in w, and with Y = (2 - w)^(-1/2), U_m(p) = sum_i
// c_m,i p^(m+2i) (DLMF 10.41.10), u_j, v_j of DLMF 9.7.2:
//   w^(3k) A_k = sum_{j<=2k} (3/2)^j v_j K^-j sum_i c_m,i w^(m-i) Y^(m+2i),
//                m = 2k - j,
//   w^(3k+2) B_k = -K^(-1/3) sum_{j<=2k+1} (3/2)^j u_j K^-j
//                sum_i c_m,i w^(m-i) Y^(m+2i),   m = 2k + 1 - j.
// Both left-hand sides, F below, are power series in w with no negative
// powers (i <= m), and since A_k, B_k are analytic at zeta = 0 their first
// L = 3k (3k + 2) Taylor coefficients at w = 0 vanish.
//
// Taylor models.  The range of w of a piece (its end points' preimages,
// rounded outward and certified) is cut into intervals I = [w_c - h,
// w_c + h]; on each, g = p(zeta - c) - f, f = F / w^L, is
//   g(w_c + t) = sum_{n<=N} g_n t^n + g_{N+1}(xi) t^(N+1),  xi in I
// (Lagrange), the g_n from power-series arithmetic at the exact point w_c
// and g_{N+1}(xi) enclosed by the same arithmetic on the ball I (every
// operation encloses its result for every point of its input balls; G's
// coefficients on a ball of q come from its two end points: every Taylor
// coefficient of G increases with q on q < 1, being int_0^1
// t^(2m+2) / (1 - q t^2)^(m+1) dt).  An interval that contains or touches
// w = 0 is expanded about 0 itself: f = sum_{n<=N} F_{n+L}(0) w^n +
// F_{N+L+1}(xi) w^(N+1) (the dropped coefficients' balls are checked to
// contain 0); there the remainder's ball is halved where its bound is too
// wide, the largest bound over the parts counting.  The polynomial part sum g_n t^n is bounded over I
// by cells: its value at the cell's centre plus the cell's radius times its
// derivative's ball over the cell.  Intervals are halved until the
// remainder is below 2^-10 of the fit's error sampled at 64 points.
#include <arb.h>
#include <arb_poly.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "bessel/turning_table.h"
#include "fit/arb_fit.h"

namespace {

namespace lo = besself::detail::large_order;

constexpr long kPrec = 512;
constexpr int kN = 24;             // Taylor degree of the models
constexpr int kN0 = 48;            // and of the model about w = 0
constexpr int kKmax = 6;           // A_1..A_6, B_0..B_6 (A_6, B_6 for the caps)
constexpr int kUmax = 2 * kKmax + 1;
constexpr int kCells = 48;         // cells per interval for the polynomial part
constexpr int kSamples = 64;       // points per piece for the sampled errors
constexpr int kMaxIntervals = 4096;

using Arb = fitgen::ball;

struct Poly {
  arb_poly_t p;
  Poly() { arb_poly_init(p); }
  Poly(const Poly& o) {
    arb_poly_init(p);
    arb_poly_set(p, o.p);
  }
  Poly& operator=(const Poly& o) {
    arb_poly_set(p, o.p);
    return *this;
  }
  ~Poly() { arb_poly_clear(p); }
};

// Exact rational data, to kPrec bits.
Arb ucoef[kUmax + 1][3 * kUmax + 1];  // U_m: coefficient of p^e
Arb airy_u[kUmax + 1], airy_v[kUmax + 1];

void make_constants() {
  for (int m = 0; m <= kUmax; ++m)
    for (int e = 0; e <= 3 * kUmax; ++e) arb_zero(ucoef[m][e].v);
  arb_one(ucoef[0][0].v);
  Arb d;
  // U_m+1 = p^2 (1 - p^2) U_m' / 2 + (1/8) int_0^p (1 - 5 t^2) U_m (DLMF 10.41.9).
  for (int m = 0; m < kUmax; ++m) {
    for (int e = 0; e <= 3 * m; ++e) {
      if (arb_is_zero(ucoef[m][e].v)) continue;
      if (e > 0) {
        arb_mul_ui(d.v, ucoef[m][e].v, e, kPrec);
        arb_mul_2exp_si(d.v, d.v, -1);
        arb_add(ucoef[m + 1][e + 1].v, ucoef[m + 1][e + 1].v, d.v, kPrec);
        arb_sub(ucoef[m + 1][e + 3].v, ucoef[m + 1][e + 3].v, d.v, kPrec);
      }
      arb_div_ui(d.v, ucoef[m][e].v, 8 * (e + 1), kPrec);
      arb_add(ucoef[m + 1][e + 1].v, ucoef[m + 1][e + 1].v, d.v, kPrec);
      arb_mul_ui(d.v, ucoef[m][e].v, 5, kPrec);
      arb_div_ui(d.v, d.v, 8 * (e + 3), kPrec);
      arb_sub(ucoef[m + 1][e + 3].v, ucoef[m + 1][e + 3].v, d.v, kPrec);
    }
  }
  arb_one(airy_u[0].v);
  arb_one(airy_v[0].v);
  for (int k = 1; k <= kUmax; ++k) {  // DLMF 9.7.2
    arb_mul_ui(airy_u[k].v, airy_u[k - 1].v, (6 * k - 5) * (6 * k - 3) * (6 * k - 1), kPrec);
    arb_div_ui(airy_u[k].v, airy_u[k].v, (2 * k - 1) * 216 * k, kPrec);
    arb_mul_si(airy_v[k].v, airy_u[k].v, -(6 * k + 1), kPrec);
    arb_div_ui(airy_v[k].v, airy_v[k].v, 6 * k - 1, kPrec);
  }
}

void coef(arb_t out, const arb_poly_t p, long n) {
  if (n < arb_poly_length(p))
    arb_set(out, arb_poly_get_coeff_ptr(p, n));
  else
    arb_zero(out);
}

// Taylor coefficients of G at the exact point q0 (variable s = q - q0), n of them.
void g_point(arb_poly_t out, const arf_t q0, long n) {
  arb_poly_zero(out);
  if (arf_is_zero(q0)) {
    Arb c;
    for (long m = 0; m < n; ++m) {
      arb_set_ui(c.v, 1);
      arb_div_ui(c.v, c.v, 2 * m + 3, kPrec);
      arb_poly_set_coeff_arb(out, m, c.v);
    }
    return;
  }
  // The closed forms cancel like |q0|^-(m + 3/2) in the m-th coefficient.
  const double lq = std::fabs(arf_get_d(q0, ARF_RND_NEAR));
  const long prec = kPrec + 64 + static_cast<long>((n + 3) * std::max(0.0, -std::log2(lq)));
  Poly arg, r, a1, a2, num, r3;
  Arb x;
  arb_set_arf(x.v, q0);
  const bool pos = arf_sgn(q0) > 0;
  if (!pos) arb_neg(x.v, x.v);
  arb_poly_set_coeff_arb(arg.p, 0, x.v);
  arb_poly_set_coeff_si(arg.p, 1, pos ? 1 : -1);
  arb_poly_sqrt_series(r.p, arg.p, n, prec);  // sqrt(q) or sqrt(-q)
  if (pos) {
    arb_poly_log1p_series(a1.p, r.p, n, prec);
    arb_poly_neg(a2.p, r.p);
    arb_poly_log1p_series(a2.p, a2.p, n, prec);
    arb_poly_sub(num.p, a1.p, a2.p, prec);
    arb_poly_scalar_mul_2exp_si(num.p, num.p, -1);  // atanh r
    arb_poly_sub(num.p, num.p, r.p, prec);
  } else {
    arb_poly_atan_series(a1.p, r.p, n, prec);
    arb_poly_sub(num.p, r.p, a1.p, prec);
  }
  arb_poly_mullow(r3.p, r.p, r.p, n, prec);
  arb_poly_mullow(r3.p, r3.p, r.p, n, prec);
  arb_poly_div_series(out, num.p, r3.p, n, prec);
}

// The series of one base point or ball w0 (variable t = w - w0), n terms.
struct Base {
  long n = 0;
  Poly w, zeta;
  Poly fa[kKmax + 1], fb[kKmax + 1];  // F for A_k (k >= 1) and B_k
};

void make_base(Base& b, const arb_t w0, long n, bool full) {
  b.n = n;
  const long prec = kPrec;
  arb_poly_zero(b.w.p);
  arb_poly_set_coeff_arb(b.w.p, 0, w0);
  arb_poly_set_coeff_si(b.w.p, 1, 1);
  arb_poly_truncate(b.w.p, n);
  Poly twomw, y, gs, gw, sq, k, kinv, km13;
  Arb t, q0;
  arb_sub_ui(t.v, w0, 2, prec);
  arb_neg(t.v, t.v);
  arb_poly_set_coeff_arb(twomw.p, 0, t.v);
  arb_poly_set_coeff_si(twomw.p, 1, -1);
  arb_poly_truncate(twomw.p, n);
  arb_poly_rsqrt_series(y.p, twomw.p, n, prec);
  // G on the ball q(w0): coefficient-wise union of its two end points' series
  // (q = 1 - (1 - w)^2 as a square, which Arb encloses without widening).
  arb_sub_ui(q0.v, w0, 1, prec);
  arb_sqr(q0.v, q0.v, prec);
  arb_sub_ui(q0.v, q0.v, 1, prec);
  arb_neg(q0.v, q0.v);
  {
    arf_t qlo, qhi;
    arf_init(qlo);
    arf_init(qhi);
    arb_get_lbound_arf(qlo, q0.v, prec);
    arb_get_ubound_arf(qhi, q0.v, prec);
    if (!(arf_cmp_si(qhi, 1) < 0)) {
      // G's coefficients increase with q only on q < 1 (w < 1).
      std::fprintf(stderr, "FAILED: a ball of w reaches w = 1\n");
      std::exit(1);
    }
    Poly ghi;
    g_point(gs.p, qlo, n);
    g_point(ghi.p, qhi, n);
    Arb a, c;
    for (long m = 0; m < n; ++m) {
      coef(a.v, gs.p, m);
      coef(c.v, ghi.p, m);
      arb_union(a.v, a.v, c.v, prec);
      arb_poly_set_coeff_arb(gs.p, m, a.v);
    }
    arf_clear(qlo);
    arf_clear(qhi);
  }
  // q(w0 + t) - q(w0) = (2 - 2 w0) t - t^2.
  arb_mul_2exp_si(t.v, t.v, 1);
  arb_sub_ui(t.v, t.v, 2, prec);  // 2 - 2 w0 = 2 (2 - w0) - 2
  arb_poly_set_coeff_si(sq.p, 0, 0);
  arb_poly_set_coeff_arb(sq.p, 1, t.v);
  arb_poly_set_coeff_si(sq.p, 2, -1);
  arb_poly_compose_series(gw.p, gs.p, sq.p, n, prec);
  // K = (3/2) (2 - w)^2 Y G.
  arb_poly_mullow(k.p, twomw.p, twomw.p, n, prec);
  arb_poly_mullow(k.p, k.p, y.p, n, prec);
  arb_poly_mullow(k.p, k.p, gw.p, n, prec);
  arb_set_ui(t.v, 3);
  arb_mul_2exp_si(t.v, t.v, -1);
  arb_poly_scalar_mul(k.p, k.p, t.v, prec);
  arb_set_si(t.v, -1);
  arb_div_ui(t.v, t.v, 3, prec);
  arb_poly_pow_arb_series(km13.p, k.p, t.v, n, prec);
  arb_poly_mullow(b.zeta.p, k.p, km13.p, n, prec);  // K^(2/3)
  arb_poly_mullow(b.zeta.p, b.zeta.p, b.w.p, n, prec);
  if (!full) return;
  arb_poly_inv_series(kinv.p, k.p, n, prec);
  std::vector<Poly> wp(kUmax + 1), yp(3 * kUmax + 1), kp(kUmax + 1);
  arb_poly_one(wp[0].p);
  arb_poly_one(yp[0].p);
  arb_poly_one(kp[0].p);
  for (int i = 1; i <= kUmax; ++i) {
    arb_poly_mullow(wp[i].p, wp[i - 1].p, b.w.p, n, prec);
    arb_poly_mullow(kp[i].p, kp[i - 1].p, kinv.p, n, prec);
  }
  for (int i = 1; i <= 3 * kUmax; ++i) arb_poly_mullow(yp[i].p, yp[i - 1].p, y.p, n, prec);
  // inner_m = sum_i c_m,m+2i w^(m-i) Y^(m+2i).
  std::vector<Poly> inner(kUmax + 1);
  Poly term;
  for (int m = 0; m <= kUmax; ++m) {
    arb_poly_zero(inner[m].p);
    for (int i = 0; i <= m; ++i) {
      if (arb_is_zero(ucoef[m][m + 2 * i].v)) continue;
      arb_poly_mullow(term.p, wp[m - i].p, yp[m + 2 * i].p, n, prec);
      arb_poly_scalar_mul(term.p, term.p, ucoef[m][m + 2 * i].v, prec);
      arb_poly_add(inner[m].p, inner[m].p, term.p, prec);
    }
  }
  Arb c;
  for (int kk = 0; kk <= kKmax; ++kk) {
    for (int isb = 0; isb < 2; ++isb) {
      if (!isb && kk == 0) continue;
      const int jmax = isb ? 2 * kk + 1 : 2 * kk;
      Poly& f = isb ? b.fb[kk] : b.fa[kk];
      arb_poly_zero(f.p);
      for (int j = 0; j <= jmax; ++j) {
        arb_set_ui(c.v, 3);
        arb_mul_2exp_si(c.v, c.v, -1);
        arb_pow_ui(c.v, c.v, j, prec);
        arb_mul(c.v, c.v, isb ? airy_u[j].v : airy_v[j].v, prec);
        arb_poly_scalar_mul(term.p, kp[j].p, c.v, prec);
        arb_poly_mullow(term.p, term.p, inner[jmax - j].p, n, prec);
        arb_poly_add(f.p, f.p, term.p, prec);
      }
      if (isb) {
        arb_poly_mullow(f.p, f.p, km13.p, n, prec);
        arb_poly_neg(f.p, f.p);
      }
    }
  }
}

// The functions: A_1..A_5, B_0..B_5 with their fits, then A_6, B_6 (no fit).
constexpr int kFits = 11, kFuncs = 13;
struct Func {
  bool b;
  int k;
  int deg;     // -1: no fit
  int offset;  // into turning_piece::c
};
std::vector<Func> functions() {
  std::vector<Func> fs;
  int off = 0;
  for (int k = 1; k <= 5; ++k) fs.push_back({false, k, lo::kTurningDegA[k - 1], off}), off += lo::kTurningDegA[k - 1] + 1;
  for (int k = 0; k <= 5; ++k) fs.push_back({true, k, lo::kTurningDegB[k], off}), off += lo::kTurningDegB[k] + 1;
  if (off != lo::kTurningCoefs) {
    std::fprintf(stderr, "FAILED: the table's degrees do not add up to kTurningCoefs\n");
    std::exit(1);
  }
  fs.push_back({false, 6, -1, 0});
  fs.push_back({true, 6, -1, 0});
  return fs;
}
int shift_of(const Func& f) { return f.b ? 3 * f.k + 2 : 3 * f.k; }

// Series of g = p(zeta - centre) - f (p = 0 without a fit) from a base, n
// terms.  About 0 (about0), f's series is F's shifted down by L (needs b.n
// >= n + L); elsewhere F / w^L.  For about0 the two parts are returned
// apart (pz and f) for the remainder, which takes them at different xi.
void g_series(Poly& pz, Poly& fser, const Base& b, const Func& f, const lo::turning_piece& pc, long n, bool about0) {
  const long prec = kPrec;
  arb_poly_zero(pz.p);
  if (f.deg >= 0) {
    Poly zc;
    arb_poly_set(zc.p, b.zeta.p);
    Arb t, cen;
    coef(t.v, zc.p, 0);
    arb_set_d(cen.v, pc.centre);
    arb_sub(t.v, t.v, cen.v, prec);
    arb_poly_set_coeff_arb(zc.p, 0, t.v);
    arb_set_d(t.v, pc.c[f.offset + f.deg]);
    arb_poly_set_coeff_arb(pz.p, 0, t.v);
    for (int m = f.deg - 1; m >= 0; --m) {
      arb_poly_mullow(pz.p, pz.p, zc.p, n, prec);
      arb_set_d(t.v, pc.c[f.offset + m]);
      Poly cm;
      arb_poly_set_coeff_arb(cm.p, 0, t.v);
      arb_poly_add(pz.p, pz.p, cm.p, prec);
    }
  }
  const Poly& F = f.b ? b.fb[f.k] : b.fa[f.k];
  const int L = shift_of(f);
  if (about0) {
    arb_poly_shift_right(fser.p, F.p, L);
    arb_poly_truncate(fser.p, n);
  } else {
    Poly wl;
    arb_poly_pow_ui_trunc_binexp(wl.p, b.w.p, L, n, prec);
    arb_poly_div_series(fser.p, F.p, wl.p, n, prec);
  }
}

struct Result {
  double up = 0, low = 0;  // sup bounds of |g| over the piece
};

struct PieceJob {
  int index;
  std::vector<Func> fs;
  std::vector<Result> res;
  long intervals = 0;
  bool ok = true;
  char msg[256] = "";
};

// zeta at the exact point w.
void zeta_at(arb_t out, double w) {
  Base b;
  Arb w0;
  arb_set_d(w0.v, w);
  make_base(b, w0.v, 1, false);
  coef(out, b.zeta.p, 0);
}

// A w with zeta(w) certainly below (above) the target.
double preimage(double target, bool above) {
  double a = -64.0, b = 1.0 - 0x1p-40;  // zeta(-64) < -20, zeta(1 - 2^-40) > 11
  Arb z, t;
  arb_set_d(t.v, target);
  for (int i = 0; i < 200 && b - a > 0; ++i) {
    const double m = 0.5 * (a + b);
    if (m == a || m == b) break;
    zeta_at(z.v, m);
    if (arf_cmp(arb_midref(z.v), arb_midref(t.v)) < 0)
      a = m;
    else
      b = m;
  }
  double w = above ? b : a;
  for (;;) {
    zeta_at(z.v, w);
    if (above ? arb_gt(z.v, t.v) : arb_lt(z.v, t.v)) return w;
    w = std::nextafter(w, above ? 1.0 : -100.0);
  }
}

double upper(const arb_t x) {
  Arb a;
  arb_abs(a.v, x);
  return std::nextafter(arf_get_d(arb_midref(a.v), ARF_RND_UP) + mag_get_d(arb_radref(a.v)), INFINITY);
}

// Sup bounds of |sum_{n<=N} T_n t^n| over t in [a - wc, b - wc] (doubles,
// the differences taken exactly): the cells' end points are exact numbers
// shared by neighbours, the first and last the range's own.
void poly_sup(const arb_poly_t T, double a, double b, double wc, double& up, double& low) {
  const long prec = kPrec;
  Poly dT;
  arb_poly_derivative(dT.p, T, prec);
  Arb tlo, thi, e0, e1, tm, cell, v, dv, rad;
  arb_set_d(tlo.v, a);
  arb_set_d(e0.v, wc);
  arb_sub(tlo.v, tlo.v, e0.v, 2 * prec);  // exact
  arb_set_d(thi.v, b);
  arb_sub(thi.v, thi.v, e0.v, 2 * prec);
  arb_set(e0.v, tlo.v);
  for (int i = 0; i < kCells; ++i) {
    if (i + 1 == kCells) {
      arb_set(e1.v, thi.v);
    } else {
      arb_sub(e1.v, thi.v, tlo.v, prec);
      arb_mul_ui(e1.v, e1.v, i + 1, prec);
      arb_div_ui(e1.v, e1.v, kCells, prec);
      arb_add(e1.v, e1.v, tlo.v, prec);
      arb_get_mid_arb(e1.v, e1.v);  // an exact end point
    }
    arb_union(cell.v, e0.v, e1.v, prec);  // a ball that covers the cell
    arb_get_mid_arb(tm.v, cell.v);
    arb_get_rad_arb(rad.v, cell.v);
    arb_poly_evaluate(v.v, T, tm.v, prec);
    arb_poly_evaluate(dv.v, dT.p, cell.v, prec);
    arb_abs(v.v, v.v);
    arb_abs(dv.v, dv.v);
    const double vlow = arf_get_d(arb_midref(v.v), ARF_RND_DOWN) - mag_get_d(arb_radref(v.v));
    arb_mul(dv.v, dv.v, rad.v, prec);
    arb_add(v.v, v.v, dv.v, prec);
    up = std::max(up, upper(v.v));
    low = std::max(low, vlow);
    arb_set(e0.v, e1.v);
  }
}


// The Lagrange remainders' bounds |g_{n+1}(xi)| h^(n+1) for xi in [a, b]
// (the interval with the expansion point), per function, into rem (the
// largest over the sub-balls).  About w = 0 the two parts of g are bounded
// apart, and a ball whose bound exceeds the tolerance is halved (up to
// depth times): the enclosures of high Taylor coefficients on a wide ball
// grow like the ball's relative width to the power of the order.
void remainders(const PieceJob& job, const lo::turning_piece& pc, double a, double b, double h, int n, bool about0,
                const std::vector<double>& tol, int depth, std::vector<double>& rem) {
  const int nf = static_cast<int>(job.fs.size());
  const int extra = about0 ? 3 * kKmax + 2 : 0;
  Base bb;
  Arb w0, wl, wh, hh;
  arb_set_d(wl.v, a);
  arb_set_d(wh.v, b);
  arb_union(w0.v, wl.v, wh.v, kPrec);
  make_base(bb, w0.v, n + 2 + extra, true);
  arb_set_d(hh.v, h);
  arb_pow_ui(hh.v, hh.v, n + 1, kPrec);
  std::vector<double> here(nf);
  bool wide = false;
  for (int i = 0; i < nf; ++i) {
    Poly rp, rf;
    g_series(rp, rf, bb, job.fs[i], pc, n + 2, about0);
    Arb c1, c2, r;
    coef(c1.v, rp.p, n + 1);
    coef(c2.v, rf.p, n + 1);
    if (about0) {
      arb_abs(c1.v, c1.v);
      arb_abs(c2.v, c2.v);
      arb_add(r.v, c1.v, c2.v, kPrec);
    } else {
      arb_sub(r.v, c1.v, c2.v, kPrec);
    }
    arb_mul(r.v, r.v, hh.v, kPrec);
    here[i] = upper(r.v);
    if (!(here[i] <= tol[i])) wide = true;
  }
  if (wide && depth > 0) {
    const double m = 0.5 * (a + b);
    remainders(job, pc, a, m, h, n, about0, tol, depth - 1, rem);
    remainders(job, pc, m, b, h, n, about0, tol, depth - 1, rem);
    return;
  }
  for (int i = 0; i < nf; ++i) rem[i] = std::max(rem[i], here[i]);
}

void prove_piece(PieceJob& job) {
  const lo::turning_piece& pc = lo::kTurning[job.index];
  const double W = lo::kTurningWidth / 2 + 0x1p-6;
  const double wa = preimage(pc.centre - W, false), wb = preimage(pc.centre + W, true);
  const int nf = static_cast<int>(job.fs.size());
  job.res.assign(nf, Result{});
  // Sampled errors (tolerances for the remainders).
  std::vector<double> sampled(nf, 0.0);
  for (int s = 0; s < kSamples; ++s) {
    const double w = wa + (wb - wa) * (s + 0.5) / kSamples;
    Base b;
    Arb w0;
    arb_set_d(w0.v, w);
    make_base(b, w0.v, 1, true);
    for (int i = 0; i < nf; ++i) {
      Poly pz, fs;
      g_series(pz, fs, b, job.fs[i], pc, 1, false);
      arb_poly_sub(pz.p, pz.p, fs.p, kPrec);
      Arb g;
      coef(g.v, pz.p, 0);
      sampled[i] = std::max(sampled[i], upper(g.v));
    }
  }
  // Intervals: those that meet [-1/8, 1/8] become one about w = 0.
  struct Iv {
    double a, b;
    bool about0;
  };
  std::vector<Iv> todo;
  const double h0 = 0.125;
  std::vector<Iv> spans;
  if (wb <= -h0 || wa >= h0) {
    spans.push_back({wa, wb, false});
  } else {
    const double za = std::max(wa, -h0), zb = std::min(wb, h0);
    todo.push_back({za, zb, true});
    if (wa < za) spans.push_back({wa, za, false});
    if (zb < wb) spans.push_back({zb, wb, false});
  }
  for (const Iv& s : spans)
    for (int i = 0; i < 4; ++i) todo.push_back({s.a + (s.b - s.a) * i / 4, i == 3 ? s.b : s.a + (s.b - s.a) * (i + 1) / 4, false});
  while (!todo.empty()) {
    const Iv iv = todo.back();
    todo.pop_back();
    if (++job.intervals > kMaxIntervals) {
      job.ok = false;
      std::snprintf(job.msg, sizeof job.msg, "piece %d: more than %d intervals", job.index, kMaxIntervals);
      return;
    }
    const bool about0 = iv.about0;
    const double wc = about0 ? 0.0 : 0.5 * (iv.a + iv.b);
    const int n = about0 ? kN0 : kN;
    const int extra = about0 ? 3 * kKmax + 2 : 0;
    Base bp;
    Arb w0;
    arb_set_d(w0.v, wc);
    make_base(bp, w0.v, n + 1 + extra, true);
    if (about0) {
      // The shift drops F's first L coefficients at w = 0, which vanish
      // (A_k, B_k are analytic at zeta = 0); their balls must contain 0.
      for (const Func& f : job.fs) {
        Arb c;
        for (int j = 0; j < shift_of(f); ++j) {
          coef(c.v, (f.b ? bp.fb[f.k] : bp.fa[f.k]).p, j);
          if (!arb_contains_zero(c.v)) {
            job.ok = false;
            std::snprintf(job.msg, sizeof job.msg, "%c_%d: coefficient %d of F at w = 0 is not 0", "AB"[f.b], f.k, j);
            return;
          }
        }
      }
    }
    // h >= |w - wc| over the interval, rounded up.
    const double h = std::max(std::nextafter(iv.b - wc, INFINITY), std::nextafter(wc - iv.a, INFINITY));
    std::vector<double> tol(nf);
    for (int i = 0; i < nf; ++i) tol[i] = sampled[i] * 0x1p-10;
    std::vector<double> rem(nf, 0.0);
    remainders(job, pc, std::min(iv.a, wc), std::max(iv.b, wc), h, n, about0, tol, about0 ? 6 : 0, rem);
    bool split = false;
    char why[128] = "";
    std::vector<Result> here(nf);
    for (int i = 0; i < nf && !split; ++i) {
      const Func& f = job.fs[i];
      if (!(rem[i] <= tol[i])) {
        std::snprintf(why, sizeof why, "%c_%d remainder %.3e, sampled error %.3e", "AB"[f.b], f.k, rem[i], sampled[i]);
        split = true;
        break;
      }
      Poly pz, fs;
      g_series(pz, fs, bp, f, pc, n + 1, about0);
      arb_poly_sub(pz.p, pz.p, fs.p, kPrec);
      double up = 0, low = 0;
      poly_sup(pz.p, iv.a, iv.b, wc, up, low);
      here[i].up = std::nextafter(up + rem[i], INFINITY);
      here[i].low = low - rem[i];
    }
    if (split) {
      if (about0) {
        job.ok = false;
        std::snprintf(job.msg, sizeof job.msg, "piece %d: the model about w = 0 on [%g, %g] is too wide (%s)",
                      job.index, iv.a, iv.b, why);
        return;
      }
      const double m = 0.5 * (iv.a + iv.b);
      todo.push_back({iv.a, m, false});
      todo.push_back({m, iv.b, false});
      continue;
    }
    for (int i = 0; i < nf; ++i) {
      job.res[i].up = std::max(job.res[i].up, here[i].up);
      job.res[i].low = std::max(job.res[i].low, here[i].low);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int threads = argc > 1 ? std::atoi(argv[1]) : 4;
  if (threads < 1) {
    std::fprintf(stderr, "usage: prove_turning_fits [THREADS]\n");
    return 2;
  }
  make_constants();
  std::vector<PieceJob> jobs(lo::kTurningPieces);
  for (int i = 0; i < lo::kTurningPieces; ++i) jobs[i].index = i, jobs[i].fs = functions();
  {
    std::vector<std::thread> pool;
    std::atomic<std::size_t> next{0};
    for (int t = 0; t < threads; ++t)
      pool.emplace_back([&] {
        for (;;) {
          const std::size_t i = next++;
          if (i >= jobs.size()) break;
          prove_piece(jobs[i]);
        }
        flint_cleanup();
      });
    for (auto& th : pool) th.join();
  }
  bool ok = true;
  const double W = lo::kTurningWidth / 2 + 0x1p-6;
  double cap[2] = {0, 0};
  for (const PieceJob& job : jobs) {
    if (!job.ok) {
      std::printf("FAILED: %s\n", job.msg);
      return 1;
    }
    const lo::turning_piece& pc = lo::kTurning[job.index];
    // err_a, err_b recomputed with the proven sups, and der_a, der_b, in Arb
    // (upper bounds); S = sum |c_m| W^m, S' = sum m |c_m| W^(m-1).
    Arb ea, eb, da, db, t, s, sd, wgt, wp;
    for (int i = 0; i < kFits; ++i) {
      const Func& f = job.fs[i];
      arb_zero(s.v);
      arb_zero(sd.v);
      for (int m = 0; m <= f.deg; ++m) {
        arb_set_d(t.v, std::fabs(pc.c[f.offset + m]));
        arb_set_d(wp.v, W);
        arb_pow_ui(wp.v, wp.v, m, kPrec);
        arb_addmul(s.v, t.v, wp.v, kPrec);
        if (m == 0) continue;
        arb_mul_ui(t.v, t.v, m, kPrec);
        arb_set_d(wp.v, W);
        arb_pow_ui(wp.v, wp.v, m - 1, kPrec);
        arb_addmul(sd.v, t.v, wp.v, kPrec);
      }
      arb_mul_ui(s.v, s.v, 2 * f.deg + 2, kPrec);
      arb_mul_2exp_si(s.v, s.v, -53);  // the Horner roundings, (2d + 2) u S
      arb_set_d(t.v, job.res[i].up);
      arb_add(t.v, t.v, s.v, kPrec);
      arb_set_ui(wgt.v, 121);
      arb_pow_ui(wgt.v, wgt.v, f.b ? f.k : f.k - 1, kPrec);
      arb_div(t.v, t.v, wgt.v, kPrec);
      arb_div(sd.v, sd.v, wgt.v, kPrec);
      arb_add(f.b ? eb.v : ea.v, f.b ? eb.v : ea.v, t.v, kPrec);
      arb_add(f.b ? db.v : da.v, f.b ? db.v : da.v, sd.v, kPrec);
      std::printf("piece %d %c_%d degree %2d: sup |p - f| <= %.6e (at least %.6e, ratio %.4f)\n", job.index,
                  "AB"[f.b], f.k, f.deg, job.res[i].up, job.res[i].low, job.res[i].up / job.res[i].low);
    }
    for (int i = kFits; i < kFuncs; ++i) cap[job.fs[i].b] = std::max(cap[job.fs[i].b], job.res[i].up);
    const double committed[4] = {pc.err_a, pc.der_a, pc.err_b, pc.der_b};
    const arb_struct* proven[4] = {ea.v, da.v, eb.v, db.v};
    const char* names[4] = {"err_a", "der_a", "err_b", "der_b"};
    std::printf("piece %d [%+.6f, %+.6f], %ld intervals:", job.index, pc.centre - W, pc.centre + W, job.intervals);
    for (int j = 0; j < 4; ++j) {
      Arb c;
      arb_set_d(c.v, committed[j]);
      const bool fine = arb_le(proven[j], c.v);
      std::printf("%s %s %.6e, committed %.6e %s", j ? ";" : "", names[j], upper(proven[j]), committed[j],
                  fine ? "ok" : "FAILS");
      ok = ok && fine;
    }
    std::printf("\n");
  }
  const bool ok6 = 2 * cap[0] <= lo::kTurningCapA6 && 2 * cap[1] <= lo::kTurningCapB6;
  std::printf("sup |A_6| <= %.6e, |B_6| <= %.6e over the pieces: caps %.6e, %.6e %s\n", cap[0], cap[1],
              lo::kTurningCapA6, lo::kTurningCapB6, ok6 ? "ok (at least twice the sups)" : "FAIL");
  ok = ok && ok6;
  std::printf(ok ? "verified\n" : "FAILED\n");
  return ok ? 0 : 1;
}
