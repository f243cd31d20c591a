// SPDX-License-Identifier: MIT
// Shared by the table generators (tools/bessel01, tools/per_order):
// Arb ball helpers, the Sollya run of one piece (tools/bessel01/fit.sollya)
// and the rigorous bound of the rounding errors of its Horner evaluation.
#pragma once

#include <arb.h>
#include <mpfr.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace fitgen {

constexpr slong kPrec = 384;

struct ball {
  arb_t v;
  ball() { arb_init(v); }
  ball(const ball& o) {
    arb_init(v);
    arb_set(v, o.v);
  }
  ball& operator=(const ball& o) {
    arb_set(v, o.v);
    return *this;
  }
  ~ball() { arb_clear(v); }
};

inline double ubound(const arb_t x) {
  arf_t t;
  arf_init(t);
  arb_get_abs_ubound_arf(t, x, 64);
  double d = arf_get_d(t, ARF_RND_UP);
  arf_clear(t);
  return d;
}
inline double up(double v, int ulps = 1) {
  for (int i = 0; i < ulps; ++i) v = std::nextafter(v, INFINITY);
  return v;
}

// Zeros of a function in (lo, hi), given its rigorous sign at a point
// (sign(x) in {-1, 0, 1}, 0 when undecided), by a scan (step 0.05: zeros of
// J_n, Y_n are more than 2 apart) and bisection to ~2^-120 relative; each as
// a double-double (hi, lo).
template <class Sign>
std::vector<std::pair<double, double>> zeros(Sign sign, double lo, double hi) {
  std::vector<std::pair<double, double>> out;
  for (double a = lo; a < hi; a += 0.05) {
    arf_t x0, x1, m;
    arf_init(x0);
    arf_init(x1);
    arf_init(m);
    arf_set_d(x0, a);
    arf_set_d(x1, a + 0.05);
    int s0 = sign(x0), s1 = sign(x1);
    if (s0 * s1 < 0) {
      for (int it = 0; it < 130; ++it) {
        arf_add(m, x0, x1, kPrec, ARF_RND_NEAR);
        arf_mul_2exp_si(m, m, -1);
        int sm = sign(m);
        if (sm == 0) break;
        if (sm == s0) arf_set(x0, m);
        else arf_set(x1, m);
      }
      double h = arf_get_d(x0, ARF_RND_NEAR);
      arf_t r, hh;
      arf_init(r);
      arf_init(hh);
      arf_set_d(hh, h);
      arf_sub(r, x0, hh, kPrec, ARF_RND_NEAR);
      out.push_back({h, arf_get_d(r, ARF_RND_NEAR)});
      arf_clear(r);
      arf_clear(hh);
    }
    arf_clear(x0);
    arf_clear(x1);
    arf_clear(m);
  }
  return out;
}

inline std::string arf_str(const arf_t x) {
  fmpz_t m, e;
  fmpz_init(m);
  fmpz_init(e);
  arf_get_fmpz_2exp(m, e, x);
  char* ms = fmpz_get_str(nullptr, 10, m);
  char* es = fmpz_get_str(nullptr, 10, e);
  std::string s = std::string("(") + ms + ")*2^(" + es + ")";
  flint_free(ms);
  flint_free(es);
  fmpz_clear(m);
  fmpz_clear(e);
  return s;
}

// One Sollya fit: the input (the Taylor polynomial as Sollya text, the
// domain of d, the absolute target, the first degree tried) and the output
// (degree, Sollya's rigorous supnorm, coefficients k_0..k_deg with
// k_0 = p[0] + p0_lo a double-double).
struct fit_job {
  std::string poly, dom;
  double target = 0;
  int n0 = 0;
  int deg = 0;
  double fit_err = 0;
  std::vector<double> p;
  double p0_lo = 0;
};

