// J_nu(x), Y_nu(x) for any order up to 2^31 from the Schlafli-Sommerfeld
// integrals (DLMF 10.9.17, 10.9.18), with f(w) = x sinh w - nu w:
//   J_nu(x)     = 1/(2 pi i) int_{inf - pi i}^{inf + pi i} e^f dw,
//   H^(1)_nu(x) = 1/(pi i)   int_{-inf}^{inf + pi i} e^f dw,   J = Re H, Y = Im H.
// The integrand is entire, so any path with these ends gives the value; the
// path only decides the cost.  We follow the steepest-descent paths (Im f
// constant) through the saddles cosh w = nu/x with a polygon whose vertices
// are computed in binary64, integrate each side with acb_calc_integrate
// (rigorous balls), and bound the omitted pieces (the final vertical
// segment and the tail along Im w = pi or towards -inf) by
// e^(Re f at the cut vertex) * (pi + 1), where the cut vertex is chosen with
// Re f <= Re f(saddle) - (prec(out) + 60) log 2 (the value may sit 2^17
// below e^(Re f(saddle)): the factor (2 pi nu t)^(1/2) of 10.19.3).
//   x <= nu: the path of J is w = u(y) + i y, cosh u = nu y / (x sin y),
//     |y| < pi, symmetric, so J = Im(I_up) / pi with I_up the integral from
//     alpha = acosh(nu/x) upwards.  H^(1) follows the real axis from -inf
//     to alpha, then J's upper path: Y = -(R + Re I_up) / pi, R real.
//   x > nu: H^(1)'s path through i beta (cos beta = nu/x) is w = u(v) + i v,
//     cosh u = (xi + nu v) / (x sin v), xi = x sin beta - nu beta, with u < 0
//     for v < beta (towards -inf) and u > 0 above (towards inf + pi i); when
//     beta is below the saddle's width the lower part is the real axis.
#include "oracle_integral.h"

#include <acb_calc.h>
#include <arb.h>

#include <cmath>
#include <vector>

namespace {

struct seg {
  arb_t x, nu;
  acb_t a, d;  // w = a + s d, s in [0, 1]
};

int integrand(acb_ptr out, const acb_t s, void* param, slong order, slong prec) {
  (void)order;  // entire: no holomorphy check needed
  seg* p = static_cast<seg*>(param);
  acb_t w, t;
  acb_init(w);
  acb_init(t);
  acb_mul(w, s, p->d, prec);
  acb_add(w, w, p->a, prec);
  acb_sinh(t, w, prec);
  acb_mul_arb(t, t, p->x, prec);
  acb_submul_arb(t, w, p->nu, prec);
  acb_exp(t, t, prec);
  acb_mul(out, t, p->d, prec);
  acb_clear(w);
  acb_clear(t);
  return 0;
}

struct pt {
  double u, v;
};

double re_f(double x, double nu, pt w) { return x * std::sinh(w.u) * std::cos(w.v) - nu * w.u; }

// Integral of e^f along the polygon, into res (added).
// goal: bits wanted relative to e^scale_log; prec: working precision (higher,
// since f itself is of the size of nu).
void integrate_polygon(const std::vector<pt>& poly, double x, double nu, double scale_log, slong goal,
                       slong prec, acb_t res) {
  seg p;
  arb_init(p.x);
  arb_init(p.nu);
  acb_init(p.a);
  acb_init(p.d);
  arb_set_d(p.x, x);
  arb_set_d(p.nu, nu);
  acb_t piece, zero, one, b;
  acb_init(piece);
  acb_init(zero);
  acb_init(one);
  acb_init(b);
  acb_one(one);
  mag_t tol;
  mag_init(tol);
  // Absolute tolerance: 2^-goal times e^scale_log.
  mag_set_d(tol, std::ldexp(1.0, -static_cast<int>(goal)));
  {
    mag_t e;
    mag_init(e);
    arb_t sl;
    arb_init(sl);
    arb_set_d(sl, scale_log);
    arb_exp(sl, sl, 64);
    arb_get_mag(e, sl);
    mag_mul(tol, tol, e);
    mag_clear(e);
    arb_clear(sl);
  }
  acb_calc_integrate_opt_t opt;
  acb_calc_integrate_opt_init(opt);
  opt->depth_limit = 4000;
  opt->eval_limit = 10000000;
  for (size_t i = 0; i + 1 < poly.size(); ++i) {
    acb_set_d_d(p.a, poly[i].u, poly[i].v);
    acb_set_d_d(b, poly[i + 1].u, poly[i + 1].v);
    acb_sub(p.d, b, p.a, prec);
    acb_calc_integrate(piece, integrand, &p, zero, one, goal, tol, opt, prec);
    acb_add(res, res, piece, prec);
  }
  mag_clear(tol);
  acb_clear(piece);
  acb_clear(zero);
  acb_clear(one);
  acb_clear(b);
  arb_clear(p.x);
  arb_clear(p.nu);
  acb_clear(p.a);
  acb_clear(p.d);
}

// Parameter offsets from the saddle: dense within a few widths, then growing.
std::vector<double> offsets(double sigma, double max) {
  std::vector<double> o;
  for (double c = 0.25; ; c *= 1.3) {
    double d = sigma * c;
    if (d >= max) break;
    o.push_back(d);
  }
  o.push_back(max);
  return o;
}

}  // namespace

