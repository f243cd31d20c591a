// SPDX-License-Identifier: MIT
// Generates src/bessel/bessel01_table.h: the piecewise binary64 polynomials
// of J_0, J_1, Y_0, Y_1 on 0 < x < 32 behind bessel/bessel01.cpp, with a
// rigorous error bound for each piece.
//
//   cmake --build --preset ci --target gen_bessel01
//   build/ci/tools/gen_bessel01 tools/bessel01/fit.sollya build/ci/tools/bessel01_work
//     > src/bessel/bessel01_table.h
//
// Everything below is computed with Arb balls (rigorous enclosures); the
// minimax fits are Sollya's (tools/bessel01/fit.sollya, one run per piece)
// and their errors are Sollya's rigorous supnorms.
//
// Pieces.  [1/2, 4): eight per octave, [2^e (1 + j/8), 2^e (1 + (j+1)/8)),
// narrow enough against the distance to the singularity of Y at 0;
// [4, 32): width 1/2.  On each piece every function f gets its own centre
// c: the zero of f when one lies in the piece widened by half its width on
// both sides, else the midpoint of the piece.
//   - Midpoint: c is a short binary64 value and d = x - c is exact for every
//     binary32 x in the piece.  f(c + d) = T(d) + R(d), T the Taylor
//     polynomial of degree K = 60 with Arb's coefficient balls, R the
//     remainder; p fits T.
//   - Zero: c = c_hi + c_lo (double-double of the zero, to about 2^-106),
//     d = (x - c_hi) - c_lo, x - c_hi exact (Sterbenz: c/2 <= x <= 2c).
//     f(c + d) = f(c) + d Q(d), |f(c)| tiny; q fits Q, p(d) = d q(d) is
//     stored with p_0 = 0, so that the evaluation errs relatively to d.
// Taylor coefficients about c from the Bessel equation x^2 y'' + x y' +
// (x^2 - n^2) y = 0 (DLMF 10.2.1) with x = c + t:
//   c^2 (k+1)(k+2) a_k+2 = -[c (k+1)(2k+1) a_k+1 + (k^2 + c^2 - n^2) a_k
//                            + 2c a_k-1 + a_k-2],
// a_0 = f(c), a_1 = f'(c) (J_0' = -J_1, J_1' = J_0 - J_1/x, the same for Y;
// DLMF 10.6.2).  Remainder (Cauchy's estimate on the circle |w - c| = R):
// |a_k| <= M/R^k with M >= max |f| there, from DLMF 10.14.4,
// |J_n(w)| <= |w/2|^n e^|Im w| (n = 0, 1), and from DLMF 10.9.7 (with
// sinh t >= t), |Y_n(w)| <= e^|Im w| + 2/(pi Re w) for n = 0, 1, Re w > 0.
//
// Small x, (0, 1/2): s = x^2 (exact for binary32 x), power series in s
// (DLMF 10.2.2, 10.8.2, 10.8.1):
//   J_0 = 1 + s A(s),   J_1 = x (1/2 + s B(s)),
//   Y_0 = (2/pi) ln(x/2) J_0 + C(s),
//   Y_1 = (2/pi) (ln(x/2) J_1 - 1/x) + x D(s),
//   A = sum_k>=0 (-1)^(k+1) s^k / (4^(k+1) (k+1)!^2),
//   B = sum_k>=0 (-1)^(k+1) s^k / (2 4^(k+1) (k+1)! (k+2)!),
//   C = (2/pi) sum_k>=0 (-1)^k (gamma - H_k) (s/4)^k / k!^2,
//   D = -(1/(2 pi)) sum_k>=0 (-1)^k (H_k + H_k+1 - 2 gamma) (s/4)^k / (k! (k+1)!),
// H_k the harmonic numbers (psi(k+1) = H_k - gamma).
//
// Rounding errors of the binary64 evaluation, bounded over 256 subintervals
// of each piece by Arb interval evaluation (tools/fit/arb_fit.h, analyse):
// on the small-x series, of the partial Horner sums P_i = p_i + s P_i+1 of
// the stored coefficients, with e_i >= |computed P_i - P_i|, e_n = 0,
//   e_i = (1 + u) (e_i+1 |s| (1 + u) + u |P_i+1 s|) + u |P_i|,
// and u = 2^-53 (round-to-nearest: bessel01.cpp's own bounds around them
// assume it); on the pieces, of k_0 + (k0_lo + d R(d)) with R over
// k_1..k_D (D the padded degree) by Estrin's scheme, node by node, and
// u = 2^-52 (every operation errs by at most u relative in any rounding
// mode, so that the pieces' bounds hold in the caller's mode and the
// kernels run them unswitched).
// Each piece then carries err = E0 + E1 |d| (E1 = 0 on midpoint pieces):
//   midpoint: E0 = supnorm(p - T) + radii + remainder + max e_0;
//   zero:     E0 = |f(c)|,  E1 (1 - u) = supnorm(q - Q) + radii +
//             remainder/|d| + u max|q + d q'| + (1 + u) e_q
//             + u (1 + u) (max|q| + e_q)
// (d computed = d (1 + theta), |theta| <= u; the terms are, in order, the
// fit, the Taylor data, the error of d, the evaluation, the final product), both
// rounded up and multiplied by 1 + 2^-50 for the runtime's two roundings
// of E0 + E1 |d|.
#include <arb.h>
#include <arb_hypgeom.h>
#include <mpfr.h>