// Runs Sollya on a job (fit.sollya's fitpiece, degrees n0 .. max_deg).
inline void run_fit(fit_job& pc, const std::string& fitfile, const std::string& work, int id, int max_deg) {
  std::string path = work + "/piece" + std::to_string(id) + ".sollya";
  FILE* fp = std::fopen(path.c_str(), "w");
  std::fprintf(fp, "execute(\"%s\");\n", fitfile.c_str());
  std::fprintf(fp, "verbosity = 0;\nfitpiece(%s, %s, %a, %d, %d);\nquit;\n", pc.poly.c_str(), pc.dom.c_str(),
               pc.target, pc.n0, max_deg);
  std::fclose(fp);
  // A result from an earlier run of the same script is reused.
  const std::string out = path + ".out";
  std::string cmd = "cmp -s " + path + " " + path + ".done 2>/dev/null && test -s " + out + " && cat " + out +
                    " || { sollya " + path + " > " + out + " 2>&1 && cp " + path + " " + path + ".done && cat " +
                    out + "; }";
  FILE* pp = popen(cmd.c_str(), "r");
  std::vector<char> buf(1 << 16);
  char* line = buf.data();
  bool ok = false;
  while (std::fgets(line, static_cast<int>(buf.size()), pp)) {
    if (std::strncmp(line, "RESULT ", 7) != 0) continue;
    char* s = line + 7;
    char* e;
    pc.deg = static_cast<int>(std::strtod(s, &e));
    s = e;
    pc.fit_err = std::strtod(s, &e);
    s = e;
    pc.p.assign(pc.deg + 1, 0.0);
    for (int i = 0; i <= pc.deg; ++i) {
      pc.p[i] = std::strtod(s, &e);
      if (i == 0) {
        // the double-double constant: exact in 256-bit MPFR, then split
        mpfr_t m, r;
        mpfr_init2(m, 256);
        mpfr_init2(r, 256);
        std::string tok(s, e);
        mpfr_set_str(m, tok.c_str(), 0, MPFR_RNDN);
        pc.p[0] = mpfr_get_d(m, MPFR_RNDN);
        mpfr_sub_d(r, m, pc.p[0], MPFR_RNDN);
        pc.p0_lo = mpfr_get_d(r, MPFR_RNDN);
        mpfr_add_d(r, r, -pc.p0_lo, MPFR_RNDN);
        if (!mpfr_zero_p(r)) {
          std::fprintf(stderr, "constant not a double-double, piece %d\n", id);
          std::exit(1);
        }
        mpfr_clear(m);
        mpfr_clear(r);
      }
      if (e == s) {
        std::fprintf(stderr, "parse error piece %d\n", id);
        std::exit(1);
      }
      s = e;
    }
    ok = true;
  }
  pclose(pp);
  if (!ok) {
    std::fprintf(stderr, "sollya failed on piece %d (%s)\n", id, path.c_str());
    std::exit(1);
  }
}

// Running error bounds through an expression tree evaluated in binary64
// (u per operation): a node holds the exact value's range over the
// subinterval (a ball) and a bound e >= |computed - exact|.  For a product,
// |a~ b~ - a b| <= |a| e_b + |b| e_a + e_a e_b = T, and the rounding adds
// u (|a b| + T); for a sum the errors add and the rounding adds
// u (|a + b| + e_a + e_b).
struct node {
  ball v;
  double e = 0;
};
inline node node_mul(const node& a, const node& b, double kU) {
  node r;
  arb_mul(r.v.v, a.v.v, b.v.v, kPrec);
  const double t = up(ubound(a.v.v) * b.e + ubound(b.v.v) * a.e + a.e * b.e, 2);
  r.e = up(t + kU * (ubound(r.v.v) + t), 2);
  return r;
}
inline node node_add(const node& a, const node& b, double kU) {
  node r;
  arb_add(r.v.v, a.v.v, b.v.v, kPrec);
  const double t = up(a.e + b.e, 1);
  r.e = up(t + kU * (ubound(r.v.v) + t), 2);
  return r;
}

