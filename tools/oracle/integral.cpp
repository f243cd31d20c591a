// SPDX-License-Identifier: MIT
// J_n(x) and Y_n(x) from the Schlaefli/Sommerfeld integrals (DLMF 10.9.17,
// 10.9.18), with f(w) = x sinh w - n w:
//
//   J_n(x)   = 1/(2 pi i) * integral of e^f(w) from inf - pi i to inf + pi i,
//   H1_n(x)  = 1/(pi i)   * integral of e^f(w) from -inf to inf + pi i,
//
// and H1 = J + i Y.  The integrand is entire, so any path with the right
// ends gives the same value; the path decides only the cost.  We follow the
// steepest-descent path through the relevant saddle (f'(w) = 0, i.e.
// cosh w = n/x), computed in double precision, as a polygon, integrate each
// edge with acb_calc_integrate (rigorous balls), and bound the two infinite
// tails analytically:
//
//   x <= n: saddle w0 = arccosh(n/x) on the real axis, f real along the path
//     (Im f = 0).  By conjugate symmetry J = Im(I+)/pi, where I+ runs from
//     w0 to inf + pi i; H1 adds the real-axis part R from -inf to w0 (peaked
//     at -w0, where e^f is huge), so Y = -(R + Re I+)/pi.
//   x > n: saddle i beta with cos beta = n/x, |e^f| = 1 there; one path from
//     -inf through i beta to inf + pi i gives H1 = I/(pi i):
//     J = Im(I)/pi, Y = -Re(I)/pi.
//
// Tails: on w = t + pi i, |e^f| = e^{-x sinh t - n t}, and on the real axis
// near -inf |e^f| = e^{x sinh t - n t}; both exponents are concave there, so
// the tail integrals are bounded by e^{g(U)}/|g'(U)| at the cut U.
#include "integral.h"

#include <acb.h>
#include <acb_calc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <complex>
#include <vector>