#include "../fit/arb_fit.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace fitgen;
constexpr int kK = 60;        // Taylor degree handed to Sollya
constexpr int kMaxDeg = 18;   // fits stop here
constexpr double kU = 0x1p-53;       // small-x series: round-to-nearest
constexpr double kPieceU = 0x1p-52;  // pieces: any rounding mode
constexpr int kTargetBits = 58;  // zero pieces; midpoint pieces one bit less

const char* kNames[4] = {"J0", "J1", "Y0", "Y1"};

// f in 0..3: J_0, J_1, Y_0, Y_1 at z.
void bessel(arb_t r, int f, const arb_t z) {
  arb_t nu;
  arb_init(nu);
  arb_set_si(nu, f & 1);
  if (f < 2) arb_hypgeom_bessel_j(r, nu, z, kPrec);
  else arb_hypgeom_bessel_y(r, nu, z, kPrec);
  arb_clear(nu);
}

int sign_at(int f, const arf_t x) {
  ball z, r;
  arb_set_arf(z.v, x);
  bessel(r.v, f, z.v);
  if (arb_is_positive(r.v)) return 1;
  if (arb_is_negative(r.v)) return -1;
  return 0;
}

// Zeros of f in (lo, hi).
std::vector<std::pair<double, double>> zeros(int f, double lo, double hi) {
  return fitgen::zeros([f](const arf_t x) { return sign_at(f, x); }, lo, hi);
}

struct piece : taylor_piece {
  int interval = 0, f = 0;
};

// Cauchy bound M(R) for f on |w - c| = R (see the header comment).
void cauchy_m(arb_t M, int f, const arb_t c, const arb_t R) {
  arb_t t, s;
  arb_init(t);
  arb_init(s);
  arb_exp(M, R, kPrec);  // e^|Im w| <= e^R
  if (f == 1) {
    arb_add(t, c, R, kPrec);
    arb_mul_2exp_si(t, t, -1);
    arb_mul(M, M, t, kPrec);
  } else if (f >= 2) {
    arb_sub(t, c, R, kPrec);  // Re w >= c - R > 0
    arb_const_pi(s, kPrec);
    arb_mul(t, t, s, kPrec);
    arb_set_ui(s, 2);
    arb_div(t, s, t, kPrec);
    arb_add(M, M, t, kPrec);
  }
  arb_clear(t);
  arb_clear(s);
}