// Estrin's scheme for c_0 + c_1 d + ... + c_(n-1) d^(n-1), as the runtime
// evaluates it (bessel/per_order.cpp, estrin()): level by level, v_j <-
// v_2j + v_2j+1 p (v_2j alone for an odd last one), p <- p^2 between
// levels, starting from v = c and p = d.
inline node estrin_node(const std::vector<double>& c, const node& d, double kU) {
  std::vector<node> v(c.size());
  for (std::size_t i = 0; i < c.size(); ++i) arb_set_d(v[i].v.v, c[i]);
  std::size_t n = c.size();
  node p = d;
  while (n > 1) {
    const std::size_t m = (n + 1) / 2;
    for (std::size_t j = 0; j < m; ++j) v[j] = 2 * j + 1 < n ? node_add(v[2 * j], node_mul(v[2 * j + 1], p, kU), kU) : v[2 * j];
    n = m;
    if (n > 1) p = node_mul(p, p, kU);
  }
  return v[0];
}

// Error analysis of the evaluation S = k_0 + d R(d), R by Horner over
// k_1..k_n, k_0 = hi + lo, as (hi + (lo + d R)) over d in [lo, hi], every
// operation erring by at most u relative (u = 2^-53 in round-to-nearest,
// 2^-52 in any rounding mode), bounded over 256 subintervals by Arb interval
// evaluation of the partial Horner sums P_i = p_i + d P_i+1: with
// e_i >= |computed P_i - P_i|, e_n = 0,
//   e_i = (1 + u) (e_i+1 |d| (1 + u) + u |P_i+1 d|) + u |P_i|
// (the last step adds lo, then hi, each rounded).  Returns max |computed S
// - S|, max |S| and max |S + d S'|.
struct horner_bounds {
  double e = 0, pmax = 0, dmax = 0;
};
// With estrin > 0, the rounding errors are those of S = k_0 + d R(d) with
// R over k_1..k_estrin (the coefficients padded with zeros to that length)
// by Estrin's scheme (estrin_node), then k0 + (lo + d R) as above.
inline horner_bounds analyse(const std::vector<double>& p, double p0_lo, double lo, double hi, double kU,
                             int estrin = 0) {
  horner_bounds hb;
  const int S = 256;
  const int n = static_cast<int>(p.size()) - 1;
  for (int s = 0; s < S; ++s) {
    ball d, P, e, t, dp;
    ball l, h;
    arb_set_d(l.v, lo);
    arb_set_d(h.v, hi);
    arb_sub(t.v, h.v, l.v, kPrec);
    ball a1, a2;
    arb_mul_si(a1.v, t.v, s, kPrec);
    arb_div_si(a1.v, a1.v, S, kPrec);
    arb_add(a1.v, a1.v, l.v, kPrec);
    arb_mul_si(a2.v, t.v, s + 1, kPrec);
    arb_div_si(a2.v, a2.v, S, kPrec);
    arb_add(a2.v, a2.v, l.v, kPrec);
    arb_union(d.v, a1.v, a2.v, kPrec);
    const double ad = ubound(d.v);
    arb_set_d(P.v, p[n]);
    arb_zero(e.v);
    arb_zero(dp.v);  // derivative of the partial sum
    for (int i = n - 1; i >= 0; --i) {
      // dp <- P + d dp; P <- k_i + d P
      ball nd, np, pd;
      arb_mul(nd.v, dp.v, d.v, kPrec);
      arb_add(nd.v, nd.v, P.v, kPrec);
      arb_mul(pd.v, P.v, d.v, kPrec);
      arb_set_d(t.v, p[i]);
      if (i == 0) {
        ball lw;
        arb_set_d(lw.v, p0_lo);
        arb_add(t.v, t.v, lw.v, kPrec);
      }
      arb_add(np.v, pd.v, t.v, kPrec);
      const double ei = ubound(e.v);
      const double ea = up(ei * ad * (1 + kU) + kU * ubound(pd.v), 2);  // the product
      double v;
      if (i > 0) {
        v = ea + kU * (ubound(np.v) + ea);  // plus k_i
      } else {
        ball b, lw;
        arb_set_d(lw.v, p0_lo);
        arb_add(b.v, pd.v, lw.v, kPrec);
        const double eb = up(ea + kU * (ubound(b.v) + ea), 2);  // plus lo
        v = eb + kU * (ubound(np.v) + eb);                       // plus hi
      }
      arb_set_d(e.v, up(v, 2));
      arb_set(dp.v, nd.v);
      arb_set(P.v, np.v);
    }
    if (estrin > 0) {
      std::vector<double> c(estrin, 0.0);
      for (int i = 1; i <= n; ++i) c[i - 1] = p[i];
      node dn;
      arb_set(dn.v.v, d.v);
      const node r = estrin_node(c, dn, kU);
      node lw, h0;
      arb_set_d(lw.v.v, p0_lo);
      arb_set_d(h0.v.v, p[0]);
      const node s0 = node_add(h0, node_add(lw, node_mul(r, dn, kU), kU), kU);
      arb_set_d(e.v, s0.e);
    }
    hb.e = std::fmax(hb.e, ubound(e.v));
    hb.pmax = std::fmax(hb.pmax, ubound(P.v));
    ball dq;
    arb_mul(dq.v, dp.v, d.v, kPrec);
    arb_add(dq.v, dq.v, P.v, kPrec);
    hb.dmax = std::fmax(hb.dmax, ubound(dq.v));
  }
  return hb;
}