bool oracle_bessel_integral(char fn, std::uint32_t nu_i, double x, mpfr_t out) {
  const double nu = nu_i;
  const slong prec = mpfr_get_prec(out) + 64 + 2 * static_cast<slong>(std::log2(nu + x + 2.0));
  const double cut = (mpfr_get_prec(out) + 60) * std::log(2.0);
  const slong goal = mpfr_get_prec(out) + 40;
  acb_t iu;
  acb_init(iu);
  arb_t val, pi;
  arb_init(val);
  arb_init(pi);
  arb_const_pi(pi, prec);
  double saddle_log;
  if (x <= nu) {
    const double alpha = std::acosh(nu / x);
    saddle_log = std::fabs(x * std::sinh(alpha) - nu * alpha);  // |rho|
    const double f2 = nu * std::tanh(alpha);
    const double sigma = std::fmin(1.0 / std::sqrt(f2 + 1e-300), std::cbrt(6.0 / nu));
    const double f0 = x * std::sinh(alpha) - nu * alpha;
    // Upper J path from alpha.
    std::vector<pt> up{{alpha, 0.0}};
    for (double y : offsets(sigma, M_PI - 1e-3)) {
      const double u = std::acosh(nu * y / (x * std::sin(y)));
      up.push_back({u, y});
      if (re_f(x, nu, up.back()) < f0 - cut) break;
    }
    integrate_polygon(up, x, nu, f0, goal, prec, iu);
    // Omitted: vertical segment up to pi and the tail: < e^(Re f(cut)) (pi + 1).
    const double omit_log2 = (re_f(x, nu, up.back()) + std::log(M_PI + 1.0)) / std::log(2.0) + 1;
    if (fn == 'j') {
      arb_set(val, acb_imagref(iu));
      arb_add_error_2exp_si(val, static_cast<slong>(std::ceil(omit_log2)));
      arb_div(val, val, pi, prec);
    } else {
      // R = int_{-inf}^{alpha} e^(x sinh u - nu u) du along the real axis,
      // peak e^(rho) at -alpha; cut where it has dropped by e^-cut.
      std::vector<pt> real;
      const double peak = -f0;
      std::vector<double> left;
      for (double o : offsets(sigma, 60.0)) {
        left.push_back(-alpha - o);
        if (re_f(x, nu, {-alpha - o, 0.0}) < peak - cut) break;
      }
      for (size_t i = left.size(); i-- > 0;) real.push_back({left[i], 0.0});
      real.push_back({-alpha, 0.0});
      for (double o : offsets(sigma, 2 * alpha)) {
        if (o >= 2 * alpha) break;
        real.push_back({-alpha + o, 0.0});
      }
      real.push_back({alpha, 0.0});
      acb_t r;
      acb_init(r);
      integrate_polygon(real, x, nu, peak, goal, prec, r);
      arb_add(val, acb_realref(r), acb_realref(iu), prec);
      arb_neg(val, val);
      // Omitted: the upper cut (as for J) and the left tail, below
      // e^(g(cut)) / g'(cut) with g' >= nu >= 1 (g concave there).
      const double left_log2 = re_f(x, nu, real.front()) / std::log(2.0) + 1;
      arb_add_error_2exp_si(val, static_cast<slong>(std::ceil(std::fmax(omit_log2, left_log2) + 1)));
      arb_div(val, val, pi, prec);
      acb_clear(r);
    }
  } else {
    const double beta = std::acos(nu / x);
    const double xi = x * std::sin(beta) - nu * beta;
    saddle_log = 0.0;
    const double f2 = nu * std::tan(beta);
    const double sigma = std::fmin(1.0 / std::sqrt(f2), std::cbrt(6.0 / nu)) / std::sqrt(2.0);
    auto u_of = [&](double v) {
      double arg = (xi + nu * v) / (x * std::sin(v));
      double u = arg > 1 ? std::acosh(arg) : 0.0;
      return v < beta ? -u : u;
    };
    std::vector<pt> poly;
    if (beta >= sigma) {
      std::vector<double> lower;
      for (double o : offsets(sigma, beta - 1e-12)) {
        lower.push_back(beta - o);
        if (re_f(x, nu, {u_of(beta - o), beta - o}) < -cut) break;
      }
      for (size_t i = lower.size(); i-- > 0;) poly.push_back({u_of(lower[i]), lower[i]});
    } else {
      // Next to the turning point the saddle i beta lies within one width of
      // 0, where the lower branch leaves along the negative real axis (the
      // cubic saddle of x sinh w - nu w): follow the real axis, on which f is
      // real and increasing, then one chord to i beta.
      std::vector<double> left;
      for (double o : offsets(sigma, 60.0)) {
        left.push_back(-o);
        if (re_f(x, nu, {-o, 0.0}) < -cut) break;
      }
      for (size_t i = left.size(); i-- > 0;) poly.push_back({left[i], 0.0});
    }
    poly.push_back({0.0, beta});
    for (double o : offsets(sigma, M_PI - 1e-3 - beta)) {
      poly.push_back({u_of(beta + o), beta + o});
      if (re_f(x, nu, poly.back()) < -cut) break;
    }
    integrate_polygon(poly, x, nu, 0.0, goal, prec, iu);
    // H = -i I / pi: J = Im I / pi, Y = -Re I / pi.
    if (fn == 'j') {
      arb_set(val, acb_imagref(iu));
    } else {
      arb_neg(val, acb_realref(iu));
    }
    const double omit = std::fmax(re_f(x, nu, poly.front()), re_f(x, nu, poly.back()));
    arb_add_error_2exp_si(val, static_cast<slong>(std::ceil((omit + std::log(M_PI + 1.0)) / std::log(2.0) + 2)));
    arb_div(val, val, pi, prec);
  }
  // Accept when the ball is narrow against the envelope: |value| on the
  // side x <= nu, sqrt(2/(pi x)) (a lower bound of the modulus) beyond it.
  bool ok = arb_is_finite(val);
  if (ok) {
    mag_t rad;
    mag_init(rad);
    arb_get_mag_lower(rad, val);
    double env = x > nu ? std::sqrt(2.0 / (M_PI * x)) * 0.99 : 0.0;
    arf_t r, e;
    arf_init(r);
    arf_init(e);
    arf_set_mag(r, arb_radref(val));
    arf_abs(e, arb_midref(val));
    if (x > nu) {
      arf_t en;
      arf_init(en);
      arf_set_d(en, env);
      arf_max(e, e, en);
      arf_clear(en);
    }
    arf_mul_2exp_si(e, e, -static_cast<slong>(mpfr_get_prec(out)) - 16);
    ok = arf_cmp(r, e) <= 0;
    arf_get_mpfr(out, arb_midref(val), MPFR_RNDN);
    arf_clear(r);
    arf_clear(e);
    mag_clear(rad);
  }
  (void)saddle_log;
  acb_clear(iu);
  arb_clear(val);
  arb_clear(pi);
  return ok;
}