// Sets the Sollya input of a table piece.
void prepare_table_piece(piece& pc) {
  const int n = pc.f & 1;
  ball c, a0, a1, t, u2, z;
  arb_set_d(c.v, pc.c_hi);
  arb_set_d(t.v, pc.c_lo);
  arb_add(c.v, c.v, t.v, kPrec);  // exact
  std::vector<ball> a(kK + 3);
  bessel(a[0].v, pc.f, c.v);
  // f' from the pair (DLMF 10.6.2)
  if (n == 0) {
    bessel(a[1].v, pc.f + 1, c.v);
    arb_neg(a[1].v, a[1].v);
  } else {
    bessel(t.v, pc.f - 1, c.v);
    arb_div(u2.v, a[0].v, c.v, kPrec);
    arb_sub(a[1].v, t.v, u2.v, kPrec);
  }
  {
    ball other;
    bessel(other.v, pc.f ^ 2, c.v);  // J <-> Y, same order
    arb_sqr(t.v, a[0].v, kPrec);
    arb_sqr(u2.v, other.v, kPrec);
    arb_add(t.v, t.v, u2.v, kPrec);
    arb_sqrt(t.v, t.v, kPrec);
    pc.env = arf_get_d(arb_midref(t.v), ARF_RND_NEAR);
  }
  prepare_taylor(
      pc, n, a, kK, [&pc](arb_t M, const arb_t cc, const arb_t R) { cauchy_m(M, pc.f, cc, R); }, pc.f >= 2,
      std::ldexp(pc.env, 1 - kTargetBits), kTargetBits, kMaxDeg);
}