// The intervals of bessel/bessel01_table.h and bessel/per_order_table.h:
// eight per octave on [1/2, 4), [2^e (1 + j/8), 2^e (1 + (j+1)/8)), narrow
// enough against the distance to the singularity of Y at 0; width 1/2 on
// [4, 32).
// A coefficient for Sollya: c's midpoint rounded to 200 bits (m, which the
// caller has initialised), and the ball c - m of what that rounding drops.
inline void round_coefficient(const arb_t c, arf_t m, ball& dropped) {
  arf_set_round(m, arb_midref(c), 200, ARF_RND_NEAR);
  arb_set_arf(dropped.v, m);
  arb_sub(dropped.v, c, dropped.v, kPrec);
}

// The arguments of the generators that fit with Sollya: the fit script and
// a work folder (created).  False, after the usage line, when missing.
inline bool fit_arguments(int argc, char** argv, std::string& fitfile, std::string& work) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s fit.sollya workdir\n", argv[0]);
    return false;
  }
  fitfile = argv[1];
  work = argv[2];
  std::system(("mkdir -p " + work).c_str());
  return true;
}

inline std::vector<std::pair<double, double>> table_intervals() {
  std::vector<std::pair<double, double>> iv;
  for (int e = -1; e <= 1; ++e)
    for (int j = 0; j < 8; ++j) iv.push_back({std::ldexp(1 + j / 8.0, e), std::ldexp(1 + (j + 1) / 8.0, e)});
  for (double a = 4.0; a < 32.0; a += 0.5) iv.push_back({a, a + 0.5});
  return iv;
}

// A piece of a table: an interval [a, b) of x, its centre c = c_hi + c_lo
// (a zero of f, on zero pieces, or the midpoint), the Sollya input and
// output, and the bound err = e0 + e1 |d| of the evaluation.
struct taylor_piece : fit_job {
  double a = 0, b = 0;
  double c_hi = 0, c_lo = 0;
  bool zero = false;
  double rmax = 0;    // max |d|
  double radii = 0;   // coefficient radii and remainder, in units of the fitted function
  double f_at_c = 0;  // |f(c)| upper bound (zero pieces)
  double e0 = 0, e1 = 0;
  double env = 0;     // envelope at c (for the report)
};