namespace besself::oracle {
namespace {

// Cancellation-free pieces of the path equations (double precision is
// enough: the path only has to be near the true one).
double sinh_minus(double u) {  // sinh u - u
  if (std::fabs(u) < 0.25) {
    const double u2 = u * u;
    return u * u2 * (1.0 / 6 + u2 * (1.0 / 120 + u2 * (1.0 / 5040 + u2 * (1.0 / 362880 + u2 / 39916800))));
  }
  return std::sinh(u) - u;
}
double sin_minus(double v) {  // sin v - v
  if (std::fabs(v) < 0.25) {
    const double v2 = v * v;
    return -v * v2 * (1.0 / 6 - v2 * (1.0 / 120 - v2 * (1.0 / 5040 - v2 * (1.0 / 362880 - v2 / 39916800))));
  }
  return std::sin(v) - v;
}
double cosh_m1(double u) {  // cosh u - 1
  const double s = std::sinh(0.5 * u);
  return 2 * s * s;
}
double cos_m1(double v) {  // cos v - 1
  const double s = std::sin(0.5 * v);
  return -2 * s * s;
}

struct path {
  std::vector<std::complex<double>> pts;
};

// Bisection for the root of a function that is >= 0 at a and < 0 at b.
template <class F>
double bisect(F&& f, double a, double b, int iters = 60) {
  for (int i = 0; i < iters; ++i) {
    const double m = 0.5 * (a + b);
    if (m == a || m == b) break;
    if (f(m) >= 0)
      a = m;
    else
      b = m;
  }
  return 0.5 * (a + b);
}

// Points along a branch parametrised by s >= 0 (s = 0 at the saddle) where
// drop(s) (the decrease of Re f from the saddle, increasing in s) reaches
// the levels (k h)^2, up to lmax.  point(s) gives the complex point.
template <class Drop, class Point>
void trace(Drop&& drop, Point&& point, double lmax, double smax, std::vector<std::complex<double>>& out) {
  const double h = 0.35;
  double s_prev = 0;
  double step = 0x1p-1000;
  for (int k = 1;; ++k) {
    double level = (k * h) * (k * h);
    const bool last = level >= lmax;
    if (last) level = lmax;
    // Bracket: drop(lo) < level <= drop(hi).
    double lo = s_prev, hi = s_prev + step;
    bool capped = false;
    while (drop(hi) < level) {
      lo = hi;
      step *= 2;
      hi = s_prev + step;
      if (hi >= smax) {
        hi = smax;
        capped = true;
        break;
      }
    }
    double s;
    if (capped && drop(hi) < level) {
      s = hi;
    } else {
      for (int i = 0; i < 200 && hi - lo > 1e-9 * hi; ++i) {
        const double m = 0.5 * (lo + hi);
        if (drop(m) < level)
          lo = m;
        else
          hi = m;
      }
      s = hi;
    }
    out.push_back(point(s));
    step = std::max(s - s_prev, 0x1p-1000);
    s_prev = s;
    if (s >= smax || last) return;
  }
}

struct integrand_params {
  arb_t x, n;
};

// The integrand on one edge, in centred form around the edge's midpoint c:
// f(c + t) = f(c) + x sinh c (cosh t - 1) + (x cosh c - n) t
//            + x cosh c (sinh t - t).
// Evaluating x sinh w - n w directly on a ball would add the radii of two
// terms that nearly cancel near the saddle (about 2 n |t|), forcing the
// integrator into tiny subintervals for large n; in this form the radius is
// of the order of the true variation of f.
struct edge {
  acb_t fc, a, b, cc;  // f(c), x sinh c, x cosh c - n, x cosh c
};

// sinh t - t for a ball t: the series t^3/3! + t^5/5! + ... with a bound
// for its tail when |t| <= 2, directly otherwise.
void sinh_minus_ball(acb_t out, const acb_t t, long prec) {
  mag_t m;
  mag_init(m);
  acb_get_mag(m, t);
  const double at = mag_get_d(m);
  if (!(at <= 2.0)) {
    acb_sinh(out, t, prec);
    acb_sub(out, out, t, prec);
    mag_clear(m);
    return;
  }
  // Tail after the term t^(2K+3)/(2K+3)!: each further term shrinks by at
  // least |t|^2/((2K+4)(2K+5)) <= 1/2 below, so the tail is at most twice
  // the first omitted term.
  int K = 0;
  double term = at * at * at / 6;  // |t|^(2K+3)/(2K+3)!
  const double target = std::ldexp(std::max(at * at * at, 1e-300), -static_cast<int>(prec) - 8);
  while (term > target && K < 400) {
    term *= at * at / ((2.0 * K + 4) * (2.0 * K + 5));
    ++K;
    if (term == 0) break;
  }
  // Horner in t^2 on the coefficients 1/(2k+3)!, k = 0..K-1, times t^3.
  acb_t t2, acc;
  acb_init(t2);
  acb_init(acc);
  acb_mul(t2, t, t, prec);
  arb_t coef;
  arb_init(coef);
  acb_zero(acc);
  for (int k = K - 1; k >= 0; --k) {
    acb_mul(acc, acc, t2, prec);
    arb_fac_ui(coef, 2 * k + 3, prec);
    arb_inv(coef, coef, prec);
    arb_add(acb_realref(acc), acb_realref(acc), coef, prec);
  }
  acb_mul(acc, acc, t2, prec);
  acb_mul(acc, acc, t, prec);
  // Omitted terms from k = K on: |t|^(2K+3)/(2K+3)! times 2.
  mag_t tail, f;
  mag_init(tail);
  mag_init(f);
  mag_pow_ui(tail, m, 2 * K + 3);
  mag_rfac_ui(f, 2 * K + 3);
  mag_mul(tail, tail, f);
  mag_mul_2exp_si(tail, tail, 1);
  acb_add_error_mag(acc, tail);
  acb_swap(out, acc);
  mag_clear(tail);
  mag_clear(f);
  mag_clear(m);
  arb_clear(coef);
  acb_clear(t2);
  acb_clear(acc);
}

int integrand(acb_ptr res, const acb_t t, void* param, slong order, slong prec) {
  auto* e = static_cast<edge*>(param);
  if (order > 1) return 0;  // never requested with order > 1
  // Entire: no holomorphy check needed for order == 1.
  acb_t s, u;
  acb_init(s);
  acb_init(u);
  // x sinh c (cosh t - 1) = x sinh c * 2 sinh(t/2)^2
  acb_mul_2exp_si(s, t, -1);
  acb_sinh(s, s, prec);
  acb_mul(s, s, s, prec);
  acb_mul_2exp_si(s, s, 1);
  acb_mul(s, s, e->a, prec);
  acb_add(s, s, e->fc, prec);
  acb_addmul(s, e->b, t, prec);
  sinh_minus_ball(u, t, prec);
  acb_addmul(s, e->cc, u, prec);
  acb_exp(res, s, prec);
  acb_clear(s);
  acb_clear(u);
  return 0;
}

// Sum of the integrals along the polygon pts[0] -> pts[1] -> ...
void integrate_polygon(acb_t sum, const std::vector<std::complex<double>>& pts, integrand_params& p,
                       double log2_peak, long prec) {
  acb_t a, b, c, r;
  acb_init(a);
  acb_init(b);
  acb_init(c);
  acb_init(r);
  edge e;
  acb_init(e.fc);
  acb_init(e.a);
  acb_init(e.b);
  acb_init(e.cc);
  mag_t tol;
  mag_init(tol);
  const double ex = std::floor(log2_peak) - prec - 20;
  mag_set_ui_2exp_si(tol, 1, static_cast<slong>(std::max(ex, -4.0e18)));
  acb_calc_integrate_opt_t opt;
  acb_calc_integrate_opt_init(opt);
  opt->verbose = 0;
  acb_zero(sum);
  const long exact = 2200;  // any difference of two doubles is exact
  for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
    if (pts[i] == pts[i + 1]) continue;
    const std::complex<double> mid = 0.5 * (pts[i] + pts[i + 1]);
    acb_set_d_d(c, mid.real(), mid.imag());
    acb_set_d_d(a, pts[i].real(), pts[i].imag());
    acb_set_d_d(b, pts[i + 1].real(), pts[i + 1].imag());
    acb_sub(a, a, c, exact);
    acb_sub(b, b, c, exact);
    acb_sinh_cosh(e.a, e.cc, c, prec);
    acb_mul_arb(e.a, e.a, p.x, prec);
    acb_mul_arb(e.cc, e.cc, p.x, prec);
    acb_sub_arb(e.b, e.cc, p.n, prec);
    acb_mul_arb(e.fc, c, p.n, prec);
    acb_sub(e.fc, e.a, e.fc, prec);
    acb_calc_integrate(r, integrand, &e, a, b, prec, tol, opt, prec);
    if (std::getenv("BESSELF_ORACLE_DEBUG"))
      std::fprintf(stderr, "seg %zu (%.17g,%.17g)->(%.17g,%.17g) %s\n", i, pts[i].real(), pts[i].imag(),
                   pts[i + 1].real(), pts[i + 1].imag(), arb_get_str(acb_realref(r), 10, 0));
    acb_add(sum, sum, r, prec);
  }
  acb_clear(a);
  acb_clear(b);
  acb_clear(c);
  acb_clear(r);
  acb_clear(e.fc);
  acb_clear(e.a);
  acb_clear(e.b);
  acb_clear(e.cc);
  mag_clear(tol);
}

// Upper bound e^{g} / |gp| added to both parts of z as an error term.
void add_tail(acb_t z, const arb_t g, const arb_t gp, long prec) {
  arb_t t, d;
  arb_init(t);
  arb_init(d);
  arb_exp(t, g, prec);
  arb_abs(d, gp);
  arb_div(t, t, d, prec);
  mag_t m;
  mag_init(m);
  arb_get_mag(m, t);
  if (!arb_is_positive(d)) mag_inf(m);
  arb_add_error_mag(acb_realref(z), m);
  arb_add_error_mag(acb_imagref(z), m);
  mag_clear(m);
  arb_clear(t);
  arb_clear(d);
}

// The tail of the path beyond the cut u: along t + pi i for t > u (upper),
// where |e^f| = e^{-x sinh t - n t}, or along the real axis for t < u < 0,
// where |e^f| = e^{x sinh t - n t}.
void ray_tail(acb_t z, double u, bool upper, const integrand_params& p, long prec) {
  arb_t t, g, gp;
  arb_init(t);
  arb_init(g);
  arb_init(gp);
  arb_set_d(t, u);
  arb_sinh(g, t, prec);
  arb_mul(g, g, p.x, prec);
  if (upper) arb_neg(g, g);
  arb_submul(g, p.n, t, prec);
  arb_cosh(gp, t, prec);
  arb_mul(gp, gp, p.x, prec);
  if (upper)
    arb_add(gp, gp, p.n, prec);
  else
    arb_sub(gp, gp, p.n, prec);
  add_tail(z, g, gp, prec);
  arb_clear(t);
  arb_clear(g);
  arb_clear(gp);
}

// Re f at the double point (u, v), as a ball.
void re_f(arb_t out, double u, double v, const integrand_params& p, long prec) {
  acb_t w, e;
  acb_init(w);
  acb_init(e);
  acb_set_d_d(w, u, v);
  acb_sinh(e, w, prec);
  acb_mul_arb(e, e, p.x, prec);
  arb_submul(acb_realref(e), p.n, acb_realref(w), prec);
  arb_set(out, acb_realref(e));
  acb_clear(w);
  acb_clear(e);
}

// A segment along which Re f only decreases from its value g at the start:
// its integral is at most length * e^g in modulus.
void add_segment_bound(acb_t z, const arb_t g, double length, long prec) {
  arb_t t;
  arb_init(t);
  arb_exp(t, g, prec);
  arb_t len;
  arb_init(len);
  arb_set_d(len, length);
  arb_mul(t, t, len, prec);
  mag_t m;
  mag_init(m);
  arb_get_mag(m, t);
  arb_add_error_mag(acb_realref(z), m);
  arb_add_error_mag(acb_imagref(z), m);
  mag_clear(m);
  arb_clear(t);
  arb_clear(len);
}

}  // namespace