// Small-x series in s (see the header): fn 0..3 = A, B, C, D.
void prepare_small_piece(piece& pc, int fn) {
  const int N = 40;
  std::vector<ball> co(N);
  ball t, h, gam, pi, fact, f1;
  arb_const_euler(gam.v, kPrec);
  arb_const_pi(pi.v, kPrec);
  for (int k = 0; k < N; ++k) {
    ball hk, hk1, kf, k1f, k2f, p4;
    arb_zero(hk.v);
    for (int j = 1; j <= k; ++j) {
      arb_set_ui(t.v, j);
      arb_inv(t.v, t.v, kPrec);
      arb_add(hk.v, hk.v, t.v, kPrec);
    }
    arb_set_ui(t.v, k + 1);
    arb_inv(t.v, t.v, kPrec);
    arb_add(hk1.v, hk.v, t.v, kPrec);
    arb_fac_ui(kf.v, k, kPrec);
    arb_fac_ui(k1f.v, k + 1, kPrec);
    arb_fac_ui(k2f.v, k + 2, kPrec);
    arb_set_ui(p4.v, 4);
    arb_pow_ui(p4.v, p4.v, k, kPrec);  // 4^k
    ball& r = co[k];
    const int sg = (k & 1) ? -1 : 1;
    switch (fn) {
      case 0:  // (-1)^(k+1) / (4^(k+1) (k+1)!^2)
        arb_sqr(r.v, k1f.v, kPrec);
        arb_mul(r.v, r.v, p4.v, kPrec);
        arb_mul_2exp_si(r.v, r.v, 2);
        arb_inv(r.v, r.v, kPrec);
        if (sg > 0) arb_neg(r.v, r.v);
        break;
      case 1:  // (-1)^(k+1) / (2 4^(k+1) (k+1)! (k+2)!)
        arb_mul(r.v, k1f.v, k2f.v, kPrec);
        arb_mul(r.v, r.v, p4.v, kPrec);
        arb_mul_2exp_si(r.v, r.v, 3);
        arb_inv(r.v, r.v, kPrec);
        if (sg > 0) arb_neg(r.v, r.v);
        break;
      case 2:  // (2/pi) (-1)^k (gamma - H_k) / (4^k k!^2)
        arb_sub(r.v, gam.v, hk.v, kPrec);
        arb_sqr(t.v, kf.v, kPrec);
        arb_mul(t.v, t.v, p4.v, kPrec);
        arb_mul(t.v, t.v, pi.v, kPrec);
        arb_div(r.v, r.v, t.v, kPrec);
        arb_mul_2exp_si(r.v, r.v, 1);
        if (sg < 0) arb_neg(r.v, r.v);
        break;
      case 3:  // -(1/(2 pi)) (-1)^k (H_k + H_k+1 - 2 gamma) / (4^k k! (k+1)!)
        arb_add(r.v, hk.v, hk1.v, kPrec);
        arb_mul_2exp_si(t.v, gam.v, 1);
        arb_sub(r.v, r.v, t.v, kPrec);
        arb_mul(t.v, kf.v, k1f.v, kPrec);
        arb_mul(t.v, t.v, p4.v, kPrec);
        arb_mul(t.v, t.v, pi.v, kPrec);
        arb_mul_2exp_si(t.v, t.v, 1);
        arb_div(r.v, r.v, t.v, kPrec);
        if (sg > 0) arb_neg(r.v, r.v);
        break;
    }
  }
  // Tail beyond N terms with s <= 1/4: every term of the four series is
  // below 2 (1/16)^k (k + 2) / k!^2 (H_k <= k, gamma < 1, 2/pi < 1), and
  // these bounds decrease by more than half from one k to the next, so the
  // tail is below 4 (1/16)^N (N + 2) / N!^2.
  pc.rmax = 0.25;
  double radii;
  {
    ball tb, nf;
    arb_set_ui(tb.v, 16);
    arb_pow_ui(tb.v, tb.v, N, kPrec);
    arb_fac_ui(nf.v, N, kPrec);
    arb_sqr(nf.v, nf.v, kPrec);
    arb_mul(tb.v, tb.v, nf.v, kPrec);
    arb_inv(tb.v, tb.v, kPrec);
    arb_mul_ui(tb.v, tb.v, 4 * (N + 2), kPrec);
    radii = ubound(tb.v);
  }
  std::string poly;
  double pw = 1.0;
  for (int k = 0; k < N; ++k) {
    arf_t m;
    arf_init(m);
    ball diff;
    round_coefficient(co[k].v, m, diff);
    radii += ubound(diff.v) * pw * (1 + 0x1p-40);
    pw *= 0.25;
    if (!poly.empty()) poly += " + ";
    poly += arf_str(m) + "*x^" + std::to_string(k);
    arf_clear(m);
  }
  pc.radii = radii;
  pc.poly = poly;
  pc.dom = "[0; 0x1p-2]";
  pc.target = std::ldexp(fn == 0 ? 0.25 : fn == 1 ? 0.0625 : fn == 2 ? 0.36 : 0.024, -kTargetBits);
  pc.n0 = 5;
}

void fit(piece& pc, const std::string& fitfile, const std::string& work, int id) {
  run_fit(pc, fitfile, work, id, kMaxDeg);
}

// The runtime evaluates a piece's k_1..k_D (D the table's padded degree) by
// Estrin's scheme (bessel/bessel01.cpp).
void finish_table_piece(piece& pc, int padded) { finish_taylor(pc, kPieceU, padded); }

}  // namespace