// The Sollya input of a piece of a solution f of Bessel's equation of order
// n, from a[0] = f(c), a[1] = f'(c) (a holds K + 3 balls).  Taylor
// coefficients about c from the equation (DLMF 10.2.1) with x = c + t:
//   c^2 (k+1)(k+2) a_k+2 = -[c (k+1)(2k+1) a_k+1 + (k^2 + c^2 - n^2) a_k
//                            + 2c a_k-1 + a_k-2].
// The remainder after degree K is bounded by Cauchy's estimate |a_k| <=
// M/R^k, cauchy(M, R) giving M >= max |f| on |w - c| = R, over a few radii
// (R < c_hi where f is singular at 0).  Sollya fits the polynomial (or, on
// zero pieces, (f - f(c))/d) to the absolute target: 2^-target_bits |f'(c)|
// on zero pieces, mid_target on midpoint pieces.  The first degree tried
// is a pessimistic estimate (as if centred: the least degree with
// |a_(n+1)| r^(n+1) / 2^n below the target) minus three.
template <class Cauchy>
void prepare_taylor(taylor_piece& pc, int n, std::vector<ball>& a, int K, Cauchy cauchy, bool singular_at_0,
                    double mid_target, int target_bits, int max_deg) {
  ball c, t, c2, num, tmp, den;
  arb_set_d(c.v, pc.c_hi);
  arb_set_d(t.v, pc.c_lo);
  arb_add(c.v, c.v, t.v, kPrec);  // exact
  arb_sqr(c2.v, c.v, kPrec);
  for (int k = 0; k + 2 <= K + 1; ++k) {
    arb_mul_si(num.v, a[k + 1].v, (k + 1) * (2 * k + 1), kPrec);
    arb_mul(num.v, num.v, c.v, kPrec);
    arb_add_si(tmp.v, c2.v, k * k - n * n, kPrec);
    arb_mul(tmp.v, tmp.v, a[k].v, kPrec);
    arb_add(num.v, num.v, tmp.v, kPrec);
    if (k >= 1) {
      arb_mul(tmp.v, a[k - 1].v, c.v, kPrec);
      arb_mul_2exp_si(tmp.v, tmp.v, 1);
      arb_add(num.v, num.v, tmp.v, kPrec);
    }
    if (k >= 2) arb_add(num.v, num.v, a[k - 2].v, kPrec);
    arb_mul_si(den.v, c2.v, (k + 1) * (k + 2), kPrec);
    arb_div(a[k + 2].v, num.v, den.v, kPrec);
    arb_neg(a[k + 2].v, a[k + 2].v);
  }
  // Domain of d, outward by 2^-50 relative (covers the rounding of d on
  // zero pieces).
  ball lo, hi;
  arb_set_d(lo.v, pc.a);
  arb_sub(lo.v, lo.v, c.v, kPrec);
  arb_set_d(hi.v, pc.b);
  arb_sub(hi.v, hi.v, c.v, kPrec);
  double dlo = arf_get_d(arb_midref(lo.v), ARF_RND_DOWN), dhi = arf_get_d(arb_midref(hi.v), ARF_RND_UP);
  dlo = dlo < 0 ? dlo * (1 + 0x1p-50) : dlo * (1 - 0x1p-50);
  dhi = dhi > 0 ? dhi * (1 + 0x1p-50) : dhi * (1 - 0x1p-50);
  dlo = std::nextafter(dlo, -INFINITY);
  dhi = std::nextafter(dhi, INFINITY);
  char buf[128];
  std::snprintf(buf, sizeof buf, "[%a; %a]", dlo, dhi);
  pc.dom = buf;
  pc.rmax = std::fmax(std::fabs(dlo), std::fabs(dhi));
  // Remainder: sum_{k > K} M (r/R)^k = M (r/R)^(K+1) / (1 - r/R).
  double best = INFINITY;
  for (double fr : {0.5, 0.6, 0.7, 0.8, 0.9}) {
    ball R, M, q, sm, one;
    const double Rd = singular_at_0 ? fr * pc.c_hi : pc.rmax * (2 + 20 * fr);
    if (Rd <= pc.rmax * 1.01) continue;
    arb_set_d(R.v, Rd);
    cauchy(M.v, c.v, R.v);
    arb_set_d(q.v, pc.rmax);
    arb_div(q.v, q.v, R.v, kPrec);
    arb_pow_ui(sm.v, q.v, K + (pc.zero ? 0 : 1), kPrec);
    arb_mul(sm.v, sm.v, M.v, kPrec);
    arb_one(one.v);
    arb_sub(one.v, one.v, q.v, kPrec);
    arb_div(sm.v, sm.v, one.v, kPrec);
    if (pc.zero) arb_div(sm.v, sm.v, R.v, kPrec);  // remainder / |d|
    best = std::fmin(best, ubound(sm.v));
  }
  // Polynomial: midpoints rounded to 200 bits, radii (and rounding) kept.
  double radii = best;
  std::string poly;
  const int first = pc.zero ? 1 : 0;
  ball rpow, rm;
  arb_one(rpow.v);
  arb_set_d(rm.v, pc.rmax);
  for (int k = first; k <= K; ++k) {
    arf_t m;
    arf_init(m);
    ball diff;
    round_coefficient(a[k].v, m, diff);
    arb_mul(diff.v, diff.v, rpow.v, kPrec);
    radii += ubound(diff.v) * (1 + 0x1p-40);
    if (!poly.empty()) poly += " + ";
    poly += arf_str(m) + "*x^" + std::to_string(k - first);
    arb_mul(rpow.v, rpow.v, rm.v, kPrec);
    arf_clear(m);
  }
  pc.radii = radii;
  pc.poly = poly;
  if (pc.zero) {
    pc.f_at_c = ubound(a[0].v);
    pc.target = std::ldexp(std::fabs(arf_get_d(arb_midref(a[1].v), ARF_RND_NEAR)), -target_bits);
  } else {
    pc.target = mid_target;
  }
  pc.n0 = max_deg;
  for (int n2 = 3; n2 < max_deg; ++n2) {
    const int k = n2 + 1 + first;
    const double est = std::fabs(arf_get_d(arb_midref(a[k].v), ARF_RND_NEAR)) * std::pow(pc.rmax / 2, n2 + 1) * 2;
    if (est < pc.target) {
      pc.n0 = n2;
      break;
    }
  }
  pc.n0 = pc.n0 > 6 ? pc.n0 - 3 : 3;
}