void integral_enclose(char fn, double n, double x, long prec, arb_t out) {
  integrand_params p;
  arb_init(p.x);
  arb_init(p.n);
  arb_set_d(p.x, x);
  arb_set_d(p.n, n);
  const double ln2 = 0.69314718055994531;
  const double lmax = (prec + 40) * ln2;
  const double pi = 3.14159265358979323846;

  acb_t I, R;
  acb_init(I);
  acb_init(R);
  arb_t g, gp, t;
  arb_init(g);
  arb_init(gp);
  arb_init(t);

  if (x <= n) {
    const double c1 = (n - x) / x;  // n/x - 1
    const double w0 = std::log1p(c1 + std::sqrt(c1 * (c1 + 2)));
    const double xs0 = std::sqrt((n - x) * (n + x));  // x sinh w0
    const double f0 = xs0 - n * w0;                    // f(w0) <= 0
    // Upper branch: u = w0 + e, v(e) from Im f = 0, i.e. x cosh u sinc v = n.
    auto v_of = [&](double e) {
      if (e <= 0) return 0.0;
      const double ce = cosh_m1(e), se = std::sinh(e);
      auto k = [&](double v) {
        const double sc = std::sin(v) / v, scm = sin_minus(v) / v;
        return n * (ce * sc + scm) + xs0 * se * sc;
      };
      return bisect(k, 0x1p-1000, pi, 70);
    };
    auto drop = [&](double e) {
      const double v = v_of(e);
      const double cv = std::cos(v), cm = cos_m1(v);
      return -(xs0 * (cosh_m1(e) * cv + cm) + n * (sinh_minus(e) * cv + e * cm));
    };
    std::vector<std::complex<double>> pts{{w0, 0.0}};
    trace(drop, [&](double e) { return std::complex<double>(w0 + e, v_of(e)); }, lmax, 700.0, pts);
    const double ue = pts.back().real(), ve = pts.back().imag();
    integrate_polygon(I, pts, p, f0 / ln2, prec);
    // Up to ue + pi i: Re f = x sinh ue cos v - n ue decreases with v.
    re_f(g, ue, ve, p, prec);
    add_segment_bound(I, g, pi - ve, prec);
    // Ray t + pi i, t > ue: exponent -x sinh t - n t.
    ray_tail(I, ue, true, p, prec);
    if (fn == 'j') {
      arb_const_pi(t, prec);
      arb_div(out, acb_imagref(I), t, prec);
    } else {
      // Real axis from -inf to w0, u = -w0 + e: g(u) - g(-w0) =
      // n (sinh e - e) - x sinh w0 (cosh e - 1).
      auto drop_r = [&](double e) { return -(n * sinh_minus(e) - xs0 * cosh_m1(e)); };
      std::vector<std::complex<double>> left{{-w0, 0.0}}, right{{-w0, 0.0}};
      trace([&](double s) { return drop_r(-s); }, [&](double s) { return std::complex<double>(-w0 - s, 0.0); },
            lmax, 700.0, left);
      if (w0 > 0) {
        trace(drop_r, [&](double s) { return std::complex<double>(-w0 + s, 0.0); }, lmax, 2 * w0, right);
        // Integrate on to w0 unless the integrand has already dropped by
        // lmax (then the bound below is negligible).
        if (right.back().real() < w0 && drop_r(right.back().real() + w0) < lmax) right.push_back({w0, 0.0});
      }
      acb_t L;
      acb_init(L);
      // left runs from -w0 leftwards: its integral is minus the one we need.
      integrate_polygon(L, left, p, -f0 / ln2, prec);
      acb_neg(L, L);
      integrate_polygon(R, right, p, -f0 / ln2, prec);
      acb_add(R, R, L, prec);
      acb_clear(L);
      if (w0 > 0 && right.back().real() < w0) {
        // The rest of (-w0, w0), where e^f decreases.
        re_f(g, right.back().real(), 0.0, p, prec);
        add_segment_bound(R, g, w0 - right.back().real(), prec);
      }
      const double ul = left.back().real();
      ray_tail(R, ul, false, p, prec);
      acb_add(R, R, I, prec);
      arb_const_pi(t, prec);
      arb_div(out, acb_realref(R), t, prec);
      arb_neg(out, out);
    }
  } else {
    const double cb = n / x;
    const double sb = std::sqrt((x - n) * (x + n)) / x;
    const double beta = std::atan2(sb, cb);
    const double xsb = x * sb;
    // Im f - C at (u, beta + d), and Re f there (0 at the saddle).
    auto phi = [&](double u, double d) {
      return cosh_m1(u) * (xsb * std::cos(d) + n * std::sin(d)) + xsb * cos_m1(d) + n * sin_minus(d);
    };
    auto re = [&](double u, double d) {
      const double su = std::sinh(u);
      return n * (sinh_minus(u) + su * cos_m1(d)) - xsb * su * std::sin(d);
    };
    auto d_up = [&](double u) {  // u > 0: d in [0, pi - beta)
      if (u <= 0) return 0.0;
      return bisect([&](double d) { return phi(u, d); }, 0.0, pi - beta, 70);
    };
    auto d_down = [&](double u) {  // u < 0: d in (-beta, 0]
      if (u >= 0) return 0.0;
      return -bisect([&](double d) { return phi(u, -d); }, 0.0, beta, 70);
    };
    std::vector<std::complex<double>> up{{0.0, beta}}, down{{0.0, beta}};
    trace([&](double s) { return -re(s, d_up(s)); },
          [&](double s) { return std::complex<double>(s, beta + d_up(s)); }, lmax, 700.0, up);
    trace([&](double s) { return -re(-s, d_down(-s)); },
          [&](double s) { return std::complex<double>(-s, beta + d_down(-s)); }, lmax, 700.0, down);
    const double ue = up.back().real(), ul = down.back().real();
    const double ve = up.back().imag(), vl = down.back().imag();
    acb_t D;
    acb_init(D);
    integrate_polygon(I, up, p, 0.0, prec);
    integrate_polygon(D, down, p, 0.0, prec);
    acb_sub(I, I, D, prec);  // down runs from the saddle towards -inf
    acb_clear(D);
    // Closing segments: up to ue + pi i (Re f decreases with v there) and
    // down to ul (Re f = -x sinh|ul| cos v + n|ul| decreases as v -> 0).
    re_f(g, ue, ve, p, prec);
    add_segment_bound(I, g, pi - ve, prec);
    re_f(g, ul, vl, p, prec);
    add_segment_bound(I, g, vl, prec);
    // Tail along t + pi i, t > ue.
    ray_tail(I, ue, true, p, prec);
    // Tail along the real axis, t < ul.
    ray_tail(I, ul, false, p, prec);
    arb_const_pi(t, prec);
    if (fn == 'j') {
      arb_div(out, acb_imagref(I), t, prec);
    } else {
      arb_div(out, acb_realref(I), t, prec);
      arb_neg(out, out);
    }
  }
  if (std::getenv("BESSELF_ORACLE_DEBUG"))
    std::fprintf(stderr, "prec %ld I=%s R=%s out=%s\n", prec, arb_get_str(acb_realref(I), 10, 0),
                 arb_get_str(acb_realref(R), 10, 0), arb_get_str(out, 10, 0));
  arb_clear(g);
  arb_clear(gp);
  arb_clear(t);
  acb_clear(I);
  acb_clear(R);
  arb_clear(p.x);
  arb_clear(p.n);
}

}  // namespace besself::oracle