int main(int argc, char** argv) {
  std::string fitfile, work;
  if (!fit_arguments(argc, argv, fitfile, work)) return 1;
  std::vector<std::vector<std::pair<double, double>>> zs(4);
  for (int f = 0; f < 4; ++f) zs[f] = zeros(f, 0.4, 33.0);
  const std::vector<std::pair<double, double>> iv = table_intervals();
  std::vector<piece> pieces;
  for (std::size_t i = 0; i < iv.size(); ++i) {
    for (int f = 0; f < 4; ++f) {
      piece pc;
      pc.interval = static_cast<int>(i);
      pc.f = f;
      pc.a = iv[i].first;
      pc.b = iv[i].second;
      const double w = pc.b - pc.a;
      pc.c_hi = 0.5 * (pc.a + pc.b);
      for (auto z : zs[f])
        if (z.first >= pc.a - w / 2 && z.first <= pc.b + w / 2) {
          pc.zero = true;
          pc.c_hi = z.first;
          pc.c_lo = z.second;
        }
      pieces.push_back(pc);
    }
  }
  std::vector<piece> small(4);
  for (int fn = 0; fn < 4; ++fn) {
    small[fn].f = fn;
    prepare_small_piece(small[fn], fn);
  }
  // Prepare and fit, two threads.
  std::mutex mu;
  std::size_t next = 0;
  const std::size_t total = pieces.size() + small.size();
  auto worker = [&]() {
    for (;;) {
      std::size_t k;
      {
        std::lock_guard<std::mutex> g(mu);
        if (next >= total) return;
        k = next++;
      }
      if (k < pieces.size()) {
        prepare_table_piece(pieces[k]);
        fit(pieces[k], fitfile, work, static_cast<int>(k));
      } else {
        piece& pc = small[k - pieces.size()];
        fit(pc, fitfile, work, static_cast<int>(k));
        horner_bounds hb = analyse(pc.p, pc.p0_lo, 0.0, 0.25, kU);
        pc.e0 = up((pc.fit_err + pc.radii + hb.e) * (1 + 0x1p-50), 4);
        pc.env = hb.pmax;
        std::lock_guard<std::mutex> g(mu);
        std::fprintf(stderr, "small %c deg %d fit %.3g E %.3g max %.6g\n", "ABCD"[pc.f], pc.deg, pc.fit_err,
                     pc.e0, pc.env);
      }
    }
  };
  std::thread t1(worker), t2(worker);
  t1.join();
  t2.join();
  // The padded degree known, bound the evaluation of every piece.
  int maxdeg = 0;
  for (auto& pc : pieces) maxdeg = std::max(maxdeg, static_cast<int>(pc.p.size()) - 1);
  next = 0;
  auto bounder = [&]() {
    for (;;) {
      std::size_t k;
      {
        std::lock_guard<std::mutex> g(mu);
        if (next >= pieces.size()) return;
        k = next++;
      }
      finish_table_piece(pieces[k], maxdeg);
      std::lock_guard<std::mutex> g(mu);
      std::fprintf(stderr, "piece %3zu %s [%g, %g) %s deg %2d fit %.3g target %.3g E0 %.3g E1 %.3g env %.3g\n", k,
                   kNames[pieces[k].f], pieces[k].a, pieces[k].b, pieces[k].zero ? "zero" : "mid ", pieces[k].deg,
                   pieces[k].fit_err, pieces[k].target, pieces[k].e0, pieces[k].e1, pieces[k].env);
    }
  };
  std::thread t3(bounder), t4(bounder);
  t3.join();
  t4.join();
  // Header.
  std::printf("// SPDX-License-Identifier: MIT\n");
  std::printf("// Generated by tools/bessel01/gen_bessel01.cpp (fits by tools/bessel01/fit.sollya):\n");
  std::printf("//   cmake --build --preset ci --target gen_bessel01\n");
  std::printf("//   build/ci/tools/gen_bessel01 tools/bessel01/fit.sollya build/ci/tools/bessel01_work > src/bessel/bessel01_table.h\n");
  std::printf("// Do not edit.  The method and the error analysis behind E0, E1 and the\n");
  std::printf("// small-x bounds are in the generator's header comment.\n");
  std::printf("#pragma once\n\nnamespace besself::detail::bessel01_table {\n\n");
  std::printf("// Pieces: 24 on [1/2, 4) (eight per octave), then width 1/2 up to 32.\n");
  std::printf("inline constexpr int kPieces = %zu;\n", iv.size());
  std::printf("inline constexpr int kDegree = %d;  // k_0..k_kDegree, unused top ones 0\n\n", maxdeg);
  std::printf("// f(x) = m (k_0 + d (k_1 + d (k_2 + ...))) with d = (x - c_hi) - c_lo,\n");
  std::printf("// k_0 = k[0] + k0_lo, m = d on pieces centred at a zero of f (at_zero),\n");
  std::printf("// m = 1 elsewhere (c_lo = 0, d exact); |f(x) - computed| <= e0 + e1 |d|.\n");
  std::printf("struct poly {\n  double c_hi, c_lo, k0_lo, e0, e1;\n  double k[kDegree + 1];\n  bool at_zero;\n};\n\n");
  std::printf("// kPoly[i][f], f = J_0, J_1, Y_0, Y_1.  Per piece: interval, centre,\n");
  std::printf("// fitted degree, Sollya's supnorm of the fit, envelope at the centre.\n");
  std::printf("inline constexpr poly kPoly[kPieces][4] = {\n");
  for (std::size_t i = 0; i < iv.size(); ++i) {
    std::printf("  {\n");
    for (int f = 0; f < 4; ++f) {
      const piece& pc = pieces[i * 4 + f];
      std::printf("    // %s on [%g, %g): %s, degree %d, fit error %.3g, envelope %.4g\n", kNames[f], pc.a, pc.b,
                  pc.zero ? "centred at its zero" : "centred at the midpoint", pc.deg + (pc.zero ? 1 : 0),
                  pc.fit_err, pc.env);
      std::printf("    {%a, %a, %a, %a, %a,\n     {", pc.c_hi, pc.c_lo, pc.p0_lo, pc.e0, pc.e1);
      for (int k = 0; k <= maxdeg; ++k) {
        double v = k < static_cast<int>(pc.p.size()) ? pc.p[k] : 0.0;
        std::printf("%s%a", k ? ", " : "", v);
        if (k % 4 == 3 && k < maxdeg) std::printf("\n      ");
      }
      std::printf("},\n     %s},\n", pc.zero ? "true" : "false");
    }
    std::printf("  },\n");
  }
  std::printf("};\n\n");
  const char* sn[4] = {"A", "B", "C", "D"};
  const char* sd[4] = {"J_0 = 1 + s A(s)", "J_1 = x (1/2 + s B(s))", "Y_0 = (2/pi) ln(x/2) J_0 + C(s)",
                       "Y_1 = (2/pi) (ln(x/2) J_1 - 1/x) + x D(s)"};
  std::printf("// Small x, s = x^2 in [0, 1/4]: %s, %s, %s, %s.\n", sd[0], sd[1], sd[2], sd[3]);
  std::printf("// Each evaluated as k[0] + (k0Lo + s (k[1] + s (k[2] + ...))); kAErr etc.:\n");
  std::printf("// |exact - computed| over [0, 1/4], rounding included; kAMax, kBMax: upper\n");
  std::printf("// bounds of the magnitudes.\n");
  for (int fn = 0; fn < 4; ++fn) {
    const piece& pc = small[fn];
    std::printf("// %s: degree %d, fit error %.3g.\n", sn[fn], pc.deg, pc.fit_err);
    std::printf("inline constexpr double k%s[%d] = {", sn[fn], pc.deg + 1);
    for (int k = 0; k <= pc.deg; ++k) std::printf("%s%a", k ? ", " : "", pc.p[k]);
    std::printf("};\n");
    std::printf("inline constexpr double k%s0Lo = %a;  // k%s[0] + k%s0Lo is the constant term\n", sn[fn],
                pc.p0_lo, sn[fn], sn[fn]);
    std::printf("inline constexpr double k%sErr = %a;\n", sn[fn], pc.e0);
    // Only the magnitudes of A and B enter bessel01.cpp's bounds.
    if (fn < 2) std::printf("inline constexpr double k%sMax = %a;\n", sn[fn], up(pc.env, 2));
  }
  std::printf("\n}  // namespace besself::detail::bessel01_table\n");
  return 0;
}