// The bound of a fitted piece (u per operation; Horner, or Estrin's scheme
// over estrin coefficients, see analyse):
//   midpoint: E0 = supnorm(p - T) + radii + remainder + max e_0, E1 = 0;
//   zero:     E0 = |f(c)|,  E1 (1 - u) = supnorm(q - Q) + radii +
//             remainder/|d| + u max|q + d q'| + (1 + u) e_q
//             + u (1 + u) (max|q| + e_q)
// (the terms: the fit, the Taylor data, the error of d, Horner, the final
// product), rounded up and multiplied by 1 + 2^-50 for the runtime's two
// roundings of E0 + E1 |d|.
inline void finish_taylor(taylor_piece& pc, double kU, int estrin = 0) {
  double lo, hi;
  std::sscanf(pc.dom.c_str(), "[%la; %la]", &lo, &hi);
  horner_bounds hb = analyse(pc.p, pc.p0_lo, lo, hi, kU, estrin);
  if (pc.zero) {
    double eq = hb.e;
    double t = pc.fit_err + pc.radii + kU * hb.dmax + (1 + kU) * eq + kU * (1 + kU) * (hb.pmax + eq);
    t = up(t * (1 + 0x1p-50) / (1 - kU), 4);
    pc.e1 = up(t * (1 + 0x1p-50), 2);
    pc.e0 = up(pc.f_at_c * (1 + 0x1p-50), 2);
  } else {
    double t = pc.fit_err + pc.radii + hb.e;
    pc.e0 = up(t * (1 + 0x1p-50), 4);
    pc.e1 = 0.0;
  }
}

}  // namespace fitgen