bool oracle_bessel_integral(char fn, std::uint32_t nu, double x, mpfr_t out) {
  using besself::oracle::integral_enclose;
  // Accept when the ball is narrow against the envelope: |value| on the
  // side x <= nu, sqrt(2/(pi x)) (a lower bound of the modulus) beyond it.
  const long goal = static_cast<long>(mpfr_get_prec(out)) + 16;
  arb_t val;
  arb_init(val);
  arf_t r, e;
  arf_init(r);
  arf_init(e);
  bool ok = false;
  for (long prec = goal + 64; prec <= 8 * (goal + 64) && !ok; prec *= 2) {
    integral_enclose(fn, static_cast<double>(nu), x, prec, val);
    if (!arb_is_finite(val)) continue;
    arf_set_mag(r, arb_radref(val));
    arf_abs(e, arb_midref(val));
    if (x > nu) {
      arf_t env;
      arf_init(env);
      arf_set_d(env, std::sqrt(2.0 / (M_PI * x)) * 0.99);
      arf_max(e, e, env);
      arf_clear(env);
    }
    arf_mul_2exp_si(e, e, -goal);
    ok = arf_cmp(r, e) <= 0;
  }
  arf_get_mpfr(out, arb_midref(val), MPFR_RNDN);
  arf_clear(r);
  arf_clear(e);
  arb_clear(val);
  return ok;
}
